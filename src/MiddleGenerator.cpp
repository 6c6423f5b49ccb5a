#include "MiddleGenerator.h"

// A decorated term is the number squared ("²" after it) or under a root ("√" before it).
std::string MiddleGenerator::generateQuestion() {
  return question_parts::decoratedQuestion(*this, [this](const std::string& number) {
    return getRand(0, 1) == 0 ? number + "²" : "√" + number;
  });
}

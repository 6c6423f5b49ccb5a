#include "HighGenerator.h"

#include <array>

namespace {

const std::array<const char*, 3> trigFunctions = {"sin", "cos", "tan"};

}  // namespace

// A decorated term is a sine, cosine or tangent of the number in degrees, as in sin30°.
std::string HighGenerator::generateQuestion() {
  return question_parts::decoratedQuestion(*this, [this](const std::string& number) {
    return trigFunctions[getRand(0, 2)] + number + "°";
  });
}

#ifndef MATHPAPER_QUESTIONGENERATOR_H_
#define MATHPAPER_QUESTIONGENERATOR_H_

#include <array>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// The common face of the level generators, and the owner of the random source that all their
// decisions are drawn from. Held through a std::unique_ptr and destroyed through this class.
class QuestionGenerator {
 public:
  // Seeds the engine once from the random device; throws what the device throws when it
  // cannot be opened or read.
  QuestionGenerator() : gen(rd()) {}
  virtual ~QuestionGenerator() = default;

  QuestionGenerator(const QuestionGenerator&) = delete;
  QuestionGenerator& operator=(const QuestionGenerator&) = delete;

  // One question of the generator's level: a single line ending in " = ?", with no full stop.
  // Generators keep no record of earlier questions; avoiding repeats is the caller's job.
  virtual std::string generateQuestion() = 0;

  // A uniform draw over [min, max], both included; requires min <= max. Level generators make
  // every draw through this call, so a subclass that overrides it sees all of them in order.
  virtual int getRand(int min, int max) {
    std::uniform_int_distribution<int> distribution(min, max);
    return distribution(gen);
  }

 protected:
  // The operator texts, indexed by a draw over [0, 3].
  static constexpr std::array<const char*, 4> operators = {"+", "-", "*", "/"};

  // The procedure of the levels that decorate terms (middle and high): one to five numbers, each
  // decorated when its decision draw says so (always when it stands alone), the first one
  // decorated if none was, then the operators. `decorate` makes exactly one draw. All operand
  // draws come before all operator draws.
  std::string composeDecoratedQuestion(
      const std::function<std::string(const std::string&)>& decorate) {
    const int numCount = getRand(1, 5);
    bool decorated = false;
    std::vector<std::string> operands;
    for (int i = 0; i < numCount; ++i) {
      std::string operand = std::to_string(getRand(1, 100));
      // A lone number is always decorated, without spending a draw on the decision.
      if (numCount == 1 || getRand(0, 1) == 1) {
        decorated = true;
        operand = decorate(operand);
      }
      operands.push_back(std::move(operand));
    }
    if (!decorated) {
      operands.front() = decorate(operands.front());
    }

    std::ostringstream ss;
    for (int i = 0; i < numCount; ++i) {
      ss << operands[i];
      if (i < numCount - 1) {
        ss << " " << operators[getRand(0, 3)] << " ";
      }
    }
    ss << " = ?";
    return ss.str();
  }

 private:
  std::random_device rd;
  std::mt19937 gen;
};

#endif  // MATHPAPER_QUESTIONGENERATOR_H_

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

 private:
  std::random_device rd;
  std::mt19937 gen;
};

// What the level generators compose their questions from. Every draw goes through the
// generator's virtual getRand, in the order the rules of each level give.
namespace question_parts {

// The operator texts, indexed by a draw over [0, 3].
inline constexpr std::array<const char*, 4> operators = {"+", "-", "*", "/"};

// The question of a level that decorates terms (middle and high): one to five numbers, each
// decorated when its decision draw says so (always when it stands alone), the first one
// decorated if none was, then the operators. `decorate` makes exactly one draw. All operand
// draws come before all operator draws.
inline std::string decoratedQuestion(
    QuestionGenerator& generator, const std::function<std::string(const std::string&)>& decorate) {
  const int numCount = generator.getRand(1, 5);
  bool decorated = false;
  std::vector<std::string> operands;
  for (int i = 0; i < numCount; ++i) {
    std::string operand = std::to_string(generator.getRand(1, 100));
    // A lone number is always decorated, without spending a draw on the decision.
    if (numCount == 1 || generator.getRand(0, 1) == 1) {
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
      ss << " " << operators[generator.getRand(0, 3)] << " ";
    }
  }
  ss << " = ?";
  return ss.str();
}

}  // namespace question_parts

#endif  // MATHPAPER_QUESTIONGENERATOR_H_

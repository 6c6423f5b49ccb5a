#ifndef MATHPAPER_PRINT_ANSWERS_QUESTION_H_
#define MATHPAPER_PRINT_ANSWERS_QUESTION_H_

#include <string>

#include "answers/Value.h"
#include "papers/Levels.h"

namespace print::answers {

// The school level of a question or a paper, ordered so that the highest one of a paper wins:
// numbered by the levels' places in the one list of levels (papers/Levels.h), whose words name
// them.
enum class Level {
  Primary = papers::levelNumber("primary"),
  Middle = papers::levelNumber("middle"),
  High = papers::levelNumber("high"),
};

// One question of a paper, read and solved. Whole numbers, + - * / (or × ÷), parentheses to
// any depth up to 32, √ on a number, a term or a parenthesised group, ² after one, and sin, cos
// and tan of whole degrees ("sin30°"), with the usual precedence: ² first, then √, then * and /,
// then + and -, each left to right, parentheses before all.
class Question {
 public:
  // Reads `text` ("37 + 4 = ?", "√(16 + 9) = ?"). Throws std::invalid_argument with the reason,
  // in Chinese, for anything else, and for a question beyond the limits: numbers of up to nine
  // digits, at most 64 of them, parentheses nested at most 32 deep, numbers within the size the
  // arithmetic allows.
  explicit Question(const std::string& text);

  const std::string& text() const { return text_; }
  // 高中 with sin, cos or tan, otherwise 初中 with ² or √, otherwise 小学.
  Level level() const { return level_; }
  const Value& value() const { return value_; }

  // The part before "=" as a key writes it: one blank around each operator, none inside a term
  // or a pair of parentheses, and × and ÷ for * and / when `schoolSigns` holds. A question as
  // the generator writes it reads the same.
  std::string expression(bool schoolSigns) const;

 private:
  std::string text_;
  std::string expression_;
  Level level_ = Level::Primary;
  Value value_;
};

}  // namespace print::answers

#endif  // MATHPAPER_PRINT_ANSWERS_QUESTION_H_

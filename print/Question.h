#ifndef MATHPAPER_PRINT_QUESTION_H_
#define MATHPAPER_PRINT_QUESTION_H_

#include <string>
#include <vector>

#include "Level.h"
#include "Token.h"
#include "Value.h"

// One question of a paper, read and solved. Precedence as taught: a decoration belongs to its
// number, then * and /, then + and -, each left to right, parentheses first.
class Question {
 public:
  // Reads `text` ("37 + 4 = ?"). Throws std::invalid_argument with the reason, in Chinese,
  // when it is not a question of one of the three levels: 2 to 5 whole numbers from 1 to 100
  // with at most one pair of parentheses around two or more of them (小学); 1 to 5 with at
  // least one squared or under a root (初中), or with sin, cos or tan in degrees (高中).
  explicit Question(const std::string& text);

  const std::string& text() const { return text_; }
  Level level() const { return level_; }
  const Value& value() const { return value_; }

  // The part before " = ?", with × and ÷ for * and / when `schoolSigns` holds.
  std::string expression(bool schoolSigns) const;

 private:
  // Checks and solves the question of `text`, whose left side is `tokens`.
  Question(const std::string& text, const std::vector<Token>& tokens);

  std::string text_;
  Level level_ = Level::Primary;
  Value value_;
};

#endif  // MATHPAPER_PRINT_QUESTION_H_

#include "PrimaryGenerator.h"

#include <sstream>

// Two to five numbers from 1 to 100, with at most one pair of parentheses around two or more
// of them. The order of the draws is fixed: count, parenthesis decision, the two parenthesis
// positions when used, then operand and operator draws alternating.
std::string PrimaryGenerator::generateQuestion() {
  const int numCount = getRand(2, 5);
  // The decision is drawn even for two operands, where it cannot take effect.
  const bool useParentheses = getRand(0, 1) == 1 && numCount > 2;
  int leftPos = -1;
  int rightPos = -1;
  if (useParentheses) {
    leftPos = getRand(0, numCount - 2);
    rightPos = getRand(leftPos + 1, numCount - 1);
  }

  std::ostringstream ss;
  for (int i = 0; i < numCount; ++i) {
    if (i == leftPos) {
      ss << "(";
    }
    ss << getRand(1, 100);
    if (i == rightPos) {
      ss << ")";
    }
    if (i < numCount - 1) {
      ss << " " << question_parts::operators[getRand(0, 3)] << " ";
    }
  }
  ss << " = ?";
  return ss.str();
}

/*
 * Translates between level words and Grade values, and fills the teacher's record.
 */
#include "User.h"

#include <cstddef>
#include <optional>

Grade gradeOf(const std::string& word) {
  return papers::levelOfWord<Grade>(word).value_or(Unknown);
}

void User::userInital(const std::string& name, const std::string& pass, const Grade& level) {
  username = name;
  password = pass;
  grade = level;
}

std::string User::getGradString() const {
  // Unknown lies past the listed levels, so it bypasses the lookup.
  return grade != Unknown ? std::string(papers::wordOfLevel(grade)) : "未知";
}

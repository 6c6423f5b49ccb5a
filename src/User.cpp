#include "User.h"

#include <cstddef>
#include <optional>

Grade gradeOf(const std::string& word) {
  const std::optional<std::size_t> number = papers::levelNumberOfWord(word);
  // The enumerators are the levels' numbers, so a level's number is its Grade.
  return number ? static_cast<Grade>(*number) : Unknown;
}

void User::userInital(const std::string& name, const std::string& pass, const Grade& level) {
  username = name;
  password = pass;
  grade = level;
}

std::string User::getGradString() const {
  const auto number = static_cast<std::size_t>(grade);
  return number < papers::kLevelCount ? std::string(papers::levelWord(number)) : "未知";
}

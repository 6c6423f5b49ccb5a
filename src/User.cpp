#include "User.h"

#include "platform/LevelWords.h"

void User::userInital(const std::string& name, const std::string& pass, const Grade& level) {
  username = name;
  password = pass;
  grade = level;
}

std::string User::getGradString() const {
  switch (grade) {
    case Primary:
    case Middle:
    case High:
      return std::string(platform::kLevelWords.at(static_cast<std::size_t>(grade)));
    default:
      return "未知";
  }
}

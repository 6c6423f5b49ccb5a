#include "User.h"

void User::userInital(const std::string& name, const std::string& pass, const Grade& level) {
  username = name;
  password = pass;
  grade = level;
}

std::string User::getGradString() const {
  switch (grade) {
    case Primary:
      return "小学";
    case Middle:
      return "初中";
    case High:
      return "高中";
    default:
      return "未知";
  }
}

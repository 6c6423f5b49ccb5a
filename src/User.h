#ifndef MATHPAPER_USER_H_
#define MATHPAPER_USER_H_

#include <string>

#include "papers/Levels.h"

// The school levels, numbered by their places in the one list of levels (papers/Levels.h):
// Primary 0, Middle 1, High 2. Unknown, after them, stands for any word that is no level's.
enum Grade {
  Primary = papers::levelNumber("primary"),
  Middle = papers::levelNumber("middle"),
  High = papers::levelNumber("high"),
  Unknown = papers::kLevelCount,
};

// The level whose word is `word` (compared byte for byte); Unknown for any other text.
Grade gradeOf(const std::string& word);

// The logged-in teacher: account name and password as the account file holds them, and the
// level questions are currently made for.
class User {
 public:
  // An empty name and password. The level is set by the first userInital.
  User() = default;

  // Replaces all three fields; the only way the record changes after construction.
  void userInital(const std::string& name, const std::string& pass, const Grade& level);

  std::string getUsername() const { return username; }
  std::string getPassword() const { return password; }
  Grade getGrad() const { return grade; }

  // The level's word ("小学", "初中" or "高中"); "未知" for anything else.
  std::string getGradString() const;

 private:
  std::string username;
  std::string password;
  Grade grade = Unknown;
};

#endif  // MATHPAPER_USER_H_

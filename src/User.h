#ifndef MATHPAPER_USER_H_
#define MATHPAPER_USER_H_

#include <string>

// The school levels. The numbers are fixed: they are the levels' order, their places in the
// table of level words (platform/LevelWords.h), and the benchmarks turn their numeric arguments
// into levels by casting them.
enum Grade { Primary = 0, Middle = 1, High = 2, Unknown = 3 };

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

  // "小学", "初中" or "高中" for the known levels; "未知" for anything else.
  std::string getGradString() const;

 private:
  std::string username;
  std::string password;
  Grade grade = Unknown;
};

#endif  // MATHPAPER_USER_H_

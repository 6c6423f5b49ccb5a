/*
 * Checks what a User hands back after userInital() has set its name, password and level: the label
 * of each level, the replacement of earlier values, and empty strings kept as values.
 */
#include <string>
#include <vector>

#include "User.h"
#include "gtest/gtest.h"

namespace {

TEST(UserTest, GetGradStringLabelsEveryLevel) {
  struct Case {
    Grade grade;
    std::string label;
  };
  const std::vector<Case> cases = {
      {Primary, "小学"}, {Middle, "初中"}, {High, "高中"}, {Unknown, "未知"}};
  for (const auto& c : cases) {
    User user;
    user.userInital("张三", "123", c.grade);
    EXPECT_EQ(user.getGradString(), c.label) << "grade " << c.grade;
    EXPECT_EQ(user.getGrad(), c.grade) << "grade " << c.grade;
  }
}

TEST(UserTest, UserInitalWithOwnNameAndPasswordChangesOnlyTheLevel) {
  User user;
  user.userInital("张三", "p@ss 1", Primary);
  // The arguments come from the object being overwritten, so their text must survive the call even
  // if the getters hand out references into it.
  user.userInital(user.getUsername(), user.getPassword(), High);
  EXPECT_EQ(user.getUsername(), "张三");
  EXPECT_EQ(user.getPassword(), "p@ss 1");
  EXPECT_EQ(user.getGrad(), High);
  EXPECT_EQ(user.getGradString(), "高中");
}

TEST(UserTest, UserInitalReplacesEveryField) {
  User user;
  user.userInital("张三", "123", Primary);
  user.userInital("李四", "456", Middle);
  EXPECT_EQ(user.getUsername(), "李四");
  EXPECT_EQ(user.getPassword(), "456");
  EXPECT_EQ(user.getGrad(), Middle);
}

TEST(UserTest, KeepsEmptyNameAndPassword) {
  User fresh;
  EXPECT_EQ(fresh.getUsername(), "");
  EXPECT_EQ(fresh.getPassword(), "");

  User user;
  user.userInital("张三", "123", Primary);
  // Empty strings overwrite the earlier values; they do not mean "leave as it is".
  user.userInital("", "", Middle);
  EXPECT_EQ(user.getUsername(), "");
  EXPECT_EQ(user.getPassword(), "");
  EXPECT_EQ(user.getGrad(), Middle);
}

}  // namespace

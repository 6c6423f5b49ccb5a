/*
 * Runs split() over tables of texts with the pieces written out by hand. One table passes the
 * delimiter, the other leaves it out and expects cuts at spaces; both name the failing case
 * through describe().
 */
#include <string>
#include <vector>

#include "Application.h"
#include "gtest/gtest.h"

namespace {

using Tokens = std::vector<std::string>;

struct SplitCase {
  std::string text;
  char delimiter;
  Tokens tokens;
};

std::string describe(const SplitCase& c) {
  return "text \"" + c.text + "\" delimiter '" + std::string(1, c.delimiter) + "'";
}

TEST(SplitTest, CutsAtEveryDelimiterAndDropsOnlyAnEmptyLastPiece) {
  // In "ab cd  " the first space ends "cd", the second ends an empty piece, which stays, and the
  // empty rest after it is dropped; so " " gives one empty piece and "" none.
  const std::vector<SplitCase> cases = {
      {"", ' ', {}},
      {"ab cd", ' ', {"ab", "cd"}},
      {"ab cd ", ' ', {"ab", "cd"}},
      {"ab cd  ", ' ', {"ab", "cd", ""}},
      {"ab  cd", ' ', {"ab", "", "cd"}},
      {" ab cd", ' ', {"", "ab", "cd"}},
      {" ", ' ', {""}},
      {"  ", ' ', {"", ""}},
      {"abc", ' ', {"abc"}},
      {"a\tb c", ' ', {"a\tb", "c"}},
      // Another delimiter: the space is then an ordinary byte.
      {"a,b c,,d", ',', {"a", "b c", "", "d"}},
      {",a,", ',', {"", "a"}},
      // The bytes of a Chinese character never equal an ASCII delimiter.
      {"小学 张三 123", ' ', {"小学", "张三", "123"}},
      {"张三", ' ', {"张三"}},
      {"张三,李四", ',', {"张三", "李四"}},
  };
  for (const SplitCase& c : cases) {
    EXPECT_EQ(split(c.text, c.delimiter), c.tokens) << describe(c);
  }
}

TEST(SplitTest, OneArgumentFormSplitsAtSpaces) {
  const std::vector<SplitCase> cases = {
      {"", ' ', {}},
      {"张三 123", ' ', {"张三", "123"}},
      {"张三 123 ", ' ', {"张三", "123"}},
      {"张三 123  ", ' ', {"张三", "123", ""}},
      {" 张三 123", ' ', {"", "张三", "123"}},
      {"张三,123", ' ', {"张三,123"}},
  };
  // The delimiter field only feeds describe() here.
  for (const SplitCase& c : cases) {
    EXPECT_EQ(split(c.text), c.tokens) << describe(c);
  }
}

}  // namespace

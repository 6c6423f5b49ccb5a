#ifndef MATHPAPER_TESTS_DIALOGUE_CASEFILE_H_
#define MATHPAPER_TESTS_DIALOGUE_CASEFILE_H_

// A dialogue case as read from its file: the account file, the fixture steps, the typed input,
// the expected output, error text, exit status and papers. README.md in tests/dialogue
// describes the format; a malformed file throws CaseError naming the file and line.

#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace dialogue {

// A fault in a case file, as "FILE:LINE: what".
class CaseError : public std::runtime_error {
 public:
  CaseError(const std::string& file, int line, const std::string& what);
};

// One line of the papers section: PATTERN QUESTIONS LEVEL.
struct ExpectedPaper {
  std::string pattern;  // path below the case root, with placeholders
  int questions = 0;
  std::string level;  // 小学, 初中 or 高中
  int line = 0;
};

// One line of the fixture section, still raw: the fixture step decides how it splits.
struct FixtureStep {
  std::string text;
  int line = 0;
};

// One line of the skip-on section: the case cannot run where the program is built for
// `platform`, for `reason`.
struct Skip {
  std::string platform;
  std::string reason;
};

struct Case {
  std::string file;  // the file name, for messages
  std::optional<std::string> users;
  std::string input;
  std::string output;  // a pattern (placeholders allowed)
  std::string errors;  // a pattern (placeholders allowed)
  int status = 0;
  std::vector<FixtureStep> fixture;
  std::vector<ExpectedPaper> papers;
  std::vector<Skip> skips;
};

// Reads the case file at `path`; the case is named by the file's name.
Case readCase(const std::string& path);

// Reads a case from `in`, naming it `file` in messages.
Case parseCase(const std::string& file, std::istream& in);

// Decodes \\ \r \n \t \xHH in `text`. A final \c is allowed only when `noLineEnd` is given,
// which is then set. Faults are reported against `file` and `line`.
std::string unescape(const std::string& file, int line, const std::string& text,
                     bool* noLineEnd = nullptr);

// The program's text that the macro line `text` (@login, @choice, @credentials, @menu LEVEL)
// stands for, with no line end after its prompt.
std::string expandMacro(const std::string& file, int line, const std::string& text);

// The whole decimal number `text`; a CaseError otherwise.
int numberField(const std::string& file, int line, const std::string& text);

}  // namespace dialogue

#endif  // MATHPAPER_TESTS_DIALOGUE_CASEFILE_H_

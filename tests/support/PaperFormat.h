#ifndef MATHPAPER_TESTS_PAPERFORMAT_H_
#define MATHPAPER_TESTS_PAPERFORMAT_H_

// The tests' own reading of the paper files, written apart from the program so that it can
// judge the program: the exact layout of a paper the program writes, and the rules by which
// a login reads any file of an account directory back as history.

#include <string>
#include <vector>

namespace test_support {

// The line end the program writes its files with on the system these tests are built for:
// "\r\n" on Windows, "\n" elsewhere.
extern const char* const kSystemLineEnd;

// Splits a paper into its questions. Empty when `text` is exactly "1." question `lineEnd`
// `lineEnd` "2." question `lineEnd` `lineEnd` ... (no question holding a line feed), else the
// first fault; `questions` then holds the questions before it.
std::string splitPaper(const std::string& text, std::vector<std::string>& questions,
                       const std::string& lineEnd = kSystemLineEnd);

// `text` with every "\n" made kSystemLineEnd: a file as the program writes it on this system.
std::string withSystemLineEnds(const std::string& text);

// The text of a paper of `questions`, each line ended by `lineEnd` ("\n" as the program
// writes it, or "\r\n" as a paper copied from Windows holds it).
std::string paperFileText(const std::vector<std::string>& questions,
                          const std::string& lineEnd = "\n");

// What a login takes from a file of the account directory: for every line with a full stop,
// the text after its first one. A line ends at a line feed; a carriage return right before the
// line feed belongs to the line end, any other stays in the line; a last line without a line
// feed counts.
std::vector<std::string> historyOf(const std::string& text);

// True when a login reads the directory entry called `name`: its extension, from the last "."
// on, is exactly ".txt". A name that starts with its only "." (".txt") has no extension.
bool isHistoryFileName(const std::string& name);

}  // namespace test_support

#endif  // MATHPAPER_TESTS_PAPERFORMAT_H_

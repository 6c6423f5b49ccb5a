#ifndef MATHPAPER_PAPERS_PAPERLINES_H_
#define MATHPAPER_PAPERS_PAPERLINES_H_

// The paper file's line rule: how the console program writes a paper, and how a login and
// mathpaper-print read one back.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace papers {

// The text of a paper file holding `questions` in order: for each, its number from 1, ".",
// the question and `lineEnd` twice (the system's line end, "\n" or "\r\n").
std::string paperText(const std::vector<std::string>& questions, std::string_view lineEnd);

// The lines of a paper file held whole in memory, in order. A line ends at a line feed, which
// is not part of it; a carriage return right before the line feed belongs to the line end, any
// other carriage return stays in its line; a last line without a line feed counts, and an empty
// rest after the last line feed is no line. So a file reads alike with either line end, as the
// console program writes it on Linux or a copy made on Windows holds it.
class PaperLines {
 public:
  // Reads `bytes`, which must outlive the reader: the lines are views into it.
  explicit PaperLines(std::string_view bytes) : rest_(bytes) {}

  // Sets `line` to the next line, without its line end, and returns true; false after the
  // last one.
  bool next(std::string_view& line);

  // The number of the line that next() gave last, from 1; 0 before the first.
  std::size_t lineNumber() const { return lineNumber_; }

 private:
  std::string_view rest_;
  std::size_t lineNumber_ = 0;
};

}  // namespace papers

#endif  // MATHPAPER_PAPERS_PAPERLINES_H_

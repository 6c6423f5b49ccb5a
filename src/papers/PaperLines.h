#ifndef MATHPAPER_PAPERS_PAPERLINES_H_
#define MATHPAPER_PAPERS_PAPERLINES_H_

// The paper file's line rule: how the console program writes a paper, and how a login and
// mathpaper-print read one back.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace papers {

// The most questions a paper holds: the most a teacher orders, the most mathpaper-print reads
// from a paper file, and what its sheet has room for.
inline constexpr std::size_t kMostQuestions = 30;

// The text of a paper file holding `questions` in order: for each, its number from 1, ".",
// the question and `lineEnd` twice (the system's line end, "\n" or "\r\n").
std::string paperFileContent(const std::vector<std::string>& questions, std::string_view lineEnd);

// A line of a paper file cut at its first full stop: "12.3 + 4 = ?" into its number "12" and its
// question "3 + 4 = ?". A question holds no full stop, so the first one of a line is the one
// written after its number; everything after it, later full stops included, is the question.
struct NumberedLine {
  std::string_view number;
  std::string_view question;
};

// `line` cut at its first full stop; none for a line without one. A login takes the question of
// every line that has one into the history; mathpaper-print also reads the number.
inline std::optional<NumberedLine> numberedLine(std::string_view line) {
  const std::size_t stop = line.find('.');
  if (stop == std::string_view::npos) {
    return std::nullopt;
  }
  return NumberedLine{line.substr(0, stop), line.substr(stop + 1)};
}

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

/*
 * Builds the numbered text of a paper and hands such text back line by line, cutting views off the
 * front of what is left.
 */
#include "papers/PaperLines.h"

namespace papers {

std::string paperFileContent(const std::vector<std::string>& questions, std::string_view lineEnd) {
  std::string text;
  for (std::size_t i = 0; i < questions.size(); ++i) {
    text.append(std::to_string(i + 1)).append(".").append(questions[i]);
    text.append(lineEnd).append(lineEnd);
  }
  return text;
}

bool PaperLines::next(std::string_view& line) {
  if (rest_.empty()) {
    return false;
  }
  const std::size_t feed = rest_.find('\n');
  if (feed == std::string_view::npos) {
    line = rest_;
    rest_ = {};
  } else {
    // The test of feed keeps the look back inside the rest when a line is empty: "\n" gives "",
    // "a\r\n" gives "a".
    const bool carriageReturn = feed > 0 && rest_[feed - 1] == '\r';
    line = rest_.substr(0, carriageReturn ? feed - 1 : feed);
    rest_.remove_prefix(feed + 1);
  }
  ++lineNumber_;
  return true;
}

}  // namespace papers

/*
 * Takes the text of a paper apart and puts it together. splitPaper() is strict and names the first
 * departure from the layout, paperFileText() builds that same layout, and historyOf() is lenient,
 * skipping lines it cannot use.
 */
#include "PaperFormat.h"

namespace test_support {

// MATHPAPER_TEST_CRLF is set by the build for a Windows target.
const char* const kSystemLineEnd = MATHPAPER_TEST_CRLF ? "\r\n" : "\n";

std::string splitPaper(const std::string& text, std::vector<std::string>& questions,
                       const std::string& lineEnd) {
  const std::string ending = lineEnd + lineEnd;
  std::size_t pos = 0;
  for (int n = 1; pos < text.size(); ++n) {
    const std::string number = std::to_string(n) + ".";
    if (text.compare(pos, number.size(), number) != 0) {
      return "question " + std::to_string(n) + " does not begin with \"" + number + "\"";
    }
    pos += number.size();
    const std::size_t feed = text.find('\n', pos);
    // `end` is where the line end starts. In "1.3+4 = ?\r\n\r\n" the feed is at 10, so `end` is 10
    // + 1 - 2 = 9 and the question is the 7 characters from 2; `pos` becomes 13, the size, and the
    // loop stops.
    const std::size_t end = feed == std::string::npos ? feed : feed + 1 - lineEnd.size();
    // With "\r\n", a feed right after the number puts `end` before `pos`, which the second test
    // catches.
    if (end == std::string::npos || end < pos || text.compare(end, ending.size(), ending) != 0) {
      return "question " + std::to_string(n) + " is not followed by an empty line ended by " +
             (lineEnd == "\n" ? "LF" : "CR LF");
    }
    questions.push_back(text.substr(pos, end - pos));
    pos = end + ending.size();
  }
  return {};
}

std::string withSystemLineEnds(const std::string& text) {
  std::string out;
  // Expects bare "\n" line ends: an existing "\r\n" would become "\r\r\n" where the system's line
  // end is "\r\n".
  for (const char c : text) {
    out += c == '\n' ? std::string(kSystemLineEnd) : std::string(1, c);
  }
  return out;
}

std::string paperFileText(const std::vector<std::string>& questions, const std::string& lineEnd) {
  std::string text;
  for (std::size_t i = 0; i < questions.size(); ++i) {
    text.append(std::to_string(i + 1)).append(".").append(questions[i]);
    text.append(lineEnd).append(lineEnd);
  }
  return text;
}

std::vector<std::string> historyOf(const std::string& text) {
  std::vector<std::string> result;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t feed = text.find('\n', start);
    std::string line = text.substr(start, feed == std::string::npos ? feed : feed - start);
    if (feed != std::string::npos && !line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    const std::size_t dot = line.find('.');
    // "3." still counts and gives an empty entry.
    if (dot != std::string::npos) {
      result.push_back(line.substr(dot + 1));
    }
    start = feed == std::string::npos ? text.size() : feed + 1;
  }
  return result;
}

bool isHistoryFileName(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  // The npos test has to come first, because substr() throws for a position past the end.
  return dot != std::string::npos && dot != 0 && name.substr(dot) == ".txt";
}

}  // namespace test_support

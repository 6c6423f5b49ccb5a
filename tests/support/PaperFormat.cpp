#include "PaperFormat.h"

namespace test_support {

std::string splitPaper(const std::string& text, std::vector<std::string>& questions) {
  std::size_t pos = 0;
  for (int n = 1; pos < text.size(); ++n) {
    const std::string number = std::to_string(n) + ".";
    if (text.compare(pos, number.size(), number) != 0) {
      return "question " + std::to_string(n) + " does not begin with \"" + number + "\"";
    }
    pos += number.size();
    const std::size_t end = text.find('\n', pos);
    if (end == std::string::npos || text.compare(end, 2, "\n\n") != 0) {
      return "question " + std::to_string(n) + " is not followed by an empty line";
    }
    questions.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return std::string();
}

std::string paperFileText(const std::vector<std::string>& questions, const std::string& lineEnd) {
  std::string text;
  for (std::size_t i = 0; i < questions.size(); ++i) {
    text += std::to_string(i + 1) + "." + questions[i] + lineEnd + lineEnd;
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
    if (dot != std::string::npos) {
      result.push_back(line.substr(dot + 1));
    }
    start = feed == std::string::npos ? text.size() : feed + 1;
  }
  return result;
}

bool isHistoryFileName(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot != std::string::npos && dot != 0 && name.compare(dot, std::string::npos, ".txt") == 0;
}

}  // namespace test_support

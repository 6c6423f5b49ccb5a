/*
 * Reads numbered question lines into a paper and expands command arguments into a list of paper
 * files. The reader takes a file line by line, checks each number against the count of questions
 * so far, and hands the rest of the line to Question. The first bad line ends the read with a
 * PaperError, so no partial paper is returned.
 */
#include "Paper.h"

#include <algorithm>
#include <fstream>
#include <utility>

namespace {

namespace fs = std::filesystem;

[[noreturn]] void fail(const fs::path& path, std::size_t line, const std::string& what) {
  throw PaperError(path.string() + ":" + std::to_string(line) + ": " + what);
}

// The number before the full stop of "n.question", or 0 when the line does not start so.
std::size_t numberOf(const std::string& line) {
  // One or two digits without a leading zero pass: "12.3+4" gives 12, while "07." and "123." give
  // 0.
  const auto stop = line.find('.');
  if (stop == std::string::npos || stop == 0 || stop > 2 || line[0] == '0') {
    return 0;
  }
  std::size_t n = 0;
  for (std::size_t i = 0; i < stop; ++i) {
    if (line[i] < '0' || line[i] > '9') {
      return 0;
    }
    n = n * 10 + static_cast<std::size_t>(line[i] - '0');
  }
  return n;
}

}  // namespace

Paper::Paper(fs::path path, std::vector<Question> questions)
    : path_(std::move(path)), questions_(std::move(questions)) {
  for (const Question& q : questions_) {
    level_ = std::max(level_, q.level());
  }
}

Paper Paper::read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw PaperError(path.string() + ": 无法打开");
  }
  std::vector<Question> questions;
  std::string line;
  for (std::size_t lineNumber = 1; std::getline(in, line); ++lineNumber) {
    // Binary mode keeps the carriage return, and getline drops only the line feed.
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.empty()) {
      continue;
    }
    const std::size_t n = numberOf(line);
    if (n == 0) {
      fail(path, lineNumber, "这一行既不是“题号.题目”，也不是空行");
    }
    // Gaps, repeats and swapped lines all fail here: after two questions only 3 is accepted.
    if (n != questions.size() + 1) {
      fail(path, lineNumber,
           "题号是 " + std::to_string(n) + "，应为 " + std::to_string(questions.size() + 1));
    }
    if (n > kMostQuestions) {
      fail(path, lineNumber, "一张试卷最多 " + std::to_string(kMostQuestions) + " 道题");
    }
    try {
      // Cuts at the first full stop only, so "3.1.5+2" yields "1.5+2".
      questions.emplace_back(line.substr(line.find('.') + 1));
    } catch (const std::invalid_argument& e) {
      fail(path, lineNumber,
           std::string("第 ") + std::to_string(n) + " 题不是试卷的题目：" + e.what());
    }
  }
  // getline stops at the end of the file and on a read error alike; bad() tells them apart.
  if (in.bad()) {
    throw PaperError(path.string() + ": 读取失败");
  }
  if (questions.empty()) {
    throw PaperError(path.string() + ": 没有题目，不是试卷");
  }
  return {path, std::move(questions)};
}

std::vector<fs::path> paperFiles(const std::vector<std::string>& arguments) {
  std::vector<fs::path> files;
  for (const std::string& argument : arguments) {
    const fs::path path = fs::u8path(argument);  // UTF-8 on every system
    std::error_code ec;
    // A path that does not exist also lands here and is kept.
    if (!fs::is_directory(path, ec)) {
      files.push_back(path);
      continue;
    }
    std::vector<fs::path> inside;
    for (const auto& entry : fs::directory_iterator(path, ec)) {
      if (entry.path().extension() == ".txt" && entry.is_regular_file(ec)) {
        inside.push_back(entry.path());
      }
    }
    if (ec) {
      throw PaperError(argument + ": 无法列出目录：" + ec.message());
    }
    if (inside.empty()) {
      throw PaperError(argument + ": 目录里没有 .txt 试卷");
    }
    // Directory order is unspecified. Names compare as text, so "10.txt" precedes "2.txt"; the
    // order of the arguments stays.
    std::sort(inside.begin(), inside.end(), [](const fs::path& a, const fs::path& b) {
      return a.filename().string() < b.filename().string();
    });
    files.insert(files.end(), inside.begin(), inside.end());
  }
  return files;
}

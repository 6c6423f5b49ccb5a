#ifndef MATHPAPER_PRINT_PAPERFILES_PAPER_H_
#define MATHPAPER_PRINT_PAPERFILES_PAPER_H_

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "answers/Question.h"
#include "platform/Env.h"

namespace print::paperfiles {

// A file or directory that cannot be printed; what() names the file, the line when there is
// one, and what is wrong, as in "a.txt:3: 题号应为 2". Quoted input in it is a short escaped
// excerpt.
class PaperError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // What is wrong with the file or directory `path` as a whole: "a.txt: 没有题目，不是试卷".
  PaperError(const std::filesystem::path& path, const std::string& what);
};

// Why a name that is not a regular file but of `type` is no paper: what it is, and that it was
// not read where there was anything to read ("是文件夹，不是试卷文件").
std::string notAPaper(std::filesystem::file_type type);

// The largest paper file and the longest line of one. A paper of 30 questions is a few KiB and
// a question line about a hundred bytes; anything far beyond is not a paper, and is refused
// before it costs memory or time.
constexpr std::size_t kMostPaperBytes = std::size_t{1024} * 1024;
constexpr std::size_t kMostLineBytes = 4096;

// A paper file read back: lines "n.question" numbered 1, 2, 3... in order, empty lines between
// them, a carriage return before a line feed belonging to the line end. A "?" in a question is
// only its last character: anywhere else it stands for a character lost to an ANSI save, and
// the paper is refused.
class Paper {
 public:
  // Reads and solves the paper at `path`. Throws PaperError for a file that cannot be read or
  // is not a paper of 1 to papers::kMostQuestions questions; anything but a regular file of at most
  // kMostPaperBytes (a folder, a FIFO, a device) is refused without being opened or read.
  static Paper read(const std::filesystem::path& path);
  // The same, with the file read through `env`.
  static Paper readWith(platform::Env& env, const std::filesystem::path& path);

  // Reads and solves the paper whose bytes are `bytes`, named `path` in the messages. The bytes
  // may be in any encoding Notepad saves in: UTF-8 with its mark or without, UTF-16 with its
  // mark in either byte order, or GBK (ANSI), converted by the system's table of code page 936
  // alike on every system. Throws PaperError as read() does, also for bytes in none of these.
  static Paper parse(const std::filesystem::path& path, std::string_view bytes);

  // The level of the paper at `path` as the signs of its text tell, read without solving its
  // questions: 高中 with sin, cos or tan, otherwise 初中 with ² or √, otherwise 小学. Nothing
  // for a file that read() refuses before its questions.
  static std::optional<answers::Level> levelOfFile(const std::filesystem::path& path);

  const std::filesystem::path& path() const { return path_; }
  const std::vector<answers::Question>& questions() const { return questions_; }
  // The line of the file that each question stands on, counted from 1.
  const std::vector<std::size_t>& lines() const { return lines_; }
  // The highest level of its questions.
  answers::Level level() const { return level_; }

 private:
  Paper(std::filesystem::path path, std::vector<answers::Question> questions,
        std::vector<std::size_t> lines);
  // The same for the paper's text, as UTF-8.
  static Paper parseText(const std::filesystem::path& path, std::string_view content);

  std::filesystem::path path_;
  std::vector<answers::Question> questions_;
  std::vector<std::size_t> lines_;
  answers::Level level_ = answers::Level::Primary;
};

}  // namespace print::paperfiles

#endif  // MATHPAPER_PRINT_PAPERFILES_PAPER_H_

#ifndef MATHPAPER_PRINT_PAPER_H_
#define MATHPAPER_PRINT_PAPER_H_

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Level.h"
#include "Question.h"
#include "platform/Env.h"

// A file or directory that cannot be printed; what() names the file, the line when there is
// one, and what is wrong, as in "a.txt:3: 题号应为 2". Quoted input in it is a short escaped
// excerpt.
class PaperError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The most questions a paper holds, and the most that fit on one printed sheet.
constexpr std::size_t kMostQuestions = 30;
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
  // is not a paper of 1 to 30 questions; anything but a regular file of at most
  // kMostPaperBytes (a folder, a FIFO, a device) is refused without being opened or read.
  static Paper read(const std::filesystem::path& path);
  // The same, with the file read through `env`.
  static Paper readWith(platform::Env& env, const std::filesystem::path& path);

  // Reads and solves the paper whose bytes are `bytes`, named `path` in the messages. The bytes
  // may be in any encoding Notepad saves in: UTF-8 with its mark or without, UTF-16 with its
  // mark in either byte order, or GBK (ANSI), converted by the system's table of code page 936
  // alike on every system. Throws PaperError as read() does, also for bytes in none of these.
  static Paper parse(const std::filesystem::path& path, std::string_view bytes);

  const std::filesystem::path& path() const { return path_; }
  const std::vector<Question>& questions() const { return questions_; }
  // The line of the file that each question stands on, counted from 1.
  const std::vector<std::size_t>& lines() const { return lines_; }
  // The highest level of its questions.
  Level level() const { return level_; }

 private:
  Paper(std::filesystem::path path, std::vector<Question> questions,
        std::vector<std::size_t> lines);
  // The same for the paper's text, as UTF-8.
  static Paper parseText(const std::filesystem::path& path, std::string_view content);

  std::filesystem::path path_;
  std::vector<Question> questions_;
  std::vector<std::size_t> lines_;
  Level level_ = Level::Primary;
};

// A list of paper files, kept as compactly as a list of names can be: each as the system's own
// string of its path, a few dozen bytes, so that a folder of 100,000 papers costs a few MB.
class PaperFiles {
 public:
  std::size_t size() const { return paths_.size(); }
  bool empty() const { return paths_.empty(); }
  // The i-th file, i below size().
  std::filesystem::path operator[](std::size_t i) const { return paths_.at(i); }
  // Adds `path` at the end.
  void add(const std::filesystem::path& path) { paths_.push_back(path.native()); }
  // Puts the files from the `first` on in the order of their paths as a person reads them
  // (readsBefore: runs of digits as numbers), which for the files of one folder is the order of
  // their names.
  void sortFrom(std::size_t first);

 private:
  std::vector<std::filesystem::path::string_type> paths_;
};

// The paper files that `arguments` name: a file as it is, a directory as all its ".txt" files
// in the order of their names as a person reads them (PaperFiles::sortFrom). A ".txt" entry of
// a directory that is not a regular file or a link to one (a folder, a broken or looping link)
// is left out wherever it is listed, with a line for the teacher in `skipped`. Throws PaperError
// for a directory that cannot be listed or holds no ".txt" paper. Directories are listed through
// `env`.
PaperFiles paperFiles(const std::vector<std::string>& arguments, std::vector<std::string>& skipped,
                      platform::Env& env = platform::Env::real());

#endif  // MATHPAPER_PRINT_PAPER_H_

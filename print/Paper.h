#ifndef MATHPAPER_PRINT_PAPER_H_
#define MATHPAPER_PRINT_PAPER_H_

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "Level.h"
#include "Question.h"

// A file or directory that cannot be printed; what() names the file, the line when there is
// one, and what is wrong, as in "a.txt:3: 题号应为 2".
class PaperError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The most questions a paper holds, and the most that fit on one printed sheet.
constexpr std::size_t kMostQuestions = 30;

// A paper file read back: lines "n.question" numbered 1, 2, 3... in order, empty lines between
// them, a carriage return before a line feed belonging to the line end.
class Paper {
 public:
  // Reads and solves the paper at `path`. Throws PaperError for a file that cannot be read or
  // is not a paper of 1 to 30 questions.
  static Paper read(const std::filesystem::path& path);

  const std::filesystem::path& path() const { return path_; }
  const std::vector<Question>& questions() const { return questions_; }
  // The highest level of its questions.
  Level level() const { return level_; }

 private:
  Paper(std::filesystem::path path, std::vector<Question> questions);

  std::filesystem::path path_;
  std::vector<Question> questions_;
  Level level_ = Level::Primary;
};

// The paper files that `arguments` name: a file as it is, a directory as all its ".txt" files
// in the byte order of their names. Throws PaperError for a name that is neither, or a
// directory without a ".txt" file.
std::vector<std::filesystem::path> paperFiles(const std::vector<std::string>& arguments);

#endif  // MATHPAPER_PRINT_PAPER_H_

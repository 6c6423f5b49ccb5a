#ifndef MATHPAPER_PRINT_PROGRESS_H_
#define MATHPAPER_PRINT_PROGRESS_H_

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace print {

// The line that tells the teacher how far a long run has come ("已读 1200/10000 份试卷"), written
// over itself on a terminal. It shows only on a long run, one of more than 100 papers or once a
// second has passed, and is gone again when the run ends.
class Progress {
 public:
  // Shows on `*terminal`, which must outlive it, or nowhere when it is null (standard error is
  // a pipe or a file, or no one watches). `total` is the number of papers.
  Progress(std::ostream* terminal, std::size_t total);
  // Clears the line, as end() does.
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // `done` papers of the total have been read.
  void read(std::size_t done);
  // The browser prints the page to PDF.
  void printing();
  // The browser prints the page of the document's `part`-th part, the papers `first` to `last`
  // (from 1), to PDF.
  void printingPart(std::size_t part, std::size_t first, std::size_t last);
  // Clears the line, before the run's own output goes to the terminal.
  void end();

 private:
  using Clock = std::chrono::steady_clock;

  bool isLong() const;
  void show(const std::string& line, bool now);

  std::ostream* terminal_;
  std::size_t total_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point shownAt_;
  std::size_t shownBytes_ = 0;
};

}  // namespace print

#endif  // MATHPAPER_PRINT_PROGRESS_H_

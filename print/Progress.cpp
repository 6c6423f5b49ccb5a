#include "Progress.h"

namespace print {

namespace {

constexpr std::size_t kManyPapers = 100;
constexpr auto kLongRun = std::chrono::seconds(1);
// Often enough to look alive, seldom enough to cost nothing.
constexpr auto kEvery = std::chrono::milliseconds(100);

}  // namespace

Progress::Progress(std::ostream* terminal, std::size_t total)
    : terminal_(terminal), total_(total) {}

Progress::~Progress() {
  end();
}

void Progress::end() {
  if (terminal_ != nullptr && shownBytes_ > 0) {
    // As many blanks as the line had bytes cover it, as a Chinese character is three bytes wide
    // and at most two columns.
    *terminal_ << '\r' << std::string(shownBytes_, ' ') << '\r' << std::flush;
  }
  shownBytes_ = 0;
}

bool Progress::isLong() const {
  return total_ > kManyPapers || Clock::now() - start_ > kLongRun;
}

void Progress::show(const std::string& line, bool now) {
  if (terminal_ == nullptr || !isLong() || (!now && Clock::now() - shownAt_ < kEvery)) {
    return;
  }
  const std::size_t blanks = shownBytes_ > line.size() ? shownBytes_ - line.size() : 0;
  *terminal_ << '\r' << line << std::string(blanks, ' ') << std::flush;
  shownAt_ = Clock::now();
  shownBytes_ = line.size() + blanks;
}

void Progress::read(std::size_t done) {
  show("已读 " + std::to_string(done) + "/" + std::to_string(total_) + " 份试卷", done == total_);
}

void Progress::printingPart(std::size_t part, std::size_t first, std::size_t last) {
  show("正在用浏览器印 PDF 的第 " + std::to_string(part) + " 部分（第 " + std::to_string(first) +
           "–" + std::to_string(last) + " 份试卷，共 " + std::to_string(total_) + " 份）……",
       true);
}

void Progress::printing() {
  show("已读 " + std::to_string(total_) + " 份试卷，正在用浏览器印成 PDF……", true);
}

}  // namespace print

#include "PdfPrint.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "PdfCheck.h"
#include "PdfJoin.h"
#include "PdfSyntax.h"
#include "messages/Reasons.h"
#include "platform/Browser.h"
#include "platform/Env.h"
#include "platform/Process.h"

namespace print {

using messages::kindOf;
using messages::reasonText;
using sheets::ByteSink;
using sheets::FileSink;
using sheets::SinkFailure;

namespace {

namespace fs = std::filesystem;

// The names of the page and its PDF, "page" and then, for each part after the first of a
// document printed in parts, "page-2" and so on: each part's files are new, never the last
// part's, which a browser's last process may still hold open for a moment on Windows.
std::string pageName(std::size_t part) {
  return part <= 1 ? "page" : "page-" + std::to_string(part);
}
// The PDF of a document printed in parts, the parts joined, and the entries of its table.
const char* const kJoined = "joined.pdf";
const char* const kEntries = "joined-entries";
const std::string kInstead = std::string("：可以") + kPdfInstead;
// How much of the PDF is read back at a time.
constexpr std::size_t kCopyBytes = std::size_t{1} << 20U;

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) {
    out += (out.empty() ? "" : "、") + name;
  }
  return out;
}

// `duration` in seconds, as few digits as it needs: 60, 0.3.
std::string seconds(std::chrono::milliseconds duration) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%g", static_cast<double>(duration.count()) / 1000);
  return text.data();
}

// A new folder of this program's alone in the system's temporary folder.
fs::path newFolder() {
  std::error_code ec;
  const fs::path temporary = fs::temp_directory_path(ec);
  if (ec) {
    throw PdfError("找不到系统的临时文件夹，无法生成 PDF：" + reasonText(ec));
  }
  std::random_device random;
  for (int tries = 0; tries < 100; ++tries) {
    // Eight hexadecimal digits and the terminating NUL.
    std::array<char, 9> suffix{};
    std::snprintf(suffix.data(), suffix.size(), "%08x", static_cast<unsigned>(random()));
    fs::path folder = temporary / ("mathpaper-pdf-" + std::string(suffix.data()));
    // Made anew, never one that stands there already, and for this user alone: the page and
    // the profile are nobody else's to read.
    const platform::Status made = platform::Env::real().makeDirectory(folder);
    if (made.ok()) {
      fs::permissions(folder, fs::perms::owner_all, ec);
      return folder;
    }
    // Only a name already taken is worth another try with a new suffix; any other failure would
    // meet the next name too, so it ends the search at once.
    if (made.kind() != platform::Status::Kind::kTaken) {
      throw PdfError("无法在临时文件夹 " + temporary.string() + " 里建文件夹：" + reasonText(made));
    }
  }
  throw PdfError("无法在临时文件夹 " + temporary.string() + " 里建文件夹");
}

// Removes `folder` and all it holds, trying `tries` times: a browser's last processes may still
// hold a file of it for a moment on Windows after they were ended.
void removeFolder(const fs::path& folder, int tries = 20) {
  for (int tried = 1;; ++tried) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    if (!ec || tried >= tries) {
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

// Where the temporary folder is nearly full: a note that the browser may have run out of room
// for the PDF, which then ends where the room did. Empty otherwise.
std::string roomLeft(const fs::path& folder, std::uint64_t printed, std::size_t pages) {
  std::error_code ec;
  const fs::space_info space = fs::space(folder, ec);
  if (ec || space.available >= mostPdfBytes(pages)) {
    return "";
  }
  return "；临时文件夹 " + folder.parent_path().string() + " 所在的盘只剩 " +
         std::to_string(space.available >> 20U) + " MiB，可能装不下它（已印出 " +
         std::to_string(printed >> 20U) + " MiB）";
}

// A sink that passes the bytes on to `target`, and first calls `look`, which ends the program
// where it was interrupted meanwhile.
class WatchedSink : public ByteSink {
 public:
  WatchedSink(ByteSink& target, std::function<void()> look)
      : target_(target), look_(std::move(look)) {}

  void write(std::string_view bytes) override {
    look_();
    target_.write(bytes);
  }

 private:
  ByteSink& target_;
  const std::function<void()> look_;
};

}  // namespace

PdfPrint::PdfPrint(Pace pace, std::size_t partPages)
    : pace_(pace), partPages_(partPages), browser_(platform::findPdfBrowser()) {
  if (browser_.empty()) {
    throw PdfError("找不到能生成 PDF 的浏览器（找过 " + joined(platform::pdfBrowserNames()) + "）" +
                   kInstead);
  }
  folder_ = newFolder();
}

PdfPrint::~PdfPrint() {
  pdf_.reset();  // an open file cannot be removed on Windows
  removeFolder(folder_);
}

std::chrono::milliseconds PdfPrint::Pace::deadlineFor(std::size_t pages) const {
  // In seconds, as a double: no count of pages overflows it, and a week is for ever to a print.
  const auto count = static_cast<double>(pages);
  const double seconds = std::chrono::duration<double>(start).count() +
                         std::chrono::duration<double>(perPage).count() * count +
                         std::chrono::duration<double>(perPagePair).count() * count * count / 2;
  constexpr double kWeek = 7 * 24 * 3600;
  return std::chrono::milliseconds(static_cast<long long>(std::min(seconds, kWeek) * 1000));
}

void PdfPrint::endIfInterrupted() const {
  if (watch_.came()) {
    pdf_.reset();
    removeFolder(folder_);
    watch_.endNow();
  }
}

PdfPrint::Part PdfPrint::writePage(const PartMaker& make, std::size_t part) {
  const fs::path page = folder_ / (pageName(part) + ".html");
  std::unique_ptr<platform::WritableFile> file;
  platform::Status status = platform::Env::real().createNewFile(page, file);
  Part written;
  if (status.ok()) {
    try {
      FileSink sink(*file);
      WatchedSink watched(sink, [this] { endIfInterrupted(); });
      written = make(watched, partPages_);
      sink.flush();
    } catch (const SinkFailure& failure) {
      status = failure.reason();
    }
  }
  if (status.ok()) {
    status = file->close();
  }
  if (!status.ok()) {
    throw PdfError("无法在临时文件夹里写给浏览器的网页：" + reasonText(status));
  }
  return written;
}

void PdfPrint::print(const PartMaker& makePart) {
  const Part first = writePage(makePart, 1);
  if (!first.last) {
    printInParts(first, makePart);
  } else {
    printPage(first.pages, 0);
  }
  // The file is open, and read from there: its folder goes now where the system lets an open
  // file go (POSIX), so that an interruption from here on leaves nothing of it behind. Where it
  // does not (Windows), what is left goes with the object.
  removeFolder(folder_, 1);
}

void PdfPrint::printPage(std::size_t pages, std::size_t part) {
  const std::string pdf = pageName(part) + ".pdf";
  platform::ProgramRun run;
  run.program = browser_;
  run.arguments = {"--headless", "--disable-gpu", "--no-first-run", "--no-default-browser-check",
                   "--disable-extensions", "--disable-background-networking",
                   "--disable-component-update", "--disable-sync",
                   // A profile of its own: a browser the teacher has open is left alone.
                   "--user-data-dir=" + (folder_ / "profile").u8string(),
                   // Without the header and footer, under both names browsers have had for it.
                   "--no-pdf-header-footer", "--print-to-pdf-no-header",
                   "--print-to-pdf=" + (folder_ / pdf).u8string()};
  for (const std::string& argument : platform::browserSystemArguments()) {
    run.arguments.push_back(argument);
  }
  run.arguments.push_back(fileUrl(folder_ / (pageName(part) + ".html")));
  run.deadline = pace_.deadlineFor(pages);
  // What the browser keeps in the temporary folder (its single-instance socket, a folder of its
  // own that it leaves where it is ended) goes with the folder.
  run.temporaryFolder = folder_;
  const platform::ProgramOutcome outcome = platform::runProgram(run);
  const std::string browser = browser_.string();
  // " PDF", or "第 2 部分 PDF" where the document is printed in parts.
  const std::string printed = (part == 0 ? "" : "第 " + std::to_string(part) + " 部分") + " PDF";
  using Ending = platform::ProgramOutcome::Ending;
  switch (outcome.ending) {
    case Ending::kNotStarted:
      throw PdfError("无法启动浏览器 " + browser + "：" + reasonText(outcome.reason) + kInstead);
    case Ending::kInterrupted:
      endIfInterrupted();
      throw PdfError("浏览器 " + browser + " 没有印完" + printed + " 就被停下了" + kInstead);
    case Ending::kPastDeadline:
      throw PdfError("浏览器 " + browser + " 在 " + seconds(run.deadline) + " 秒内没有印完 " +
                     std::to_string(pages) + " 页的" + printed +
                     "，已让它停下：请把试卷分成几份，" +
                     "每次少印一些（一次印的页越多，浏览器每页印得越慢），或者改写网页（--format " +
                     "html），用浏览器打开后打印");
    case Ending::kSignalled:
      throw PdfError("浏览器 " + browser + " 没有印完" + printed + " 就中止了（信号 " +
                     std::to_string(outcome.code) + "）" + kInstead);
    case Ending::kExited:
      break;
  }
  const std::string notWhole = "浏览器 " + browser + " 印出的" + printed + " 没有生成完整（";
  std::filesystem::file_type type = std::filesystem::file_type::none;
  const platform::Status opened = platform::ReadableFile::open(folder_ / pdf, pdf_, type);
  if (!opened.ok() && type != std::filesystem::file_type::regular &&
      type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none) {
    // Made by the browser where the PDF should be, and never read: a FIFO, a device.
    throw PdfError(notWhole + pdf + " " + kindOf(type) + "，没有读它）" + kInstead);
  }
  if (!opened.ok() || outcome.code != 0) {
    throw PdfError("浏览器 " + browser + " 没有印出" + printed + "（退出状态 " +
                   std::to_string(outcome.code) + "）" + kInstead);
  }
  const std::string fault = pdfFault(*pdf_, pages);
  if (!fault.empty()) {
    throw PdfError(notWhole + fault + "）" + roomLeft(folder_, pdf_->size(), pages) + kInstead);
  }
}

void PdfPrint::printInParts(Part first, const PartMaker& make) {
  const std::string joinedWhole = "合并成的 PDF 没有生成完整（";
  std::unique_ptr<platform::WritableFile> joined;
  std::unique_ptr<platform::WritableFile> entries;
  platform::Status status = platform::Env::real().createNewFile(folder_ / kJoined, joined);
  if (status.ok()) {
    status = platform::Env::real().createNewFile(folder_ / kEntries, entries);
  }
  if (!status.ok()) {
    throw PdfError("无法在临时文件夹里合并 PDF：" + reasonText(status) + kInstead);
  }
  std::size_t pages = 0;
  try {
    FileSink joinedSink(*joined);
    FileSink entriesSink(*entries);
    PdfJoin join(joinedSink, entriesSink);
    Part part = first;
    for (std::size_t number = 1;; ++number) {
      printPage(part.pages, number);
      try {
        join.add(*pdf_);
      } catch (const pdf::Fault& fault) {
        throw PdfError("浏览器 " + browser_.string() + " 印出的第 " + std::to_string(number) +
                       " 部分 PDF 没有生成完整（" + fault.what() + "）" + kInstead);
      }
      pages += part.pages;
      pdf_.reset();  // an open file cannot be removed on Windows
      std::error_code gone;
      fs::remove(folder_ / (pageName(number) + ".pdf"), gone);
      fs::remove(folder_ / (pageName(number) + ".html"), gone);
      if (part.last) {
        break;
      }
      part = writePage(make, number + 1);
    }
    entriesSink.flush();
    status = entries->close();
    if (status.ok()) {
      std::unique_ptr<platform::ReadableFile> written;
      std::filesystem::file_type type = std::filesystem::file_type::none;
      status = platform::ReadableFile::open(folder_ / kEntries, written, type);
      if (status.ok()) {
        join.finish(*written);
        joinedSink.flush();
      }
    }
  } catch (const SinkFailure& failure) {
    status = failure.reason();
  } catch (const pdf::Fault& fault) {
    throw PdfError(joinedWhole + fault.what() + "）" + kInstead);
  }
  if (status.ok()) {
    status = joined->close();
  }
  if (!status.ok()) {
    std::error_code ec;
    const std::uintmax_t written = fs::file_size(folder_ / kJoined, ec);
    throw PdfError("无法在临时文件夹里合并 PDF：" + reasonText(status) +
                   roomLeft(folder_, ec ? 0 : written, pages) + kInstead);
  }
  std::filesystem::file_type type = std::filesystem::file_type::none;
  const platform::Status opened = platform::ReadableFile::open(folder_ / kJoined, pdf_, type);
  if (!opened.ok()) {
    throw PdfError("读不回合并成的 PDF：" + reasonText(opened) + kInstead);
  }
  const std::string fault = pdfFault(*pdf_, pages);
  if (!fault.empty()) {
    throw PdfError(joinedWhole + fault + "）" + kInstead);
  }
}

void PdfPrint::copyTo(ByteSink& sink) const {
  std::string piece;
  const std::uint64_t size = pdf_->size();
  for (std::uint64_t at = 0; at < size; at += piece.size()) {
    endIfInterrupted();
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(kCopyBytes, size - at));
    const platform::Status read = pdf_->readAt(at, count, piece);
    if (!read.ok() || piece.size() != count) {
      throw PdfError("读不回浏览器印出的 PDF：" +
                     (read.ok() ? "它在读的时候变短了" : reasonText(read)));
    }
    sink.write(piece);
  }
}

std::string fileUrl(const fs::path& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  const std::string generic = (ec ? path : absolute).generic_u8string();
  std::string url = generic.rfind('/', 0) == 0 ? "file://" : "file:///";
  for (const char c : generic) {
    // Unsigned, since a byte of 0x80 or more could otherwise be negative and would be formatted as
    // a wider number than two digits.
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                       c == '~' || c == '/' || c == ':';
    if (plain) {
      url += c;
    } else {
      std::array<char, 4> escape{};
      std::snprintf(escape.data(), escape.size(), "%%%02X", byte);
      url += escape.data();
    }
  }
  return url;
}

}  // namespace print

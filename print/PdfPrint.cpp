#include "PdfPrint.h"

#include <array>
#include <cstdio>
#include <memory>
#include <random>
#include <system_error>
#include <vector>

#include "messages/Messages.h"
#include "platform/Browser.h"
#include "platform/Env.h"
#include "platform/Process.h"

namespace print {

using messages::reasonText;
using sheets::ByteSink;
using sheets::FileSink;
using sheets::SinkFailure;

namespace {

namespace fs = std::filesystem;

const char* const kPage = "page.html";
const char* const kPdf = "page.pdf";
const char* const kInstead = "：可以改写网页（--format html），用浏览器打开后打印";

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
    if (made.kind() != platform::Status::Kind::kTaken) {
      throw PdfError("无法在临时文件夹 " + temporary.string() + " 里建文件夹：" + reasonText(made));
    }
  }
  throw PdfError("无法在临时文件夹 " + temporary.string() + " 里建文件夹");
}

}  // namespace

PdfPrint::PdfPrint(std::chrono::milliseconds deadline)
    : deadline_(deadline), browser_(platform::findPdfBrowser()) {
  if (browser_.empty()) {
    throw PdfError("找不到能生成 PDF 的浏览器（找过 " + joined(platform::pdfBrowserNames()) + "）" +
                   kInstead);
  }
  folder_ = newFolder();
}

PdfPrint::~PdfPrint() {
  std::error_code ec;
  fs::remove_all(folder_, ec);
}

void PdfPrint::writePage(const DocumentMaker& make) {
  std::unique_ptr<platform::WritableFile> file;
  platform::Status status = platform::Env::real().createNewFile(folder_ / kPage, file);
  if (status.ok()) {
    try {
      FileSink sink(*file);
      make(sink);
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
}

void PdfPrint::print() {
  platform::ProgramRun run;
  run.program = browser_;
  run.arguments = {"--headless", "--disable-gpu", "--no-first-run", "--no-default-browser-check",
                   "--disable-extensions", "--disable-background-networking",
                   "--disable-component-update", "--disable-sync",
                   // A profile of its own: a browser the teacher has open is left alone.
                   "--user-data-dir=" + (folder_ / "profile").u8string(),
                   // Without the header and footer, under both names browsers have had for it.
                   "--no-pdf-header-footer", "--print-to-pdf-no-header",
                   "--print-to-pdf=" + (folder_ / kPdf).u8string()};
  for (const std::string& argument : platform::browserSystemArguments()) {
    run.arguments.push_back(argument);
  }
  run.arguments.push_back(fileUrl(folder_ / kPage));
  run.deadline = deadline_;
  const platform::ProgramOutcome outcome = platform::runProgram(run);
  const std::string browser = browser_.string();
  using Ending = platform::ProgramOutcome::Ending;
  switch (outcome.ending) {
    case Ending::kNotStarted:
      throw PdfError("无法启动浏览器 " + browser + "：" + reasonText(outcome.reason) + kInstead);
    case Ending::kPastDeadline:
      throw PdfError("浏览器 " + browser + " 在 " + seconds(deadline_) +
                     " 秒内没有印完 PDF，已让它停下" + kInstead);
    case Ending::kSignalled:
      throw PdfError("浏览器 " + browser + " 没有印完 PDF 就中止了（信号 " +
                     std::to_string(outcome.code) + "）" + kInstead);
    case Ending::kExited:
      break;
  }
  // The browser makes the PDF whole; it is kept, to be published as often as the write asks.
  const platform::Status read = platform::Env::real().readFile(folder_ / kPdf, pdf_);
  if (!read.ok() || outcome.code != 0 || pdf_.rfind("%PDF-", 0) != 0) {
    throw PdfError("浏览器 " + browser + " 没有印出 PDF（退出状态 " + std::to_string(outcome.code) +
                   "）" + kInstead);
  }
}

void PdfPrint::copyTo(ByteSink& sink) const {
  sink.write(pdf_);
}

std::string fileUrl(const fs::path& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  const std::string generic = (ec ? path : absolute).generic_u8string();
  std::string url = generic.rfind('/', 0) == 0 ? "file://" : "file:///";
  for (const char c : generic) {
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

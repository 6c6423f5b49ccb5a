#include "PrintCommand.h"

#include <CLI/CLI.hpp>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>

#include "CommandLineText.h"
#include "OutputFile.h"
#include "OutputTarget.h"
#include "PdfPrint.h"
#include "Progress.h"
#include "messages/Reasons.h"
#include "messages/TerminalText.h"
#include "paperfiles/Paper.h"
#include "paperfiles/PaperFiles.h"
#include "papers/Levels.h"
#include "platform/Env.h"
#include "platform/StreamWriteCheck.h"
#include "sheets/Format.h"
#include "sheets/SheetWriter.h"

namespace print {

using answers::Level;
using answers::Value;
using messages::escapedForTerminal;
using messages::reasonText;
using paperfiles::Paper;
using paperfiles::PaperFiles;
using paperfiles::paperFiles;
using sheets::ByteSink;
using sheets::documentTitle;
using sheets::extensionOf;
using sheets::Format;
using sheets::formatChoices;
using sheets::formatNamed;
using sheets::formatNameList;
using sheets::formatNames;
using sheets::formatOfFile;
using sheets::nounOf;
using sheets::openedWhere;
using sheets::printedFromPage;
using sheets::SheetOptions;
using sheets::SheetWriter;
using sheets::SinkFailure;
using sheets::StreamSink;
using sheets::writePaper;
using sheets::WriterMaker;
using sheets::writerOf;

namespace {

namespace fs = std::filesystem;

// The name of -o that stands for the standard output, as for other command-line tools.
const char* const kStandardOutput = "-";

struct Command {
  std::vector<std::string> papers;
  std::string output;
  std::string level;
  std::string format;
  bool answers = false;
  bool keyOnly = false;
  bool ascii = false;
  bool force = false;
  bool open = false;
  SheetOptions sheet;
  // No option of the command line: tests print a PDF in parts of a few pages.
  std::size_t pdfPartPages = PdfPrint::kPartPages;
};

void describe(CLI::App& app, Command& command) {
  speakChinese(app);
  app.description(
      "把 mathpaper 出的试卷文件排成可以打印的 A4 试卷（每份试卷一页），需要时附上参考答案："
      "写成 HTML 网页（默认，用浏览器打开再打印）、可以修改的 Word 文档（.docx，答案是公式），"
      "或 PDF（由本机的 Chromium、Chrome 或 Edge 浏览器生成）。");
  app.add_option("试卷", command.papers, "试卷文件，或放着 .txt 试卷的文件夹；可以写多个")
      ->required();
  const std::string extensions = formatNameList(".", "、", " 或 ");
  app.add_option("-o,--output", command.output,
                 "要写的文件（不写时：第一份试卷的名字，附答案时加“（含答案）”，只印答案时加"
                 "“（答案）”，扩展名按格式改为 " +
                     extensions + "）；不写 --format 时，以 " + extensions +
                     " 结尾的名字也定下格式；写 - 时写到标准输出（不能与 --open 同用）")
      ->type_name("文件");
  app.add_option("--format", command.format, formatChoices())
      ->check(CLI::IsMember(formatNames()).description(""))
      ->type_name(formatNameList("", "|", "|"));
  app.add_flag("--answers", command.answers, "每份试卷后附一页参考答案");
  app.add_flag("--key-only", command.keyOnly, "只印参考答案")
      ->excludes(app.get_option("--answers"));
  app.add_option("--title", command.sheet.title, "标题行，代替“<学段>数学试卷”")->type_name("标题");
  app.add_option("--level", command.level, "标题里的学段，代替从题目看出的学段")
      ->check(CLI::IsMember(papers::levelWordList()).description(""))
      ->type_name(papers::levelWords("|"));
  app.add_option("--points", command.sheet.points,
                 "每道题的分数（1 到 100）：在试卷和答案的题目上方写“一、计算题（每小题 N 分，共 M "
                 "分）”")
      ->check(CLI::Range(1, 100).description(""))
      ->type_name("N");
  app.add_option("--versions", command.sheet.versions,
                 "写 2 时每份试卷印成 A卷 和 B卷：题目相同，B卷 换一种固定的顺序，各附自己的答案")
      ->check(CLI::Range(1, 2).description(""))
      ->type_name("1|2");
  app.add_flag("--ascii", command.ascii, "保留 *、/ 和 -，不换成 ×、÷ 和 −");
  app.add_flag("--force", command.force, "要写的文件已存在时替换它（只替换普通文件，不替换试卷）");
  app.add_flag("--open", command.open,
               "写好后用默认的程序打开；文件已存在时不替换，改用下一个空闲的名字"
               "（<名字>_2.html、<名字>_3.docx…）")
      ->excludes(app.get_option("--force"));
  app.set_version_flag("--version", std::string("mathpaper-print ") + MATHPAPER_VERSION,
                       "显示版本后退出");
}

// The format the command line asks for: --format, else the extension of -o, else HTML. Empty
// with the message of a usage error in `conflict` where -o ends in another format's extension.
std::optional<Format> formatAsked(const Command& command, std::string& conflict) {
  const std::optional<Format> named = formatNamed(command.format);
  const std::optional<Format> ofOutput =
      command.output.empty() ? std::nullopt : formatOfFile(fs::u8path(command.output));
  if (!named) {
    return ofOutput.value_or(Format::kHtml);
  }
  if (ofOutput && *ofOutput != *named) {
    conflict = "-o " + escapedForTerminal(command.output) + " 以 " + extensionOf(*ofOutput) +
               " 结尾，却写了 --format " + command.format + "：请把文件名改成以 " +
               extensionOf(*named) + " 结尾，或去掉 --format";
    return std::nullopt;
  }
  return named;
}

// Whether the standard output took what was written to it, as `written` says; a message on
// `err` when not, with the system's reason where it gave one.
bool delivered(const platform::Status& written, std::ostream& err) {
  if (written.ok()) {
    return true;
  }
  err << "mathpaper-print: 无法写到标准输出"
      << (written.systemCode() != 0 ? "：" + reasonText(written) : "") << std::endl;
  return false;
}

// Whether everything written to the standard output since `check` began has reached it; a
// message on `err` when not.
bool delivered(const platform::StreamWriteCheck& check, std::ostream& err) {
  return delivered(check.flush(), err);
}

// Asks `desktop` to open the written file, a document of `format`; false with a message on `err`
// when it would not.
bool opened(const fs::path& file, Format format, std::ostream& err, platform::Desktop& desktop) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(file, ec);
  const platform::Opening opening = desktop.openPage(ec ? file : absolute);
  if (opening.opened()) {
    return true;
  }
  for (const std::string& line : notOpenedLines(file, format, opening)) {
    err << "mathpaper-print: " << line << "\n";
  }
  err.flush();
  return false;
}

// Notes, for standard error, of each answer of the paper's key that reads 无法确定, with its
// file and line: the document is written with every other answer, and the status stays 0.
void noteUndecided(const Paper& paper, bool schoolSigns, std::vector<std::string>& notes) {
  for (std::size_t i = 0; i < paper.questions().size(); ++i) {
    const Value& value = paper.questions()[i].value();
    if (value.undecided()) {
      notes.push_back(paper.path().string() + ":" + std::to_string(paper.lines()[i]) + ": 第 " +
                      std::to_string(i + 1) + " 题的答案：" + value.answerText(schoolSigns));
    }
  }
}

// The one level of all the papers, `first` read already, or nothing for papers of mixed levels;
// only looked for where the title names none.
std::optional<Level> commonLevel(const Paper& first, const PaperFiles& files,
                                 const SheetOptions& options) {
  if (!options.title.empty() || options.level) {
    return std::nullopt;
  }
  for (std::size_t i = 1; i < files.size(); ++i) {
    if (Paper::levelOfFile(files[i]) != first.level()) {
      return std::nullopt;
    }
  }
  return first.level();
}

// What the writing of a document needs: its title, the papers, the first of them read already,
// the options, the progress line, the notes of undecided answers it gathers, and the pages of a
// part where a PDF is printed in parts.
struct Writing {
  const std::string& title;
  const Paper& first;
  const PaperFiles& files;
  const SheetOptions& options;
  Progress& progress;
  std::vector<std::string>& notes;
  std::size_t pdfPartPages;
};

// Writes the papers from the `next`-th on into `writer`, each read only when its pages are
// written, until they lay out at least `pages` pages or none are left; `next` is then the first
// paper not written. Returns the pages they laid out.
std::size_t writePapers(SheetWriter& writer, const Writing& writing, std::size_t& next,
                        std::size_t pages) {
  std::size_t written = 0;
  for (; next < writing.files.size() && written < pages; ++next) {
    const Paper paper = next == 0 ? writing.first : Paper::read(writing.files[next]);
    written += writePaper(writer, paper, writing.options);
    if (writing.options.keys) {
      noteUndecided(paper, writing.options.schoolSigns, writing.notes);
    }
    writing.progress.read(next + 1);
  }
  return written;
}

// What lays the papers out and writes their pages with the writer that `writerFor` makes for the
// sink, each paper read only when its pages are written.
DocumentMaker pagesMaker(const Writing& writing, WriterMaker writerFor) {
  return [&writing, writerFor](ByteSink& sink) {
    // Made anew each time it is made, as where the document has to be written twice.
    writing.notes.clear();
    const std::unique_ptr<SheetWriter> writer = writerFor(sink);
    writer->begin(writing.title);
    std::size_t next = 0;
    writePapers(*writer, writing, next, std::numeric_limits<std::size_t>::max());
    writer->end();
  };
}

// What writes the page of the papers' next part for the browser, a document of its own under
// the whole document's title, and shows on the progress line which part the browser prints.
PdfPrint::PartMaker partMaker(const Writing& writing, WriterMaker writerFor) {
  return [&writing, writerFor, next = std::size_t{0}, part = std::size_t{0}](
             ByteSink& sink, std::size_t pages) mutable {
    const std::size_t from = next;
    const std::unique_ptr<SheetWriter> writer = writerFor(sink);
    writer->begin(writing.title);
    const std::size_t written = writePapers(*writer, writing, next, pages);
    writer->end();
    const bool last = next == writing.files.size();
    ++part;
    if (part == 1 && last) {
      writing.progress.printing();
    } else {
      writing.progress.printingPart(part, from + 1, next);
    }
    return PdfPrint::Part{written, last};
  };
}

// Writes the document that `make` makes to the file `output` as the command says (under the next
// free name for --open, replacing a file for --force), and returns the name it took.
fs::path writeToFile(const Command& command, const fs::path& output, const DocumentMaker& make) {
  if (command.open) {
    return writeUnderFreeName(output, make);
  }
  writeWholeFile(output, make, command.force);
  return output;
}

// What writes the document in `format`. A PDF is printed from the HTML page first, into `pdf`,
// which the maker then copies and which must outlive it.
DocumentMaker documentMaker(Format format, const Writing& writing, std::unique_ptr<PdfPrint>& pdf) {
  if (!printedFromPage(format)) {
    return pagesMaker(writing, writerOf(format));
  }
  pdf = std::make_unique<PdfPrint>(PdfPrint::kPace, writing.pdfPartPages);
  writing.notes.clear();
  pdf->print(partMaker(writing, writerOf(format)));
  return [&printed = *pdf](ByteSink& sink) { printed.copyTo(sink); };
}

// Writes the document in `format` to the file `output` as the command says, and returns the name
// it took. A PDF is printed from the HTML page before anything is written at `output`.
fs::path writeDocument(Format format, const Command& command, const Writing& writing,
                       const fs::path& output) {
  if (printedFromPage(format) && !command.open) {
    checkWritable(output, command.force);  // before the browser's work, not after it
  }
  std::unique_ptr<PdfPrint> pdf;
  return writeToFile(command, output, documentMaker(format, writing, pdf));
}

// Writes the document in `format` to `out`, the standard output, as it is laid out; false with
// a message on `err` when the standard output did not take it all. A paper found bad on the way
// ends the write with what was written so far, as a pipe has it, and the status tells.
bool writeToStandardOutput(Format format, const Writing& writing, std::ostream& out,
                           std::ostream& err) {
  std::unique_ptr<PdfPrint> pdf;
  const DocumentMaker make = documentMaker(format, writing, pdf);
  StreamSink sink(out);
  try {
    make(sink);
    sink.flush();
  } catch (const SinkFailure& failure) {
    return delivered(failure.reason(), err);
  }
  return true;
}

// The notes gathered while the document was written, on `err`.
void tell(const std::vector<std::string>& notes, std::ostream& err) {
  for (const std::string& note : notes) {
    err << "mathpaper-print: " << escapedForTerminal(note) << "\n";
  }
}

int print(Command& command, Format format, std::ostream& out, std::ostream& err, bool errIsTerminal,
          platform::Desktop& desktop) {
  std::vector<std::string> skipped;
  const PaperFiles files = paperFiles(command.papers, skipped);
  tell(skipped, err);
  Progress progress(errIsTerminal ? &err : nullptr, files.size());
  // The first paper is read before anything else: it names and titles the document, and the
  // papers are checked before the output is. The others are read as the document is written,
  // so that no number of papers costs memory.
  const Paper first = Paper::read(files[0]);
  progress.read(1);
  command.sheet.sheets = !command.keyOnly;
  command.sheet.keys = command.answers || command.keyOnly;
  command.sheet.schoolSigns = !command.ascii;
  command.sheet.level = papers::levelOfWord<Level>(command.level);
  platform::LocalTime now;
  if (platform::Env::real().localTime(now)) {
    command.sheet.today = {now.year, now.month, now.day};
  }
  const std::string title = documentTitle(commonLevel(first, files, command.sheet), command.sheet);
  std::vector<std::string> notes;
  const Writing writing{title, first, files, command.sheet, progress, notes, command.pdfPartPages};
  if (command.output == kStandardOutput) {
    const bool written = writeToStandardOutput(format, writing, out, err);
    progress.end();
    tell(notes, err);
    return written ? kPrintDone : kPrintFault;
  }
  const bool chosen = !command.output.empty();
  // The arguments are UTF-8 on every system; a plain conversion would read them in the ANSI
  // code page on Windows.
  fs::path output = fs::u8path(command.output);
  if (!chosen) {
    const Contents contents = !command.sheet.keys    ? Contents::kSheets
                              : command.sheet.sheets ? Contents::kSheetsAndKeys
                                                     : Contents::kKeys;
    output = defaultOutput(first.path(), contents, format);
  }
  checkOutputTarget(output, files, chosen, format);
  output = writeDocument(format, command, writing, output);
  progress.end();
  tell(notes, err);
  const platform::StreamWriteCheck check(out);
  // The name may come from a folder, whatever bytes it holds: a terminal shows it, never obeys it.
  out << escapedForTerminal(output.string()) << "\n";
  if (!delivered(check, err)) {
    return kPrintFault;
  }
  return !command.open || opened(output, format, err, desktop) ? kPrintDone : kPrintFault;
}

}  // namespace

std::vector<std::string> notOpenedLines(const fs::path& file, Format format,
                                        const platform::Opening& opening) {
  return {nounOf(format) + "已写好，但没能" + openedWhere(format) + "打开它：" +
              reasonText(opening) + "。",
          "请在文件夹里双击这个文件打开它：" + escapedForTerminal(file.u8string())};
}

int runPrintCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                    bool errIsTerminal) {
  return runPrintCommand(arguments, out, err, errIsTerminal, platform::Desktop::real());
}

int runPrintCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                    bool errIsTerminal, platform::Desktop& desktop) {
  return runPrintCommand(arguments, out, err, errIsTerminal, desktop, PdfPrint::kPartPages);
}

int runPrintCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                    bool errIsTerminal, platform::Desktop& desktop, std::size_t pdfPartPages) {
  try {
    CLI::App app("mathpaper-print", "mathpaper-print");
    Command command;
    command.pdfPartPages = pdfPartPages;
    describe(app, command);
    try {
      // CLI11 takes a vector of arguments last one first.
      app.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
    } catch (const CLI::ParseError& e) {
      const platform::StreamWriteCheck check(out);
      const int status = app.exit(e, out, err) == 0 ? kPrintDone : kPrintUsage;
      return delivered(check, err) ? status : kPrintFault;
    }
    if (command.open && command.output == kStandardOutput) {
      err << usageMessage(
          "-o - 把文档写到标准输出，不能和 --open 同用：请在 -o 后写文件名，或去掉 --open");
      return kPrintUsage;
    }
    std::string conflict;
    const std::optional<Format> format = formatAsked(command, conflict);
    if (!format) {
      err << usageMessage(conflict);
      return kPrintUsage;
    }
    return print(command, *format, out, err, errIsTerminal, desktop);
  } catch (const std::exception& e) {
    err << "mathpaper-print: " << escapedForTerminal(e.what()) << std::endl;
  }
  return kPrintFault;
}

}  // namespace print

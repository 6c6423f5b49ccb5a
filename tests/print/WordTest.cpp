// mathpaper-print's formats through the real program: which one --format and -o choose, and the
// Word document as Python's own zip and XML readers read it. LibreOffice lays it out in
// RenderTest, pandoc and python-docx read it in ReaderTest.

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PaperFormat.h"
#include "PrintTestSupport.h"
#include "gtest/gtest.h"

namespace {

namespace fs = std::filesystem;
using print_test::ProcessOutcome;
using print_test::readFile;
using print_test::ScratchTree;
using print_test::words;
using print_test::writeFile;
using test_support::paperFileText;

const std::vector<std::string> kPrimary = {"37 + 4 = ?", "12 * (7 + 30) = ?", "5 / (3 - 3) = ?"};
const std::vector<std::string> kMiddle = {"√(16 + 9) = ?", "(1 - 4)² = ?", "85 / 3 + 2 - 41 = ?"};

// What a file's first bytes say it is: "html", "zip" (a Word document), "pdf", or "?".
std::string kindOfFile(const fs::path& path) {
  const std::string start = readFile(path).substr(0, 15);
  if (start == "<!DOCTYPE html>") {
    return "html";
  }
  if (start.rfind("PK\x03\x04", 0) == 0) {
    return "zip";
  }
  return start.rfind("%PDF-", 0) == 0 ? "pdf" : "?";
}

class WordTest : public ::testing::Test {
 protected:
  WordTest() {
    fs::create_directories(dir_ / "bin");
    fs::copy_file(STAND_IN_PROGRAM, dir_ / "bin/chromium");
    writeFile(dir_ / "a.txt", paperFileText(kPrimary));
    writeFile(dir_ / "b.txt", paperFileText(kMiddle));
  }

  // mathpaper-print with `arguments` in the test's folder, the stand-in as its browser.
  ProcessOutcome print(const std::vector<std::string>& arguments) const {
    print_test::ProcessRequest request;
    request.command = {MATHPAPER_PRINT_EXECUTABLE};
    request.command.insert(request.command.end(), arguments.begin(), arguments.end());
    request.directory = dir_.root();
    request.environment = {"PATH=" + (dir_ / "bin").string() + ":/usr/bin:/bin"};
    request.timeoutSeconds = 120;
    return test_support::runProcess(request);
  }

  // The lines that read_docx.py prints in `mode` for `file`; skips the test when its reader is
  // missing.
  std::vector<std::string> readBack(const char* mode, const std::string& file) const {
    const ProcessOutcome read =
        print_test::run(dir_, {READ_DOCX_SCRIPT, mode, (dir_ / file).string()});
    std::vector<std::string> lines;
    std::istringstream in(read.output);
    for (std::string line; std::getline(in, line);) {
      lines.push_back(line);
    }
    EXPECT_EQ(read.status, 0) << read.output << read.errors;
    return lines;
  }

  std::set<std::string> entries() const { return test_support::entryNames(dir_.root()); }

  const ScratchTree dir_ = print_test::scratch();
};

// What the program does alike on every system, run against the Windows build under wine too.
using PortableWordTest = WordTest;

TEST_F(WordTest, TakesTheFormatFromTheOptionOrTheOutputsExtension) {
  struct Row {
    std::string arguments;
    std::string written;
    std::string kind;
  };
  const std::vector<Row> rows = {
      {"a.txt", "a.html", "html"},
      {"--format docx a.txt", "a.docx", "zip"},
      {"--format pdf a.txt", "a.pdf", "pdf"},
      {"-o x.DOCX a.txt", "x.DOCX", "zip"},
      {"-o y.Pdf a.txt", "y.Pdf", "pdf"},
      {"-o z.htm a.txt", "z.htm", "html"},
      {"--format docx -o page.txt.docx a.txt", "page.txt.docx", "zip"},
      {"--format html -o plain.HTML a.txt", "plain.HTML", "html"},
      {"--format docx -o other a.txt", "other", "zip"},
  };
  for (const Row& row : rows) {
    const ProcessOutcome outcome = print(words(row.arguments));
    ASSERT_EQ(outcome.status, 0) << row.arguments << "\n" << outcome.errors;
    EXPECT_EQ(outcome.output, row.written + "\n") << row.arguments;
    EXPECT_EQ(kindOfFile(dir_ / row.written), row.kind) << row.arguments;
  }
}

TEST_F(PortableWordTest, RefusesAnOutputThatEndsInAnotherFormatsExtension) {
  const std::set<std::string> before = entries();
  for (const char* arguments :
       {"--format pdf -o x.docx a.txt", "--format docx -o X.HTML a.txt",
        "--format html -o x.pdf a.txt", "--format odt a.txt", "--format a.txt"}) {
    const ProcessOutcome outcome = print(words(arguments));
    EXPECT_EQ(outcome.status, 2) << arguments;
    EXPECT_NE(outcome.errors.find("运行 mathpaper-print --help 查看用法"), std::string::npos)
        << arguments << "\n"
        << outcome.errors;
  }
  const std::string conflict = print(words("--format pdf -o x.docx a.txt")).errors;
  EXPECT_NE(conflict.find("-o x.docx 以 .docx 结尾，却写了 --format pdf"), std::string::npos)
      << conflict;
  EXPECT_NE(print(words("--format odt a.txt")).errors.find("--format 后面只能写 html、docx 或 pdf"),
            std::string::npos);
  EXPECT_EQ(entries(), before);
}

// Every rule of the page holds for the Word document: never a paper replaced, --force only for
// a regular file that is no paper, the next free name with --open, and a bad paper found late
// publishes nothing.
TEST_F(PortableWordTest, KeepsEverySafetyRuleOfThePage) {
  writeFile(dir_ / "old.docx", "the teacher's own");
  EXPECT_EQ(print(words("--format docx -o old.docx a.txt")).status, 1);
  EXPECT_EQ(readFile(dir_ / "old.docx"), "the teacher's own");
  const ProcessOutcome paper = print(words("--force --format docx -o a.txt a.txt"));
  EXPECT_EQ(paper.status, 1);
  EXPECT_NE(paper.errors.find("Word 文档不能替换试卷"), std::string::npos) << paper.errors;
  EXPECT_EQ(readFile(dir_ / "a.txt"), paperFileText(kPrimary));
  ASSERT_EQ(print(words("--force -o old.docx a.txt")).status, 0);
  EXPECT_EQ(kindOfFile(dir_ / "old.docx"), "zip");

  writeFile(dir_ / "z.txt", "1.37 + 4 = ?\n\n3.1 + 1 = ?\n\n");
  const std::set<std::string> before = entries();
  const ProcessOutcome late = print(words("--format docx -o late.docx a.txt b.txt z.txt"));
  EXPECT_EQ(late.status, 1);
  EXPECT_NE(late.errors.find("z.txt:3: "), std::string::npos) << late.errors;
  EXPECT_EQ(entries(), before);
}

TEST_F(PortableWordTest, WritesTheSameBytesForTheSamePapers) {
  ASSERT_EQ(print(words("--answers --format docx -o one.docx a.txt b.txt")).status, 0);
  ASSERT_EQ(print(words("--answers --format docx -o two.docx a.txt b.txt")).status, 0);
  EXPECT_EQ(readFile(dir_ / "one.docx"), readFile(dir_ / "two.docx"));
}

// Python's own readers take the archive and every part; the runs carry no formatting but a
// style, every paragraph has one, and each size of the layout has a style of its own, but only
// the styles a teacher applies are in the gallery. Questions and answers are at least as high
// as their lines and numbered in Word's own lists, in sections of two columns whose header and
// footer stand 10 mm inside the page.
TEST_F(PortableWordTest, KeepsEveryFontAndSizeInTheStyles) {
  ASSERT_EQ(
      print(words("--answers --title 期中<测验>&\x01 --format docx -o d.docx a.txt b.txt")).status,
      0);
  const std::vector<std::string> facts = readBack("parts", "d.docx");
  ASSERT_FALSE(facts.empty());
  EXPECT_EQ(facts.front(), "entry [Content_Types].xml");
  const auto has = [&facts](const std::string& fact) {
    return std::find(facts.begin(), facts.end(), fact) != facts.end();
  };
  for (const char* fact :
       {"entry word/document.xml", "entry word/styles.xml", "entry word/numbering.xml",
        "fonts Times New Roman 宋体", "east-asian-language zh-CN",
        "style Question0 paragraph 24 357 atLeast", "style Question4 paragraph 12 181 atLeast",
        "style KeyRow0 paragraph 24 357 atLeast", "style KeyRow2 paragraph 18 266 atLeast",
        "style PaperTitle0 paragraph 36 624 exact",
        "style PaperTitle2Two paragraph 22 510 exact"}) {
    EXPECT_TRUE(has(fact)) << fact;
  }
  std::set<std::string> gallery;
  std::size_t numbered = 0;
  std::size_t twoColumns = 0;
  for (const std::string& fact : facts) {
    EXPECT_EQ(fact.rfind("run-formatting", 0), std::string::npos) << fact;
    EXPECT_NE(fact, "paragraph-without-style");
    // No key text below 9 pt: no style for it.
    EXPECT_NE(fact.rfind("style KeyRow3", 0), 0U) << fact;
    if (fact.rfind("gallery ", 0) == 0) {
      gallery.insert(fact.substr(8));
    }
    if (fact.rfind("numbered ", 0) == 0) {
      ++numbered;
      EXPECT_TRUE(fact.rfind("numbered Question", 0) == 0 || fact.rfind("numbered KeyRow", 0) == 0)
          << fact;
    }
    if (fact.rfind("section ", 0) == 0) {
      twoColumns += fact.rfind("section 2 ", 0) == 0 ? 1 : 0;
      const std::vector<std::string> parts = words(fact);
      ASSERT_EQ(parts.size(), 4U) << fact;
      EXPECT_GE(std::stoi(parts[2]), 567) << fact;  // 10 mm
      EXPECT_GE(std::stoi(parts[3]), 567) << fact;
    }
  }
  EXPECT_EQ(gallery, (std::set<std::string>{"Normal", "PaperTitle0", "SectionHeading", "Question0",
                                            "KeyRow0"}));
  EXPECT_EQ(numbered, 2 * (kPrimary.size() + kMiddle.size()));
  EXPECT_EQ(twoColumns, 4U);
}

}  // namespace

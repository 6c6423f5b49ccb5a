// mathpaper-print --format pdf with the real Chromium where the machine cannot hold its PDF: a
// temporary folder on a small tmpfs, which Chromium fills and then ends with status 0.

#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "PaperFormat.h"
#include "PrintTestSupport.h"
#include "gtest/gtest.h"

namespace {

namespace fs = std::filesystem;

TEST(PdfBrowserTest, PublishesNothingOfWhatChromiumCutShortInAFullTemporaryFolder) {
  if (test_support::findOnPath("chromium").empty()) {
    GTEST_SKIP() << "chromium is not installed (Debian package chromium)";
  }
  if (geteuid() != 0) {
    GTEST_SKIP() << "mounting a small tmpfs needs root";
  }
  const print_test::ScratchTree dir = print_test::scratch();
  std::vector<std::string> questions;
  for (int n = 1; n <= 30; ++n) {
    questions.push_back(std::to_string(n) + " * √(16 + " + std::to_string(n) + ") - 5 / (3 + " +
                        std::to_string(n) + ") = ?");
  }
  // 400 papers with their keys make a PDF of about 17 MB.
  for (int paper = 1; paper <= 400; ++paper) {
    print_test::writeFile(dir / ("papers/" + std::to_string(paper) + ".txt"),
                          test_support::paperFileText(questions));
  }
  if (print_test::runEach(
          dir, {{"mkdir", "small"}, {"mount", "-t", "tmpfs", "-o", "size=12m", "tmpfs", "small"}})
          .status != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here";
  }
  print_test::ProcessRequest request;
  request.command = {
      MATHPAPER_PRINT_EXECUTABLE, "--answers", "--format", "pdf", "-o", "out.pdf", "papers"};
  request.directory = dir.root();
  request.environment = {"TMPDIR=" + (dir / "small").string()};
  request.timeoutSeconds = 300;
  const print_test::ProcessOutcome outcome = test_support::runProcess(request);
  const std::set<std::string> left = test_support::entryNames(dir / "small");
  print_test::run(dir, {"umount", "small"});
  EXPECT_EQ(outcome.status, 1) << outcome.errors;
  for (const char* said : {"PDF 没有生成完整（文件末尾没有 %%EOF，没有写完）", "可能装不下它"}) {
    EXPECT_NE(outcome.errors.find(said), std::string::npos) << outcome.errors;
  }
  EXPECT_FALSE(fs::exists(dir / "out.pdf"));
  EXPECT_EQ(left, std::set<std::string>());
}

}  // namespace

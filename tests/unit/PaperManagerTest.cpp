#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CloseTexts.h"
#include "FileUtil.h"
#include "PaperFormat.h"
#include "PaperManager.h"
#include "QuestionGenerator.h"
#include "ScratchTree.h"
#include "StringUtil.h"
#include "TimeStamp.h"
#include "gtest/gtest.h"
#include "platform/Env.h"

namespace {

namespace fs = std::filesystem;

using test_support::filesBelow;

// What a scripted generator saw; shared, because the generator itself belongs to the manager.
struct GeneratorLog {
  int calls = 0;
  bool destroyed = false;
};

// Offers the scripted texts in order and then `fallback` for ever, counting the calls.
class ScriptedGenerator : public QuestionGenerator {
 public:
  ScriptedGenerator(std::vector<std::string> script, std::string fallback,
                    std::shared_ptr<GeneratorLog> log)
      : script_(std::move(script)), fallback_(std::move(fallback)), log_(std::move(log)) {}
  ~ScriptedGenerator() override { log_->destroyed = true; }

  std::string generateQuestion() override {
    ++log_->calls;
    return next_ < script_.size() ? script_[next_++] : fallback_;
  }

 private:
  const std::vector<std::string> script_;
  const std::string fallback_;
  const std::shared_ptr<GeneratorLog> log_;
  std::size_t next_ = 0;
};

std::unique_ptr<QuestionGenerator> scripted(std::vector<std::string> script, std::string fallback,
                                            std::shared_ptr<GeneratorLog> log) {
  return std::make_unique<ScriptedGenerator>(std::move(script), std::move(fallback),
                                             std::move(log));
}

std::unique_ptr<QuestionGenerator> scripted(std::vector<std::string> script, std::string fallback) {
  return scripted(std::move(script), std::move(fallback), std::make_shared<GeneratorLog>());
}

// The one entry of `dir` that is not among `before`; empty (after a failed check) otherwise.
std::string onlyNewEntry(const fs::path& dir, const std::set<std::string>& before) {
  std::vector<std::string> added;
  for (const std::string& name : test_support::entryNames(dir)) {
    if (before.count(name) == 0) {
      added.push_back(name);
    }
  }
  EXPECT_EQ(added.size(), 1U) << "new entries of " << dir;
  return added.size() == 1 ? added.front() : std::string();
}

void expectOnlyPaperFiles(const fs::path& dir) {
  for (const std::string& name : test_support::entryNames(dir)) {
    EXPECT_TRUE(test_support::endsWith(name, ".txt")) << "left behind in " << dir << ": " << name;
  }
}

// Waits for the clock to enter a new second and returns its stamp, so that a test has nearly a
// whole second in which every save gets the same stamp.
std::string freshSecondStamp() {
  const std::string start = getCurrntTimeString();
  std::string now = start;
  while (now == start) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    now = getCurrntTimeString();
  }
  return now;
}

// Runs `saves` (given the manager's diagnostics stream and the stamp of a second that has just
// begun) in a fresh working tree, and then `check` with that stamp, which also requires that
// nothing was reported. When the clock ticked before the saves were done their names prove
// nothing, so the run is repeated in a new tree, up to five times.
template <typename Saves, typename Check>
void withinOneSecond(const Saves& saves, const Check& check) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    const test_support::ScratchTree dir(test_support::ScratchTree::Layout::kInsideWork);
    std::ostringstream diagnostics;
    const std::string stamp = freshSecondStamp();
    saves(diagnostics, stamp);
    if (testing::Test::HasFatalFailure()) {
      return;
    }
    if (getCurrntTimeString() != stamp) {
      continue;
    }
    check(stamp);
    EXPECT_EQ(diagnostics.str(), "");
    return;
  }
  FAIL() << "the clock ticked during every attempt";
}

// Offers `text` as the first candidate of a one-question paper and tells whether the manager
// turned it down, which it does exactly for a text of its history. Each text may be probed once
// per manager, since an accepted one joins the history. Leaves no generator.
bool isRejected(PaperManager& manager, const std::string& text) {
  const auto log = std::make_shared<GeneratorLog>();
  manager.setGenerator(scripted({text}, text + " (fallback)", log));
  EXPECT_TRUE(manager.generatePaper(1)) << "probe \"" << text << "\"";
  manager.setGenerator(nullptr);
  // More than two calls when the fallback, saved by an earlier probe, is history as well.
  return log->calls > 1;
}

const char* const kAccountDir = "../paper/zhangsan";

// A fresh working tree, entered for the test, and the diagnostics stream of its managers.
class PaperManagerTest : public testing::Test {
 protected:
  // Empties the tree's paper root and the diagnostics, for the next case of a table.
  void startAfresh() {
    fs::remove_all(dir.paper());
    diagnostics.str("");
  }

  const test_support::ScratchTree dir{test_support::ScratchTree::Layout::kInsideWork};
  std::ostringstream diagnostics;
};

TEST_F(PaperManagerTest, TakesThe1000thCandidateWhenEveryCandidateRepeats) {
  const auto log = std::make_shared<GeneratorLog>();
  PaperManager manager("张三", scripted({}, "1 + 1 = ?", log), diagnostics);

  ASSERT_TRUE(manager.generatePaper(4));
  EXPECT_EQ(log->calls, 1 + 3 * 1000);
  const std::string paper = onlyNewEntry(kAccountDir, {});
  EXPECT_EQ(test_support::readFile(fs::path(kAccountDir) / paper),
            test_support::withSystemLineEnds(
                "1.1 + 1 = ?\n\n2.1 + 1 = ?\n\n3.1 + 1 = ?\n\n4.1 + 1 = ?\n\n"));
  EXPECT_EQ(diagnostics.str(), "");

  // The saved text is history now: a new generator offering it first must get past it.
  const auto next = std::make_shared<GeneratorLog>();
  const std::set<std::string> before = test_support::entryNames(kAccountDir);
  manager.setGenerator(scripted({"1 + 1 = ?"}, "2 + 2 = ?", next));
  EXPECT_TRUE(log->destroyed);
  ASSERT_TRUE(manager.generatePaper(1));
  EXPECT_EQ(next->calls, 2);
  EXPECT_EQ(test_support::readFile(fs::path(kAccountDir) / onlyNewEntry(kAccountDir, before)),
            test_support::withSystemLineEnds("1.2 + 2 = ?\n\n"));
  expectOnlyPaperFiles(kAccountDir);
}

TEST_F(PaperManagerTest, ALaterLoginAvoidsTheQuestionsOfThePapersWrittenHere) {
  // The papers are written with this system's line end ("\r\n" on Windows) and read back as
  // history at the next login, every question without its line end.
  PaperManager first("张三", scripted({"1 + 2 = ?", "3 + 4 = ?"}, "never"), diagnostics);
  ASSERT_TRUE(first.generatePaper(2));
  PaperManager later("张三", nullptr, diagnostics);
  ASSERT_EQ(later.loadHistoryQuestions(), 0);
  EXPECT_TRUE(isRejected(later, "1 + 2 = ?"));
  EXPECT_TRUE(isRejected(later, "3 + 4 = ?"));
  EXPECT_FALSE(isRejected(later, "5 + 6 = ?"));
  EXPECT_EQ(diagnostics.str(), "");
}

TEST_F(PaperManagerTest, RejectsACandidateAlreadyOnThePaper) {
  const auto log = std::make_shared<GeneratorLog>();
  PaperManager manager(
      "张三", scripted({"5 - 3 = ?", "5 - 3 = ?", "5 - 3 = ? ", "8 / 2 = ?"}, "never", log),
      diagnostics);

  ASSERT_TRUE(manager.generatePaper(3));
  EXPECT_EQ(log->calls, 4);
  EXPECT_EQ(test_support::readFile(fs::path(kAccountDir) / onlyNewEntry(kAccountDir, {})),
            test_support::withSystemLineEnds("1.5 - 3 = ?\n\n2.5 - 3 = ? \n\n3.8 / 2 = ?\n\n"));
}

TEST_F(PaperManagerTest, RejectsExactlyTheBytesOfAHistoryEntry) {
  struct Case {
    std::string candidate;
    bool rejected;
  };
  const std::vector<Case> cases = {
      {"3 + 4 = ?", true},   {"3 + 4 = ? ", false}, {"3 +  4 = ?", false},
      {" 3 + 4 = ?", false}, {"3 + 4 = ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("candidate \"" + c.candidate + "\"");
    startAfresh();
    test_support::writeFile(fs::path(kAccountDir) / "old.txt", "1.3 + 4 = ?\n\n");
    const auto log = std::make_shared<GeneratorLog>();
    PaperManager manager("张三", scripted({c.candidate}, "9 * 9 = ?", log), diagnostics);
    ASSERT_EQ(manager.loadHistoryQuestions(), 0);

    ASSERT_TRUE(manager.generatePaper(1));
    EXPECT_EQ(log->calls, c.rejected ? 2 : 1);
    const std::string paper = onlyNewEntry(kAccountDir, {"old.txt"});
    EXPECT_EQ(test_support::readFile(fs::path(kAccountDir) / paper),
              test_support::withSystemLineEnds(
                  "1." + (c.rejected ? std::string("9 * 9 = ?") : c.candidate) + "\n\n"));
    EXPECT_EQ(diagnostics.str(), "");
  }
}

TEST_F(PaperManagerTest, FailsSilentlyWithoutGenerator) {
  PaperManager manager("张三", nullptr, diagnostics);

  EXPECT_FALSE(manager.generatePaper(15));
  EXPECT_FALSE(fs::exists(dir.paper()));
  EXPECT_EQ(diagnostics.str(), "");
}

TEST_F(PaperManagerTest, WritesAnEmptyFileForZeroQuestions) {
  const auto log = std::make_shared<GeneratorLog>();
  PaperManager manager("张三", scripted({}, "1 + 1 = ?", log), diagnostics);

  ASSERT_TRUE(manager.generatePaper(0));
  EXPECT_EQ(log->calls, 0);
  const std::string paper = onlyNewEntry(kAccountDir, {});
  EXPECT_TRUE(fs::is_regular_file(fs::path(kAccountDir) / paper));
  EXPECT_EQ(test_support::readFile(fs::path(kAccountDir) / paper), "");
  expectOnlyPaperFiles(kAccountDir);
}

TEST_F(PaperManagerTest, FailedSaveLeavesTheHistoryAsItWas) {
  test_support::writeFile(kAccountDir, "not a directory");
  const auto log = std::make_shared<GeneratorLog>();
  PaperManager manager("张三", scripted({"1 + 2 = ?", "3 + 4 = ?"}, "5 + 6 = ?", log), diagnostics);

  EXPECT_FALSE(manager.generatePaper(2));
  EXPECT_EQ(log->calls, 2);
  EXPECT_EQ(diagnostics.str(), "Unable to create directory ../paper/zhangsan/\n");
  EXPECT_EQ(filesBelow(dir.root()), std::set<std::string>{"paper/zhangsan"});
  EXPECT_EQ(test_support::readFile(kAccountDir), "not a directory");

  // Once the way is clear the same questions are new again.
  fs::remove(kAccountDir);
  const auto again = std::make_shared<GeneratorLog>();
  manager.setGenerator(scripted({"1 + 2 = ?", "3 + 4 = ?"}, "5 + 6 = ?", again));
  ASSERT_TRUE(manager.generatePaper(2));
  EXPECT_EQ(again->calls, 2);
  EXPECT_EQ(test_support::readFile(fs::path(kAccountDir) / onlyNewEntry(kAccountDir, {})),
            test_support::withSystemLineEnds("1.1 + 2 = ?\n\n2.3 + 4 = ?\n\n"));
}

TEST_F(PaperManagerTest, WritesNumberedQuestionsEachFollowedByAnEmptyLine) {
  PaperManager manager("张三",
                       scripted({"1 + 2 = ?", "(3 - 4) * 5 = ?", "7² + √9 = ?", "sin30° / 2 = ?",
                                 "5 = ?", "6 = ?", "7 = ?", "8 = ?", "9 = ?", "10 = ?", "11 = ?"},
                                "never"),
                       diagnostics);

  const std::time_t before = std::time(nullptr);
  ASSERT_TRUE(manager.generatePaper(11));
  const std::time_t after = std::time(nullptr);

  const std::string paper = onlyNewEntry(kAccountDir, {});
  EXPECT_TRUE(paper == test_support::localStamp(before) + ".txt" ||
              paper == test_support::localStamp(after) + ".txt")
      << paper;
  EXPECT_EQ(test_support::readFile(fs::path(kAccountDir) / paper),
            test_support::withSystemLineEnds("1.1 + 2 = ?\n\n"
                                             "2.(3 - 4) * 5 = ?\n\n"
                                             "3.7² + √9 = ?\n\n"
                                             "4.sin30° / 2 = ?\n\n"
                                             "5.5 = ?\n\n"
                                             "6.6 = ?\n\n"
                                             "7.7 = ?\n\n"
                                             "8.8 = ?\n\n"
                                             "9.9 = ?\n\n"
                                             "10.10 = ?\n\n"
                                             "11.11 = ?\n\n"));
  EXPECT_EQ(diagnostics.str(), "");
  expectOnlyPaperFiles(kAccountDir);
}

TEST_F(PaperManagerTest, NumbersThePapersOfOneSecond) {
  withinOneSecond(
      [](std::ostream& diagnostics, const std::string&) {
        PaperManager manager("张三", scripted({"1 + 1 = ?", "2 + 2 = ?"}, "never"), diagnostics);
        ASSERT_TRUE(manager.generatePaper(1));
        ASSERT_TRUE(manager.generatePaper(1));
      },
      [](const std::string& stamp) {
        EXPECT_EQ(test_support::entryNames(kAccountDir),
                  (std::set<std::string>{stamp + ".txt", stamp + "_2.txt"}));
        EXPECT_EQ(test_support::readFile(fs::path(kAccountDir) / (stamp + ".txt")),
                  test_support::withSystemLineEnds("1.1 + 1 = ?\n\n"));
        EXPECT_EQ(test_support::readFile(fs::path(kAccountDir) / (stamp + "_2.txt")),
                  test_support::withSystemLineEnds("1.2 + 2 = ?\n\n"));
      });
}

TEST_F(PaperManagerTest, NeverReplacesAFileThatHoldsTheStamp) {
  withinOneSecond(
      [](std::ostream& diagnostics, const std::string& stamp) {
        PaperManager manager("张三", scripted({"1 + 1 = ?"}, "never"), diagnostics);
        test_support::writeFile(fs::path(kAccountDir) / (stamp + ".txt"), "1.first\n\n");
        test_support::writeFile(fs::path(kAccountDir) / (stamp + "_2.txt"), "1.second\n\n");
        ASSERT_TRUE(manager.generatePaper(1));
      },
      [](const std::string& stamp) {
        EXPECT_EQ(test_support::entryNames(kAccountDir),
                  (std::set<std::string>{stamp + ".txt", stamp + "_2.txt", stamp + "_3.txt"}));
        EXPECT_EQ(test_support::readFile(fs::path(kAccountDir) / (stamp + ".txt")), "1.first\n\n");
        EXPECT_EQ(test_support::readFile(fs::path(kAccountDir) / (stamp + "_2.txt")),
                  "1.second\n\n");
        EXPECT_EQ(test_support::readFile(fs::path(kAccountDir) / (stamp + "_3.txt")),
                  test_support::withSystemLineEnds("1.1 + 1 = ?\n\n"));
      });
}

TEST_F(PaperManagerTest, LoadsOnlyTxtEntriesAndTheTextAfterTheFirstFullStop) {
  const fs::path account(kAccountDir);
  test_support::writeFile(account / "notes.TXT", "1.from notes.TXT\n\n");
  test_support::writeFile(account / "a.txt.bak", "1.from a.txt.bak\n\n");
  test_support::writeFile(account / ".txt", "1.from .txt\n\n");
  test_support::writeFile(account / "a.b.txt", "1.from a.b.txt\n\n");
  // The temporary of a save that was cut off, which a teacher may delete.
  test_support::writeFile(account / "2025-9-28-13-17-27.tmp", "1.from a temporary\n\n");
  test_support::writeFile(account / "sub" / "inner.txt", "1.from sub\n\n");
  // Windows lets only administrators make symbolic links; there the entry is left out.
  std::error_code noLink;
  fs::create_symlink("missing-target", account / "z.txt", noLink);
  test_support::writeFile(account / "lines.txt",
                          "1.plain\n\n3.\n4.x.y. z\nno full stop here\n\n . leading blank\n"
                          "5.last without line end");
  test_support::writeFile(account / "crlf.txt", "1.crlf one\r\n\r\n2.crlf two\r\n\r\n");

  PaperManager manager("张三", nullptr, diagnostics);
  EXPECT_EQ(manager.loadHistoryQuestions(), 0);
  EXPECT_EQ(diagnostics.str(), noLink ? "" : "Unable to open file \"../paper/zhangsan/z.txt\".txt");

  struct Case {
    std::string text;
    bool inHistory;
  };
  const std::vector<Case> cases = {
      {"from notes.TXT", false},
      {"from a.txt.bak", false},
      {"from .txt", false},
      {"from a.b.txt", true},
      {"from a temporary", false},
      {"from sub", false},
      {"plain", true},
      {"", true},
      {"x.y. z", true},
      {"y. z", false},
      {"no full stop here", false},
      {" leading blank", true},
      {"last without line end", true},
      {"crlf one", true},
      {"crlf two", true},
      {"crlf one\r", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isRejected(manager, c.text), c.inHistory) << "text \"" << c.text << "\"";
  }
}

TEST_F(PaperManagerTest, ReportsAnAccountWithoutDirectory) {
  for (const bool rootExists : {false, true}) {
    SCOPED_TRACE(rootExists ? "the paper root exists" : "no paper root");
    startAfresh();
    if (rootExists) {
      fs::create_directory(dir.paper());
    }
    PaperManager manager("张三", nullptr, diagnostics);
    EXPECT_EQ(manager.loadHistoryQuestions(), -1);
    EXPECT_EQ(diagnostics.str(), " 该用户目前还未生成过一张试卷 \n");
  }
}

TEST_F(PaperManagerTest, LoadsAnEmptyAccountDirectoryQuietly) {
  fs::create_directories(kAccountDir);
  PaperManager manager("张三", nullptr, diagnostics);
  EXPECT_EQ(manager.loadHistoryQuestions(), 0);
  EXPECT_EQ(diagnostics.str(), "");
}

// A regular file where the account directory belongs exists but cannot be listed.
TEST_F(PaperManagerTest, ReportsAnAccountPathThatCannotBeListed) {
  test_support::writeFile(kAccountDir, "1.not a paper\n\n");
  PaperManager manager("张三", nullptr, diagnostics);
  EXPECT_EQ(manager.loadHistoryQuestions(), 0);
  EXPECT_EQ(diagnostics.str(), "Unable to read directory ../paper/zhangsan/\n");
}

TEST_F(PaperManagerTest, KeepsEveryAccountInsideThePaperRoot) {
  struct Case {
    std::string name;
    std::string directory;  // below the paper root; empty for the root itself
  };
  const std::vector<Case> cases = {
      {"..", "user"}, {".", "user"},       {"a/b", "auserb"},    {"a\\b", "auserb"},
      {"/", "user"},  {"../x", "..userx"}, {"张三", "zhangsan"}, {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("name \"" + c.name + "\"");
    startAfresh();
    PaperManager writer(c.name, scripted({"1 + 1 = ?"}, "never"), diagnostics);
    ASSERT_TRUE(writer.generatePaper(1));

    const std::set<std::string> files = filesBelow(dir.root());
    ASSERT_EQ(files.size(), 1U);
    const fs::path paper = *files.begin();
    const fs::path expectedDir =
        c.directory.empty() ? fs::path("paper") : "paper" / fs::path(c.directory);
    EXPECT_EQ(paper.parent_path(), expectedDir);
    EXPECT_TRUE(test_support::endsWith(paper.string(), ".txt"));

    PaperManager reader(c.name, nullptr, diagnostics);
    EXPECT_EQ(reader.loadHistoryQuestions(), 0);
    EXPECT_TRUE(isRejected(reader, "1 + 1 = ?"));
    EXPECT_EQ(diagnostics.str(), "");
  }
}

TEST_F(PaperManagerTest, PapersSavedByOneManagerAreTheHistoryOfTheNext) {
  const std::vector<std::string> first = {"1 + 2 = ?", "(3 - 4) * 5 = ?", "√16 - 2² = ?"};
  const std::vector<std::string> second = {"tan45° + 1 = ?", "100 / 7 = ?"};
  {
    PaperManager writer("张三", scripted(first, "never"), diagnostics);
    ASSERT_TRUE(writer.generatePaper(3));
    writer.setGenerator(scripted(second, "never"));
    ASSERT_TRUE(writer.generatePaper(2));
  }

  PaperManager reader("张三", nullptr, diagnostics);
  EXPECT_EQ(reader.loadHistoryQuestions(), 0);
  std::vector<std::string> saved = first;
  saved.insert(saved.end(), second.begin(), second.end());
  for (const std::string& text : saved) {
    EXPECT_TRUE(isRejected(reader, text)) << "text \"" << text << "\"";
  }
  EXPECT_FALSE(isRejected(reader, "1 + 3 = ?"));
  EXPECT_EQ(diagnostics.str(), "");
}

TEST(TimeStampTest, IsTheLocalTimeWithoutLeadingZeros) {
  const std::time_t before = std::time(nullptr);
  const std::string stamp = getCurrntTimeString();
  const std::time_t after = std::time(nullptr);

  const std::regex shape("[1-9][0-9]*(-(0|[1-9][0-9]*)){5}");
  EXPECT_TRUE(std::regex_match(stamp, shape)) << stamp;
  EXPECT_TRUE(stamp == test_support::localStamp(before) || stamp == test_support::localStamp(after))
      << stamp << " read between " << test_support::localStamp(before) << " and "
      << test_support::localStamp(after);
}

// The real system with a clock that shows `now`, or none when `now` is empty.
class FixedClock : public platform::EnvWrapper {
 public:
  explicit FixedClock(std::optional<platform::LocalTime> now)
      : EnvWrapper(platform::Env::real()), now_(now) {}

  bool localTime(platform::LocalTime& now) override {
    if (now_) {
      now = *now_;
    }
    return now_.has_value();
  }

 private:
  std::optional<platform::LocalTime> now_;
};

TEST(TimeStampTest, WritesTheGivenClocksTimeWithoutLeadingZeros) {
  const std::vector<std::pair<platform::LocalTime, std::string>> cases = {
      {{2026, 1, 3, 9, 5, 7}, "2026-1-3-9-5-7"},
      {{2025, 9, 28, 13, 17, 27}, "2025-9-28-13-17-27"},
      {{2025, 12, 31, 0, 0, 0}, "2025-12-31-0-0-0"},
      {{2016, 12, 31, 23, 59, 60}, "2016-12-31-23-59-60"},
  };
  for (const auto& [now, stamp] : cases) {
    FixedClock clock(now);
    EXPECT_EQ(getCurrntTimeString(clock), stamp);
  }
  FixedClock none(std::nullopt);
  EXPECT_THROW(getCurrntTimeString(none), std::runtime_error);
}

// The dialogue tests judge the program's papers against the history the tests' own reader
// predicts; here that reader meets the program on the files where a looser reading would
// differ: a name that is only an extension, a carriage return with no line feed after it.
TEST_F(PaperManagerTest, ReadsTheHistoryTheTestsOracleReads) {
  const std::map<std::string, std::string> files = {
      {".txt", "1.only an extension\n\n"}, {"notes.TXT", "1.upper case\n\n"},
      {"a.b.txt", "1.two dots\n\n"},       {"crlf.txt", "1.crlf\r\n\r\n2.lone cr\r"},
      {"cr.txt", "1.cr cr\r\r\n"},
  };
  std::set<std::string> predicted;
  std::set<std::string> probes;
  for (const auto& [name, content] : files) {
    test_support::writeFile(fs::path(kAccountDir) / name, content);
    for (std::string text : test_support::historyOf(content)) {
      if (test_support::isHistoryFileName(name)) {
        predicted.insert(text);
      }
      probes.insert(text);
      while (!text.empty() && text.back() == '\r') {
        text.pop_back();
        probes.insert(text);
      }
    }
  }
  PaperManager manager("张三", nullptr, diagnostics);
  ASSERT_EQ(manager.loadHistoryQuestions(), 0);
  EXPECT_EQ(predicted, (std::set<std::string>{"two dots", "crlf", "lone cr\r", "cr cr\r"}));
  for (const std::string& text : probes) {
    EXPECT_EQ(isRejected(manager, text), predicted.count(text) == 1) << "text \"" << text << "\"";
  }
}

// Half of the close texts come from the files, the other half from papers saved during the
// session, so that each kind sits between texts of the other in byte order.
TEST_F(PaperManagerTest, TellsApartCloseTextsFromTheFilesAndFromTheSession) {
  const auto [fromFiles, fromSession] = test_support::alternate(test_support::closeTexts());
  test_support::writeFile(fs::path(kAccountDir) / "old.txt",
                          test_support::paperFileText(fromFiles));
  PaperManager manager("张三", nullptr, diagnostics);
  ASSERT_EQ(manager.loadHistoryQuestions(), 0);

  for (const std::string& text : fromFiles) {
    EXPECT_TRUE(isRejected(manager, text)) << "from the files: " << testing::PrintToString(text);
  }
  // Each probe that passes is saved, and so joins the history.
  for (const std::string& text : fromSession) {
    EXPECT_FALSE(isRejected(manager, text)) << "not yet saved: " << testing::PrintToString(text);
  }
  for (const std::string& text : fromSession) {
    EXPECT_TRUE(isRejected(manager, text)) << "saved: " << testing::PrintToString(text);
  }
  EXPECT_EQ(diagnostics.str(), "");

  // The next login reads both kinds back from the files.
  PaperManager next("张三", nullptr, diagnostics);
  ASSERT_EQ(next.loadHistoryQuestions(), 0);
  for (const std::string& text : test_support::closeTexts()) {
    EXPECT_TRUE(isRejected(next, text)) << "next login: " << testing::PrintToString(text);
  }
  EXPECT_FALSE(isRejected(next, std::string("ab\0", 3)));
  EXPECT_FALSE(isRejected(next, "12 + 34 * 56 - 78 / 90 + 3 = ?"));
}

// Texts enough to fill several of the history's blocks, and one longer than a block.
TEST_F(PaperManagerTest, FindsTextsAcrossManyBlocksAndOneLongerThanABlock) {
  std::string many;
  for (int i = 0; i < 200000; ++i) {
    many += "1." + std::to_string(i) + " + " + std::to_string(i % 97) + " = ?\n\n";
  }
  const std::string longText(3 << 20, '7');
  test_support::writeFile(fs::path(kAccountDir) / "many.txt", many);
  test_support::writeFile(fs::path(kAccountDir) / "long.txt", "1." + longText + "\n");
  PaperManager manager("张三", nullptr, diagnostics);
  ASSERT_EQ(manager.loadHistoryQuestions(), 0);

  const std::vector<std::pair<std::string, bool>> cases = {
      {"0 + 0 = ?", true},         {"100000 + 90 = ?", true},
      {"199999 + 82 = ?", true},   {longText, true},
      {"199999 + 83 = ?", false},  {longText + "7", false},
      {longText.substr(1), false}, {"200000 + 79 = ?", false},
  };
  for (const auto& [text, inHistory] : cases) {
    EXPECT_EQ(isRejected(manager, text), inHistory)
        << "text of " << text.size() << " bytes: " << text.substr(0, 20);
  }
  EXPECT_EQ(diagnostics.str(), "");
}

// A second load of the same manager adds to what it holds, whether loaded or saved before.
TEST_F(PaperManagerTest, ASecondLoadKeepsWhatTheHistoryHeld) {
  test_support::writeFile(fs::path(kAccountDir) / "a.txt", "1.first\n\n2.second\n\n");
  PaperManager manager("张三", nullptr, diagnostics);
  ASSERT_EQ(manager.loadHistoryQuestions(), 0);
  EXPECT_FALSE(isRejected(manager, "saved"));
  test_support::writeFile(fs::path(kAccountDir) / "b.txt", "1.third\n\n2.first\n\n");
  ASSERT_EQ(manager.loadHistoryQuestions(), 0);
  for (const char* text : {"first", "second", "third", "saved"}) {
    EXPECT_TRUE(isRejected(manager, text)) << "text \"" << text << "\"";
  }
  EXPECT_EQ(diagnostics.str(), "");
}

// The real platform, except that the files named in `unopenable` cannot be opened and the one
// named `failing` fails after its first `failAfter` bytes, as a disk that fails part-way.
class FaultyReads : public platform::EnvWrapper {
 public:
  FaultyReads(std::set<std::string> unopenable, std::string failing, std::size_t failAfter)
      : EnvWrapper(platform::Env::real()),
        unopenable_(std::move(unopenable)),
        failing_(std::move(failing)),
        failAfter_(failAfter) {}

  platform::Status readFile(const fs::path& path, std::string& bytes, std::size_t most) override {
    const std::string name = path.filename().string();
    if (unopenable_.count(name) != 0) {
      bytes.clear();
      return {platform::Status::Kind::kPermissionDenied, 13, "Permission denied"};
    }
    platform::Status read = target().readFile(path, bytes, most);
    if (name != failing_) {
      return read;
    }
    bytes.resize(failAfter_);
    return {platform::Status::Kind::kReadFailed, 5, "Input/output error"};
  }

 private:
  const std::set<std::string> unopenable_;
  const std::string failing_;
  const std::size_t failAfter_;
};

// The real platform, counting the reads of each file name, and refusing to create new files
// when told to, as a folder the teacher may no longer write to.
class CountedReads : public platform::EnvWrapper {
 public:
  CountedReads() : EnvWrapper(platform::Env::real()) {}

  platform::Status readFile(const fs::path& path, std::string& bytes, std::size_t most) override {
    ++reads[path.filename().string()];
    return target().readFile(path, bytes, most);
  }
  platform::Status createNewFile(const fs::path& path,
                                 std::unique_ptr<platform::WritableFile>& file) override {
    if (refusing_) {
      return {platform::Status::Kind::kPermissionDenied, 13, "Permission denied"};
    }
    return target().createNewFile(path, file);
  }
  void refuseNewFiles(bool refusing) { refusing_ = refusing; }

  std::map<std::string, int> reads;

 private:
  bool refusing_ = false;
};

// Another session of the account saves papers while this one is logged in: before each paper
// the manager reads the papers that are new in the folder, once each, and says nothing of it.
TEST_F(PaperManagerTest, AvoidsThePapersAnotherSessionSavedSinceTheLogin) {
  const fs::path account(kAccountDir);
  test_support::writeFile(account / "at-login.txt", "1.read at login\n\n");
  CountedReads env;
  PaperManager manager("张三", nullptr, diagnostics, env);
  ASSERT_EQ(manager.loadHistoryQuestions(), 0);
  test_support::writeFile(account / "other.txt", "1.from the other session\n\n");

  // The other session's paper joins the history even though this paper cannot be saved; the
  // question of the unsaved paper does not.
  env.refuseNewFiles(true);
  const auto refused = std::make_shared<GeneratorLog>();
  manager.setGenerator(scripted({"from the other session", "read at login", "mine"}, "x", refused));
  EXPECT_FALSE(manager.generatePaper(1));
  EXPECT_EQ(refused->calls, 3);
  EXPECT_EQ(diagnostics.str().rfind("Unable to open file ../paper/zhangsan/", 0), 0U)
      << diagnostics.str();
  diagnostics.str("");

  env.refuseNewFiles(false);
  const auto saved = std::make_shared<GeneratorLog>();
  manager.setGenerator(scripted({"from the other session", "mine"}, "x", saved));
  ASSERT_TRUE(manager.generatePaper(1));
  EXPECT_EQ(saved->calls, 2);
  test_support::writeFile(account / "later.txt", "1.saved later\n\n");
  EXPECT_TRUE(isRejected(manager, "saved later"));
  EXPECT_EQ(diagnostics.str(), "");

  // Each file was read once: the manager's own papers never, as their questions are history.
  const std::map<std::string, int> once = {{"at-login.txt", 1}, {"other.txt", 1}, {"later.txt", 1}};
  EXPECT_EQ(env.reads, once);
}

TEST_F(PaperManagerTest, ReadsOnPastFilesThatCannotBeOpenedOrRead) {
  const fs::path account(kAccountDir);
  test_support::writeFile(account / "a.txt", "1.from a\n\n");
  test_support::writeFile(account / "b.txt", "1.from b\n\n");
  test_support::writeFile(account / "c.txt", "1.from c\n\n");
  // Fails inside its second question: the first counts, the cut one and the rest do not.
  test_support::writeFile(account / "d.txt", "1.before\r\n\r\n2.cut off\r\n\r\n3.after\r\n");
  const std::string failAt = "1.before\r\n\r\n2.cut";

  // The messages follow the order in which the system lists the directory.
  std::string expected;
  for (const auto& entry : fs::directory_iterator(account)) {
    const std::string name = entry.path().filename().string();
    if (name == "a.txt" || name == "c.txt") {
      expected += "Unable to open file \"../paper/zhangsan/" + name + "\".txt";
    }
  }
  FaultyReads env({"a.txt", "c.txt"}, "d.txt", failAt.size());
  PaperManager manager("张三", nullptr, diagnostics, env);
  EXPECT_EQ(manager.loadHistoryQuestions(), 0);
  EXPECT_EQ(diagnostics.str(), expected);

  const std::vector<std::pair<std::string, bool>> cases = {
      {"from a", false}, {"from b", true},   {"from c", false}, {"before", true},
      {"cut", false},    {"cut off", false}, {"after", false},
  };
  for (const auto& [text, inHistory] : cases) {
    EXPECT_EQ(isRejected(manager, text), inHistory) << "text \"" << text << "\"";
  }
}

// The real platform, except that the directory operations named fail as the system would: the
// test of what stands at the account's path, its listing after the first `listedBefore`
// names, or the making of a directory.
class FaultyDirectories : public platform::EnvWrapper {
 public:
  enum class Fault { kFileType, kListing, kMakeDirectory };
  explicit FaultyDirectories(Fault fault, std::size_t listedBefore = 0)
      : EnvWrapper(platform::Env::real()), fault_(fault), listedBefore_(listedBefore) {}

  platform::Status fileType(const fs::path& path, Links links, fs::file_type& type) override {
    if (fault_ != Fault::kFileType) {
      return target().fileType(path, links, type);
    }
    type = fs::file_type::none;
    return denied();
  }
  platform::Status listDirectory(const fs::path& dir,
                                 const std::function<void(const fs::path&)>& visit) override {
    if (fault_ != Fault::kListing) {
      return target().listDirectory(dir, visit);
    }
    std::size_t listed = 0;
    target().listDirectory(dir, [&](const fs::path& entry) {
      if (listed++ < listedBefore_) {
        visit(entry);
      }
    });
    return {platform::Status::Kind::kOther, 5, "Input/output error"};
  }
  platform::Status makeDirectory(const fs::path& dir) override {
    return fault_ == Fault::kMakeDirectory ? denied() : target().makeDirectory(dir);
  }

 private:
  static platform::Status denied() {
    return {platform::Status::Kind::kPermissionDenied, 13, "Permission denied"};
  }

  const Fault fault_;
  const std::size_t listedBefore_;
};

TEST_F(PaperManagerTest, ReportsAnAccountDirectoryItCannotTellAbout) {
  test_support::writeFile(fs::path(kAccountDir) / "a.txt", "1.from a\n\n");
  FaultyDirectories env(FaultyDirectories::Fault::kFileType);
  PaperManager manager("张三", nullptr, diagnostics, env);
  EXPECT_EQ(manager.loadHistoryQuestions(), 0);
  EXPECT_EQ(diagnostics.str(), "Unable to read directory ../paper/zhangsan/\n");
}

TEST_F(PaperManagerTest, KeepsWhatWasListedBeforeTheListingFailed) {
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
    test_support::writeFile(fs::path(kAccountDir) / name, std::string("1.from ") + name + "\n\n");
  }
  std::vector<fs::path> order;
  ASSERT_TRUE(
      platform::Env::real()
          .listDirectory(kAccountDir, [&order](const fs::path& entry) { order.push_back(entry); })
          .ok());
  FaultyDirectories env(FaultyDirectories::Fault::kListing, 2);
  PaperManager manager("张三", nullptr, diagnostics, env);
  EXPECT_EQ(manager.loadHistoryQuestions(), 0);
  EXPECT_EQ(diagnostics.str(), "Unable to read directory ../paper/zhangsan/\n");
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::string text = "from " + order[i].filename().string();
    EXPECT_EQ(isRejected(manager, text), i < 2) << text;
  }
}

TEST_F(PaperManagerTest, SavesNothingWhereTheAccountDirectoryCannotBeMade) {
  FaultyDirectories env(FaultyDirectories::Fault::kMakeDirectory);
  PaperManager manager("张三", scripted({"1 + 2 = ?"}, "3 + 4 = ?"), diagnostics, env);
  EXPECT_FALSE(manager.generatePaper(1));
  EXPECT_EQ(diagnostics.str(), "Unable to create directory ../paper/zhangsan/\n");
  EXPECT_EQ(filesBelow(dir.root()), std::set<std::string>{});
}

}  // namespace

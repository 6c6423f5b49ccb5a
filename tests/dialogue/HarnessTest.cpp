// Tests of the dialogue harness itself. Its checks are the oracle of every dialogue case, so a
// fault here (a matcher that takes anything, an escape read wrongly) would let every case pass
// without checking it: each check is shown both to pass what is right and to fail what is not.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CaseFile.h"
#include "CaseRunner.h"
#include "FileUtil.h"
#include "PaperChecks.h"
#include "PaperFormat.h"
#include "Patterns.h"
#include "Sandbox.h"
#include "TimeStamp.h"

namespace fs = std::filesystem;

namespace {

// The fault of `run`, or "" when it throws none.
template <typename Run>
std::string caseErrorOf(Run run) {
  // Only a CaseError becomes text. Another exception type passes through to the calling test and
  // fails it there, so a crash in the harness cannot pose as a refusal.
  try {
    run();
  } catch (const dialogue::CaseError& e) {
    return e.what();
  }
  return {};
}

// Parses `text` as if it were a file called scratch.case, the name that the messages checked
// further down begin with. A malformed text throws CaseError out of here, so the tests of refusals
// wrap the call in caseErrorOf.
dialogue::Case caseFromText(const std::string& text) {
  std::istringstream in(text);
  return dialogue::parseCase("scratch.case", in);
}

// An empty `part` would be found in whatever fault comes first, so callers whose rows use "" for
// "no fault" must branch on that before they ask here.
bool anyContains(const std::vector<std::string>& faults, const std::string& part) {
  return std::any_of(faults.begin(), faults.end(), [&part](const std::string& fault) {
    return fault.find(part) != std::string::npos;
  });
}

// The text for a failure message. An empty list gets words of its own, so that a missing fault
// shows in the log instead of a blank.
std::string joined(const std::vector<std::string>& faults) {
  std::string text;
  for (const std::string& fault : faults) {
    text += "  - " + fault + "\n";
  }
  return text.empty() ? "  (no fault)\n" : text;
}

TEST(CaseFileTest, UnescapesEveryEscapeAndRefusesTheRest) {
  struct Row {
    std::string text;
    std::string decoded;
    // What unescape must report through its last argument: true for a text that ends in \c, which
    // drops the line end after it.
    bool noLineEnd;
    std::string error;  // part of the CaseError, empty when it decodes
  };
  // The texts are C++ literals, so "\\\\c" is an escaped backslash and then a plain c. It must
  // decode to \c with the line end kept, which holds only when escapes are read in pairs from the
  // left. The row ending in \x00 gives its length, 4, because a string built from the bare literal
  // would stop at the zero byte.
  const std::vector<Row> rows = {
      {"plain 中文", "plain 中文", false, ""},
      {"a\\\\b", "a\\b", false, ""},
      {R"(\r\n\t)", "\r\n\t", false, ""},
      {R"(\x20\x7f\xFF\x00)", std::string(" \x7f\xff\0", 4), false, ""},
      {"prompt>\\c", "prompt>", true, ""},
      {"\\\\c", "\\c", false, ""},
      {"end\\", "", false, "lone backslash"},
      {"\\x2", "", false, "two hexadecimal digits"},
      {"\\xg0", "", false, "two hexadecimal digits"},
      {"\\q", "", false, "unknown escape \\q"},
      {"a\\cb", "", false, "only at the end"},
  };
  for (const auto& row : rows) {
    // Declared inside the loop, so that a true left by the \c row cannot leak into the rows after
    // it.
    bool noLineEnd = false;
    std::string decoded;
    const std::string error =
        caseErrorOf([&] { decoded = dialogue::unescape("f", 7, row.text, &noLineEnd); });
    // A refused text has no decoded value to compare, so these rows end with the two checks of the
    // message.
    if (!row.error.empty()) {
      EXPECT_NE(error.find(row.error), std::string::npos) << row.text << " gave: " << error;
      EXPECT_NE(error.find("f:7:"), std::string::npos) << row.text << " gave: " << error;
      continue;
    }
    EXPECT_EQ(error, "") << row.text;
    EXPECT_EQ(decoded, row.decoded) << row.text;
    EXPECT_EQ(noLineEnd, row.noLineEnd) << row.text;
  }
  // Where no line end can be dropped (a path, a paper pattern), \c is refused.
  EXPECT_NE(caseErrorOf([] { dialogue::unescape("f", 1, "x\\c"); }), "");
}

TEST(CaseFileTest, ReadsSectionsMacrosAndLineEnds) {
  // A text that touches several line rules at once. The empty line in stdin is input and stays,
  // giving "1\n\n". The \c after "prompt" joins it to the menu that follows. E\x20 writes a blank
  // at the end of a line, which is refused when typed as it is. The # line is accepted because it
  // stands before the first section.
  const dialogue::Case c = caseFromText(
      "# comment\n--- users.txt\n小学 a 1\\r\n--- stdin\n1\n\n--- stdout\n@credentials\n"
      "prompt\\c\n@menu 初中\n--- stderr\nE\\x20\n--- status\n255\n--- papers\n"
      "paper/a/<stamp>.txt 10 高中\n--- skip-on\nwindows no such thing there\n");
  EXPECT_EQ(c.users, "小学 a 1\r\n");
  EXPECT_EQ(c.input, "1\n\n");
  // The macros are expanded by the same function the parser is expected to use, so this checks
  // where their text lands and not its wording. Nothing is put between an expansion and the text
  // after it: a macro brings its own line end.
  EXPECT_EQ(c.output, dialogue::expandMacro("f", 1, "@credentials") + "prompt" +
                          dialogue::expandMacro("f", 1, "@menu 初中"));
  EXPECT_EQ(c.errors, "E \n");
  EXPECT_EQ(c.status, 255);
  // An ASSERT, because the lines below index the first element, and reading it from an empty
  // vector would be undefined.
  ASSERT_EQ(c.papers.size(), 1U);
  EXPECT_EQ(c.papers[0].pattern, "paper/a/<stamp>.txt");
  EXPECT_EQ(c.papers[0].questions, 10);
  EXPECT_EQ(c.papers[0].level, "高中");
  ASSERT_EQ(c.skips.size(), 1U);
  EXPECT_EQ(c.skips[0].platform, "windows");
  EXPECT_EQ(c.skips[0].reason, "no such thing there");
}

TEST(CaseFileTest, RefusesMalformedCases) {
  struct Row {
    std::string text;
    std::string error;
  };
  // Apart from the first row, which is about the missing section, the texts have a stdout section.
  // Otherwise the complaint about stdout could hide the fault the row is meant to show.
  const std::vector<Row> rows = {
      {"--- stdin\n1\n", "needs its stdout"},
      {"text\n--- stdout\n", "must be a # comment"},
      {"--- stdout\n--- stdout\n", "given twice"},
      {"--- stdout\n--- colour\n", "unknown section"},
      {"--- stdout\nx \n", "blank at the end"},
      {"--- stdout\nx\r\n", "raw carriage return"},
      {"--- stdout\n@nothing\n", "unknown macro"},
      {"--- stdout\n--- status\n1\n2\n", "status is one number"},
      {"--- stdout\n--- status\n1x\n", "no number"},
      {"--- stdout\n--- papers\npaper/a.txt 10\n", "PATTERN QUESTIONS LEVEL"},
      {"--- stdout\n--- papers\npaper/a.txt 10 大学\n", "小学, 初中 or 高中"},
      {"--- stdout\n--- skip-on\nwindows\n", "PLATFORM REASON"},
  };
  for (const auto& row : rows) {
    // The parsed case is thrown away; the message is what counts. If the parser accepts the text,
    // `error` stays empty and the search below fails, so a missing refusal is caught too.
    const std::string error = caseErrorOf([&] { caseFromText(row.text); });
    EXPECT_NE(error.find(row.error), std::string::npos) << row.text << " gave: " << error;
  }
}

TEST(PatternsTest, MatchesPlaceholdersAndRejectsWhatTheyDoNotStandFor) {
  struct Row {
    std::string pattern;
    std::string text;
    bool matches;
  };
  // Near misses stand beside the matches. Fields of a time have no leading zero, so 28-13-17-07
  // fails where 28-13-17-27 holds. Copy numbers start at 2, so _2 and _12 match and _1 and _02 do
  // not. In the last row <stamp> could take the _3 itself and leave nothing for _<n>, so the
  // matcher must also try the stamp without its copy number.
  const std::vector<Row> rows = {
      {"", "", true},
      {"", "x", false},
      {"abc", "abc", true},
      {"abc", "abd", false},
      {"abc", "ab", false},
      {"abc", "abcd", false},
      {"<time>", "2025-9-28-13-17-27", true},
      {"<time>", "2025-1-1-0-0-0", true},
      {"<time>", "2025-09-28-13-17-27", false},
      {"<time>", "2025-9-28-13-17-07", false},
      {"<time>", "2025-9-28-13-17", false},
      {"<time>", "2025-9-28-13-17-27-1", false},
      {"<time>", "2025-9-28-13-100-27", false},
      {"<time>", "2025_9_28_13_17_27", false},
      {"<time>", "", false},
      {"a<time>.txt", "a2025-9-28-13-17-27.txt", true},
      {"<n>", "2", true},
      {"<n>", "10", true},
      {"<n>", "1", false},
      {"<n>", "0", false},
      {"<n>", "02", false},
      {"<n>", "", false},
      {"<stamp>.txt", "2025-9-28-13-17-27.txt", true},
      {"<stamp>.txt", "2025-9-28-13-17-27_2.txt", true},
      {"<stamp>.txt", "2025-9-28-13-17-27_12.txt", true},
      {"<stamp>.txt", "2025-9-28-13-17-27_1.txt", false},
      {"<stamp>.txt", "2025-9-28-13-17-27_02.txt", false},
      {"<stamp>.txt", "2025-9-28-13-17-27_.txt", false},
      {"<stamp>.txt", "2025-9-28-13-17-27.tmp", false},
      {"<stamp>_<n>.txt", "2025-9-28-13-17-27_3.txt", true},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(dialogue::matchPattern(row.pattern, row.text).has_value(), row.matches)
        << "pattern \"" << row.pattern << "\" on \"" << row.text << "\"";
  }
}

// The stamps come back in the order of the text and without a copy number: the second one is read
// from "2025-6-7-8-9-10_2" and returned without the _2.
TEST(PatternsTest, GivesTheStampsMatchedAndHowFarThePatternHeld) {
  std::size_t furthest = 0;
  const auto times =
      dialogue::matchPattern("A <time> B <stamp>!", "A 2025-1-2-3-4-5 B 2025-6-7-8-9-10_2!");
  // Must stop the test here, since the next line dereferences the optional.
  ASSERT_TRUE(times.has_value());
  EXPECT_EQ(*times, (std::vector<std::string>{"2025-1-2-3-4-5", "2025-6-7-8-9-10"}));

  EXPECT_FALSE(dialogue::matchPattern("line one\nline two\n", "line one\nline 2\n", &furthest));
  // The first line with its line feed is 9 characters and "line " is 5 more, so pattern and text
  // agree up to offset 14, where "t" meets "2".
  EXPECT_EQ(furthest, 14U);
}

TEST(TimeStampTest, ReadsBackOnlyWhatTheProgramCouldWrite) {
  const std::time_t now = std::time(nullptr);
  // A stamp holds whole seconds of local time, so reading back the one just written must give the
  // same time_t.
  EXPECT_EQ(test_support::timeOfStamp(test_support::localStamp(now)), now);
  std::tm parts{};
  // std::tm counts years from 1900 and months from 0, so 126 and 0 stand for 2026 and January. The
  // one-digit fields show that no zero is put in front of them.
  parts.tm_year = 126;
  parts.tm_mon = 0;
  parts.tm_mday = 3;
  parts.tm_hour = 9;
  parts.tm_min = 5;
  parts.tm_sec = 7;
  EXPECT_EQ(test_support::stampText(parts), "2026-1-3-9-5-7");
  // The first three have the right shape but name no real day, month or hour. A conversion that
  // normalises, as mktime does, would quietly turn 30 February 2025 into 2 March, so the range has
  // to be checked as well. The others break the form: a leading zero, a missing field, wrong
  // separators, no stamp.
  for (const char* wrong : {"2025-2-30-0-0-0", "2025-13-1-0-0-0", "2025-1-1-24-0-0",
                            "2025-01-1-0-0-0", "2025-1-1-0-0", "2025/1/1/0/0/0", "x"}) {
    EXPECT_FALSE(test_support::timeOfStamp(wrong).has_value()) << wrong;
  }
}

TEST(PaperFormatTest, SplitsOnlyTheExactPaperLayout) {
  struct Row {
    std::string text;
    std::string lineEnd;
    // The questions read up to the fault, not just those of a whole paper: "1.a\n\n3.b\n\n" still
    // yields "a" before question 2 is refused. A question whose empty line is missing is not
    // counted.
    std::vector<std::string> questions;
    std::string fault;  // part of it, empty for a whole paper
  };
  // An empty text is a whole paper of no questions. The line end must be the one asked for: with
  // "\n", the text "1.a\r\n\r\n" fails because a carriage return stands where the second line feed
  // should be. With "\r\n", the text "1.a\r\r\n\r\n" is whole and its question keeps the extra
  // "\r".
  const std::vector<Row> rows = {
      {"", "\n", {}, ""},
      {"1.a = ?\n\n", "\n", {"a = ?"}, ""},
      {"1.a\n\n2.b\n\n", "\n", {"a", "b"}, ""},
      {"1.\n\n", "\n", {""}, ""},
      {"1.a\n", "\n", {}, "not followed by an empty line"},
      {"1.a", "\n", {}, "not followed by an empty line"},
      {"1.a\n\n\n", "\n", {"a"}, "question 2 does not begin"},
      {"1.a\r\n\r\n", "\n", {}, "not followed by an empty line ended by LF"},
      {"2.a\n\n", "\n", {}, "question 1 does not begin with \"1.\""},
      {"1.a\n\n3.b\n\n", "\n", {"a"}, "question 2 does not begin with \"2.\""},
      {"1 .a\n\n", "\n", {}, "question 1 does not begin"},
      {"1.a\n\nx", "\n", {"a"}, "question 2 does not begin"},
      // A paper of the Windows program.
      {"1.a = ?\r\n\r\n2.b\r\n\r\n", "\r\n", {"a = ?", "b"}, ""},
      {"1.\r\n\r\n", "\r\n", {""}, ""},
      {"1.a\n\n", "\r\n", {}, "not followed by an empty line ended by CR LF"},
      {"1.a\r\n\n", "\r\n", {}, "not followed by an empty line"},
      {"1.\n\n", "\r\n", {}, "not followed by an empty line"},
      {"1.a\r\r\n\r\n", "\r\n", {"a\r"}, ""},  // bytes are bytes
  };
  for (const auto& row : rows) {
    std::vector<std::string> questions;
    const std::string fault = test_support::splitPaper(row.text, questions, row.lineEnd);
    if (row.fault.empty()) {
      EXPECT_EQ(fault, "") << dialogue::visible(row.text);
    } else {
      EXPECT_NE(fault.find(row.fault), std::string::npos)
          << dialogue::visible(row.text) << "gave: " << fault;
    }
    // Compared for faulty papers as well, so a splitter that reports the right fault but collects
    // the wrong questions still fails.
    EXPECT_EQ(questions, row.questions) << dialogue::visible(row.text);
  }
  // What the oracle writes it reads back, with either line end as far as history goes.
  const std::vector<std::string> questions = {"1 + 2 = ?", "√3 = ?"};
  std::vector<std::string> back;
  EXPECT_EQ(test_support::splitPaper(test_support::paperFileText(questions), back, "\n"), "");
  EXPECT_EQ(back, questions);
  // Emptied so that the comparison after the second read rests on that read alone and not on what
  // the first one left.
  back.clear();
  EXPECT_EQ(test_support::splitPaper(test_support::paperFileText(questions, "\r\n"), back, "\r\n"),
            "");
  EXPECT_EQ(back, questions);
  EXPECT_EQ(test_support::historyOf(test_support::paperFileText(questions, "\r\n")), questions);
}

// The history rules are the program's: a carriage return is part of the line end only right
// before a line feed, and a name is read only when its extension is exactly ".txt".
TEST(PaperFormatTest, ReadsHistoryByTheProgramsRules) {
  struct Row {
    std::string text;
    std::vector<std::string> history;
  };
  // Reading history is far looser than splitting a paper. A question is whatever follows the first
  // full stop of a line, so "x.y.z" gives "y.z" and the blank in " 7. lead" stays. A line without
  // a full stop gives nothing, while "1." gives an empty question. The last line counts even
  // without a line end.
  const std::vector<Row> rows = {
      {"", {}},
      {"1.a\n\n2.b\n\n", {"a", "b"}},
      {"1.a\r\n\r\n", {"a"}},
      {"1.a\r", {"a\r"}},
      {"1.a\r\r\n", {"a\r"}},
      {"1.a", {"a"}},
      {"1.\n", {""}},
      {"no full stop\n\n", {}},
      {"x.y.z\n", {"y.z"}},
      {" 7. lead\n", {" lead"}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(test_support::historyOf(row.text), row.history) << dialogue::visible(row.text);
  }
  struct Name {
    const char* name;
    bool read;
  };
  // The split follows std::filesystem: a name that is nothing but a dot and letters, as ".txt",
  // has no extension, while "..txt" has the stem "." and the extension ".txt".
  const std::vector<Name> names = {
      {"2025-1-1-0-0-0.txt", true},
      {"a.b.txt", true},
      {"..txt", true},
      {".txt", false},
      {"notes.TXT", false},
      {"a.txt.bak", false},
      {"txt", false},
      {"a.txt ", false},
      {"a.tmp", false},
  };
  for (const auto& row : names) {
    EXPECT_EQ(test_support::isHistoryFileName(row.name), row.read) << row.name;
  }
}

// The second member is the content of a regular file. The symlink entries below put their target
// there, and directories leave it empty.
dialogue::Entry file(const std::string& data) {
  return {fs::file_type::regular, data};
}
dialogue::Entry directory() {
  return {fs::file_type::directory, ""};
}

TEST(PaperChecksTest, DiffsTreesEntryByEntry) {
  // The link's target is the word "link" so that one row can replace it by a regular file with the
  // content "link". The data is then equal and the type alone tells the two apart, so a diff that
  // compared just the data would miss it.
  const dialogue::Tree before = {{"work", directory()},
                                 {"work/users.txt", file("u")},
                                 {"link", {fs::file_type::symlink, "link"}}};
  struct Row {
    const char* what;
    dialogue::Tree after;
    std::vector<std::string> faults;  // a part of each fault, in order
    std::vector<std::string> files;
    std::set<std::string> directories;
  };
  // New files and directories are no fault at this level; they are listed for the caller, who
  // knows which papers the case wants. The fifo is a fault at once, because a run has no reason to
  // leave one, and it must not appear among the files.
  const std::vector<Row> rows = {
      {"unchanged", before, {}, {}, {}},
      {"a file gone",
       {{"work", directory()}, {"link", {fs::file_type::symlink, "link"}}},
       {"the file work/users.txt is gone"},
       {},
       {}},
      {"a file changed",
       {{"work", directory()},
        {"work/users.txt", file("v")},
        {"link", {fs::file_type::symlink, "link"}}},
       {"the file work/users.txt was changed"},
       {},
       {}},
      {"a link now elsewhere",
       {{"work", directory()},
        {"work/users.txt", file("u")},
        {"link", {fs::file_type::symlink, "x"}}},
       {"the symlink link was changed"},
       {},
       {}},
      {"a link replaced by a file",
       {{"work", directory()}, {"work/users.txt", file("u")}, {"link", file("link")}},
       {"the symlink link was changed"},
       {},
       {}},
      {"new files and directories",
       {{"work", directory()},
        {"work/users.txt", file("u")},
        {"link", {fs::file_type::symlink, "link"}},
        {"paper", directory()},
        {"paper/a", directory()},
        {"paper/a/1.txt", file("")},
        {"paper/a/2.txt", file("")},
        {"paper/fifo", {fs::file_type::fifo, ""}}},
       {"the run left the special file paper/fifo"},
       {"paper/a/1.txt", "paper/a/2.txt"},
       {"paper", "paper/a"}},
  };
  for (const auto& row : rows) {
    const dialogue::TreeChange change = dialogue::diffTrees(before, row.after);
    // Ends the test on a wrong count, because the loop below indexes the faults found by the
    // number expected.
    ASSERT_EQ(change.faults.size(), row.faults.size()) << row.what << "\n" << joined(change.faults);
    for (std::size_t i = 0; i < row.faults.size(); ++i) {
      EXPECT_NE(change.faults[i].find(row.faults[i]), std::string::npos)
          << row.what << ": " << change.faults[i];
    }
    EXPECT_EQ(change.files, row.files) << row.what;
    EXPECT_EQ(change.directories, row.directories) << row.what;
  }
}

TEST(PaperChecksTest, FindsEveryFaultOfTheFilesLeft) {
  // One moment serves both as the stamp of the good paper and as the two times passed to
  // fileFaults, so the result does not depend on how long the test takes.
  const std::time_t now = std::time(nullptr);
  const std::string stamp = test_support::localStamp(now);
  const std::string paper = "paper/a/" + stamp + ".txt";
  // Simple sums that pass as 小学 and fail as 初中, so the same paper serves the rows for the right
  // level and for the wrong one.
  const std::vector<std::string> ten = {"1 + 1 = ?", "1 + 2 = ?", "1 + 3 = ?", "1 + 4 = ?",
                                        "1 + 5 = ?", "1 + 6 = ?", "1 + 7 = ?", "1 + 8 = ?",
                                        "1 + 9 = ?", "1 + 10 = ?"};
  const std::string good = test_support::paperFileText(ten);
  const dialogue::Tree before = {{"work", directory()}};
  // A tree from before the run that already holds one file in paper/a, the directory the new paper
  // goes to.
  const auto history = [&](const std::string& name, const std::string& content) {
    return dialogue::Tree{{"work", directory()},
                          {"paper", directory()},
                          {"paper/a", directory()},
                          {"paper/a/" + name, file(content)}};
  };
  // The line reads as the question "1 + 5 = ?", the fifth of the ten, so the good paper repeats
  // it.
  const dialogue::Tree withHistory = history("old.txt", "1.1 + 5 = ?\n");
  // The program reads neither of these as holding a question of the paper.
  const dialogue::Tree onlyExtension = history(".txt", "1.1 + 6 = ?\n");
  // No line feed follows the carriage return, so the question read is "1 + 7 = ?\r", which differs
  // from the paper's by that one byte.
  const dialogue::Tree loneReturn = history("old.txt", "1.1 + 7 = ?\r");
  // The tree after a run: a copy of `base` with the same content written at each of `paths`.
  // Starting from `base` keeps its history file, which would otherwise be reported as gone.
  const auto tree = [&](const dialogue::Tree& base, const std::vector<std::string>& paths,
                        const std::string& content) {
    dialogue::Tree after = base;
    after["paper"] = directory();
    after["paper/a"] = directory();
    for (const std::string& path : paths) {
      after[path] = file(content);
    }
    return after;
  };
  const std::string line = "paper/a/<stamp>.txt 10 小学";
  struct Row {
    const char* what;
    std::string papers;  // the papers section
    dialogue::Tree before;
    dialogue::Tree after;
    std::string fault;  // part of the first fault, empty for none
    // When set, `fault` may be part of any fault: two papers of the same ten questions also
    // repeat each other.
    bool amongOthers = false;
  };
  // The torn paper has lost its first byte, the 1 of "1.", so it begins with a full stop. In the
  // last row the copies are the plain stamp and _3; since copy numbers start at 2, _2 is the one
  // skipped.
  const std::vector<Row> rows = {
      {"the paper wanted", line, before, tree(before, {paper}, good), ""},
      {"no file", line, before, before, "no new file matches"},
      {"a file not wanted", "", before, tree(before, {paper}, good), "the run left the file"},
      {"elsewhere", "paper/b/<stamp>.txt 10 小学", before, tree(before, {paper}, good),
       "no new file matches"},
      {"too few questions", "paper/a/<stamp>.txt 11 小学", before, tree(before, {paper}, good),
       "10 questions, not 11"},
      {"another level", "paper/a/<stamp>.txt 10 初中", before, tree(before, {paper}, good),
       "the 初中 question \"1 + 1 = ?\""},
      {"a torn paper", line, before, tree(before, {paper}, good.substr(1)), "does not begin"},
      {"a repeat of the history", line, withHistory, tree(withHistory, {paper}, good),
       "\"1 + 5 = ?\" repeats"},
      {"a file named .txt is no history", line, onlyExtension, tree(onlyExtension, {paper}, good),
       ""},
      {"a lone carriage return stays in the line", line, loneReturn,
       tree(loneReturn, {paper}, good), ""},
      {"a stamp before the run", "paper/a/<stamp>.txt 10 小学", before,
       tree(before, {"paper/a/2020-1-1-0-0-0.txt"}, good), "not stamped with a local time"},
      {"a gap in the copies", "paper/a/<stamp>.txt 10 小学\npaper/a/<stamp>.txt 10 小学", before,
       tree(before, {paper, "paper/a/" + stamp + "_3.txt"}, good), "skip a number", true},
  };
  for (const auto& row : rows) {
    // The smallest case that parses, with the row's papers added. An empty `papers` leaves a blank
    // line in the section, which must count as no paper wanted.
    const dialogue::Case c = caseFromText("--- stdout\n--- papers\n" + row.papers + "\n");
    const std::vector<std::string> faults =
        dialogue::fileFaults(c, row.before, row.after, now, now, "\n");
    if (row.fault.empty()) {
      EXPECT_TRUE(faults.empty()) << row.what << "\n" << joined(faults);
    } else if (row.amongOthers) {
      EXPECT_TRUE(anyContains(faults, row.fault)) << row.what << "\n" << joined(faults);
    } else {
      // The first fault has to be the expected one, so a check that fires wrongly ahead of it is
      // noticed. The test for an empty list comes first because front() needs an element.
      EXPECT_TRUE(!faults.empty() && faults.front().find(row.fault) != std::string::npos)
          << row.what << "\n"
          << joined(faults);
    }
  }
}

TEST(SandboxTest, LaysOutFixtureStepsAndRefusesMalformedOnes) {
  const dialogue::Case c = caseFromText("--- stdout\n");
  dialogue::CaseRoot root;
  const auto apply = [&](const std::string& text) { return root.apply(c, {text, 3}); };
  // The last argument takes the rest of the line, so the blank in "x y" belongs to the content,
  // and the missing directory a is made on the way.
  EXPECT_EQ(apply("file a/b.txt x y\\n"), "");
  EXPECT_EQ(test_support::readFile(root.root() / "a/b.txt"), "x y\n");
  // Content may be left out and then means an empty file, unlike a path, which a row below shows
  // is required.
  EXPECT_EQ(apply("file a/empty.txt"), "");
  EXPECT_EQ(test_support::readFile(root.root() / "a/empty.txt"), "");
  EXPECT_EQ(apply("dir d/e"), "");
  EXPECT_TRUE(fs::is_directory(root.root() / "d/e"));
  // A link to itself can never be resolved, so it is checked with read_symlink, which reads the
  // target without following it.
  EXPECT_EQ(apply("symlink s s"), "");
  EXPECT_EQ(fs::read_symlink(root.root() / "s"), "s");
  // Two numberings meet here: 3 to 5 replace the #, while the paper counts its own questions from
  // 1, so the first line is "1.3² = ?".
  EXPECT_EQ(apply("paper p/1.txt 3 5 \\r\\n #² = ?"), "");
  EXPECT_EQ(test_support::readFile(root.root() / "p/1.txt"),
            "1.3² = ?\r\n\r\n2.4² = ?\r\n\r\n3.5² = ?\r\n\r\n");
  EXPECT_EQ(apply("stamps t 1 z"), "");
  // SECONDS of 1 covers the current second and the next one, which makes two files.
  EXPECT_GE(std::distance(fs::directory_iterator(root.root() / "t"), fs::directory_iterator()), 2);

  struct Row {
    std::string text;
    std::string error;
  };
  // The \t row decodes without complaint and is refused later, as a line end no paper has. The
  // fill row names a file on the ordinary file system; fill checks the mount before it opens
  // anything, so this row cannot fill the disk.
  const std::vector<Row> rows = {
      {"mkdir x", "unknown fixture step mkdir"},
      {"dir", "the form is: dir PATH"},
      {"dir a b", "the form is: dir PATH"},
      {"dir ../out", "stays below the case root"},
      {"file /etc/x y", "relative to the case root"},
      {"paper p/2.txt 1 2 \\n no number", "holds # for its number"},
      {R"(paper p/2.txt 1 2 \t #)", R"(\n or \r\n)"},
      {"paper p/2.txt one 2 \\n #", "is no number"},
      {"fill a/b.txt", "only below a file system the case mounted"},
  };
  for (const auto& row : rows) {
    const std::string error = caseErrorOf([&] { apply(row.text); });
    EXPECT_NE(error.find(row.error), std::string::npos) << row.text << " gave: " << error;
    EXPECT_NE(error.find("scratch.case:3:"), std::string::npos) << row.text;
  }
}

// The whole chain against the real program: a case that is right passes, and each kind of
// expectation, made wrong in one place, fails with the fault named.
TEST(CaseRunnerTest, FailsACaseWithAnyExpectationWrong) {
  // The sections are kept apart so that a row can change one and reuse the rest. A section given
  // twice is refused, so a row that needs other papers writes its own section in place of
  // `papers`.
  const std::string users = "--- users.txt\n小学 张三 123\n";
  // Log in, order one paper of 10 questions, go back to the login with -1 and leave with 0. The
  // expected output below follows the same path and so shows the login twice.
  const std::string input = "--- stdin\n1\n张三 123\n10\n-1\n0\n";
  const std::string output =
      "--- stdout\n=== 中小学数学试卷自动生成程序 ===\n@login\n@credentials\n"
      "欢迎 张三，当前选择为小学出题\n@menu 小学\n试卷生成成功！\n@menu 小学\n@login\n";
  // The message for an account without papers. It ends in a blank, which a case file has to write
  // as \x20.
  const std::string errors = "--- stderr\n 该用户目前还未生成过一张试卷\\x20\n";
  const std::string papers = "--- papers\npaper/zhangsan/<stamp>.txt 10 小学\n";
  struct Row {
    const char* what;
    std::string text;
    std::string fault;  // part of a fault, empty when the case is right
  };
  // `papers` stands last in the row "paper not made", so the line added there joins that section:
  // two papers are wanted and one is written. The last row gives the account an old paper, so the
  // program no longer says on standard error that there is none.
  const std::vector<Row> rows = {
      {"right", users + input + output + errors + papers, ""},
      {"standard output", users + input + output + "x\n" + errors + papers,
       "standard output differs"},
      {"standard error", users + input + output + "--- stderr\n" + papers,
       "standard error differs"},
      {"status", users + input + output + errors + papers + "--- status\n1\n", "exit status 0"},
      {"count of questions",
       users + input + output + errors + "--- papers\n" + "paper/zhangsan/<stamp>.txt 11 小学\n",
       "10 questions, not 11"},
      {"level of the paper",
       users + input + output + errors + "--- papers\n" + "paper/zhangsan/<stamp>.txt 10 初中\n",
       "the 初中 question"},
      {"paper not listed", users + input + output + errors, "the run left the file"},
      {"paper not made",
       users + input + output + errors + papers + "paper/zhangsan/<stamp>.txt 10 小学\n",
       "no new file matches"},
      {"a fixture the dialogue sees",
       users + "--- fixture\nfile paper/zhangsan/x.txt 1.a\\n\\n\n" + input + output + errors +
           papers,
       "standard error differs"},
  };
  for (const auto& row : rows) {
    const dialogue::Verdict verdict =
        dialogue::runCase(caseFromText(row.text), dialogue::configuredSettings());
    // A skipped case has no faults either, so without this check the row "right" could pass with
    // nothing run.
    EXPECT_EQ(verdict.skipped, "") << row.what;
    if (row.fault.empty()) {
      EXPECT_TRUE(verdict.faults.empty()) << row.what << "\n" << joined(verdict.faults);
    } else {
      EXPECT_TRUE(anyContains(verdict.faults, row.fault)) << row.what << "\n"
                                                          << joined(verdict.faults);
    }
  }
}

TEST(CaseRunnerTest, SkipsACaseOnlyOnThePlatformItNames) {
  // The expected output is wrong on purpose. If the skip were ignored on mars, or applied on
  // earth, the result would differ from what is checked below.
  const dialogue::Case c = caseFromText("--- stdin\n0\n--- stdout\nwrong\n--- skip-on\nmars red\n");
  // A copy in which just the platform name changes; the command stays the configured one, so the
  // second run starts the real program.
  dialogue::Settings settings = dialogue::configuredSettings();
  settings.platform = "mars";
  EXPECT_EQ(dialogue::runCase(c, settings).skipped, "scratch.case: not on mars: red");
  settings.platform = "earth";
  const dialogue::Verdict verdict = dialogue::runCase(c, settings);
  EXPECT_EQ(verdict.skipped, "");
  EXPECT_TRUE(anyContains(verdict.faults, "standard output differs")) << joined(verdict.faults);
}

}  // namespace

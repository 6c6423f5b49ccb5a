/*
 * Runs the program on one case and collects every difference from what the case expects. runCase
 * prepares a fresh case root, takes a snapshot of it, runs the program there and compares the
 * streams, exit status, time stamps and files. A verdict holds either a reason for skipping or a
 * list of faults, which is empty when the case passed.
 */
#include "CaseRunner.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>

#include "ChildProcess.h"
#include "DialogueSettings.h"
#include "FileUtil.h"
#include "PaperChecks.h"
#include "Patterns.h"
#include "Sandbox.h"

namespace dialogue {

Settings configuredSettings() {
  Settings settings;
  settings.command = MATHPAPER_DIALOGUE_LAUNCHER;
  settings.command.emplace_back(MATHPAPER_DIALOGUE_PROGRAM);
  settings.platform = MATHPAPER_DIALOGUE_PLATFORM;
  settings.timeoutSeconds = MATHPAPER_DIALOGUE_TIMEOUT;
  return settings;
}

std::string lineEndOf(const Settings& settings) {
  return settings.platform == "windows" ? "\r\n" : "\n";
}

std::string textFault(const std::string& stream, const std::string& expected,
                      const std::string& actual, std::vector<std::string>& times) {
  std::size_t furthest = 0;
  const auto matched = matchPattern(expected, actual, &furthest);
  if (matched) {
    times.insert(times.end(), matched->begin(), matched->end());
    return {};
  }
  const std::size_t line =
      1 + std::count(actual.begin(), actual.begin() + static_cast<std::ptrdiff_t>(furthest), '\n');
  return stream + " differs from line " + std::to_string(line) + " on (byte " +
         std::to_string(furthest) + ")\nexpected:\n" + visible(expected) + "actual:\n" +
         visible(actual);
}

Verdict runCase(const Case& c, const Settings& settings) {
  Verdict verdict;
  const auto skip = std::find_if(c.skips.begin(), c.skips.end(),
                                 [&](const Skip& s) { return s.platform == settings.platform; });
  if (skip != c.skips.end()) {
    verdict.skipped = c.file + ": not on " + skip->platform + ": " + skip->reason;
    return verdict;
  }
  CaseRoot root;
  // Written before the fixture steps, so the file is there when they run.
  if (c.users) {
    test_support::writeFile(root.work() / "users.txt", *c.users);
  }
  for (const FixtureStep& step : c.fixture) {
    // A step that returns a reason cannot be done here, which skips the case rather than failing
    // it.
    const std::string reason = root.apply(c, step);
    if (!reason.empty()) {
      verdict.skipped = c.file + ": " + reason;
      return verdict;
    }
  }
  // Taken after the fixture steps, so that their files are part of the state before the run.
  const Tree before = snapshot(root.root());

  const test_support::ProcessOutcome run =
      test_support::runProcess(settings.command, root.work(), c.input, settings.timeoutSeconds);

  std::vector<std::string>& faults = verdict.faults;
  std::vector<std::string> times;
  // Both streams are compared even if the first differs, and both add their time stamps to
  // `times`.
  const std::array<std::string, 2> texts = {
      textFault("standard output", c.output, run.output, times),
      textFault("standard error", c.errors, run.errors, times)};
  std::copy_if(texts.begin(), texts.end(), std::back_inserter(faults),
               [](const std::string& fault) { return !fault.empty(); });
  // An abnormal ending is reported in place of the exit status, so one cause gives one fault.
  if (!run.ending.empty()) {
    faults.push_back("the program " + run.ending);
  } else if (run.status != c.status) {
    faults.push_back("exit status " + std::to_string(run.status) + ", not " +
                     std::to_string(c.status));
  }
  for (const std::string& stamp : times) {
    if (!isStampOfRun(stamp, run.start, run.end)) {
      faults.push_back("the output names " + stamp + ", no local time of the run");
    }
  }
  const std::vector<std::string> files =
      fileFaults(c, before, snapshot(root.root()), run.start, run.end, lineEndOf(settings));
  faults.insert(faults.end(), files.begin(), files.end());
  return verdict;
}

}  // namespace dialogue

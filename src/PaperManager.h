#ifndef MATHPAPER_PAPERMANAGER_H_
#define MATHPAPER_PAPERMANAGER_H_

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "QuestionGenerator.h"
#include "papers/FileNameSet.h"
#include "papers/QuestionSet.h"
#include "platform/Env.h"

// The local time by `env`'s clock as year-month-day-hour-minute-second, each in plain decimal
// without leading zeros, as in 2025-9-28-13-17-27: the stem of the name of each paper file,
// which the manager makes through its own Env. Throws std::runtime_error when the clock cannot
// be read.
std::string getCurrntTimeString(platform::Env& env = platform::Env::real());

// The ASCII directory name of an account (accounts::pinyinFolderName): the pinyin of the few
// Chinese characters it knows, "user" for any other non-ASCII character or stray byte.
std::string simpleChineseToPinyin(const std::string& username);

// The papers of one logged-in account: assembles them from the current generator without
// repeating a question of the account's earlier papers, and stores each as a file in the
// account's directory below ../paper/ (relative to the working directory).
class PaperManager {
 public:
  // Takes `generator`, which may be empty (no paper can be made until one is set). Reads no
  // file: call loadHistoryQuestions next. Diagnostics go to `diagnostics`, and the files and
  // the clock are reached through `env`; both must outlive the manager.
  PaperManager(const std::string& name, std::unique_ptr<QuestionGenerator> generator,
               std::ostream& diagnostics = std::cerr, platform::Env& env = platform::Env::real());

  PaperManager(const PaperManager&) = delete;
  PaperManager& operator=(const PaperManager&) = delete;

  // Replaces the generator, destroying the old one. The history stays.
  void setGenerator(std::unique_ptr<QuestionGenerator> newGenerator);

  // Assembles a paper of `num` questions, saves it, and only then adds its questions to the
  // history. False when there is no generator or the paper could not be saved (the reason is
  // on the diagnostics stream); the paper's questions then do not join the history. Right
  // before it assembles, it adds the papers that another session of the account saved since
  // the folder was last read (addPapersSavedMeanwhile), which stay in the history either way.
  bool generatePaper(int num);

  // Adds the questions of every ".txt" file of the account's directory to the history.
  // -1 when the account has no directory yet, else 0.
  int loadHistoryQuestions();

 private:
  // True when `question` is in the history or already on the paper being assembled.
  bool isDulicate(const std::string& question) const;
  // A candidate for the next position: the first that is no repeat, or the 1000th regardless.
  std::string nextQuestion();
  // Adds to the history the questions of the ".txt" files of the account's directory whose
  // names it has not read before: the papers of another session of the same account, saved
  // after this one's login. One listing of the folder; prints nothing. Two sessions share no
  // lock, so what is left is a paper that the other saves while this one is being assembled.
  void addPapersSavedMeanwhile();
  // Writes `questions` as a new paper file without ever replacing one, and returns 0 once the
  // file and its name are synced to the device. -1 on any failure, which has then been
  // reported and left no partial or temporary file behind.
  int savePaperToFile();

  const std::string username;
  std::vector<std::string> questions;
  papers::QuestionSet historys;
  // The names of the paper files whose questions are in the history (or which could not be
  // opened when they were first listed), so that a later look at the folder reads new ones only.
  papers::FileNameSet papersRead;
  std::unique_ptr<QuestionGenerator> currentGenerator;
  std::ostream& diagnostics;
  platform::Env& env;
};

#endif  // MATHPAPER_PAPERMANAGER_H_

#include "PaperManager.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "accounts/AccountFolder.h"
#include "papers/PaperLines.h"
#include "platform/NewFile.h"

namespace fs = std::filesystem;

namespace {

// `path` in double quotes, with a backslash before each double quote and backslash in it.
std::string quoted(const std::string& path) {
  std::string result = "\"";
  for (const char c : path) {
    if (c == '"' || c == '\\') {
      result += '\\';
    }
    result += c;
  }
  return result + "\"";
}

// The account directory path without its final separators, as a path of this system.
fs::path directoryPath(const std::string& floderPath) {
  const std::size_t end = floderPath.find_last_not_of('/');
  return fs::u8path(floderPath.substr(0, end == std::string::npos ? 0 : end + 1));
}

// Calls `take` with the question of every line of `text` that has one: the text after its first
// full stop.
template <typename Take>
void forEachQuestion(std::string_view text, const Take& take) {
  papers::PaperLines lines(text);
  std::string_view line;
  while (lines.next(line)) {
    if (const std::optional<papers::NumberedLine> numbered = papers::numberedLine(line)) {
      take(numbered->question);
    }
  }
}

// Whether the file was opened, however its reading went: a directory opens where the system
// opens one as a file (POSIX) and reads as nothing.
bool opened(const platform::Status& read) {
  using Kind = platform::Status::Kind;
  return read.ok() || read.kind() == Kind::kReadFailed || read.kind() == Kind::kIsADirectory;
}

// Calls `take` with the question of every line of the file at `path`, read whole into `bytes`,
// and returns true; false when the file cannot be opened. When the reading fails part-way, the
// lines read before the failure count; a line cut off by it is no line of the file.
template <typename Take>
bool loadHistoryFile(platform::Env& env, const fs::path& path, std::string& bytes,
                     const Take& take) {
  const platform::Status read = env.readFile(path, bytes);
  if (!opened(read)) {
    return false;
  }
  std::string_view text = bytes;
  if (!read.ok()) {
    const std::size_t lastEnd = text.rfind('\n');
    text = text.substr(0, lastEnd == std::string_view::npos ? 0 : lastEnd + 1);
  }
  forEachQuestion(text, take);
  return true;
}

// Only the exact extension counts: notes.TXT and a.txt.bak are no papers, and neither is the
// temporary <stamp>.tmp of a paper being written.
bool isPaperName(const fs::path& entry) {
  return entry.filename().extension().string() == ".txt";
}

}  // namespace

std::string getCurrntTimeString(platform::Env& env) {
  platform::LocalTime now;
  if (!env.localTime(now)) {
    throw std::runtime_error("the local time is not available");
  }
  std::ostringstream ss;
  ss << now.year << "-" << now.month << "-" << now.day << "-" << now.hour << "-" << now.minute
     << "-" << now.second;
  return ss.str();
}

std::string simpleChineseToPinyin(const std::string& username) {
  return accounts::pinyinFolderName(username);
}

PaperManager::PaperManager(const std::string& name, std::unique_ptr<QuestionGenerator> generator,
                           std::ostream& diagnostics, platform::Env& env)
    : username(name), currentGenerator(std::move(generator)), diagnostics(diagnostics), env(env) {}

void PaperManager::setGenerator(std::unique_ptr<QuestionGenerator> newGenerator) {
  currentGenerator = std::move(newGenerator);
}

bool PaperManager::generatePaper(int num) {
  if (!currentGenerator) {
    return false;
  }
  addPapersSavedMeanwhile();
  questions.clear();
  for (int position = 0; position < num; ++position) {
    questions.push_back(nextQuestion());
  }
  if (savePaperToFile() != 0) {
    return false;
  }
  for (const std::string& question : questions) {
    historys.insert(question);
  }
  return true;
}

bool PaperManager::isDulicate(const std::string& question) const {
  return historys.contains(question) ||
         std::find(questions.begin(), questions.end(), question) != questions.end();
}

std::string PaperManager::nextQuestion() {
  const int max_Count = 1000;
  for (int current_Count = 1;; ++current_Count) {
    std::string newQuestion = currentGenerator->generateQuestion();
    // The last attempt is taken untested, so a paper is finished even when the generator has
    // nothing new left to give.
    if (current_Count == max_Count || !isDulicate(newQuestion)) {
      return newQuestion;
    }
  }
}

int PaperManager::savePaperToFile() {
  const std::string floderPath = accounts::accountDirectory(username);
  const fs::path directory = directoryPath(floderPath);
  const platform::WriteResult made = platform::makeDirectories(env, directory);
  if (made.failedStep == platform::WriteStep::kMakeDirectory) {
    diagnostics << "Unable to create directory " << floderPath << std::endl;
    return -1;
  }
  const std::string stamp = getCurrntTimeString(env);
  const std::string filename = floderPath + stamp + ".txt";
  platform::WriteResult written = made;
  if (made.ok()) {
    platform::NewFileOptions paper;
    paper.directory = directory;
    paper.stem = fs::u8path(stamp);
    paper.extension = ".txt";
    paper.naming = platform::Naming::kNextFree;
    // The temporary is named stamp.tmp, not ".txt", so that a login never reads it as history.
    written = platform::writeNewFile(env, paper,
                                     papers::paperFileContent(questions, platform::textLineEnd()));
  }
  if (written.failedStep == platform::WriteStep::kCreate) {
    diagnostics << "Unable to open file " << filename << std::endl;
    return -1;
  }
  if (!written.ok()) {
    diagnostics << "Unable to write file " << filename << std::endl;
    return -1;
  }
  // Its questions join the history from `questions`; the next look at the folder passes it.
  papersRead.insert(written.path.filename().native());
  return 0;
}

int PaperManager::loadHistoryQuestions() {
  const std::string folderPath = accounts::accountDirectory(username);
  // Tested without the final "/", through which a regular file standing at the path would
  // look absent instead of unreadable.
  fs::file_type type = fs::file_type::none;
  platform::Status listed =
      env.fileType(directoryPath(folderPath), platform::Env::Links::kFollowed, type);
  if (listed.ok() && type == fs::file_type::not_found) {
    diagnostics << " 该用户目前还未生成过一张试卷 " << std::endl;
    return -1;
  }
  papers::QuestionSet::TextArena texts;
  papers::FileNameSet::Batch names;
  if (listed.ok()) {
    std::string bytes;  // of one file at a time; its capacity serves the next
    const auto take = [&texts](std::string_view text) { texts.add(text); };
    listed = env.listDirectory(folderPath, [&](const fs::path& entry) {
      if (!isPaperName(entry)) {
        return;
      }
      names.add(entry.filename().native());
      if (!loadHistoryFile(env, entry, bytes, take)) {
        diagnostics << "Unable to open file " << quoted(folderPath + entry.filename().u8string())
                    << ".txt" << std::flush;
      }
    });
  }
  historys.insertAll(std::move(texts));
  papersRead.insertAll(std::move(names));
  if (!listed.ok()) {
    diagnostics << "Unable to read directory " << folderPath << std::endl;
  }
  return 0;
}

void PaperManager::addPapersSavedMeanwhile() {
  const std::string folderPath = accounts::accountDirectory(username);
  std::string bytes;
  const auto take = [this](std::string_view text) { historys.insert(text); };
  // Nothing to say of a folder that is not there yet or cannot be listed now: the login said
  // what there was to say, and the paper is made all the same.
  env.listDirectory(folderPath, [&](const fs::path& entry) {
    if (isPaperName(entry) && papersRead.insert(entry.filename().native())) {
      loadHistoryFile(env, entry, bytes, take);
    }
  });
}

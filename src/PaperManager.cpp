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

// Calls `take` with the text after the first full stop of every line of `text` that has one.
template <typename Take>
void forEachQuestion(std::string_view text, const Take& take) {
  papers::PaperLines lines(text);
  std::string_view line;
  while (lines.next(line)) {
    const std::size_t dot = line.find('.');
    if (dot != std::string_view::npos) {
      take(line.substr(dot + 1));
    }
  }
}

// Whether the file was opened, however its reading went: a directory opens where the system
// opens one as a file (POSIX) and reads as nothing.
bool opened(const platform::Status& read) {
  using Kind = platform::Status::Kind;
  return read.ok() || read.kind() == Kind::kReadFailed || read.kind() == Kind::kIsADirectory;
}

// Calls `take` with the question of every line of the file at `path`, read whole into `bytes`.
// When it cannot be opened the diagnostic names it by the account directory path `folderPath`
// and its entry name. When the reading fails part-way, the lines read before the failure
// count; a line cut off by it is no line of the file.
template <typename Take>
void loadHistoryFile(platform::Env& env, const fs::path& path, const std::string& folderPath,
                     std::string& bytes, const Take& take, std::ostream& diagnostics) {
  const platform::Status read = env.readFile(path, bytes);
  if (!opened(read)) {
    diagnostics << "Unable to open file " << quoted(folderPath + path.filename().u8string())
                << ".txt" << std::flush;
    return;
  }
  std::string_view text = bytes;
  if (!read.ok()) {
    const std::size_t lastEnd = text.rfind('\n');
    text = text.substr(0, lastEnd == std::string_view::npos ? 0 : lastEnd + 1);
  }
  forEachQuestion(text, take);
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
    written =
        platform::writeNewFile(env, paper, papers::paperText(questions, platform::textLineEnd()));
  }
  if (written.failedStep == platform::WriteStep::kCreate) {
    diagnostics << "Unable to open file " << filename << std::endl;
    return -1;
  }
  if (!written.ok()) {
    diagnostics << "Unable to write file " << filename << std::endl;
    return -1;
  }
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
  if (listed.ok()) {
    std::string bytes;  // of one file at a time; its capacity serves the next
    const auto take = [&texts](std::string_view text) { texts.add(text); };
    listed = env.listDirectory(folderPath, [&](const fs::path& entry) {
      // Only the exact extension counts: notes.TXT and a.txt.bak are no papers.
      if (entry.filename().extension().string() == ".txt") {
        loadHistoryFile(env, entry, folderPath, bytes, take, diagnostics);
      }
    });
  }
  historys.insertAll(std::move(texts));
  if (!listed.ok()) {
    diagnostics << "Unable to read directory " << folderPath << std::endl;
  }
  return 0;
}

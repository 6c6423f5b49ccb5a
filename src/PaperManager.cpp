#include "PaperManager.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "platform/FolderName.h"
#include "platform/NewFile.h"

namespace fs = std::filesystem;

namespace {

const char* const kPaperRoot = "../paper/";

const std::unordered_map<std::string, std::string> pinyinMap = {
    {"张", "zhang"}, {"三", "san"}, {"李", "li"}, {"四", "si"}, {"王", "wang"}, {"五", "wu"},
};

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

// The local time stamp from `env`'s clock.
std::string timeStamp(platform::Env& env) {
  platform::LocalTime now;
  if (!env.localTime(now)) {
    throw std::runtime_error("the local time is not available");
  }
  std::ostringstream ss;
  ss << now.year << "-" << now.month << "-" << now.day << "-" << now.hour << "-" << now.minute
     << "-" << now.second;
  return ss.str();
}

// Texts on their way into an ordered set in one batch. Inserted in the order they come, every
// text walks the tree from its root, and with a few hundred thousand texts most steps of that
// walk miss the cache. Handed over in ascending order instead, each text goes right after the one
// before it, where the set needs no walk, and the nodes are allocated in set order, which keeps
// later lookups close together in memory too. The texts are grouped by their first two bytes as
// they arrive, so the sort that finishes the order works on one group at a time, not on all.
class SortedBatch {
 public:
  SortedBatch() : groups(kGroupCount) {}

  void add(std::string text) { groups[groupOf(text)].push_back(std::move(text)); }

  // Moves every text into `set`, leaving the batch empty.
  void moveInto(std::set<std::string>& set) {
    for (std::vector<std::string>& group : groups) {
      std::sort(group.begin(), group.end());
      group.erase(std::unique(group.begin(), group.end()), group.end());
      set.insert(std::make_move_iterator(group.begin()), std::make_move_iterator(group.end()));
      // Freed at once, the emptied group's memory serves the next group's nodes.
      std::vector<std::string>().swap(group);
    }
  }

 private:
  static constexpr std::size_t kGroupCount = 1 + 256 * 256;

  // Ascends with the texts: 0 for the empty text, else 1 + the first byte * 256 + the second
  // byte, counted as 0 when the text has only one.
  static std::size_t groupOf(const std::string& text) {
    if (text.empty()) {
      return 0;
    }
    const std::size_t first = static_cast<unsigned char>(text[0]);
    const std::size_t second = text.size() > 1 ? static_cast<unsigned char>(text[1]) : 0;
    return 1 + first * 256 + second;
  }

  std::vector<std::vector<std::string>> groups;
};

// Adds to `batch` the text after the first full stop of every such line of the file at `path`,
// which is named `name` in the diagnostics.
void loadHistoryFile(platform::Env& env, const fs::path& path, const std::string& name,
                     SortedBatch& batch, std::ostream& diagnostics) {
  const std::unique_ptr<std::istream> file = env.openForReading(path);
  if (!file) {
    diagnostics << "Unable to open file " << quoted(name) << ".txt" << std::flush;
    return;
  }
  std::string line;
  while (readTextLine(*file, line)) {
    const std::size_t dot = line.find('.');
    if (dot != std::string::npos) {
      batch.add(line.substr(dot + 1));
    }
  }
}

}  // namespace

std::string accountDirectory(const std::string& username) {
  std::string name;
  for (const char c : simpleChineseToPinyin(username)) {
    if (c == '/' || c == '\\' || c == '\0') {
      name += "user";
    } else {
      name += c;
    }
  }
  if (name == "." || name == "..") {
    name = "user";
  }
  return kPaperRoot + platform::systemFolderName(name) + "/";
}

std::string getCurrntTimeString() {
  return timeStamp(platform::Env::real());
}

std::string simpleChineseToPinyin(const std::string& username) {
  std::string result;
  std::size_t i = 0;
  while (i < username.size()) {
    const auto c = static_cast<unsigned char>(username[i]);
    if (c < 0x80) {
      result += static_cast<char>(c);
      i += 1;
    } else if (i + 2 < username.size() && (c & 0xE0) == 0xE0) {
      // Only the first byte is tested; the two after it are taken whatever they are.
      const auto found = pinyinMap.find(username.substr(i, 3));
      result += found != pinyinMap.end() ? found->second : "user";
      i += 3;
    } else {
      result += "user";
      i += 1;
    }
  }
  return result;
}

std::string paperText(const std::vector<std::string>& questions) {
  std::string text;
  for (std::size_t i = 0; i < questions.size(); ++i) {
    text += std::to_string(i + 1) + "." + questions[i] + "\n\n";
  }
  return text;
}

bool readTextLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) {
    return false;
  }
  // Without eof the line ended at a line feed, so a carriage return before it is line end.
  if (!in.eof() && !line.empty() && line.back() == '\r') {
    line.pop_back();
  }
  return true;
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
  historys.insert(questions.begin(), questions.end());
  return true;
}

bool PaperManager::isDulicate(const std::string& question) const {
  return historys.count(question) != 0 ||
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
  const std::string floderPath = accountDirectory(username);
  const fs::path directory = directoryPath(floderPath);
  const platform::WriteResult made = platform::makeDirectories(env, directory);
  if (made.failed == platform::WriteStep::kMakeDirectory) {
    diagnostics << "Unable to create directory " << floderPath << std::endl;
    return -1;
  }
  const std::string stamp = timeStamp(env);
  const std::string filename = floderPath + stamp + ".txt";
  platform::WriteResult written = made;
  if (made.ok()) {
    platform::NewFileOptions paper;
    paper.directory = directory;
    paper.stem = fs::u8path(stamp);
    paper.extension = ".txt";
    paper.naming = platform::Naming::kNextFree;
    // The temporary is named stamp.tmp, not ".txt", so that a login never reads it as history.
    written = platform::writeNewFile(env, paper, paperText(questions));
  }
  if (written.failed == platform::WriteStep::kCreate) {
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
  const std::string folderPath = accountDirectory(username);
  std::error_code ec;
  // Tested without the final "/", through which a regular file standing at the path would
  // look absent instead of unreadable.
  const bool present = fs::exists(directoryPath(folderPath), ec);
  if (!ec && !present) {
    diagnostics << " 该用户目前还未生成过一张试卷 " << std::endl;
    return -1;
  }
  SortedBatch batch;
  fs::directory_iterator entry;
  if (!ec) {
    entry = fs::directory_iterator(folderPath, ec);
  }
  for (; !ec && entry != fs::directory_iterator(); entry.increment(ec)) {
    const fs::path name = entry->path().filename();
    // Only the exact extension counts: notes.TXT and a.txt.bak are no papers.
    if (name.extension().string() == ".txt") {
      loadHistoryFile(env, entry->path(), folderPath + name.u8string(), batch, diagnostics);
    }
  }
  batch.moveInto(historys);
  if (ec) {
    diagnostics << "Unable to read directory " << folderPath << std::endl;
  }
  return 0;
}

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

// The n-th path for a paper whose path without extension is `stem`: the stem itself, then
// stem_2, stem_3 and so on, each followed by `extension`.
std::string numbered(const std::string& stem, int n, const char* extension) {
  return n == 1 ? stem + extension : stem + "_" + std::to_string(n) + extension;
}

// True when anything, even a dangling symbolic link, stands at `path`.
bool taken(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(fs::u8path(path), ec));
}

// The first number from `from` on whose numbered name of `stem` is free. The names this program
// takes run without gaps, so doubling the step and then halving the interval finds it with a
// logarithmic number of tests, which keeps many papers within one second cheap. Where files
// were removed from the middle of a run it may find a later free name, never a taken one.
int freeNumber(const std::string& stem, int from, const char* extension) {
  if (!taken(numbered(stem, from, extension))) {
    return from;
  }
  int low = from;  // taken
  int high = from + 1;
  while (taken(numbered(stem, high, extension))) {
    low = high;
    high = from + 2 * (high - from);
  }
  while (high - low > 1) {  // low is taken, high is free
    const int middle = low + (high - low) / 2;
    (taken(numbered(stem, middle, extension)) ? low : high) = middle;
  }
  return high;
}

enum class Written { kWritten, kNotCreated, kNotWritten };

// Writes `text` into `file`, makes it last on the device and closes it. False when any of the
// three failed; the file is closed either way.
bool fillAndClose(platform::WritableFile& file, const std::string& text) {
  const bool synced = file.append(text) && file.sync();
  const bool closed = file.close();
  return synced && closed;
}

// Creates the first free numbered name of `stem` with `extension` exclusively, writes `text`
// into it and syncs it, setting `path` to the name. kNotCreated when no file could be created;
// kNotWritten when the writing failed, after which the file has been removed again.
Written writeNewFile(platform::Env& env, const std::string& stem, const char* extension,
                     const std::string& text, std::string& path) {
  // After a name turned out taken (by another process since the test) the search goes on
  // past it, so that it ends even where the test cannot see what stands there.
  for (int n = 1;; ++n) {
    n = freeNumber(stem, n, extension);
    path = numbered(stem, n, extension);
    std::unique_ptr<platform::WritableFile> file;
    const platform::FileResult created = env.createNewFile(fs::u8path(path), file);
    if (created == platform::FileResult::kTaken) {
      continue;
    }
    if (created != platform::FileResult::kDone) {
      return Written::kNotCreated;
    }
    if (fillAndClose(*file, text)) {
      return Written::kWritten;
    }
    env.removeFile(fs::u8path(path));
    return Written::kNotWritten;
  }
}

// Moves the written file at `temporary` to the first free numbered ".txt" name of `stem`,
// never replacing a file, and sets `path` to that name. The temporary is left where it is
// unless the result is kDone.
platform::FileResult publish(platform::Env& env, const std::string& temporary,
                             const std::string& stem, std::string& path) {
  for (int n = 1;; ++n) {  // past a name taken since the test, as in writeNewFile
    n = freeNumber(stem, n, ".txt");
    path = numbered(stem, n, ".txt");
    const platform::FileResult result = env.publish(fs::u8path(temporary), fs::u8path(path));
    if (result != platform::FileResult::kTaken) {
      return result;
    }
  }
}

// Writes the paper `text` under the first free numbered ".txt" name of `stem` and sets `path`
// to it; the name appears only once the paper is complete and synced, where the filesystem can
// rename without replacing or link. The temporary name does not end in ".txt", so a login
// never reads it as history.
Written writePaper(platform::Env& env, const std::string& stem, const std::string& text,
                   std::string& path) {
  std::string temporary;
  const Written staged = writeNewFile(env, stem, ".tmp", text, temporary);
  if (staged != Written::kWritten) {
    return staged;
  }
  const platform::FileResult published = publish(env, temporary, stem, path);
  if (published == platform::FileResult::kDone) {
    return Written::kWritten;
  }
  env.removeFile(fs::u8path(temporary));
  if (published != platform::FileResult::kUnsupported) {
    return Written::kNotWritten;
  }
  // exFAT, FAT and many network shares: the paper is written under its final name directly,
  // which is still created exclusively, so no other paper is ever replaced.
  return writeNewFile(env, stem, ".txt", text, path) == Written::kWritten ? Written::kWritten
                                                                          : Written::kNotWritten;
}

enum class Directory { kReady, kNotCreated, kNotSynced };

// Makes the directory `dir` (given without a final separator) and every missing parent. The
// directory that receives a new one is synced, so that the papers synced into it later survive
// a power cut with it; a new directory whose entry could not be synced is removed again, so
// that the next save tries anew.
Directory makeDirectories(platform::Env& env, const fs::path& dir) {
  std::error_code ec;
  if (dir.empty() || fs::is_directory(dir, ec)) {
    return Directory::kReady;
  }
  const fs::path parent = dir.parent_path();
  const Directory above = makeDirectories(env, parent);
  if (above != Directory::kReady) {
    return above;
  }
  if (!fs::create_directory(dir, ec)) {
    // Without an error it was made by another process since the test.
    return ec ? Directory::kNotCreated : Directory::kReady;
  }
  if (!env.syncDirectory(parent.empty() ? fs::path(".") : parent)) {
    fs::remove(dir, ec);
    return Directory::kNotSynced;
  }
  return Directory::kReady;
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
  const Directory directory = makeDirectories(env, directoryPath(floderPath));
  if (directory == Directory::kNotCreated) {
    diagnostics << "Unable to create directory " << floderPath << std::endl;
    return -1;
  }
  // The directory and the time stamp: the paper path without its number and extension.
  const std::string stem = floderPath + timeStamp(env);
  const std::string filename = stem + ".txt";
  std::string path;
  const Written written = directory == Directory::kReady
                              ? writePaper(env, stem, paperText(questions), path)
                              : Written::kNotWritten;
  if (written == Written::kNotCreated) {
    diagnostics << "Unable to open file " << filename << std::endl;
    return -1;
  }
  // The paper is reported saved only once its name, too, is on the device.
  if (written != Written::kWritten || !env.syncDirectory(fs::u8path(floderPath))) {
    if (written == Written::kWritten) {
      env.removeFile(fs::u8path(path));
    }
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

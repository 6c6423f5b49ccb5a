#include "PaperManager.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace fs = std::filesystem;

namespace {

const char* const kPaperRoot = "../paper/";

const std::unordered_map<std::string, std::string> pinyinMap = {
    {"张", "zhang"}, {"三", "san"}, {"李", "li"}, {"四", "si"}, {"王", "wang"}, {"五", "wu"},
};

// The account's directory below the paper root, ending in "/". The directory name cannot step
// out of the root: the separators '/' and '\\', and the NUL byte at which the system would cut
// the path, become "user", and so do the names "." and "..".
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
  return kPaperRoot + name + "/";
}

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
  return fs::exists(fs::symlink_status(path, ec));
}

// Creates a file that did not exist before, trying the numbered names of `stem` in turn, and
// writes `text` into it. Returns the path, or an empty string when nothing was created (the
// open failed). Sets `written` to whether every byte reached the file; a file that was created
// but not written completely is still returned so that the caller can remove it.
std::string writeNewFile(const std::string& stem, const std::string& text, bool& written) {
  for (int n = 1;; ++n) {
    std::string path = numbered(stem, n, ".tmp");
    // "x" makes the open fail instead of truncating a file that is already there.
    std::FILE* file = std::fopen(path.c_str(), "wx");
    if (file == nullptr) {
      if (taken(path)) {
        continue;
      }
      return {};
    }
    const bool complete = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    written = complete && flushed && closed;
    return path;
  }
}

// The first number from `from` on whose numbered ".txt" name of `stem` is free. The names this
// program takes run without gaps, so doubling the step and then halving the interval finds it
// with a logarithmic number of tests, which keeps many papers within one second cheap. Where
// files were removed from the middle of a run it may find a later free name, never a taken one.
int freeNumber(const std::string& stem, int from) {
  if (!taken(numbered(stem, from, ".txt"))) {
    return from;
  }
  int low = from;  // taken
  int high = from + 1;
  while (taken(numbered(stem, high, ".txt"))) {
    low = high;
    high = from + 2 * (high - from);
  }
  while (high - low > 1) {  // low is taken, high is free
    const int middle = low + (high - low) / 2;
    (taken(numbered(stem, middle, ".txt")) ? low : high) = middle;
  }
  return high;
}

// Gives the written temporary file at `temporary` the first free numbered name of `stem`,
// never replacing a file. Returns that name, or an empty string when it could not be given.
std::string publish(const std::string& temporary, const std::string& stem) {
  for (int n = 1;;) {
    n = freeNumber(stem, n);
    std::string path = numbered(stem, n, ".txt");
    // A hard link fails when the name is taken, even by another process since the test above,
    // where a rename would silently replace the file.
    std::error_code ec;
    fs::create_hard_link(temporary, path, ec);
    if (!ec) {
      return path;
    }
    if (ec != std::errc::file_exists) {
      return {};
    }
  }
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

// Adds to `batch` the text after the first full stop of every such line of the file at `path`.
void loadHistoryFile(const std::string& path, SortedBatch& batch, std::ostream& diagnostics) {
  std::ifstream file(path);
  if (!file) {
    diagnostics << "Unable to open file " << quoted(path) << ".txt" << std::flush;
    return;
  }
  std::string line;
  while (readTextLine(file, line)) {
    const std::size_t dot = line.find('.');
    if (dot != std::string::npos) {
      batch.add(line.substr(dot + 1));
    }
  }
}

}  // namespace

std::string getCurrntTimeString() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  if (local == nullptr) {
    throw std::runtime_error("the local time is not available");
  }
  std::ostringstream ss;
  ss << local->tm_year + 1900 << "-" << local->tm_mon + 1 << "-" << local->tm_mday << "-"
     << local->tm_hour << "-" << local->tm_min << "-" << local->tm_sec;
  return ss.str();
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
                           std::ostream& diagnostics)
    : username(name), currentGenerator(std::move(generator)), diagnostics(diagnostics) {}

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
  std::error_code ec;
  fs::create_directories(floderPath, ec);
  if (ec) {
    diagnostics << "Unable to create directory " << floderPath << std::endl;
    return -1;
  }
  // The directory and the time stamp: the paper path without its number and extension.
  const std::string stem = floderPath + getCurrntTimeString();
  const std::string filename = stem + ".txt";

  // The paper gets its name only once it is complete, so a reader never sees half of one, and
  // the temporary name does not end in ".txt", so a login never reads it as history.
  bool written = false;
  const std::string temporary = writeNewFile(stem, paperText(questions), written);
  if (temporary.empty()) {
    diagnostics << "Unable to open file " << filename << std::endl;
    return -1;
  }
  const bool published = written && !publish(temporary, stem).empty();
  fs::remove(temporary, ec);
  if (!published) {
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
  const bool present = fs::exists(folderPath.substr(0, folderPath.size() - 1), ec);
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
      loadHistoryFile(folderPath + name.string(), batch, diagnostics);
    }
  }
  batch.moveInto(historys);
  if (ec) {
    diagnostics << "Unable to read directory " << folderPath << std::endl;
  }
  return 0;
}

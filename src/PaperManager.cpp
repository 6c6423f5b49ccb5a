#include "PaperManager.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "platform/FolderName.h"
#include "platform/NewFile.h"
#include "platform/PaperLines.h"

namespace fs = std::filesystem;

namespace {

const char* const kPaperRoot = "../paper/";

const std::unordered_map<std::string, std::string> pinyinMap = {
    {"张", "zhang"}, {"三", "san"}, {"李", "li"}, {"四", "si"}, {"王", "wang"}, {"五", "wu"},
};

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

// The size of the arena's blocks: large enough that a history of a hundred thousand papers
// takes a few dozen allocations, small enough that a short history wastes little.
constexpr std::size_t kArenaBlock = std::size_t{1} << 20;

// The eight bytes at `bytes` as a big-endian number; written out, so that compilers make it one
// load and a byte swap.
std::uint64_t bigEndian(const unsigned char* bytes) {
  return std::uint64_t{bytes[0]} << 56 | std::uint64_t{bytes[1]} << 48 |
         std::uint64_t{bytes[2]} << 40 | std::uint64_t{bytes[3]} << 32 |
         std::uint64_t{bytes[4]} << 24 | std::uint64_t{bytes[5]} << 16 |
         std::uint64_t{bytes[6]} << 8 | std::uint64_t{bytes[7]};
}

// Calls `take` with the text after the first full stop of every line of `text` that has one.
template <typename Take>
void forEachQuestion(std::string_view text, const Take& take) {
  platform::PaperLines lines(text);
  std::string_view line;
  while (lines.next(line)) {
    const std::size_t dot = line.find('.');
    if (dot != std::string_view::npos) {
      take(line.substr(dot + 1));
    }
  }
}

// Calls `take` with the question of every line of the file at `path`, read whole into `bytes`.
// When it cannot be opened the diagnostic names it by the account directory path `folderPath`
// and its entry name. When the reading fails part-way, the lines read before the failure
// count; a line cut off by it is no line of the file.
template <typename Take>
void loadHistoryFile(platform::Env& env, const fs::path& path, const std::string& folderPath,
                     std::string& bytes, const Take& take, std::ostream& diagnostics) {
  bool opened = false;
  const platform::Status read = env.readFile(path, bytes, &opened);
  if (!opened) {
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
  const std::string floderPath = accountDirectory(username);
  const fs::path directory = directoryPath(floderPath);
  const platform::WriteResult made = platform::makeDirectories(env, directory);
  if (made.failed == platform::WriteStep::kMakeDirectory) {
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
  TextArena texts;
  std::string bytes;  // of one file at a time; its capacity serves the next
  const auto take = [&texts](std::string_view text) { texts.add(text); };
  fs::directory_iterator entry;
  if (!ec) {
    entry = fs::directory_iterator(folderPath, ec);
  }
  for (; !ec && entry != fs::directory_iterator(); entry.increment(ec)) {
    const fs::path name = entry->path().filename();
    // Only the exact extension counts: notes.TXT and a.txt.bak are no papers.
    if (name.extension().string() == ".txt") {
      loadHistoryFile(env, entry->path(), folderPath, bytes, take, diagnostics);
    }
  }
  historys.insertAll(std::move(texts));
  if (ec) {
    diagnostics << "Unable to read directory " << folderPath << std::endl;
  }
  return 0;
}

void PaperManager::TextArena::add(std::string_view text) {
  const std::size_t need = text.size() + 1;
  if (blocks.empty() || blocks.back().capacity() - blocks.back().size() < need) {
    blocks.emplace_back();
    blocks.back().reserve(std::max(kArenaBlock, need));
  }
  blocks.back().append(text).push_back('\n');
  ++count;
}

PaperManager::QuestionSet::Head PaperManager::QuestionSet::headOf(std::string_view text) {
  std::array<unsigned char, kHeadWords * 8> bytes{};
  std::memcpy(bytes.data(), text.data(), std::min(text.size(), bytes.size()));
  static_assert(kHeadWords == 3, "one number for each eight bytes");
  return {bigEndian(bytes.data()), bigEndian(bytes.data() + 8), bigEndian(bytes.data() + 16)};
}

std::string_view PaperManager::QuestionSet::textOf(const Entry& entry) {
  const char* end = entry.text;
  while (*end != '\n') {
    ++end;
  }
  return {entry.text, static_cast<std::size_t>(end - entry.text)};
}

// Plain byte order. The heads order two texts as their first bytes do, since a shorter
// text's zero padding never sorts it after a longer one that it begins; only equal heads leave
// it to the texts. Bytes compare as unsigned, in the heads as in std::string_view.
struct PaperManager::QuestionSet::Before {
  static int compare(const Head& a, const Head& b) {
    for (std::size_t word = 0; word < kHeadWords; ++word) {
      if (a[word] != b[word]) {
        return a[word] < b[word] ? -1 : 1;
      }
    }
    return 0;
  }
  bool operator()(const Entry& a, const Entry& b) const {
    const int heads = compare(a.head, b.head);
    return heads != 0 ? heads < 0 : textOf(a) < textOf(b);
  }
};

bool PaperManager::QuestionSet::contains(std::string_view text) const {
  return containsLoaded(text) || added.find(text) != added.end();
}

bool PaperManager::QuestionSet::containsLoaded(std::string_view text) const {
  const Head head = headOf(text);
  // The first entry not before `text`, then whether it is `text`.
  const auto found = std::partition_point(loaded.begin(), loaded.end(), [&](const Entry& entry) {
    const int heads = Before::compare(entry.head, head);
    return heads != 0 ? heads < 0 : textOf(entry) < text;
  });
  return found != loaded.end() && Before::compare(found->head, head) == 0 && textOf(*found) == text;
}

void PaperManager::QuestionSet::insert(const std::string& text) {
  if (!contains(text)) {
    added.insert(text);
  }
}

void PaperManager::QuestionSet::insertAll(TextArena arena) {
  // Sized once, because growing by doubling would hold the old and the new array at once.
  loaded.reserve(loaded.size() + arena.size());
  arena.forEach([this](std::string_view text) { loaded.push_back({headOf(text), text.data()}); });
  std::sort(loaded.begin(), loaded.end(), Before());
  const auto same = [](const Entry& a, const Entry& b) {
    return Before::compare(a.head, b.head) == 0 && textOf(a) == textOf(b);
  };
  loaded.erase(std::unique(loaded.begin(), loaded.end(), same), loaded.end());
  arenas.push_back(std::move(arena));
  // A text saved during the session that the files hold as well is kept once.
  for (auto text = added.begin(); text != added.end();) {
    text = containsLoaded(*text) ? added.erase(text) : std::next(text);
  }
}

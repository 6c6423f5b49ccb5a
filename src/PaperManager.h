#ifndef MATHPAPER_PAPERMANAGER_H_
#define MATHPAPER_PAPERMANAGER_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "QuestionGenerator.h"
#include "platform/Platform.h"

// The local time by `env`'s clock as year-month-day-hour-minute-second, each in plain decimal
// without leading zeros, as in 2025-9-28-13-17-27: the stem of the name of each paper file,
// which the manager makes through its own Env. Throws std::runtime_error when the clock cannot
// be read.
std::string getCurrntTimeString(platform::Env& env = platform::Env::real());

// The ASCII directory name of an account: the pinyin of the few Chinese characters it knows,
// "user" for any other non-ASCII character or stray byte. A byte from 0xE0 up always starts a
// group of three when two more bytes follow, so it swallows those two, ASCII or not; every
// other ASCII byte is kept unchanged.
std::string simpleChineseToPinyin(const std::string& username);

// The directory of the account `username`'s papers below ../paper/, ending in "/": the folder
// name of simpleChineseToPinyin, made one that the system can create. It cannot step out of
// ../paper/: the separators '/' and '\\', and the NUL byte at which the system would cut the
// path, become "user", and so do the names "." and "..".
std::string accountDirectory(const std::string& username);

// The text of a paper file holding `questions` in order: for each, its number from 1, ".",
// the question and "\n\n".
std::string paperText(const std::vector<std::string>& questions);

// Reads one line of text from `in` into `line`, without its line end; a carriage return right
// before the line feed belongs to the line end. False when no line could be read.
bool readTextLine(std::istream& in, std::string& line);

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
  // history. False, with the history unchanged, when there is no generator or the paper could
  // not be saved (the reason is on the diagnostics stream).
  bool generatePaper(int num);

  // Adds the questions of every ".txt" file of the account's directory to the history.
  // -1 when the account has no directory yet, else 0.
  int loadHistoryQuestions();

 private:
  // Question texts copied one after another into large blocks, each text followed by a line
  // feed (which no text holds), so that many short texts cost one allocation per block.
  class TextArena {
   public:
    // Copies `text`, which holds no line feed, into the arena.
    void add(std::string_view text);
    // The number of texts added.
    std::size_t size() const { return count; }
    // Calls `visit` with each text in the order they were added; in the arena, each text is
    // followed by a line feed. The texts stay where they are while the arena lives, moved or not.
    template <typename Visit>
    void forEach(const Visit& visit) const {
      for (const std::string& block : blocks) {
        const char* at = block.data();
        const char* const end = at + block.size();
        while (at != end) {
          const auto* feed = static_cast<const char*>(std::memchr(at, '\n', end - at));
          visit(std::string_view(at, static_cast<std::size_t>(feed - at)));
          at = feed + 1;
        }
      }
    }

   private:
    // Each block is reserved at its full size up front and never grows past it, so the texts
    // in it never move; only the bytes written ever become resident.
    std::vector<std::string> blocks;
    std::size_t count = 0;
  };

  // The ordered set of the history's question texts, in plain byte order. Those of a login's
  // load sit in one sorted array of entries pointing into the arenas the set owns; each entry
  // carries the text's first 24 bytes as three numbers, which tell nearly every two questions
  // apart without reaching their texts, so that sorting and searching stay within the array.
  // The few texts of papers saved during the session go into a small ordered set beside it.
  // Searched and inserted into only; everything is freed with the object in a few blocks, not
  // one node per text.
  class QuestionSet {
   public:
    // True when the set holds exactly the bytes of `text`.
    bool contains(std::string_view text) const;
    // Adds a copy of `text` unless the set holds it already.
    void insert(const std::string& text);
    // Takes over `arena` and adds every text in it; repeats are kept once.
    void insertAll(TextArena arena);

   private:
    // The first kHeadWords * 8 bytes of a text as big-endian numbers, padded with zero bytes.
    static constexpr std::size_t kHeadWords = 3;
    using Head = std::array<std::uint64_t, kHeadWords>;
    struct Entry {
      Head head;
      const char* text;  // in an arena, so it ends at a line feed
    };
    struct Before;
    bool containsLoaded(std::string_view text) const;
    static Head headOf(std::string_view text);
    static std::string_view textOf(const Entry& entry);

    std::vector<TextArena> arenas;
    std::vector<Entry> loaded;  // in the order of Before, no two equal
    std::set<std::string, std::less<>> added;
  };

  // True when `question` is in the history or already on the paper being assembled.
  bool isDulicate(const std::string& question) const;
  // A candidate for the next position: the first that is no repeat, or the 1000th regardless.
  std::string nextQuestion();
  // Writes `questions` as a new paper file without ever replacing one, and returns 0 once the
  // file and its name are synced to the device. -1 on any failure, which has then been
  // reported and left no partial or temporary file behind.
  int savePaperToFile();

  const std::string username;
  std::vector<std::string> questions;
  QuestionSet historys;
  std::unique_ptr<QuestionGenerator> currentGenerator;
  std::ostream& diagnostics;
  platform::Env& env;
};

#endif  // MATHPAPER_PAPERMANAGER_H_

#ifndef MATHPAPER_PAPERS_QUESTIONSET_H_
#define MATHPAPER_PAPERS_QUESTIONSET_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace papers {

// A set of question texts in plain byte order, as an account's history holds them: searched and
// inserted into only, and freed in a few blocks rather than one node per text. The texts of a
// login's load sit in one sorted array of entries pointing into the arenas the set owns; each
// entry carries the text's first 24 bytes as three numbers, which tell nearly every two
// questions apart without reaching their texts, so that sorting and searching stay within the
// array. The few texts inserted one at a time (the papers saved during a session) go into a
// small sorted array beside it.
class QuestionSet {
 public:
  // Question texts copied one after another into large blocks, each text followed by a line
  // feed (which no question holds), so that many short texts cost one allocation per block. The
  // texts stay where they are while the arena lives, moved or not.
  class TextArena {
   public:
    // Copies `text`, which holds no line feed, into the arena. Inline: a login adds every text
    // of every paper one at a time.
    void add(std::string_view text) {
      const std::size_t need = text.size() + 1;
      if (blocks.empty() || blocks.back().capacity() - blocks.back().size() < need) {
        addBlock(need);
      }
      blocks.back().append(text).push_back('\n');
      ++count;
    }
    // The number of texts added.
    std::size_t size() const { return count; }

   private:
    friend class QuestionSet;
    // Starts a new block with room for at least `need` bytes.
    void addBlock(std::size_t need);
    // Calls `visit` with each text in the order they were added.
    template <typename Visit>
    void forEach(const Visit& visit) const;

    // Each block is reserved at its full size up front and never grows past it, so the texts
    // in it never move; only the bytes written ever become resident.
    std::vector<std::string> blocks;
    std::size_t count = 0;
  };

  // True when the set holds exactly the bytes of `text`.
  bool contains(std::string_view text) const;
  // Adds a copy of `text` unless the set holds it already.
  void insert(std::string_view text);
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
  bool containsAdded(std::string_view text) const;
  static Head headOf(std::string_view text);
  static std::string_view textOf(const Entry& entry);

  std::vector<TextArena> arenas;
  std::vector<Entry> loaded;       // in the order of Before, no two equal
  std::vector<std::string> added;  // in byte order, no two equal, none in `loaded`
};

}  // namespace papers

#endif  // MATHPAPER_PAPERS_QUESTIONSET_H_

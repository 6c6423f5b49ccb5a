#include "papers/QuestionSet.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace papers {
namespace {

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

}  // namespace

void QuestionSet::TextArena::addBlock(std::size_t need) {
  blocks.emplace_back();
  blocks.back().reserve(std::max(kArenaBlock, need));
}

template <typename Visit>
void QuestionSet::TextArena::forEach(const Visit& visit) const {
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

QuestionSet::Head QuestionSet::headOf(std::string_view text) {
  std::array<unsigned char, kHeadWords * 8> bytes{};
  std::memcpy(bytes.data(), text.data(), std::min(text.size(), bytes.size()));
  static_assert(kHeadWords == 3, "one number for each eight bytes");
  return {bigEndian(bytes.data()), bigEndian(bytes.data() + 8), bigEndian(bytes.data() + 16)};
}

std::string_view QuestionSet::textOf(const Entry& entry) {
  const char* end = entry.text;
  while (*end != '\n') {
    ++end;
  }
  return {entry.text, static_cast<std::size_t>(end - entry.text)};
}

// Plain byte order. The heads order two texts as their first bytes do, since a shorter
// text's zero padding never sorts it after a longer one that it begins; only equal heads leave
// it to the texts. Bytes compare as unsigned, in the heads as in std::string_view.
struct QuestionSet::Before {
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

bool QuestionSet::contains(std::string_view text) const {
  return containsLoaded(text) || containsAdded(text);
}

bool QuestionSet::containsLoaded(std::string_view text) const {
  const Head head = headOf(text);
  // The first entry not before `text`, then whether it is `text`.
  const auto found = std::partition_point(loaded.begin(), loaded.end(), [&](const Entry& entry) {
    const int heads = Before::compare(entry.head, head);
    return heads != 0 ? heads < 0 : textOf(entry) < text;
  });
  return found != loaded.end() && Before::compare(found->head, head) == 0 && textOf(*found) == text;
}

bool QuestionSet::containsAdded(std::string_view text) const {
  const auto found = std::lower_bound(added.begin(), added.end(), text);
  return found != added.end() && *found == text;
}

void QuestionSet::insert(std::string_view text) {
  if (containsLoaded(text)) {
    return;
  }
  const auto at = std::lower_bound(added.begin(), added.end(), text);
  if (at == added.end() || *at != text) {
    added.emplace(at, text);
  }
}

void QuestionSet::insertAll(TextArena arena) {
  // Sized once, because growing by doubling would hold the old and the new array at once.
  loaded.reserve(loaded.size() + arena.size());
  arena.forEach([this](std::string_view text) { loaded.push_back({headOf(text), text.data()}); });
  std::sort(loaded.begin(), loaded.end(), Before());
  const auto same = [](const Entry& a, const Entry& b) {
    return Before::compare(a.head, b.head) == 0 && textOf(a) == textOf(b);
  };
  loaded.erase(std::unique(loaded.begin(), loaded.end(), same), loaded.end());
  arenas.push_back(std::move(arena));
  // A text inserted alone that the arena holds as well is kept once.
  added.erase(std::remove_if(added.begin(), added.end(),
                             [this](const std::string& text) { return containsLoaded(text); }),
              added.end());
}

}  // namespace papers

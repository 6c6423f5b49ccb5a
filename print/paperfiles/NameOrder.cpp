#include "paperfiles/NameOrder.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace print::paperfiles {

namespace {

using Name = std::filesystem::path::string_type;
using Unit = Name::value_type;

// Where a code unit stands in code point order. UTF-8's bytes are in that order already, and
// none is a surrogate; in UTF-16 the surrogates, which stand for the code points from U+10000
// on, go after every other unit.
std::uint32_t rank(Unit unit) {
  const auto value = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Unit>>(unit));
  return value >= 0xD800 && value <= 0xDFFF ? value + 0x10000 : value;
}

bool isDigit(Unit unit) {
  return unit >= '0' && unit <= '9';
}

// The end of the run of digits that starts at `at`.
std::size_t digitsEnd(const Name& name, std::size_t at) {
  while (at < name.size() && isDigit(name[at])) {
    ++at;
  }
  return at;
}

// The first of the digits from `at` to `end` that is not a leading zero; the last digit when all
// are zeros.
std::size_t significant(const Name& name, std::size_t at, std::size_t end) {
  while (at + 1 < end && name[at] == '0') {
    ++at;
  }
  return at;
}

// -1, 0 or 1 as the numbers written at a[aFrom, aEnd) and b[bFrom, bEnd), without leading
// zeros, compare.
int compareNumbers(const Name& a, std::size_t aFrom, std::size_t aEnd, const Name& b,
                   std::size_t bFrom, std::size_t bEnd) {
  if (aEnd - aFrom != bEnd - bFrom) {
    return aEnd - aFrom < bEnd - bFrom ? -1 : 1;
  }
  for (; aFrom < aEnd; ++aFrom, ++bFrom) {
    if (a[aFrom] != b[bFrom]) {
      return a[aFrom] < b[bFrom] ? -1 : 1;
    }
  }
  return 0;
}

// -1, 0 or 1 as `a` and `b` compare with their runs of digits read as numbers.
int compareAsRead(const Name& a, const Name& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      const std::size_t aEnd = digitsEnd(a, i);
      const std::size_t bEnd = digitsEnd(b, j);
      const int numbers =
          compareNumbers(a, significant(a, i, aEnd), aEnd, b, significant(b, j, bEnd), bEnd);
      if (numbers != 0) {
        return numbers;
      }
      i = aEnd;
      j = bEnd;
      continue;
    }
    if (rank(a[i]) != rank(b[j])) {
      return rank(a[i]) < rank(b[j]) ? -1 : 1;
    }
    ++i;
    ++j;
  }
  if (i == a.size() && j == b.size()) {
    return 0;
  }
  return i == a.size() ? -1 : 1;
}

// Plain code point order.
bool codePointsBefore(const Name& a, const Name& b) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    if (rank(a[i]) != rank(b[i])) {
      return rank(a[i]) < rank(b[i]);
    }
  }
  return a.size() < b.size();
}

}  // namespace

bool readsBefore(const Name& a, const Name& b) {
  const int asRead = compareAsRead(a, b);
  return asRead != 0 ? asRead < 0 : codePointsBefore(a, b);
}

}  // namespace print::paperfiles

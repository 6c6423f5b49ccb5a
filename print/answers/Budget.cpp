#include "answers/Budget.h"

#include <map>

#include "answers/Ball.h"

namespace print::answers {

namespace {

// The budget of one question: about 50 ms on the build machine, so that 30 questions that each
// spend all of it print within two seconds on one core.
constexpr std::uint64_t kBudget = 50'000'000;

// The costs, in nanoseconds of one core of the build machine (AMD EPYC, Boost 1.74's cpp_int,
// release build), rounded up from what bench/KeyBench.cpp's BM_Charge benchmarks measure for
// numbers of 1 to 2,048 words: a product of n by m words about n·m/2 ns from 16 words on and up
// to 12 ns for one word; a division 2.5 ns per word of the divisor and of the quotient and
// 1.2 ns per word of the dividend and of the quotient, which is most of it for a short divisor
// (a whole number of one word excepted, which is divided word by word); a gcd,
// done bit by bit, 30 ns per word squared for long numbers, up to 120 for short ones, after a
// division of the larger number by the smaller; a square root about as much
// as a division of its radicand by the root; an addition, shift or copy 3 ns a word and 20 ns
// for one.
constexpr std::uint64_t kCall = 20;

std::uint64_t atLeastOne(std::size_t words) {
  return words == 0 ? 1 : static_cast<std::uint64_t>(words);
}

}  // namespace

struct Budget::Tables {
  std::unique_ptr<CosineTable> cosines;
  int rootsPrecision = -1;
  std::map<boost::multiprecision::cpp_int, Ball> roots;
};

Budget::Budget() : tables_(std::make_unique<Tables>()) {}

Budget::~Budget() = default;

void Budget::spend(std::uint64_t units) {
  spent_ += units;
  if (spent_ > kBudget) {
    throw Exhausted();
  }
}

bool Budget::affords(std::uint64_t units) const {
  return spent_ + units <= kBudget / 2;
}

std::uint64_t Budget::productCost(std::size_t a, std::size_t b) {
  const std::uint64_t n = atLeastOne(a);
  const std::uint64_t m = atLeastOne(b);
  return n * m + 2 * (n + m) + kCall;
}

std::uint64_t Budget::quotientCost(std::size_t top, std::size_t bottom) {
  const std::uint64_t n = atLeastOne(top);
  const std::uint64_t m = atLeastOne(bottom);
  // A divisor of one word is divided by word by word (see answers::quotient in Ball.h).
  if (m == 1) {
    return 3 * n + 4 * kCall;
  }
  const std::uint64_t digits = n > m ? n - m + 1 : 1;
  // Boost's division also goes over the whole remainder for each word of the quotient.
  return 3 * m * digits + 2 * n * digits + 3 * n + 4 * kCall;
}

// A division of the larger by the smaller first, then the gcd of numbers of the smaller size.
std::uint64_t Budget::gcdCost(std::size_t a, std::size_t b) {
  const std::uint64_t n = atLeastOne(a > b ? a : b);
  const std::uint64_t m = atLeastOne(a > b ? b : a);
  return quotientCost(n, m) + 80 * m * m + 50 * kCall;
}

std::uint64_t Budget::squareRootCost(std::size_t words) {
  const std::uint64_t n = atLeastOne(words);
  return 4 * n * n + 40 * n + 75 * kCall;
}

std::uint64_t Budget::linearCost(std::size_t words) {
  return 3 * atLeastOne(words) + kCall;
}

void Budget::product(std::size_t a, std::size_t b) {
  spend(productCost(a, b));
}

void Budget::quotient(std::size_t top, std::size_t bottom) {
  spend(quotientCost(top, bottom));
}

void Budget::gcd(std::size_t a, std::size_t b) {
  spend(gcdCost(a, b));
}

void Budget::squareRoot(std::size_t words) {
  spend(squareRootCost(words));
}

void Budget::linear(std::size_t words) {
  spend(linearCost(words));
}

std::size_t Budget::wordsOf(const boost::multiprecision::cpp_int& n) {
  return n == 0 ? 1 : static_cast<std::size_t>(msb(abs(n))) / 64 + 1;
}

// About 75 ns per word of its precision squared from 4,096 bits on, more below, where the fixed
// part of its 300 operations weighs.
std::uint64_t Budget::cosineTableCost(int precision) {
  const std::uint64_t words = static_cast<std::uint64_t>(precision) / 64 + 1;
  return 250 * words * words + 3000 * kCall;
}

Ball Budget::cosine(int degrees, int precision) {
  if (!tables_->cosines || tables_->cosines->precision() != precision) {
    spend(cosineTableCost(precision));
    tables_->cosines = std::make_unique<CosineTable>(precision);
  }
  return tables_->cosines->cosine(degrees);
}

Ball Budget::rootOf(const boost::multiprecision::cpp_int& m, int precision) {
  if (tables_->rootsPrecision != precision) {
    tables_->roots.clear();
    tables_->rootsPrecision = precision;
  }
  const auto found = tables_->roots.find(m);
  if (found != tables_->roots.end()) {
    return found->second;
  }
  // √(m·2^2p) from a radicand of the words of m and twice those of the precision.
  squareRoot(wordsOf(m) + 2 * (static_cast<std::size_t>(precision) / 64 + 1));
  return tables_->roots.emplace(m, Ball::rootOf(m, precision)).first->second;
}

}  // namespace print::answers

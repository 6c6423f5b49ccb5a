#include "answers/Algebraic.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <set>
#include <stdexcept>
#include <vector>

#include "answers/Ball.h"

namespace print::answers {

namespace {

constexpr int kTurn = 360;
// The degree of ζ over the rationals: φ(360).
constexpr int kDegree = 96;
// ζ^96 = -ζ^84 + ζ^60 + ζ^48 + ζ^36 - ζ^12 - 1: the 360th cyclotomic polynomial
// x^96 + x^84 - x^60 - x^48 - x^36 + x^12 + 1 (the 30th, x^8 + x^7 - x^5 - x^4 - x^3 + x + 1,
// taken at x^12) set to zero. Pairs of (power, coefficient).
constexpr std::array<std::pair<int, int>, 6> kHighestPower = {
    {{84, -1}, {60, 1}, {48, 1}, {36, 1}, {12, -1}, {0, -1}}};
// Trial division by the primes below this finds the square-free part of every whole number a
// question can hold (up to nine digits); what it leaves of a larger one is its rough part.
constexpr unsigned kTrialLimit = 31623;
// What one term of a product costs besides the arithmetic of its numbers: finding and placing
// it among the others.
constexpr std::uint64_t kTermCost = 150;

int wrapTurn(long long j) {
  return static_cast<int>(((j % kTurn) + kTurn) % kTurn);
}

std::size_t wordsOf(const Integer& n) {
  return Budget::wordsOf(n);
}

// The primes below kTrialLimit, found once.
const std::vector<unsigned>& smallPrimes() {
  static const std::vector<unsigned> primes = [] {
    std::vector<bool> composite(kTrialLimit, false);
    std::vector<unsigned> found;
    for (unsigned p = 2; p < kTrialLimit; ++p) {
      if (composite[p]) {
        continue;
      }
      found.push_back(p);
      for (unsigned multiple = p * p; multiple < kTrialLimit; multiple += p) {
        composite[multiple] = true;
      }
    }
    return found;
  }();
  return primes;
}

// n = outside² · free, free a square-free product of small primes times the rough part of n,
// which has no prime factor below the limit and is no square; `generators` are those primes
// and that part, in increasing order.
struct SquareFree {
  Integer outside = 1;
  Integer free = 1;
  std::vector<Integer> generators;
};

SquareFree squareFreeOf(Integer n, Budget& budget) {
  SquareFree result;
  for (const unsigned p : smallPrimes()) {
    budget.linear(wordsOf(n));
    if (Integer(p) * p > n) {
      break;
    }
    if (n % p != 0) {
      continue;
    }
    int exponent = 0;
    while (n % p == 0) {
      budget.linear(wordsOf(n));
      n /= p;
      ++exponent;
    }
    budget.product(wordsOf(result.outside), 1);
    result.outside *= boost::multiprecision::pow(Integer(p), static_cast<unsigned>(exponent / 2));
    if (exponent % 2 == 1) {
      result.free *= p;
      result.generators.emplace_back(p);
    }
  }
  // What is left is 1, a prime, or a number without a prime factor below the limit, which may
  // hide the square of a large prime but is kept whole: the refinement of rough parts finds any
  // factor it shares with another radicand.
  budget.squareRoot(wordsOf(n));
  const Integer root = integerSquareRoot(n);
  if (root * root == n) {
    result.outside *= root;
    return result;
  }
  budget.product(wordsOf(result.free), wordsOf(n));
  result.free *= n;
  result.generators.push_back(n);
  return result;
}

bool isRough(const Integer& g) {
  return g >= kTrialLimit;
}

std::vector<Integer> roughsOf(const std::vector<Integer>& generators) {
  std::vector<Integer> roughs;
  std::copy_if(generators.begin(), generators.end(), std::back_inserter(roughs), isRough);
  return roughs;
}

std::vector<Integer> unionOf(const std::vector<Integer>& a, const std::vector<Integer>& b) {
  std::vector<Integer> both;
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
  return both;
}

// Whether two rough parts share a factor without being equal, so that radicands over them
// could be of one square class without being equal.
bool conflicting(const std::vector<Integer>& a, const std::vector<Integer>& b, Budget& budget) {
  for (const Integer& x : a) {
    if (!isRough(x)) {
      continue;
    }
    for (const Integer& y : b) {
      if (!isRough(y) || x == y) {
        continue;
      }
      budget.gcd(wordsOf(x), wordsOf(y));
      if (greatestCommonDivisor(x, y) != 1) {
        return true;
      }
    }
  }
  return false;
}

// Pairwise coprime numbers into which every one of `numbers` factors (factor refinement: a pair
// with a common factor g gives way to a/g, b/g and g, until no pair has one).
std::vector<Integer> coprimeBase(std::vector<Integer> numbers, Budget& budget) {
  for (bool changed = true; changed;) {
    changed = false;
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    numbers.erase(std::remove(numbers.begin(), numbers.end(), Integer(1)), numbers.end());
    for (std::size_t i = 0; i < numbers.size() && !changed; ++i) {
      for (std::size_t k = i + 1; k < numbers.size() && !changed; ++k) {
        budget.gcd(wordsOf(numbers[i]), wordsOf(numbers[k]));
        const Integer g = greatestCommonDivisor(numbers[i], numbers[k]);
        if (g != 1) {
          budget.quotient(wordsOf(numbers[i]), wordsOf(g));
          budget.quotient(wordsOf(numbers[k]), wordsOf(g));
          numbers[i] = quotient(numbers[i], g);
          numbers[k] = quotient(numbers[k], g);
          numbers.push_back(g);
          changed = true;
        }
      }
    }
  }
  return numbers;
}

int gcdOfInts(int a, int b) {
  while (b != 0) {
    a %= b;
    std::swap(a, b);
  }
  return a;
}

// √p for p = 2, 3, 5 as a sum of powers of ζ: 2·cos 45°, 2·cos 30°, 4·cos 36° - 1.
std::vector<std::pair<int, int>> rootAsPowers(unsigned p) {
  if (p == 2) {
    return {{45, 1}, {315, 1}};
  }
  if (p == 3) {
    return {{30, 1}, {330, 1}};
  }
  return {{36, 2}, {324, 2}, {0, -1}};
}

}  // namespace

Algebraic Algebraic::rational(const Rational& q) {
  Algebraic a;
  a.add({1, 0}, boost::multiprecision::numerator(q));
  a.denominator_ = boost::multiprecision::denominator(q);
  return a;
}

Algebraic Algebraic::squareRoot(const Integer& n, Budget& budget) {
  if (n < 0) {
    throw std::logic_error("square root of a negative number");
  }
  SquareFree parts = squareFreeOf(n, budget);
  Algebraic a;
  a.add({parts.free, 0}, parts.outside);
  if (parts.free != 1) {
    a.generators_ = std::move(parts.generators);
  }
  return a;
}

// sin x = (ζ^x - ζ^-x) / 2i, and 1/i = ζ^270.
Algebraic Algebraic::sine(long long degrees) {
  Algebraic a;
  a.angles_ = true;
  a.denominator_ = 2;
  a.add({1, wrapTurn(degrees % kTurn + 270)}, 1);
  a.add({1, wrapTurn(270 - degrees % kTurn)}, -1);
  Budget small;
  a.reduce(small);
  return a;
}

// cos x = (ζ^x + ζ^-x) / 2.
Algebraic Algebraic::cosine(long long degrees) {
  Algebraic a;
  a.angles_ = true;
  a.denominator_ = 2;
  a.add({1, wrapTurn(degrees)}, 1);
  a.add({1, wrapTurn(-(degrees % kTurn))}, 1);
  Budget small;
  a.reduce(small);
  return a;
}

int Algebraic::conductor() const {
  int n = 1;
  for (const auto& term : terms_) {
    const int order = kTurn / gcdOfInts(term.first.second, kTurn);
    n = n / gcdOfInts(n, order) * order;
  }
  return n;
}

void Algebraic::add(const Key& key, const Integer& c) {
  if (c == 0) {
    return;
  }
  auto [it, inserted] = terms_.try_emplace(key, c);
  if (inserted) {
    return;
  }
  it->second += c;
  if (it->second == 0) {
    terms_.erase(it);
  }
}

void Algebraic::reduce(Budget& budget, bool coprime) {
  if (angles_) {
    reducePowers(budget);
    angles_ = std::any_of(terms_.begin(), terms_.end(),
                          [](const auto& term) { return term.first.second != 0; });
  }
  if (!coprime || terms_.empty()) {
    reduceDenominator(budget);
  }
  if (terms_.empty()) {
    generators_.clear();
  }
}

// The powers of ζ from 96 on of each radicand, the highest first, each replaced by the lower
// ones it equals, until none is left.
void Algebraic::reducePowers(Budget& budget) {
  const bool reduced = std::all_of(terms_.begin(), terms_.end(),
                                   [](const auto& term) { return term.first.second < kDegree; });
  if (reduced) {
    return;
  }
  Terms result;
  std::map<Integer, std::vector<Integer>> byRoot;
  for (auto& [key, c] : terms_) {
    auto& powers = byRoot[key.first];
    powers.resize(kTurn);
    powers[static_cast<std::size_t>(key.second)] += c;
  }
  for (auto& [root, powers] : byRoot) {
    for (int e = kTurn - 1; e >= kDegree; --e) {
      Integer& top = powers[static_cast<std::size_t>(e)];
      if (top == 0) {
        continue;
      }
      budget.spend(kHighestPower.size() * Budget::linearCost(wordsOf(top) + 1));
      const Integer c = top;
      top = 0;
      for (const auto& [power, sign] : kHighestPower) {
        const int index = e - kDegree + power;
        Integer& lower = powers[static_cast<std::size_t>(index)];
        lower += sign > 0 ? c : Integer(-c);
      }
    }
    for (int e = 0; e < kDegree; ++e) {
      if (powers[static_cast<std::size_t>(e)] != 0) {
        result.emplace(Key{root, e}, std::move(powers[static_cast<std::size_t>(e)]));
      }
    }
  }
  terms_ = std::move(result);
}

// The factor common to the denominator and every coefficient: its power of two from their
// lowest set bits, which costs no gcd, then the gcd of the odd part of the denominator with the
// coefficients one by one until it is 1, which it almost always is at once (the denominators of
// sines and cosines are powers of two).
void Algebraic::reduceDenominator(Budget& budget) {
  if (terms_.empty()) {
    denominator_ = 1;
    return;
  }
  const auto lowestBit = [](const Integer& n) { return static_cast<unsigned>(lsb(abs(n))); };
  unsigned twos = lowestBit(denominator_);
  for (const auto& term : terms_) {
    budget.linear(wordsOf(term.second));
    twos = std::min(twos, lowestBit(term.second));
  }
  Integer common = denominator_ >> lowestBit(denominator_);
  for (const auto& term : terms_) {
    if (common == 1) {
      break;
    }
    budget.gcd(wordsOf(common), wordsOf(term.second));
    common = greatestCommonDivisor(common, term.second);
  }
  if (twos == 0 && common == 1) {
    return;
  }
  for (auto& term : terms_) {
    budget.quotient(wordsOf(term.second), wordsOf(common));
    term.second >>= twos;
    term.second = quotient(term.second, common);
  }
  budget.quotient(wordsOf(denominator_), wordsOf(common));
  denominator_ >>= twos;
  denominator_ = quotient(denominator_, common);
}

std::pair<Algebraic, Algebraic> Algebraic::aligned(const Algebraic& a, const Algebraic& b,
                                                   Budget& budget) {
  if (a.angles_ != b.angles_) {
    return a.angles_ ? aligned(a, b.withAngles(budget), budget)
                     : aligned(a.withAngles(budget), b, budget);
  }
  if (!conflicting(a.generators_, b.generators_, budget)) {
    return {a, b};
  }
  const std::vector<Integer> base =
      coprimeBase(unionOf(roughsOf(a.generators_), roughsOf(b.generators_)), budget);
  return {a.over(base, budget), b.over(base, budget)};
}

// √(b^e) is b^(e/2)·√b, or r^e for b = r².
Algebraic Algebraic::over(const std::vector<Integer>& base, Budget& budget) const {
  Algebraic result;
  result.angles_ = angles_;
  result.denominator_ = denominator_;
  std::vector<Integer> used;
  std::copy_if(generators_.begin(), generators_.end(), std::back_inserter(used),
               [](const Integer& g) { return !isRough(g); });
  for (const auto& [key, c] : terms_) {
    Integer rest = key.first;
    Integer radicand = 1;
    Integer outside = 1;
    for (const Integer& b : base) {
      unsigned exponent = 0;
      for (;;) {
        budget.quotient(wordsOf(rest), wordsOf(b));
        if (remainder(rest, b) != 0) {
          break;
        }
        rest = quotient(rest, b);
        ++exponent;
      }
      if (exponent == 0) {
        continue;
      }
      budget.squareRoot(wordsOf(b));
      const Integer root = integerSquareRoot(b);
      budget.product(wordsOf(outside) + exponent * wordsOf(b), wordsOf(b));
      if (root * root == b) {
        outside *= boost::multiprecision::pow(root, exponent);
        continue;
      }
      outside *= boost::multiprecision::pow(b, exponent / 2);
      if (exponent % 2 == 1) {
        radicand *= b;
        used.push_back(b);
      }
    }
    budget.product(wordsOf(c), wordsOf(outside));
    result.add({radicand * rest, key.second}, c * outside);
  }
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  result.generators_ = std::move(used);
  result.reduce(budget);
  return result;
}

Algebraic Algebraic::withAngles(Budget& budget) const {
  Algebraic result;
  result.angles_ = true;
  result.denominator_ = denominator_;
  for (const auto& [key, c] : terms_) {
    Integer rest = key.first;
    // The factors 2, 3 and 5 of the radicand become powers of ζ.
    std::map<int, Integer> powers{{key.second, c}};
    for (const unsigned p : {2U, 3U, 5U}) {
      budget.linear(wordsOf(rest));
      if (rest % p != 0) {
        continue;
      }
      rest /= p;
      std::map<int, Integer> turned;
      for (const auto& [power, coefficient] : powers) {
        for (const auto& [extra, factor] : rootAsPowers(p)) {
          budget.linear(wordsOf(coefficient) + 1);
          turned[wrapTurn(power + extra)] += coefficient * factor;
        }
      }
      powers = std::move(turned);
    }
    for (const auto& [power, coefficient] : powers) {
      result.add({rest, power}, coefficient);
    }
  }
  std::copy_if(generators_.begin(), generators_.end(), std::back_inserter(result.generators_),
               [](const Integer& g) { return g != 2 && g != 3 && g != 5; });
  result.reducePowers(budget);
  return result;
}

// a/d + b/e = (a·(e/g) + b·(d/g)) / (d/g·e), g = gcd(d, e).
Algebraic Algebraic::plus(const Algebraic& other, Budget& budget) const {
  const auto [a, b] = aligned(*this, other, budget);
  Algebraic sum;
  sum.angles_ = a.angles_;
  sum.generators_ = unionOf(a.generators_, b.generators_);
  if (a.denominator_ == b.denominator_) {
    sum.terms_ = a.terms_;
    sum.denominator_ = a.denominator_;
    for (const auto& [key, c] : b.terms_) {
      budget.spend(Budget::linearCost(wordsOf(c) + 1) + kTermCost);
      sum.add(key, c);
    }
  } else {
    const bool whole = a.denominator_ == 1 || b.denominator_ == 1;
    if (!whole) {
      budget.gcd(wordsOf(a.denominator_), wordsOf(b.denominator_));
    }
    const Integer g =
        whole ? Integer(1) : Integer(greatestCommonDivisor(a.denominator_, b.denominator_));
    const Integer toA = quotient(b.denominator_, g);
    const Integer toB = quotient(a.denominator_, g);
    for (const auto& [key, c] : a.terms_) {
      budget.spend(Budget::productCost(wordsOf(c), wordsOf(toA)) + kTermCost);
      sum.add(key, c * toA);
    }
    for (const auto& [key, c] : b.terms_) {
      budget.spend(Budget::productCost(wordsOf(c), wordsOf(toB)) + kTermCost);
      sum.add(key, c * toB);
    }
    budget.product(wordsOf(toB), wordsOf(b.denominator_));
    sum.denominator_ = toB * b.denominator_;
    // A prime of one denominator only divides none of the other's multiplied coefficients and
    // not all of its own, which are in lowest terms: with coprime denominators the sum is too.
    if (g == 1) {
      sum.reduce(budget, true);
      return sum;
    }
  }
  sum.reduce(budget);
  return sum;
}

Algebraic Algebraic::minus(const Algebraic& other, Budget& budget) const {
  return plus(other.scaled(Rational(-1), budget), budget);
}

bool Algebraic::provenSquareFree(const Integer& radicand) {
  static const Integer kMost = Integer(kTrialLimit) * kTrialLimit * kTrialLimit;
  return radicand < kMost;
}

std::uint64_t Algebraic::productCost(const Algebraic& a, const Algebraic& b) {
  // Only two radicands other than 1 take a gcd and the products around it.
  std::size_t radicandWords = 0;
  std::array<std::uint64_t, 2> withRoots = {0, 0};
  for (std::size_t i = 0; i < 2; ++i) {
    for (const auto& term : (i == 0 ? a : b).terms_) {
      if (term.first.first != 1) {
        radicandWords = std::max(radicandWords, wordsOf(term.first.first));
        ++withRoots.at(i);
      }
    }
  }
  const std::size_t wa = a.words();
  const std::size_t wb = b.words();
  const std::uint64_t perTerm =
      Budget::productCost(wa, wb) + Budget::linearCost(wa + wb) + kTermCost;
  const std::uint64_t perRoots = Budget::gcdCost(radicandWords, radicandWords) +
                                 3 * Budget::productCost(radicandWords, radicandWords);
  // The powers of ζ above 95 that the products reach are brought down six terms at a time.
  const std::uint64_t powers = (a.angles_ || b.angles_ ? kDegree * kHighestPower.size() : 0) *
                               Budget::linearCost(wa + wb + 1);
  // And a gcd that brings it to lowest terms, where a denominator has an odd factor (see
  // reduceDenominator), but for the square of a rational.
  const auto odd = [](const Integer& d) { return (d >> static_cast<unsigned>(lsb(d))) != 1; };
  const bool gcd = !(&a == &b && a.isRational()) && (odd(a.denominator_) || odd(b.denominator_));
  return static_cast<std::uint64_t>(a.size()) * b.size() * perTerm +
         withRoots[0] * withRoots[1] * perRoots + powers +
         Budget::productCost(wordsOf(a.denominator_), wordsOf(b.denominator_)) +
         (gcd ? Budget::gcdCost(wa + wb, wa + wb) : 0);
}

std::size_t Algebraic::productTerms(const Algebraic& a, const Algebraic& b) {
  const auto radicands = [](const Algebraic& x) {
    std::set<Integer> found;
    for (const auto& term : x.terms_) {
      found.insert(term.first.first);
    }
    return found.size();
  };
  const std::size_t pairs = a.size() * b.size();
  const std::size_t basis = radicands(a) * radicands(b) * (a.angles_ || b.angles_ ? kDegree : 1);
  return std::min(pairs, basis);
}

Algebraic Algebraic::times(const Algebraic& other, Budget& budget) const {
  budget.spend(productCost(*this, other));
  const auto [a, b] = aligned(*this, other, budget);
  Algebraic product;
  product.angles_ = a.angles_;
  product.generators_ = unionOf(a.generators_, b.generators_);
  product.denominator_ = a.denominator_ * b.denominator_;
  for (const auto& [left, p] : a.terms_) {
    for (const auto& [right, q] : b.terms_) {
      if (left.first == 1 || right.first == 1) {
        product.add({left.first * right.first, wrapTurn(left.second + right.second)}, p * q);
        continue;
      }
      // √a·√b = g·√(a/g · b/g) with g = gcd(a, b), square-free again.
      const Integer g = greatestCommonDivisor(left.first, right.first);
      const Key key{quotient(left.first, g) * quotient(right.first, g),
                    wrapTurn(left.second + right.second)};
      product.add(key, p * q * g);
    }
  }
  // The square of a rational in lowest terms is in lowest terms.
  if (this == &other && isRational()) {
    return product;
  }
  product.reduce(budget);
  return product;
}

Algebraic Algebraic::scaled(const Integer& top, const Integer& bottom, Budget& budget) const {
  Algebraic result;
  if (top == 0) {
    return result;
  }
  const int sign = bottom.sign();
  result.angles_ = angles_;
  result.generators_ = generators_;
  for (const auto& [key, c] : terms_) {
    budget.spend(Budget::productCost(wordsOf(c), wordsOf(top)) + kTermCost);
    result.add(key, c * top * sign);
  }
  budget.product(wordsOf(denominator_), wordsOf(bottom));
  result.denominator_ = denominator_ * bottom * sign;
  result.reduce(budget);
  return result;
}

Algebraic Algebraic::scaled(const Rational& factor, Budget& budget) const {
  Algebraic result;
  if (factor == 0) {
    return result;
  }
  const Integer& top = boost::multiprecision::numerator(factor);
  result.angles_ = angles_;
  result.generators_ = generators_;
  for (const auto& [key, c] : terms_) {
    budget.spend(Budget::productCost(wordsOf(c), wordsOf(top)) + kTermCost);
    result.add(key, c * top);
  }
  budget.product(wordsOf(denominator_), wordsOf(boost::multiprecision::denominator(factor)));
  result.denominator_ = denominator_ * boost::multiprecision::denominator(factor);
  result.reduce(budget);
  return result;
}

// In the form with angles, where √2, √3 and √5 are powers of ζ.
Algebraic Algebraic::conjugate(int k, Budget& budget) const {
  const Algebraic a = angles_ ? *this : withAngles(budget);
  Algebraic image;
  image.angles_ = true;
  image.denominator_ = a.denominator_;
  image.generators_ = a.generators_;
  for (const auto& [key, c] : a.terms_) {
    budget.spend(Budget::linearCost(wordsOf(c)) + kTermCost);
    image.add({key.first, wrapTurn(static_cast<long long>(key.second) * k)}, c);
  }
  // An automorphism keeps the whole numbers of the field and their multiples by a prime, so
  // the image is in lowest terms as the number is.
  image.reduce(budget, true);
  return image;
}

Algebraic Algebraic::flipped(const Integer& generator, Budget& budget) const {
  Algebraic image = *this;
  for (auto& [key, c] : image.terms_) {
    budget.quotient(wordsOf(key.first), wordsOf(generator));
    if (remainder(key.first, generator) == 0) {
      c = -c;
    }
  }
  return image;
}

bool Algebraic::isOne() const {
  return denominator_ == 1 && terms_.size() == 1 && terms_.begin()->first == Key{1, 0} &&
         terms_.begin()->second == 1;
}

bool Algebraic::isRational() const {
  return terms_.empty() || (terms_.size() == 1 && terms_.begin()->first == Key{1, 0});
}

std::optional<Rational> Algebraic::rational() const {
  if (!isRational()) {
    return std::nullopt;
  }
  return terms_.empty() ? Rational(0) : Rational(terms_.begin()->second, denominator_);
}

std::size_t Algebraic::bits() const {
  std::size_t most = 0;
  const auto measure = [&most](const Integer& n) {
    if (n != 0) {
      most = std::max(most, static_cast<std::size_t>(msb(abs(n))) + 1);
    }
  };
  measure(denominator_);
  for (const auto& [key, c] : terms_) {
    measure(key.first);
    measure(c);
  }
  return most;
}

std::size_t Algebraic::words() const {
  std::size_t most = wordsOf(denominator_);
  for (const auto& term : terms_) {
    most = std::max(most, wordsOf(term.second));
  }
  return most;
}

// Both in their bases: the ratio is that of any one pair of coefficients, if every other pair
// has it too.
std::optional<Rational> Algebraic::ratioTo(const Algebraic& divisor, Budget& budget) const {
  const auto [a, b] = aligned(*this, divisor, budget);
  if (b.terms_.empty()) {
    throw std::logic_error("ratio to zero");
  }
  if (a.terms_.empty()) {
    return Rational(0);
  }
  if (a.terms_.size() != b.terms_.size()) {
    return std::nullopt;
  }
  const Integer& first = a.terms_.begin()->second;
  const Integer& firstOfDivisor = b.terms_.begin()->second;
  for (auto x = a.terms_.begin(), y = b.terms_.begin(); x != a.terms_.end(); ++x, ++y) {
    if (x->first != y->first) {
      return std::nullopt;
    }
    budget.product(wordsOf(x->second), wordsOf(firstOfDivisor));
    budget.product(wordsOf(y->second), wordsOf(first));
    if (x->second * firstOfDivisor != y->second * first) {
      return std::nullopt;
    }
  }
  // A Rational takes no denominator below 0.
  const int sign = firstOfDivisor.sign();
  const Integer top = first * b.denominator_ * sign;
  const Integer bottom = firstOfDivisor * a.denominator_ * sign;
  // A Rational takes Boost's gcd bit by bit, at the cost of the longer number.
  const std::size_t longer = std::max(wordsOf(top), wordsOf(bottom));
  budget.gcd(longer, longer);
  return Rational(top, bottom);
}

}  // namespace print::answers

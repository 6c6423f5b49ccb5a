#include "answers/Algebraic.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <stdexcept>
#include <vector>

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

int wrapTurn(long long j) {
  return static_cast<int>(((j % kTurn) + kTurn) % kTurn);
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

SquareFree squareFreeOf(Integer n) {
  SquareFree result;
  for (const unsigned p : smallPrimes()) {
    if (Integer(p) * p > n) {
      break;
    }
    if (n % p != 0) {
      continue;
    }
    int exponent = 0;
    while (n % p == 0) {
      n /= p;
      ++exponent;
    }
    result.outside *= boost::multiprecision::pow(Integer(p), static_cast<unsigned>(exponent / 2));
    if (exponent % 2 == 1) {
      result.free *= p;
      result.generators.emplace_back(p);
    }
  }
  // What is left is 1, a prime, or a number without a prime factor below the limit, which may
  // hide the square of a large prime but is kept whole: the refinement of rough parts finds any
  // factor it shares with another radicand.
  const Integer root = boost::multiprecision::sqrt(n);
  if (root * root == n) {
    result.outside *= root;
    return result;
  }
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
bool conflicting(const std::vector<Integer>& a, const std::vector<Integer>& b) {
  for (const Integer& x : a) {
    if (!isRough(x)) {
      continue;
    }
    for (const Integer& y : b) {
      if (isRough(y) && x != y && boost::multiprecision::gcd(x, y) != 1) {
        return true;
      }
    }
  }
  return false;
}

// Pairwise coprime numbers into which every one of `numbers` factors (factor refinement: a pair
// with a common factor g gives way to a/g, b/g and g, until no pair has one).
std::vector<Integer> coprimeBase(std::vector<Integer> numbers) {
  for (bool changed = true; changed;) {
    changed = false;
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    numbers.erase(std::remove(numbers.begin(), numbers.end(), Integer(1)), numbers.end());
    for (std::size_t i = 0; i < numbers.size() && !changed; ++i) {
      for (std::size_t k = i + 1; k < numbers.size() && !changed; ++k) {
        const Integer g = boost::multiprecision::gcd(numbers[i], numbers[k]);
        if (g != 1) {
          numbers[i] /= g;
          numbers[k] /= g;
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

Algebraic::Algebraic(Terms terms, bool angles) : terms_(std::move(terms)), angles_(angles) {}

Algebraic Algebraic::rational(const Rational& q) {
  Algebraic a;
  a.add({1, 0}, q);
  return a;
}

Algebraic Algebraic::squareRoot(const Integer& n) {
  if (n < 0) {
    throw std::logic_error("square root of a negative number");
  }
  SquareFree parts = squareFreeOf(n);
  Algebraic a;
  a.add({parts.free, 0}, Rational(parts.outside));
  if (parts.free != 1) {
    a.generators_ = std::move(parts.generators);
  }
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

std::pair<Algebraic, Algebraic> Algebraic::aligned(const Algebraic& a, const Algebraic& b) {
  const std::vector<Integer> base =
      coprimeBase(unionOf(roughsOf(a.generators_), roughsOf(b.generators_)));
  return {a.over(base), b.over(base)};
}

// √(b^e) is b^(e/2)·√b, or r^e for b = r².
Algebraic Algebraic::over(const std::vector<Integer>& base) const {
  Algebraic result;
  result.angles_ = angles_;
  std::vector<Integer> used;
  std::copy_if(generators_.begin(), generators_.end(), std::back_inserter(used),
               [](const Integer& g) { return !isRough(g); });
  for (const auto& [key, q] : terms_) {
    Integer rest = key.first;
    Integer radicand = 1;
    Integer outside = 1;
    for (const Integer& b : base) {
      unsigned exponent = 0;
      while (rest % b == 0) {
        rest /= b;
        ++exponent;
      }
      if (exponent == 0) {
        continue;
      }
      const Integer root = boost::multiprecision::sqrt(b);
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
    result.add({radicand * rest, key.second}, q * Rational(outside));
  }
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  result.generators_ = std::move(used);
  return result;
}

// sin x = (ζ^x - ζ^-x) / 2i, and 1/i = ζ^270.
Algebraic Algebraic::sine(long long degrees) {
  Algebraic a;
  a.angles_ = true;
  a.add({1, wrapTurn(degrees % kTurn + 270)}, Rational(1, 2));
  a.add({1, wrapTurn(270 - degrees % kTurn)}, Rational(-1, 2));
  return a;
}

// cos x = (ζ^x + ζ^-x) / 2.
Algebraic Algebraic::cosine(long long degrees) {
  Algebraic a;
  a.angles_ = true;
  a.add({1, wrapTurn(degrees)}, Rational(1, 2));
  a.add({1, wrapTurn(-(degrees % kTurn))}, Rational(1, 2));
  return a;
}

void Algebraic::add(const Key& key, const Rational& q) {
  if (q == 0) {
    return;
  }
  auto [it, inserted] = terms_.try_emplace(key, q);
  if (inserted) {
    return;
  }
  it->second += q;
  if (it->second == 0) {
    terms_.erase(it);
  }
}

Algebraic Algebraic::withAngles() const {
  Algebraic result;
  result.angles_ = true;
  for (const auto& [key, q] : terms_) {
    Integer rest = key.first;
    // The factors 2, 3 and 5 of the radicand become powers of ζ.
    std::map<int, Rational> powers{{key.second, q}};
    for (const unsigned p : {2U, 3U, 5U}) {
      if (rest % p != 0) {
        continue;
      }
      rest /= p;
      std::map<int, Rational> times;
      for (const auto& [power, coefficient] : powers) {
        for (const auto& [extra, factor] : rootAsPowers(p)) {
          times[wrapTurn(power + extra)] += coefficient * factor;
        }
      }
      powers = std::move(times);
    }
    for (const auto& [power, coefficient] : powers) {
      result.add({rest, power}, coefficient);
    }
  }
  std::copy_if(generators_.begin(), generators_.end(), std::back_inserter(result.generators_),
               [](const Integer& g) { return g != 2 && g != 3 && g != 5; });
  return result;
}

Algebraic Algebraic::operator+(const Algebraic& other) const {
  if (angles_ != other.angles_) {
    return angles_ ? *this + other.withAngles() : withAngles() + other;
  }
  if (conflicting(generators_, other.generators_)) {
    const auto [a, b] = aligned(*this, other);
    return a + b;
  }
  Algebraic sum = *this;
  for (const auto& [key, q] : other.terms_) {
    sum.add(key, q);
  }
  sum.generators_ = unionOf(generators_, other.generators_);
  return sum;
}

Algebraic Algebraic::operator-(const Algebraic& other) const {
  return *this + other.scaled(Rational(-1));
}

Algebraic Algebraic::operator*(const Algebraic& other) const {
  if (angles_ != other.angles_) {
    return angles_ ? *this * other.withAngles() : withAngles() * other;
  }
  if (conflicting(generators_, other.generators_)) {
    const auto [a, b] = aligned(*this, other);
    return a * b;
  }
  Algebraic product;
  product.angles_ = angles_;
  product.generators_ = unionOf(generators_, other.generators_);
  for (const auto& [left, p] : terms_) {
    for (const auto& [right, q] : other.terms_) {
      // √a·√b = g·√(a/g · b/g) with g = gcd(a, b), square-free again.
      const Integer g = boost::multiprecision::gcd(left.first, right.first);
      const Key key{(left.first / g) * (right.first / g), wrapTurn(left.second + right.second)};
      product.add(key, p * q * Rational(g));
    }
  }
  return product;
}

Algebraic Algebraic::scaled(const Rational& factor) const {
  Algebraic result;
  result.angles_ = angles_;
  result.generators_ = generators_;
  for (const auto& [key, q] : terms_) {
    result.add(key, q * factor);
  }
  return result;
}

Algebraic::Terms Algebraic::canonical() const {
  const bool reduced = std::all_of(terms_.begin(), terms_.end(),
                                   [](const auto& term) { return term.first.second < kDegree; });
  if (reduced) {
    return terms_;  // roots and whole numbers always are
  }
  Terms result;
  std::map<Integer, std::vector<Rational>> byRoot;
  for (const auto& [key, q] : terms_) {
    auto& powers = byRoot[key.first];
    powers.resize(kTurn);
    powers[key.second] += q;
  }
  for (auto& [root, powers] : byRoot) {
    for (int e = kTurn - 1; e >= kDegree; --e) {
      if (powers[e] == 0) {
        continue;
      }
      const Rational q = powers[e];
      powers[e] = 0;
      for (const auto& [power, sign] : kHighestPower) {
        powers[e - kDegree + power] += q * sign;
      }
    }
    for (int e = 0; e < kDegree; ++e) {
      if (powers[e] != 0) {
        result.emplace(Key{root, e}, powers[e]);
      }
    }
  }
  return result;
}

bool Algebraic::isZero() const {
  return canonical().empty();
}

bool Algebraic::isOne() const {
  return terms_.size() == 1 && terms_.begin()->first == Key{1, 0} && terms_.begin()->second == 1;
}

std::size_t Algebraic::bits() const {
  std::size_t most = 0;
  const auto measure = [&most](const Integer& n) {
    if (n != 0) {
      most = std::max(most, static_cast<std::size_t>(msb(abs(n))) + 1);
    }
  };
  for (const auto& [key, q] : terms_) {
    measure(key.first);
    measure(boost::multiprecision::numerator(q));
    measure(boost::multiprecision::denominator(q));
  }
  return most;
}

std::optional<Rational> Algebraic::ratioTo(const Algebraic& divisor) const {
  if (angles_ != divisor.angles_) {
    return angles_ ? ratioTo(divisor.withAngles()) : withAngles().ratioTo(divisor);
  }
  if (conflicting(generators_, divisor.generators_)) {
    const auto [a, b] = aligned(*this, divisor);
    return a.ratioTo(b);
  }
  const Terms top = canonical();
  const Terms bottom = divisor.canonical();
  if (bottom.empty()) {
    throw std::logic_error("ratio to zero");
  }
  const auto& [key, q] = *bottom.begin();
  const auto match = top.find(key);
  const Rational ratio = match == top.end() ? Rational(0) : match->second / q;
  // Both sides are canonical, so the difference is zero exactly when no term is left.
  if (!(Algebraic(top, angles_) - Algebraic(bottom, angles_).scaled(ratio)).terms_.empty()) {
    return std::nullopt;
  }
  return ratio;
}

}  // namespace print::answers

#include "Algebraic.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kTurn = 360;
// The degree of ζ over the rationals: φ(360).
constexpr int kDegree = 96;
// ζ^96 = -ζ^84 + ζ^60 + ζ^48 + ζ^36 - ζ^12 - 1: the 360th cyclotomic polynomial
// x^96 + x^84 - x^60 - x^48 - x^36 + x^12 + 1 (the 30th, x^8 + x^7 - x^5 - x^4 - x^3 + x + 1,
// taken at x^12) set to zero. Pairs of (power, coefficient).
constexpr std::array<std::pair<int, int>, 6> kHighestPower = {
    {{84, -1}, {60, 1}, {48, 1}, {36, 1}, {12, -1}, {0, -1}}};

int wrapTurn(int j) {
  return ((j % kTurn) + kTurn) % kTurn;
}

}  // namespace

Algebraic::Algebraic(Terms terms) : terms_(std::move(terms)) {}

Algebraic Algebraic::rational(const Rational& q) {
  Algebraic a;
  a.add({1, 0}, q);
  return a;
}

Algebraic Algebraic::squareRoot(int n) {
  if (n < 1) {
    throw std::logic_error("square root of a number below 1");
  }
  int outside = 1;
  for (int f = 2; static_cast<long long>(f) * f <= n; ++f) {
    while (n % (f * f) == 0) {
      n /= f * f;
      outside *= f;
    }
  }
  Algebraic a;
  a.add({n, 0}, Rational(outside));
  return a;
}

// sin x = (ζ^x - ζ^-x) / 2i, and 1/i = ζ^270.
Algebraic Algebraic::sine(int degrees) {
  Algebraic a;
  a.add({1, wrapTurn(degrees + 270)}, Rational(1, 2));
  a.add({1, wrapTurn(270 - degrees)}, Rational(-1, 2));
  return a;
}

// cos x = (ζ^x + ζ^-x) / 2.
Algebraic Algebraic::cosine(int degrees) {
  Algebraic a;
  a.add({1, wrapTurn(degrees)}, Rational(1, 2));
  a.add({1, wrapTurn(-degrees)}, Rational(1, 2));
  return a;
}

void Algebraic::add(const Key& key, const Rational& q) {
  if (q == 0) {
    return;
  }
  if (key.first != 1 && key.second != 0) {
    throw std::logic_error("a square root and an angle in one number");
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

Algebraic Algebraic::operator+(const Algebraic& other) const {
  Algebraic sum = *this;
  for (const auto& [key, q] : other.terms_) {
    sum.add(key, q);
  }
  return sum;
}

Algebraic Algebraic::operator-(const Algebraic& other) const {
  return *this + other.scaled(Rational(-1));
}

Algebraic Algebraic::operator*(const Algebraic& other) const {
  Algebraic product;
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

std::optional<Rational> Algebraic::ratioTo(const Algebraic& divisor) const {
  const Terms top = canonical();
  const Terms bottom = divisor.canonical();
  if (bottom.empty()) {
    throw std::logic_error("ratio to zero");
  }
  const auto& [key, q] = *bottom.begin();
  const auto match = top.find(key);
  const Rational ratio = match == top.end() ? Rational(0) : match->second / q;
  // Both sides are canonical, so the difference is zero exactly when no term is left.
  if (!(Algebraic(top) - Algebraic(bottom).scaled(ratio)).terms_.empty()) {
    return std::nullopt;
  }
  return ratio;
}

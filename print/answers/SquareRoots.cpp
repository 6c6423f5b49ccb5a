#include "answers/SquareRoots.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <vector>

#include "answers/Expression.h"

namespace print::answers {

namespace {

// ζ -> ζ^49 moves every number with angles that lies in no field of square roots; its powers
// make a group of six.
constexpr int kFixing = 49;
constexpr int kFixingOrder = 6;
// The square roots of a number with more generators than this are not looked for: each one
// more triples the search.
constexpr std::size_t kMostRootGenerators = 6;

// The automorphism ζ -> ζ^k that takes each of √2, √3 and √5 to itself or to its negative as
// the bits 1, 2 and 4 of `flips` say: √2 = 2·cos 45° goes to 2·cos(45k°), which is -√2 for
// k ≡ ±3 modulo 8; √3 = 2·cos 30° to -√3 for k ≡ ±5 modulo 12; √5 = 4·cos 36° - 1 to -√5
// for k ≡ ±2 modulo 5.
int automorphismFlipping(unsigned flips) {
  for (int k = 1;; k += 2) {
    if (k % 3 == 0 || k % 5 == 0) {
      continue;
    }
    const unsigned two = k % 8 == 3 || k % 8 == 5 ? 1U : 0U;
    const unsigned three = k % 12 == 5 || k % 12 == 7 ? 2U : 0U;
    const unsigned five = k % 5 == 2 || k % 5 == 3 ? 4U : 0U;
    if ((two | three | five) == flips) {
      return k;
    }
  }
}

// The product of the primes 2, 3 and 5 that the bits 1, 2 and 4 of `primes` name.
int radicandOf(unsigned primes) {
  return ((primes & 1U) != 0 ? 2 : 1) * ((primes & 2U) != 0 ? 3 : 1) * ((primes & 4U) != 0 ? 5 : 1);
}

bool hasAngles(const Algebraic& a) {
  return a.conductor() != 1;
}

// The generators of `a` that some radicand of its terms holds.
std::vector<Integer> generatorsIn(const Algebraic& a, Budget& budget) {
  std::vector<Integer> used;
  for (const Integer& g : a.generators()) {
    bool found = false;
    a.forEachTerm([&](const Integer&, const Integer& m, int) {
      if (!found && m != 1) {
        budget.quotient(Budget::wordsOf(m), Budget::wordsOf(g));
        found = m % g == 0;
      }
    });
    if (found) {
      used.push_back(g);
    }
  }
  return used;
}

// Whether every radicand of `a` is a product of some of `generators`, so that `a` lies in the
// field of their roots.
bool within(const Algebraic& a, const std::vector<Integer>& generators, Budget& budget) {
  bool inside = true;
  a.forEachTerm([&](const Integer&, const Integer& m, int) {
    Integer rest = m;
    for (const Integer& g : generators) {
      budget.quotient(Budget::wordsOf(rest), Budget::wordsOf(g));
      if (rest % g == 0) {
        rest /= g;
      }
    }
    inside = inside && rest == 1;
  });
  return inside;
}

// n / d for numbers without angles, d made rational by the conjugates that flip the root of
// each of its generators in turn: d·d' with d' = d with √g flipped holds √g no more.
Algebraic rationalised(Algebraic n, Algebraic d, Budget& budget) {
  while (!d.isRational()) {
    const std::vector<Integer> used = generatorsIn(d, budget);
    if (used.empty()) {
      throw std::logic_error("an irrational number without a root");
    }
    const Algebraic conjugate = d.flipped(used.front(), budget);
    n = n.times(conjugate, budget);
    d = d.times(conjugate, budget);
  }
  return n.scaled(Rational(1) / *d.rational(), budget);
}

std::optional<Algebraic> rootWithin(const Algebraic& a, Budget& budget) {
  if (!budget.affords(0)) {
    return std::nullopt;
  }
  if (a.isRational()) {
    const Rational q = *a.rational();
    if (q <= 0) {
      return std::nullopt;
    }
    // √(p/q) = √(p·q) / q.
    const Integer& top = boost::multiprecision::numerator(q);
    const Integer& bottom = boost::multiprecision::denominator(q);
    budget.product(Budget::wordsOf(top), Budget::wordsOf(bottom));
    return Algebraic::squareRoot(top * bottom, budget).scaled(Integer(1), bottom, budget);
  }
  // a = A + B·√g with A and B free of √g. Where √a lies in a field of square roots, so does the
  // root of its conjugate a' = A - B·√g, which is then above 0; then δ = √(a·a') lies in the
  // field of the other generators, and with x = (A + δ)/2 and y = (A - δ)/2, both above 0,
  // √a = √x ± √y.
  std::vector<Integer> generators = generatorsIn(a, budget);
  if (generators.empty()) {
    throw std::logic_error("an irrational number without a root");
  }
  if (generators.size() > kMostRootGenerators) {
    return std::nullopt;
  }
  const Integer g = generators.back();
  generators.pop_back();
  const Algebraic conjugate = a.flipped(g, budget);
  if (signOf(conjugate, budget) <= 0) {
    return std::nullopt;
  }
  const std::optional<Algebraic> delta = rootWithin(a.times(conjugate, budget), budget);
  if (!delta || !within(*delta, generators, budget)) {
    return std::nullopt;
  }
  const Algebraic half = a.plus(conjugate, budget).scaled(Rational(1, 2), budget);
  const std::optional<Algebraic> x =
      rootWithin(half.plus(*delta, budget).scaled(Rational(1, 2), budget), budget);
  const std::optional<Algebraic> y =
      x ? rootWithin(half.minus(*delta, budget).scaled(Rational(1, 2), budget), budget)
        : std::nullopt;
  if (!y) {
    return std::nullopt;
  }
  const std::array<Algebraic, 2> candidates = {x->plus(*y, budget), x->minus(*y, budget)};
  const auto* const root = std::find_if(
      candidates.begin(), candidates.end(),
      [&](const Algebraic& r) { return r.times(r, budget).minus(a, budget).isZero(); });
  if (root == candidates.end()) {
    return std::nullopt;
  }
  return signOf(*root, budget) > 0 ? *root : root->scaled(Rational(-1), budget);
}

}  // namespace

int signOf(const Algebraic& a, Budget& budget) {
  if (a.isRational()) {
    return a.rational()->sign();
  }
  return Expression::leaf(a, Algebraic::rational(1))->sign(budget);
}

// a = Σ √d·B_d over the square-free d built of 2, 3 and 5, each B_d free of them, and
// T_d = Σ_σ χ_d(σ)·σ(a) over the eight automorphisms σ that flip √2, √3 and √5 in every way,
// χ_d(σ) = ±1 as σ flips √d, is 8·√d·B_d: the images of the eight, added and subtracted as the
// Walsh-Hadamard transform adds them, give each T_d, and B_d = T_d·√d / 8d is without angles.
std::optional<Algebraic> withoutAngles(const Algebraic& a, Budget& budget) {
  if (!hasAngles(a)) {
    return a;
  }
  if (!(a.conjugate(kFixing, budget) == a)) {
    return std::nullopt;
  }
  constexpr unsigned kPatterns = 8;
  std::array<Algebraic, kPatterns> sums;
  for (unsigned flips = 0; flips < kPatterns; ++flips) {
    sums.at(flips) = a.conjugate(automorphismFlipping(flips), budget);
  }
  for (unsigned bit = 1; bit < kPatterns; bit *= 2) {
    for (unsigned i = 0; i < kPatterns; ++i) {
      if ((i & bit) == 0) {
        const Algebraic x = sums.at(i);
        sums.at(i) = x.plus(sums.at(i | bit), budget);
        sums.at(i | bit) = x.minus(sums.at(i | bit), budget);
      }
    }
  }
  Algebraic result;
  for (unsigned primes = 0; primes < kPatterns; ++primes) {
    if (sums.at(primes).isZero()) {
      continue;
    }
    const int d = radicandOf(primes);
    const Algebraic root = Algebraic::squareRoot(d, budget);
    const Algebraic part = sums.at(primes).times(root, budget).scaled(Rational(1, 8 * d), budget);
    if (hasAngles(part)) {
      throw std::logic_error("a part of a number of square roots with angles left");
    }
    result = result.plus(part.times(root, budget), budget);
  }
  return result;
}

// A denominator outside the field is made one inside it by the product of its other images
// under the powers of ζ -> ζ^49, which leaves the quotient as it is: the product of all six
// images is fixed by it.
std::optional<Algebraic> quotientWithoutAngles(const Algebraic& numerator,
                                               const Algebraic& denominator, Budget& budget) {
  if (denominator.isRational()) {
    const std::optional<Algebraic> top = withoutAngles(numerator, budget);
    return top ? std::optional<Algebraic>(
                     top->scaled(Rational(1) / *denominator.rational(), budget))
               : std::nullopt;
  }
  Algebraic top = numerator;
  std::optional<Algebraic> bottom = withoutAngles(denominator, budget);
  if (!bottom) {
    // The quotient lies in the field only where ζ -> ζ^49 fixes it: n'·d = n·d'.
    const Algebraic numeratorImage = numerator.conjugate(kFixing, budget);
    const Algebraic denominatorImage = denominator.conjugate(kFixing, budget);
    if (!numeratorImage.times(denominator, budget)
             .minus(numerator.times(denominatorImage, budget), budget)
             .isZero()) {
      return std::nullopt;
    }
    Algebraic image = denominator;
    Algebraic others = Algebraic::rational(1);
    for (int i = 1; i < kFixingOrder; ++i) {
      image = image.conjugate(kFixing, budget);
      others = others.times(image, budget);
    }
    top = top.times(others, budget);
    bottom = withoutAngles(denominator.times(others, budget), budget);
    if (!bottom) {
      throw std::logic_error("a norm outside its field");
    }
  }
  const std::optional<Algebraic> above = withoutAngles(top, budget);
  if (!above) {
    return std::nullopt;
  }
  return rationalised(*above, *bottom, budget);
}

std::optional<Algebraic> squareRootWithout(const Algebraic& a, Budget& budget) {
  if (hasAngles(a)) {
    throw std::logic_error("the root of a number with angles");
  }
  return rootWithin(a, budget);
}

}  // namespace print::answers

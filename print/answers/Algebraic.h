#ifndef MATHPAPER_PRINT_ANSWERS_ALGEBRAIC_H_
#define MATHPAPER_PRINT_ANSWERS_ALGEBRAIC_H_

#include <boost/multiprecision/cpp_int.hpp>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "answers/Budget.h"

namespace print::answers {

using Rational = boost::multiprecision::cpp_rational;
using Integer = boost::multiprecision::cpp_int;

// An exact real number, a finite sum of terms q·√m·ζ^j with q rational, m square-free and
// ζ = cos 1° + i·sin 1° (a 360th root of unity), 0 ≤ j < 360. Square roots of whole numbers and
// the sine and cosine of whole degrees, and every sum, difference and product of them, are of
// this form, so "is it rational?" and "is it zero?" have definite answers instead of guesses
// from a rounded decimal (√2 * √2 is 2, tan10° * tan80° is 1, √2 * sin45° is 1).
//
// Two forms keep the comparison exact. Without angles, the terms are q·√m and the roots of
// numbers of distinct square classes are a basis over the rationals. With angles, √2, √3 and √5
// are themselves sums of powers of ζ (√2 = ζ^45 + ζ^-45), so m keeps only primes other than 2,
// 3 and 5, and {√m·ζ^j : j < 96} is a basis, ζ having degree 96. A number without angles takes
// the second form when it meets one with angles, and goes back to the first when no power of ζ
// is left in it (2·cos 60° is 1).
//
// Every number is kept in its basis, with whole coefficients over one positive denominator that
// has no factor in common with all of them: equal numbers have equal terms, a number is 0
// exactly when it has none, and its powers by repeated squaring stay as small as they can be.
// Every operation charges its work to a Budget before doing it, and throws Budget::Exhausted
// where that runs out.
//
// No radicand is ever factored in full: trial division below 31,623 takes out the small primes,
// and what is left of a large radicand (a "rough" part, with no prime factor below that) is
// kept whole once an integer square root shows it is no square. The rough parts of the numbers
// that meet are refined into pairwise coprime ones by gcds, so that every radicand is a
// square-free product of small primes times a product of distinct rough parts: two radicands
// are then of one square class exactly when they are equal, and √a·√b = g·√(a/g · b/g) with
// g = gcd(a, b) stays in that form.
class Algebraic {
 public:
  // Zero.
  Algebraic() = default;

  static Algebraic rational(const Rational& q);
  // √n for n ≥ 0, as k·√m, exactly: a whole number when n is a square.
  static Algebraic squareRoot(const Integer& n, Budget& budget);
  // sin and cos of `degrees` degrees, exactly, for any whole number of degrees.
  static Algebraic sine(long long degrees);
  static Algebraic cosine(long long degrees);

  Algebraic plus(const Algebraic& other, Budget& budget) const;
  Algebraic minus(const Algebraic& other, Budget& budget) const;
  Algebraic times(const Algebraic& other, Budget& budget) const;
  Algebraic scaled(const Rational& factor, Budget& budget) const;
  // Times top / bottom, bottom not 0, without the gcd that makes a Rational of them.
  Algebraic scaled(const Integer& top, const Integer& bottom, Budget& budget) const;
  // The image under the automorphism of the field that takes ζ to ζ^k (k prime to 360) and
  // fixes the roots of primes other than 2, 3 and 5; and under the one that takes √g to -√g
  // for the generator g (see generators) and fixes ζ and the other generators. The two kinds
  // generate every automorphism, so a number that none of them moves is rational.
  Algebraic conjugate(int k, Budget& budget) const;
  Algebraic flipped(const Integer& generator, Budget& budget) const;
  // Whether `radicand`, a radicand of a term, is proven square-free, beyond the squares of the
  // small primes that trial division takes out: below 31,623³ what is left of it after them has
  // at most two prime factors, both above 31,622, which are distinct since it is no square.
  static bool provenSquareFree(const Integer& radicand);
  // At least what times(b) costs a, from the sizes of both, before any of the work.
  static std::uint64_t productCost(const Algebraic& a, const Algebraic& b);
  // At most how many terms a·b has, from the radicands and the form of both: every product of
  // their radicands, times the 96 powers of ζ with angles.
  static std::size_t productTerms(const Algebraic& a, const Algebraic& b);

  bool isZero() const { return terms_.empty(); }
  // Equal numbers have equal terms, each in its basis and lowest terms.
  bool operator==(const Algebraic& other) const {
    return angles_ == other.angles_ && denominator_ == other.denominator_ && terms_ == other.terms_;
  }
  // Whether it is the rational 1.
  bool isOne() const;
  // Whether it is a rational number, and that number, when it is one.
  bool isRational() const;
  std::optional<Rational> rational() const;
  // The rational q with *this == q·divisor, when there is one. `divisor` must not be zero.
  std::optional<Rational> ratioTo(const Algebraic& divisor, Budget& budget) const;

  // How many terms it has, and the most bits and 64-bit words of any coefficient, of the
  // denominator and (for bits) of any radicand: the measures that bound the work of the next
  // operation.
  std::size_t size() const { return terms_.size(); }
  std::size_t bits() const;
  std::size_t words() const;

  // What bounds the degree of the field the number lies in: the primes and rough parts whose
  // roots its terms hold (sorted, pairwise coprime), and the least N with every power of ζ in
  // it an N-th root of unity (1 without angles). The field is within Q(ζ_N, √g for each g), of
  // degree at most φ(N)·2^(number of g).
  const std::vector<Integer>& generators() const { return generators_; }
  int conductor() const;

  // The common denominator of the terms, at least 1.
  const Integer& denominator() const { return denominator_; }
  // Calls visit(c, m, j) for every term (c / denominator())·√m·ζ^j, c a whole number. The
  // number is real, so it is the sum of (c / denominator())·√m·cos(j°) over its terms.
  template <class Visit>
  void forEachTerm(Visit visit) const {
    for (const auto& [key, c] : terms_) {
      visit(c, key.first, key.second);
    }
  }

 private:
  // (m, j) of the term c·√m·ζ^j.
  using Key = std::pair<Integer, int>;
  using Terms = std::map<Key, Integer>;

  void add(const Key& key, const Integer& c);
  // Brought to its basis and its lowest terms: every power of ζ below 96, the coefficients
  // without a factor common to all of them and the denominator, and the form without angles
  // where no power of ζ is left.
  // `coprime` where the denominator is known to have no factor in common with all the
  // coefficients already.
  void reduce(Budget& budget, bool coprime = false);
  void reducePowers(Budget& budget);
  void reduceDenominator(Budget& budget);
  // Both numbers written over one set of pairwise coprime rough parts, and in one form.
  static std::pair<Algebraic, Algebraic> aligned(const Algebraic& a, const Algebraic& b,
                                                 Budget& budget);
  // The same number over the pairwise coprime rough parts `base`, into which its own ones
  // factor.
  Algebraic over(const std::vector<Integer>& base, Budget& budget) const;
  // The same number in the form with angles.
  Algebraic withAngles(Budget& budget) const;

  Terms terms_;
  Integer denominator_ = 1;
  bool angles_ = false;
  // Sorted; those from the trial-division limit on are the rough parts.
  std::vector<Integer> generators_;
};

}  // namespace print::answers

#endif  // MATHPAPER_PRINT_ANSWERS_ALGEBRAIC_H_

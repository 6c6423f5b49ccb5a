#ifndef MATHPAPER_PRINT_ANSWERS_ALGEBRAIC_H_
#define MATHPAPER_PRINT_ANSWERS_ALGEBRAIC_H_

#include <boost/multiprecision/cpp_int.hpp>
#include <cstddef>
#include <map>
#include <optional>
#include <utility>
#include <vector>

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
// the second form when it meets one with angles.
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
  static Algebraic squareRoot(const Integer& n);
  // sin and cos of `degrees` degrees, exactly, for any whole number of degrees.
  static Algebraic sine(long long degrees);
  static Algebraic cosine(long long degrees);

  Algebraic operator+(const Algebraic& other) const;
  Algebraic operator-(const Algebraic& other) const;
  Algebraic operator*(const Algebraic& other) const;
  Algebraic scaled(const Rational& factor) const;

  bool isZero() const;
  // Whether it is the rational 1 as it stands (a quotient's denominator usually is).
  bool isOne() const;
  // The rational q with *this == q·divisor, when there is one. `divisor` must not be zero.
  std::optional<Rational> ratioTo(const Algebraic& divisor) const;

  // How many terms it has, and the most bits of any numerator, denominator or radicand in them:
  // the measures that bound the work of the next operation.
  std::size_t size() const { return terms_.size(); }
  std::size_t bits() const;

  // What bounds the degree of the field the number lies in: the primes and rough parts whose
  // roots its terms hold (sorted, pairwise coprime), and the least N with every power of ζ in
  // it an N-th root of unity (1 without angles). The field is within Q(ζ_N, √g for each g), of
  // degree at most φ(N)·2^(number of g).
  const std::vector<Integer>& generators() const { return generators_; }
  int conductor() const;

  // Calls visit(q, m, j) for every term q·√m·ζ^j. The number is real, so it is the sum of
  // q·√m·cos(j°) over its terms.
  template <class Visit>
  void forEachTerm(Visit visit) const {
    for (const auto& [key, q] : terms_) {
      visit(q, key.first, key.second);
    }
  }

 private:
  // (m, j) of the term q·√m·ζ^j.
  using Key = std::pair<Integer, int>;
  using Terms = std::map<Key, Rational>;

  Algebraic(Terms terms, bool angles);
  void add(const Key& key, const Rational& q);
  // Both numbers written over one set of pairwise coprime rough parts.
  static std::pair<Algebraic, Algebraic> aligned(const Algebraic& a, const Algebraic& b);
  // The same number over the pairwise coprime rough parts `base`, into which its own ones
  // factor.
  Algebraic over(const std::vector<Integer>& base) const;
  // The same number in the form with angles.
  Algebraic withAngles() const;
  // The same number with every power of ζ below 96; two numbers are equal exactly when their
  // canonical terms are.
  Terms canonical() const;

  Terms terms_;
  bool angles_ = false;
  // Sorted; those from the trial-division limit on are the rough parts.
  std::vector<Integer> generators_;
};

}  // namespace print::answers

#endif  // MATHPAPER_PRINT_ANSWERS_ALGEBRAIC_H_

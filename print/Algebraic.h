#ifndef MATHPAPER_PRINT_ALGEBRAIC_H_
#define MATHPAPER_PRINT_ALGEBRAIC_H_

#include <boost/multiprecision/cpp_int.hpp>
#include <map>
#include <optional>
#include <utility>

using Rational = boost::multiprecision::cpp_rational;
using Integer = boost::multiprecision::cpp_int;

// An exact real number, a finite sum of terms q·√m·ζ^j with q rational, m square-free and
// ζ = cos 1° + i·sin 1° (a 360th root of unity), 0 ≤ j < 360. Square roots of whole numbers and
// the sine and cosine of whole degrees are all of this form, so a question's answer is known
// exactly and "is it rational?" has a definite answer instead of a guess from a rounded
// decimal (√2 * √2 is 2, tan10° * tan80° is 1).
//
// Roots and angles are never mixed in one number: the canonical form used for comparisons
// relies on {√m} and {ζ^j : j < 96} each being a basis over the rationals, which does not hold
// for the products of both (√2 is itself a sum of powers of ζ). A question has roots or
// angles, never both, and multiplying the two kinds throws std::logic_error.
class Algebraic {
 public:
  // Zero.
  Algebraic() = default;

  static Algebraic rational(const Rational& q);
  // √n for n ≥ 1, as k·√m with m square-free.
  static Algebraic squareRoot(int n);
  // sin and cos of `degrees` degrees, exactly.
  static Algebraic sine(int degrees);
  static Algebraic cosine(int degrees);

  Algebraic operator+(const Algebraic& other) const;
  Algebraic operator-(const Algebraic& other) const;
  Algebraic operator*(const Algebraic& other) const;
  Algebraic scaled(const Rational& factor) const;

  bool isZero() const;
  // The rational q with *this == q·divisor, when there is one. `divisor` must not be zero.
  std::optional<Rational> ratioTo(const Algebraic& divisor) const;

 private:
  // (m, j) of the term q·√m·ζ^j.
  // The radicand is a product of the square-free parts of many numbers, so it is unbounded.
  using Key = std::pair<Integer, int>;
  using Terms = std::map<Key, Rational>;

  explicit Algebraic(Terms terms);
  void add(const Key& key, const Rational& q);
  // The same number with every power of ζ below 96, the degree of ζ over the rationals; two
  // numbers are equal exactly when their canonical terms are.
  Terms canonical() const;

  Terms terms_;
};

#endif  // MATHPAPER_PRINT_ALGEBRAIC_H_

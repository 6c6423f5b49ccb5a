#ifndef MATHPAPER_PRINT_ANSWERS_EXPRESSION_H_
#define MATHPAPER_PRINT_ANSWERS_EXPRESSION_H_

#include <boost/multiprecision/cpp_bin_float.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "answers/Algebraic.h"
#include "answers/Ball.h"
#include "answers/Budget.h"
#include "answers/ScaledBall.h"

namespace print::answers {

// A real number as the operations that make it, over exact numbers (quotients of Algebraic
// ones): what a value becomes where the exact form cannot hold it, a root of an irrational
// number or a product of too many terms. Its value is known within balls of any precision, and
// a bound on the conjugates of its parts proves how small it can be without being 0, so that
// its sign, whether it is 0 and whether it is rational are decided exactly once it is evaluated
// to that precision.
//
// The bound: every node is U/L with U and L algebraic integers of the field K that the leaves
// and the roots generate, and every conjugate of U at most u, of L at most l (integers and the
// terms q·√m·ζ^j give them directly; a + b gives u = u_a·l_b + u_b·l_a and l = l_a·l_b; a·b
// u_a·u_b and l_a·l_b; a / b u_a·l_b and l_a·u_b; √a = √(U·L)/L gives √(u·l) and l). When the
// value is not 0, the norm of U is a nonzero integer, so |U| ≥ u^-(D-1) with D ≥ [K:Q], and the
// value is at least u^-(D-1) / l in size. D is bounded by φ(N)·2^g·2^r: N the conductor of the
// angles, g the number of prime and rough radicands, r the number of roots of irrational
// numbers. A rational value p/q in lowest terms has q^[K:Q] dividing the norm of L, so q ≤ l.
class Expression {
 public:
  using Node = std::shared_ptr<const Expression>;
  using Bound = boost::multiprecision::cpp_bin_float_50;

  // numerator / denominator; the denominator is not zero.
  static Node leaf(const Algebraic& numerator, const Algebraic& denominator);
  static Node sum(Node a, Node b);
  static Node difference(Node a, Node b);
  static Node product(Node a, Node b);
  // `b` is not zero.
  static Node quotient(Node a, Node b);
  // `a` is above zero. `irrational` where `a` is known not to be rational, which makes its root
  // irrational too.
  static Node root(Node a, bool irrational);

  // The value within a ball of `precision` bits; nothing where a divisor's ball holds 0 at that
  // precision. Charged to `budget`.
  std::optional<Ball> evaluate(int precision, Budget& budget) const;

  // -1, 0 or 1, exactly (see signOf).
  int sign(Budget& budget) const;
  bool isLeaf() const { return kind_ == Kind::Leaf; }
  // A sum or a difference: where a value made of operations becomes rational by cancelling.
  bool isSum() const { return kind_ == Kind::Sum || kind_ == Kind::Difference; }

  // An automorphism of the field of the leaves: ζ to ζ^k, and √g to -√g where g is not 0 (see
  // Algebraic::conjugate and flipped).
  struct Automorphism {
    int k = 1;
    Integer flip = 0;
  };
  // The value within a ScaledBall of `bits` bits, for a value of any size, or its image under
  // `automorphism` where there is one (for a value without roots); nothing where a part is 0
  // or too near it to tell at that precision, or its size runs out of exponent. `done` keeps
  // what the parts already made gave, each part made once however often it is used.
  using Scaled = std::map<const Expression*, std::optional<ScaledBall>>;
  std::optional<ScaledBall> scaled(int bits, Budget& budget, Scaled& done,
                                   const Automorphism* automorphism = nullptr) const;

  // A value that is not 0 is at least 2^-zeroBits() in size.
  Bound zeroBits() const;
  // A rational value has a denominator of at most 2^denominatorBits().
  Bound denominatorBits() const;

  enum class Kind { Leaf, Sum, Difference, Product, Quotient, Root };

  Expression(Kind kind, Node left, Node right);
  Expression(const Algebraic& numerator, const Algebraic& denominator);

 private:
  Ball evaluateHere(int precision, Budget& budget) const;
  int signHere(Budget& budget) const;
  // Whether it is known not to be 0 without an evaluation: a leaf that is not, a product or
  // quotient of such, a root, a sum whose sign is decided.
  bool nonzero() const;

  Kind kind_;
  Node left_;
  Node right_;
  Algebraic numerator_;
  Algebraic denominator_;
  Bound u_;
  Bound l_;
  // The balls of the highest precisions asked for, and the decisions once made: a value is
  // decided once, and what is made of it evaluates only what is new.
  mutable std::map<int, Ball> balls_;
  mutable std::optional<Bound> zeroBits_;
  mutable std::optional<int> sign_;
  mutable std::optional<std::optional<Rational>> rational_;
  mutable std::optional<bool> movedImage_;

  bool irrationalRoot_ = false;
  bool knownRational_ = false;

  friend bool rationalityDecidable(const Node& e);
  friend bool provenIrrational(const Node& e, Budget& budget);
  friend bool knownRational(const Node& e);
  friend bool rationalityWithin(const Node& e, long long bits);
  friend std::optional<Rational> rationalValue(const Node& e, Budget& budget);
};

// The decisions on a value, each exact: the value is evaluated to the precision its bound
// needs, or less where that settles it already. Each throws Budget::Exhausted when the budget
// or the most precision runs out first.

// -1, 0 or 1. A product or quotient has the sign of its factors, each decided by its own bound,
// and a root is above 0; a sum is decided by its own.
int signOf(const Expression& e, Budget& budget);
// Whether rationalValue can decide it at all: a root of an irrational number is irrational, and
// otherwise its bound must be within the most precision, which no budget changes.
bool rationalityDecidable(const Expression::Node& e);
// Whether that is cheap: a bound of at most `bits` bits on a rational value's denominator.
bool rationalityWithin(const Expression::Node& e, long long bits);
// Whether an automorphism of the field of a value without roots is shown to move it, which
// proves it irrational, by balls of a few hundred bits at most; false where none is shown to.
bool provenIrrational(const Expression::Node& e, Budget& budget);
// Whether the value is rational by the way it is made, a sum, difference, product or quotient
// of rational numbers, even where rationalValue cannot find which.
bool knownRational(const Expression::Node& e);
// The value when it is rational; nothing when it is not. Only where rationalityDecidable holds.
std::optional<Rational> rationalValue(const Expression::Node& e, Budget& budget);
// The value's decimal with `places` places by decimalOf's rule, for a value that is not
// rational (so that no rounding boundary is the value itself).
std::string irrationalDecimal(const Expression& e, int places, Budget& budget);

}  // namespace print::answers

#endif  // MATHPAPER_PRINT_ANSWERS_EXPRESSION_H_

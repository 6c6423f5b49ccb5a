#ifndef MATHPAPER_PRINT_ANSWERS_VALUE_H_
#define MATHPAPER_PRINT_ANSWERS_VALUE_H_

#include <array>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "answers/Algebraic.h"
#include "answers/Ball.h"
#include "answers/Budget.h"
#include "answers/Decimal.h"
#include "answers/RadicalForm.h"

namespace print::answers {

class Conjugates;
class Expression;

// What a key shows for a value, in its parts, for a writer that lays them out itself.
struct KeyAnswer {
  enum class Kind {
    Whole,     // 622
    Fraction,  // -6563/39 ≈ -168.28, 1/2 = 0.5
    Irrational,  // 2√2 ≈ 2.8284, ≈ 6.0828 (no form: sin17°, √(1 + √2)); also a rational value
                 // too long to write, by its decimal alone
    NoValue,    // 无解（除数 (2 × 3 - 6) 等于 0）
    Undecided,  // 无法确定（...）: past the budget of the question
  };

  Kind kind = Kind::Whole;
  // Whole and Fraction.
  std::optional<Rational> rational;
  // Fraction and Irrational: the decimal shown, exact or rounded.
  Decimal decimal;
  // Irrational: the value as a textbook writes it, where it lies in a field of square roots
  // and is short enough to read.
  std::optional<RadicalForm> form;
  // NoValue and Undecided: why, with * and / as the question writes them.
  std::string reason;

  // The answer as one line: 622; -6563/39 ≈ -168.28; 1/2 = 0.5; (√6 - √2)/4 ≈ 0.2588;
  // ≈ 6.0828; 无解（...）; 无法确定（...）, with × and ÷ in the reason when `schoolSigns` holds.
  std::string text(bool schoolSigns) const;
};

// The value of a question or of part of one, or no value at all with the reason (a division by
// zero, tan90°, the root of a negative number), or, rarely, the reason why it could not be
// decided within the budget of its question.
//
// Every shown answer is proven. A value is exact wherever the exact forms hold it: a quotient
// of two Algebraic numbers, so that a rational answer is known as one and a zero divisor is
// known to be zero. A root of an irrational number that lies in a field of square roots is
// exact too (√(3 - 2√2) is √2 - 1, proven by its square). A root of any other irrational
// number (√(1 + √2)), or a product that would cost more than the budget leaves, becomes an
// Expression: its sign, whether it is 0 and whether it is rational are decided by evaluating it
// to the precision its root bound needs, and its decimals come from balls that settle them. A value
// remembers the number it is the square or the square root of, so that (√x)² is x, √(x²) is |x| and
// √x·√y is √(xy) exactly, however tangled x and y are. Every operation on big numbers is charged to
// the question's Budget; a decision that would need more than it leaves makes the value undecided,
// which answers 无法确定 and costs nothing else. No size stops a question: a rational value too
// long to write (more than 2,048 bits in its numerator or denominator) shows its decimal alone. An
// irrational exact value that lies in a field of square roots shows its textbook form before its
// decimal (RadicalForm), decided exactly (see SquareRoots.h).
class Value {
 public:
  using Approximation = boost::multiprecision::cpp_bin_float_50;

  // Zero.
  Value();

  // Each part of a question shares the question's budget; without one, a value makes its own
  // when it first needs one.
  static Value whole(int n, const std::shared_ptr<Budget>& budget = nullptr);
  // sin and cos of any whole number of degrees.
  static Value sine(long long degrees, const std::shared_ptr<Budget>& budget = nullptr);
  static Value cosine(long long degrees, const std::shared_ptr<Budget>& budget = nullptr);
  // No value where the cosine is zero; `text` names the term in the reason.
  static Value tangent(long long degrees, const std::string& text,
                       const std::shared_ptr<Budget>& budget = nullptr);

  // An operand without a value gives the result its reason, the left one first; otherwise an
  // undecided operand makes the result undecided. An exact 0 times anything is 0, and a value
  // minus itself (the same object) is 0.
  Value plus(const Value& other) const;
  Value minus(const Value& other) const;
  Value times(const Value& other) const;
  // No value when `divisor` is zero; `divisorText` names it in the reason.
  Value dividedBy(const Value& divisor, const std::string& divisorText) const;
  // No value for a negative number; `text` names it in the reason.
  Value squareRoot(const std::string& text) const;

  // The same value with its answer worked out once, for a value that is read many times. A
  // settled value is for reading only: it takes part in no further operation.
  Value settled() const;

  // Whether there is a value and it is known; false for 无解 and for 无法确定.
  bool hasValue() const { return reason_.empty(); }
  // Whether the question's budget ran out before the value was decided.
  bool undecided() const { return undecided_; }
  // Why there is no value, or why it is undecided; empty when there is one.
  const std::string& reason() const { return reason_; }
  // The value when it is known to be rational: always so for an exact or settled value;
  // nothing when it is irrational, not yet settled, or there is none.
  std::optional<Rational> exact() const;
  // An approximation of the value, for checks and display only: to about 50 digits from a
  // ball of 256 bits, within the range of its type, but to a double's 16 for a value settled by
  // the quick reading of angles (Conjugates); 0 when there is none. The key's decimals never
  // come from it.
  Approximation approximation() const;

  // The answer as a key shows it, in parts and as one line (see KeyAnswer::text).
  KeyAnswer keyAnswer() const;
  std::string answerText(bool schoolSigns = true) const;

 private:
  friend class Conjugates;
  struct Exact;

  explicit Value(std::shared_ptr<const Exact> exact);
  static Value without(const std::string& reason);
  static Value undecidedBecause(const std::string& reason);
  // numerator / denominator in its simplest exact form: a rational one as a rational.
  static Value checked(const Algebraic& numerator, const Algebraic& denominator,
                       const std::shared_ptr<Budget>& budget);
  static Value made(std::shared_ptr<const Expression> node, const std::shared_ptr<Budget>& budget);
  std::shared_ptr<const Expression> node() const;
  // Whether `other` is this very number, made once and used twice.
  bool same(const Value& other) const;
  // The same value, exact where it is rational; throws Budget::Exhausted.
  Value reduced() const;
  // Copies of this value and `other` that charge one budget: this one's, or else `other`'s, or
  // else a new one.
  std::pair<Value, Value> sharingBudget(const Value& other) const;
  Value exactlyPlus(const Value& other, bool subtract) const;
  // Times `other`, or divided by it where `dividing`, which is not 0.
  Value exactlyTimes(const Value& other, bool dividing) const;
  // Where `a` or `b` evaluates as an operation on its parts, this exact result of `operation`
  // on them evaluates as that operation on theirs.
  void keepsStructure(const Value& a, const Value& b,
                      std::shared_ptr<const Expression> (*operation)(
                          std::shared_ptr<const Expression>, std::shared_ptr<const Expression>));
  // -1, 0 or 1; throws Budget::Exhausted.
  int sign() const;
  // Whether it is exactly 0, as it stands.
  bool isZero() const;
  // An exact rational value as its numerator and denominator, without the gcd that makes them a
  // Rational.
  std::optional<Fraction> exactFraction() const;
  Budget& budget() const;
  KeyAnswer answer() const;
  KeyAnswer exactAnswer() const;
  KeyAnswer rationalAnswer(const Fraction& value) const;

  std::shared_ptr<const Exact> exact_;            // set for an exact value
  std::shared_ptr<const Expression> expression_;  // set for one made of operations
  std::shared_ptr<const KeyAnswer> answer_;       // set once settled
  std::optional<Approximation> approximation_;    // set where settling found it
  std::shared_ptr<Budget> budget_;
  // The number this is the square root of, for a root of an irrational number; and the number
  // this is the square of.
  std::shared_ptr<const Value> radicand_;
  std::shared_ptr<const Value> squareOf_;
  std::string reason_;
  bool undecided_ = false;
};

// The quick reading of a question with angles and without roots, which is almost every 高中
// question: instead of its exact form, the value and its image under the automorphism ζ -> ζ^49
// of the 360th cyclotomic field, each in double precision within bounds. A value that the image
// is shown to move is irrational and lies in no field of square roots (those real numbers of the
// field that it fixes are the ones of Q(√2, √3, √5)), so that its decimal, when the bounds
// settle it, is its whole answer. The bounds are rounded outward at every step, so they hold the
// value over the whole range of doubles, an underflow to 0 included. Whatever they cannot settle
// (a value the image does not move, which may be rational or have a textbook form, a divisor
// near 0, an angle whose tangent does not exist, a number too large or too small for a double)
// throws Undecided, and the question is read again with Value, which settles everything exactly.
class Conjugates {
 public:
  struct Undecided {};

  // The budget is Value's: what is done here is a few operations on doubles per part.
  static Conjugates whole(int n, const std::shared_ptr<Budget>& budget = nullptr);
  static Conjugates sine(long long degrees, const std::shared_ptr<Budget>& budget = nullptr);
  static Conjugates cosine(long long degrees, const std::shared_ptr<Budget>& budget = nullptr);
  static Conjugates tangent(long long degrees, const std::string& text,
                            const std::shared_ptr<Budget>& budget = nullptr);

  Conjugates plus(const Conjugates& other) const;
  Conjugates minus(const Conjugates& other) const;
  Conjugates times(const Conjugates& other) const;
  Conjugates dividedBy(const Conjugates& divisor, const std::string& divisorText) const;
  // Never settled here: a question with roots is read with Value.
  Conjugates squareRoot(const std::string& text) const;

  // The value shown irrational, with its answer settled; throws Undecided otherwise.
  Value settled() const;

  static constexpr std::size_t kImages = 2;

 private:
  struct Image {
    double mid = 0;
    double radius = 0;
    bool known = true;  // false where a divisor's image came too near 0 to divide by
  };

  // The images of `operation` on the images of both, each of them; throws Undecided where the
  // value's own is lost.
  template <class Operation>
  Conjugates combined(const Conjugates& other, Operation operation) const;

  std::array<Image, kImages> images_{};
};

// `text` with × and ÷ for * and /.
std::string withSchoolSigns(const std::string& text);

}  // namespace print::answers

#endif  // MATHPAPER_PRINT_ANSWERS_VALUE_H_

#include "answers/Value.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <utility>

#include "answers/Expression.h"
#include "answers/ScaledBall.h"
#include "answers/SquareRoots.h"

namespace print::answers {

namespace {

using boost::multiprecision::cpp_int;
using Narrow = Value::Approximation;
// Beyond this many terms in a product the exact form gives way to the operation, whose
// evaluation costs less than the terms would.
constexpr std::size_t kMostProductTerms = 1024;
// A rational answer is written out up to this many bits in its numerator and denominator
// (about 616 digits); beyond it, its decimal stands alone.
constexpr std::size_t kMostShownBits = 2048;
constexpr int kTurn = 360;
constexpr int kIrrationalPlaces = 4;
// A value made of operations is tried for a rational one on the way only where its
// denominator's bound is at most this, which keeps the try cheap beside the operation.
constexpr long long kReducedBits = 2048;
// A rational too long to write whose size is within this many bits of 1 has its decimal worked
// out exactly; beyond it, the powers of ten would cost more than scaled balls.
constexpr long long kExactDecimalBits = 16384;

std::size_t wordsOf(const Integer& n) {
  return Budget::wordsOf(n);
}

// [mid - radius, mid + radius] in doubles, which holds the value over the whole range of
// doubles: every bound is computed rounded to nearest and then moved one double outward, which
// takes it past the exact one wherever it lies, subnormal or 0 after an underflow included, and
// every midpoint is allowed half a unit in its last place, or half the smallest subnormal. A
// result beyond the largest double is infinite, and the interval is then of no use.
struct Interval {
  double mid = 0;
  double radius = 0;
};

double up(double x) {
  return std::nextafter(x, std::numeric_limits<double>::infinity());
}

double down(double x) {
  return std::nextafter(x, -std::numeric_limits<double>::infinity());
}

// What the rounding of an exact result to `mid` may have lost.
double lost(double mid) {
  return up(up(std::abs(mid) * 0x1p-53) + std::numeric_limits<double>::denorm_min());
}

Interval around(double mid, double radius) {
  return {mid, up(radius + lost(mid))};
}

bool usable(const Interval& x) {
  return std::isfinite(x.mid) && std::isfinite(x.radius);
}

bool holdsZero(const Interval& x) {
  return std::abs(x.mid) <= x.radius;
}

Interval operator+(const Interval& a, const Interval& b) {
  return around(a.mid + b.mid, up(a.radius + b.radius));
}

Interval operator-(const Interval& a, const Interval& b) {
  return around(a.mid - b.mid, up(a.radius + b.radius));
}

// (a + e)(b + f) = ab + af + be + ef with |e| ≤ r, |f| ≤ s.
Interval operator*(const Interval& a, const Interval& b) {
  const double spread = up(up(std::abs(a.mid) * b.radius) + up(std::abs(b.mid) * a.radius));
  return around(a.mid * b.mid, up(spread + up(a.radius * b.radius)));
}

// |(a + e)/(b + f) - a/b| ≤ (|a|·s + |b|·r) / (|b|·(|b| - s)); `b` must not hold zero, and the
// result is of no use where |b| - s is lost in the rounding.
Interval operator/(const Interval& a, const Interval& b) {
  const double nearest = down(std::abs(b.mid) - b.radius);
  const double spread = up(up(std::abs(a.mid) * b.radius) + up(std::abs(b.mid) * a.radius));
  const double bottom = down(std::abs(b.mid) * nearest);
  if (!(nearest > 0) || !(bottom > 0)) {
    return {0, std::numeric_limits<double>::infinity()};
  }
  return around(a.mid / b.mid, up(spread / bottom));
}

// |√x - √m| = |x - m| / (√x + √m); the lower end must be above zero.
Interval rootOf(const Interval& x) {
  const double low = down(x.mid - x.radius);
  if (!(low > 0)) {
    return {0, std::numeric_limits<double>::infinity()};
  }
  const double m = std::sqrt(x.mid);
  const double bottom = down(down(std::sqrt(low)) + down(m));
  return around(m, up(x.radius / bottom));
}

// A whole number converted within a unit in its last place.
Interval intervalOf(const Integer& n) {
  const auto d = n.convert_to<double>();
  return {d, up(up(std::abs(d) * 0x1p-52) + std::numeric_limits<double>::denorm_min())};
}

// A ball of 128 bits or less as such an interval: its midpoint and radius converted within a
// unit in their last places each.
Interval intervalOf(const Ball& b) {
  const double scale = std::ldexp(1.0, -b.precision());
  const double mid = Integer((b.lowUnits() + b.highUnits()) / 2).convert_to<double>() * scale;
  const double radius = up(up(b.radius().convert_to<double>() * (1 + 0x1p-50)) * scale);
  return {mid,
          up(radius + up(up(std::abs(mid) * 0x1p-51) + std::numeric_limits<double>::denorm_min()))};
}

// cos j° for j < 360 within such intervals, from the table of balls.
const std::array<Interval, kTurn>& cosines() {
  static const std::array<Interval, kTurn> table = [] {
    std::array<Interval, kTurn> result{};
    const CosineTable balls(128);
    for (std::size_t j = 0; j < result.size(); ++j) {
      result.at(j) = intervalOf(balls.cosine(static_cast<int>(j)));
    }
    return result;
  }();
  return table;
}

std::optional<Interval> intervalOf(const Algebraic& a) {
  Interval sum;
  bool ok = true;
  a.forEachTerm([&](const Integer& c, const Integer& m, int j) {
    Interval term = intervalOf(c);
    if (m != 1) {
      term = term * rootOf(intervalOf(m));
    }
    if (j != 0) {
      term = term * cosines().at(static_cast<std::size_t>(j));
    }
    sum = sum + term;
    ok = ok && usable(sum);
  });
  if (!ok) {
    return std::nullopt;
  }
  const Interval d = intervalOf(a.denominator());
  if (!usable(d) || holdsZero(d)) {
    return std::nullopt;
  }
  const Interval result = sum / d;
  return usable(result) ? std::optional<Interval>(result) : std::nullopt;
}

// A double exactly as a fraction over a power of two.
Fraction fractionOf(double x) {
  int exponent = 0;
  const double mantissa = std::frexp(x, &exponent);
  const auto digits = static_cast<long long>(std::ldexp(mantissa, 53));
  exponent -= 53;
  if (exponent >= 0) {
    return {Integer(digits) << static_cast<unsigned>(exponent), 1};
  }
  return {Integer(digits), Integer(1) << static_cast<unsigned>(-exponent)};
}

Fraction sumOf(const Fraction& a, const Fraction& b, int sign) {
  return {a.top * b.bottom + sign * b.top * a.bottom, a.bottom * b.bottom};
}

// The shown decimal of every value in the interval, when they all show the same.
std::optional<std::string> shownWithin(const Interval& x, int places, Budget& budget) {
  const Fraction mid = fractionOf(x.mid);
  const Fraction radius = fractionOf(x.radius);
  return decimalWithin(sumOf(mid, radius, -1), sumOf(mid, radius, 1), places, budget);
}

bool fits(const Algebraic& a, const Algebraic& b) {
  return Algebraic::productTerms(a, b) <= kMostProductTerms;
}

}  // namespace

struct Value::Exact {
  Algebraic numerator;
  Algebraic denominator;  // never zero
  // The same number as the leaf of what is made of it, made once, so that its balls are too.
  mutable std::shared_ptr<const Expression> leaf;
};

namespace {

// A form or a root in a field of square roots is looked for only where the exact numbers are at
// most this long: a readable form has numbers of 30 digits, and the steps to it multiply a few
// numbers of the question's own size.
constexpr std::size_t kMostFieldBits = 4096;

bool withinFieldBits(const Algebraic& numerator, const Algebraic& denominator) {
  return numerator.bits() <= kMostFieldBits && denominator.bits() <= kMostFieldBits;
}

// The textbook form of numerator / denominator, where it lies in a field of square roots and is
// readable; nothing where it is not, or where the budget runs out first, which leaves the
// decimal alone, as it is.
std::optional<RadicalForm> formOf(const Algebraic& numerator, const Algebraic& denominator,
                                  Budget& budget) {
  if (!withinFieldBits(numerator, denominator)) {
    return std::nullopt;
  }
  try {
    const std::optional<Algebraic> value = quotientWithoutAngles(numerator, denominator, budget);
    return value ? RadicalForm::of(*value) : std::nullopt;
  } catch (const Budget::Exhausted&) {
    return std::nullopt;
  }
}

// The root above 0 of numerator / denominator > 0, an irrational number, where it lies in a field
// of square roots, found while no more than half the budget is spent (see Budget::affords), so
// that a root that is not there costs the rest of the question little.
std::optional<Algebraic> denested(const Algebraic& numerator, const Algebraic& denominator,
                                  Budget& budget) {
  if (!withinFieldBits(numerator, denominator) || !budget.affords(0)) {
    return std::nullopt;
  }
  const std::optional<Algebraic> radicand = quotientWithoutAngles(numerator, denominator, budget);
  return radicand && budget.affords(0) ? squareRootWithout(*radicand, budget) : std::nullopt;
}

}  // namespace

namespace {

// Why a value is undecided, as a teacher reads it after 无法确定.
const char* const kAnswerTooComplex = "算式太复杂，在计算的限度内定不下答案";
const char* const kDecimalsTooComplex = "算式太复杂，在计算的限度内算不准它的小数";

std::string divisorTooComplex(const std::string& text) {
  return "在计算的限度内判断不了除数 " + text + " 是否等于 0";
}

std::string radicandTooComplex(const std::string& text) {
  return "在计算的限度内判断不了根号下的 " + text + " 是否小于 0";
}

KeyAnswer irrationalAnswer(const std::string& decimal) {
  KeyAnswer answer;
  answer.kind = KeyAnswer::Kind::Irrational;
  answer.decimal = {decimal, false};
  return answer;
}

KeyAnswer reasonAnswer(KeyAnswer::Kind kind, const std::string& reason) {
  KeyAnswer answer;
  answer.kind = kind;
  answer.reason = reason;
  return answer;
}

std::shared_ptr<Budget> shared(const std::shared_ptr<Budget>& budget) {
  return budget ? budget : std::make_shared<Budget>();
}

}  // namespace

std::string KeyAnswer::text(bool schoolSigns) const {
  switch (kind) {
    case Kind::Whole:
      return boost::multiprecision::numerator(*rational).str();
    case Kind::Fraction:
      // 1/2 = 0.5 is the value itself; 81/40 ≈ 2.03 is not.
      return rational->str() + (decimal.exact ? " = " : " ≈ ") + decimal.text;
    case Kind::Irrational:
      return (form ? form->text() + " ≈ " : std::string("≈ ")) + decimal.text;
    case Kind::NoValue:
      return "无解（" + (schoolSigns ? withSchoolSigns(reason) : reason) + "）";
    case Kind::Undecided:
      return "无法确定（" + (schoolSigns ? withSchoolSigns(reason) : reason) + "）";
  }
  return {};
}

Value::Value()
    : Value(std::make_shared<const Exact>(Exact{Algebraic(), Algebraic::rational(1), nullptr})) {}

Value::Value(std::shared_ptr<const Exact> exact) : exact_(std::move(exact)) {}

Value Value::without(const std::string& reason) {
  Value v;
  v.exact_ = nullptr;
  v.reason_ = reason;
  return v;
}

Value Value::undecidedBecause(const std::string& reason) {
  Value v = without(reason);
  v.undecided_ = true;
  return v;
}

// A denominator that is rational goes into the numerator, and a quotient that is rational
// becomes that rational, so that tan 45° is 1 and its powers stay 1.
Value Value::checked(const Algebraic& numerator, const Algebraic& denominator,
                     const std::shared_ptr<Budget>& budget) {
  Exact parts{numerator, denominator, nullptr};
  if (!denominator.isOne()) {
    if (denominator.isRational()) {
      // n / (c/d) = n·d / c.
      Integer c = 0;
      denominator.forEachTerm(
          [&c](const Integer& coefficient, const Integer&, int) { c = coefficient; });
      parts = {numerator.scaled(denominator.denominator(), c, *budget), Algebraic::rational(1),
               nullptr};
    } else if (const std::optional<Rational> ratio = numerator.ratioTo(denominator, *budget)) {
      parts = {Algebraic::rational(*ratio), Algebraic::rational(1), nullptr};
    }
  }
  Value v(std::make_shared<const Exact>(std::move(parts)));
  v.budget_ = budget;
  return v;
}

Value Value::made(std::shared_ptr<const Expression> node, const std::shared_ptr<Budget>& budget) {
  Value v;
  v.exact_ = nullptr;
  v.expression_ = std::move(node);
  v.budget_ = budget;
  return v;
}

Value Value::whole(int n, const std::shared_ptr<Budget>& budget) {
  Value v(std::make_shared<const Exact>(
      Exact{Algebraic::rational(n), Algebraic::rational(1), nullptr}));
  v.budget_ = budget;
  return v;
}

Value Value::sine(long long degrees, const std::shared_ptr<Budget>& budget) {
  Value v(std::make_shared<const Exact>(
      Exact{Algebraic::sine(degrees), Algebraic::rational(1), nullptr}));
  v.budget_ = budget;
  return v;
}

Value Value::cosine(long long degrees, const std::shared_ptr<Budget>& budget) {
  Value v(std::make_shared<const Exact>(
      Exact{Algebraic::cosine(degrees), Algebraic::rational(1), nullptr}));
  v.budget_ = budget;
  return v;
}

// The cosine is zero exactly at 90° and 270° of each turn.
Value Value::tangent(long long degrees, const std::string& text,
                     const std::shared_ptr<Budget>& budget) {
  if (((degrees % 180) + 180) % 180 == 90) {
    return without(text + " 不存在");
  }
  const std::shared_ptr<Budget> own = shared(budget);
  try {
    Value v = checked(Algebraic::sine(degrees), Algebraic::cosine(degrees), own);
    v.budget_ = budget;
    return v;
  } catch (const Budget::Exhausted&) {
    return undecidedBecause(kAnswerTooComplex);
  }
}

std::shared_ptr<const Expression> Value::node() const {
  if (expression_) {
    return expression_;
  }
  if (!exact_) {
    throw std::logic_error("a settled value in an operation");
  }
  if (!exact_->leaf) {
    exact_->leaf = Expression::leaf(exact_->numerator, exact_->denominator);
  }
  return exact_->leaf;
}

Budget& Value::budget() const {
  if (!budget_) {
    throw std::logic_error("a value without its question's budget");
  }
  return *budget_;
}

// The same object, or equal exact numbers, or the roots or squares of the same number.
bool Value::same(const Value& other) const {
  if (this == &other || (exact_ && exact_ == other.exact_) ||
      (expression_ && expression_ == other.expression_)) {
    return true;
  }
  if (!hasValue() || !other.hasValue()) {
    return false;
  }
  if (exact_ && other.exact_) {
    return exact_->numerator == other.exact_->numerator &&
           exact_->denominator == other.exact_->denominator;
  }
  return (radicand_ && other.radicand_ && radicand_->same(*other.radicand_)) ||
         (squareOf_ && other.squareOf_ && squareOf_->same(*other.squareOf_));
}

namespace {

// The first of two operands that has no value, if one has none; else the first undecided one.
const Value* withoutValue(const Value& a, const Value& b) {
  const auto none = [](const Value& v) { return !v.hasValue() && !v.undecided(); };
  if (none(a) || none(b)) {
    return none(a) ? &a : &b;
  }
  return a.undecided() ? &a : b.undecided() ? &b : nullptr;
}

}  // namespace

// A value made of operations that is rational is exact from here on, so that a part that is 0
// or rational weighs nothing in the bounds of what is made of it.
// Only a sum or a difference is tried, where parts cancel: a product of operations is one
// because its exact form would cost more than the budget affords, and the squares and square
// roots in it are followed apart (see times); one rational by the way it is made is left too.
Value Value::reduced() const {
  if (!expression_ || !expression_->isSum() || knownRational(expression_) ||
      !rationalityWithin(expression_, kReducedBits)) {
    return *this;
  }
  const std::optional<Rational> q = rationalValue(expression_, *budget_);
  if (!q) {
    return *this;
  }
  Value v = checked(Algebraic::rational(*q), Algebraic::rational(1), budget_);
  return v;
}

// A square is above 0 unless what it squares is 0.
int Value::sign() const {
  if (const std::optional<Fraction> q = exactFraction()) {
    return q->top.sign();
  }
  if (squareOf_) {
    return squareOf_->sign() == 0 ? 0 : 1;
  }
  return signOf(*node(), budget());
}

bool Value::isZero() const {
  return hasValue() && exact_ && exact_->numerator.isZero();
}

std::optional<Fraction> Value::exactFraction() const {
  if (!hasValue() || !exact_ || !exact_->denominator.isOne() || !exact_->numerator.isRational()) {
    return std::nullopt;
  }
  Fraction q{0, exact_->numerator.denominator()};
  exact_->numerator.forEachTerm([&q](const Integer& c, const Integer&, int) { q.top = c; });
  return q;
}

std::pair<Value, Value> Value::sharingBudget(const Value& other) const {
  std::pair<Value, Value> both{*this, other};
  both.first.budget_ = shared(budget_ ? budget_ : other.budget_);
  both.second.budget_ = both.first.budget_;
  return both;
}

Value Value::plus(const Value& other) const {
  if (const Value* none = withoutValue(*this, other)) {
    return *none;
  }
  auto [a, b] = sharingBudget(other);
  try {
    return a.reduced().exactlyPlus(b.reduced(), false);
  } catch (const Budget::Exhausted&) {
    return undecidedBecause(kAnswerTooComplex);
  }
}

Value Value::minus(const Value& other) const {
  if (const Value* none = withoutValue(*this, other)) {
    return *none;
  }
  if (same(other)) {
    return whole(0, shared(budget_ ? budget_ : other.budget_));
  }
  auto [a, b] = sharingBudget(other);
  try {
    return a.reduced().exactlyPlus(b.reduced(), true);
  } catch (const Budget::Exhausted&) {
    return undecidedBecause(kAnswerTooComplex);
  }
}

// a/b ± c/d = (a·d ± c·b) / (b·d), exactly where the budget affords the products (see
// Budget::affords); otherwise as the operation.
Value Value::exactlyPlus(const Value& other, bool subtract) const {
  Budget& spent = budget();
  if (exact_ && other.exact_) {
    const Exact& a = *exact_;
    const Exact& b = *other.exact_;
    const auto combined = [&](const Algebraic& x, const Algebraic& y) {
      return subtract ? x.minus(y, spent) : x.plus(y, spent);
    };
    if (a.denominator.isOne() && b.denominator.isOne()) {
      return checked(combined(a.numerator, b.numerator), b.denominator, budget_);
    }
    const std::uint64_t cost = Algebraic::productCost(a.numerator, b.denominator) +
                               Algebraic::productCost(b.numerator, a.denominator) +
                               Algebraic::productCost(a.denominator, b.denominator);
    if (spent.affords(cost) && fits(a.numerator, b.denominator) &&
        fits(b.numerator, a.denominator) && fits(a.denominator, b.denominator)) {
      return checked(combined(a.numerator.times(b.denominator, spent),
                              b.numerator.times(a.denominator, spent)),
                     a.denominator.times(b.denominator, spent), budget_);
    }
  }
  return made(subtract ? Expression::difference(node(), other.node())
                       : Expression::sum(node(), other.node()),
              budget_);
}

Value Value::times(const Value& other) const {
  if (const Value* none = withoutValue(*this, other)) {
    return *none;
  }
  auto [a, b] = sharingBudget(other);
  const bool square = same(other);
  try {
    // (√x)² = x, and √x·√y = √(xy) where xy is exact.
    if (radicand_ && square) {
      return *radicand_;
    }
    if (radicand_ && other.radicand_) {
      const Value product = radicand_->times(*other.radicand_);
      if (product.exact_) {
        return product.squareRoot("");
      }
    }
    Value result = a.reduced().exactlyTimes(b.reduced(), false);
    if (square && result.hasValue()) {
      result.squareOf_ = std::make_shared<const Value>(a);
      // What is made of an exact square evaluates it as the square it is: a power of sin 1°
      // is tiny while the terms of its exact form are not, and that form would need all the
      // bits of the difference.
      if (result.exact_ && !result.exact_->leaf && !result.exactFraction()) {
        result.exact_->leaf = Expression::product(a.node(), a.node());
      }
    }
    return result;
  } catch (const Budget::Exhausted&) {
    return undecidedBecause(kAnswerTooComplex);
  }
}

// a/b times c/d is (a·c)/(b·d), and a/b divided by it (a·d)/(b·c), exactly where the budget
// affords the products and their terms stay few; otherwise the operation.
Value Value::exactlyTimes(const Value& other, bool dividing) const {
  if (isZero() || (!dividing && other.isZero())) {
    return whole(0, budget_);
  }
  const auto operation = dividing ? Expression::quotient : Expression::product;
  Budget& spent = budget();
  if (exact_ && other.exact_) {
    const Exact& a = *exact_;
    const Algebraic& top = dividing ? other.exact_->denominator : other.exact_->numerator;
    const Algebraic& bottom = dividing ? other.exact_->numerator : other.exact_->denominator;
    const std::uint64_t cost =
        Algebraic::productCost(a.numerator, top) + Algebraic::productCost(a.denominator, bottom);
    if (spent.affords(cost) && fits(a.numerator, top) && fits(a.denominator, bottom)) {
      Value v = checked(a.numerator.times(top, spent), a.denominator.times(bottom, spent), budget_);
      v.keepsStructure(*this, other, operation);
      return v;
    }
  }
  return made(operation(node(), other.node()), budget_);
}

// An exact product or quotient of a power evaluates as that operation on its parts, as a
// square does (see times).
void Value::keepsStructure(const Value& a, const Value& b,
                           Expression::Node (*operation)(Expression::Node, Expression::Node)) {
  if (!exact_ || exact_->leaf || exactFraction()) {
    return;
  }
  const Expression::Node left = a.node();
  const Expression::Node right = b.node();
  if (!left->isLeaf() || !right->isLeaf()) {
    exact_->leaf = operation(left, right);
  }
}

// The zero test of an exact divisor is exact; that of one made of operations is decided by its
// root bound, so a divisor is refused exactly when it is zero, never because it is small.
Value Value::dividedBy(const Value& divisor, const std::string& divisorText) const {
  if (const Value* none = withoutValue(*this, divisor)) {
    return *none;
  }
  auto [a, b] = sharingBudget(divisor);
  const std::string zero = "除数 " + divisorText + " 等于 0";
  try {
    if (b.exact_ ? b.exact_->numerator.isZero() : signOf(*b.node(), *b.budget_) == 0) {
      return without(zero);
    }
  } catch (const Budget::Exhausted&) {
    return undecidedBecause(divisorTooComplex(divisorText));
  }
  if (same(divisor)) {
    return whole(1, a.budget_);
  }
  if (isZero()) {
    return whole(0, a.budget_);
  }
  try {
    // √x / √y = √(x/y) where x/y is exact.
    if (radicand_ && divisor.radicand_) {
      const Value ratio = radicand_->dividedBy(*divisor.radicand_, divisorText);
      if (ratio.exact_) {
        return ratio.squareRoot("");
      }
    }
    return a.reduced().exactlyTimes(b.reduced(), true);
  } catch (const Budget::Exhausted&) {
    return undecidedBecause(kAnswerTooComplex);
  }
}

Value Value::squareRoot(const std::string& text) const {
  if (!hasValue()) {
    return *this;
  }
  Value self = *this;
  self.budget_ = shared(budget_);
  const std::string negative = "根号下的 " + text + " 小于 0";
  try {
    // √(x²) = |x|.
    if (squareOf_) {
      const Value& x = *squareOf_;
      return x.sign() >= 0 ? x : whole(-1, self.budget_).times(x);
    }
  } catch (const Budget::Exhausted&) {
    return undecidedBecause(kAnswerTooComplex);
  }
  std::optional<Fraction> q = exactFraction();
  int radicandSign = 0;
  // Whether the radicand is known not to be rational: every exact one that is not.
  bool irrational = exact_ != nullptr;
  try {
    if (!q && !exact_) {
      radicandSign = signOf(*self.node(), *self.budget_);
      // One made of operations may be rational, where that can be told at all.
      std::optional<Rational> r;
      if (radicandSign == 0) {
        r = 0;
      } else if (provenIrrational(expression_, *self.budget_)) {
        irrational = true;
      } else if (rationalityDecidable(expression_)) {
        r = rationalValue(expression_, *self.budget_);
        irrational = !r;
      }
      if (r) {
        q = Fraction{boost::multiprecision::numerator(*r), boost::multiprecision::denominator(*r)};
      }
    } else if (!q) {
      // An exact number that is not rational is not 0.
      radicandSign = signOf(*self.node(), *self.budget_);
    }
    if (q) {
      if (q->top < 0) {
        return without(negative);
      }
      // √(a/b) = √(a·b) / b.
      self.budget_->product(wordsOf(q->top), wordsOf(q->bottom));
      const Integer radicand = q->top * q->bottom;
      return checked(Algebraic::squareRoot(radicand, *self.budget_),
                     Algebraic::rational(Rational(q->bottom)), self.budget_);
    }
  } catch (const Budget::Exhausted&) {
    return undecidedBecause(radicandTooComplex(text));
  }
  if (radicandSign < 0) {
    return without(negative);
  }
  try {
    if (exact_) {
      if (const std::optional<Algebraic> root =
              denested(exact_->numerator, exact_->denominator, *self.budget_)) {
        return checked(*root, Algebraic::rational(1), self.budget_);
      }
    }
  } catch (const Budget::Exhausted&) {
    return undecidedBecause(kAnswerTooComplex);
  }
  Value root = made(Expression::root(self.node(), irrational), self.budget_);
  root.radicand_ = std::make_shared<const Value>(self);
  return root;
}

std::optional<Rational> Value::exact() const {
  if (answer_) {
    return answer_->rational;
  }
  if (!hasValue() || !exact_) {
    return std::nullopt;
  }
  // A quotient is kept only where it is not rational (see checked).
  return exact_->denominator.isOne() ? exact_->numerator.rational() : std::nullopt;
}

Value::Approximation Value::approximation() const {
  if (!hasValue()) {
    return 0;
  }
  if (approximation_) {
    return *approximation_;
  }
  if (answer_ && answer_->rational) {
    return Narrow(*answer_->rational);
  }
  if (!exact_ && !expression_) {
    return 0;
  }
  Budget scratch;
  try {
    const std::optional<Ball> ball = node()->evaluate(256, scratch);
    return ball ? Narrow((ball->low() + ball->high()) / 2) : Narrow(0);
  } catch (const Budget::Exhausted&) {
    return 0;
  }
}

// A rational value as a whole number or a fraction with its decimal, where its numbers are
// short enough to write; otherwise its decimal alone.
KeyAnswer Value::rationalAnswer(const Fraction& value) const {
  if (value.top != 0 &&
      (msb(abs(value.top)) >= kMostShownBits || msb(value.bottom) >= kMostShownBits)) {
    // Within the fixed notation's reach, exactly; far beyond it, from scaled balls.
    const long long size =
        static_cast<long long>(msb(abs(value.top))) - static_cast<long long>(msb(value.bottom));
    if (std::llabs(size) <= kExactDecimalBits) {
      return irrationalAnswer(decimalOf(value, 2, budget()).text);
    }
    for (int bits = 64; bits <= 1024; bits *= 2) {
      const std::optional<ScaledBall> ball = ScaledBall::of(value, bits, budget());
      if (const std::optional<std::string> text =
              ball ? ball->decimal(2, budget()) : std::nullopt) {
        return irrationalAnswer(*text);
      }
    }
    return reasonAnswer(KeyAnswer::Kind::Undecided, kDecimalsTooComplex);
  }
  budget().gcd(wordsOf(value.top), wordsOf(value.bottom));
  const Rational q(value.top, value.bottom);
  KeyAnswer key;
  key.rational = q;
  if (boost::multiprecision::denominator(q) == 1) {
    key.kind = KeyAnswer::Kind::Whole;
    return key;
  }
  key.kind = KeyAnswer::Kind::Fraction;
  key.decimal = decimalOf(q, 2);
  return key;
}

// An irrational value to four decimals: from doubles where they settle the rounding, which they
// almost always do, otherwise from balls as narrow as it takes; and before it its textbook form,
// where it has one.
KeyAnswer Value::exactAnswer() const {
  KeyAnswer shown;
  try {
    if (const std::optional<Fraction> q = exactFraction()) {
      return rationalAnswer(*q);
    }
    const std::optional<Interval> top = intervalOf(exact_->numerator);
    const std::optional<Interval> bottom = intervalOf(exact_->denominator);
    std::optional<std::string> text;
    if (top && bottom && !holdsZero(*bottom)) {
      const Interval quick = *top / *bottom;
      if (usable(quick)) {
        text = shownWithin(quick, kIrrationalPlaces, budget());
      }
    }
    shown =
        irrationalAnswer(text ? *text : irrationalDecimal(*node(), kIrrationalPlaces, budget()));
  } catch (const Budget::Exhausted&) {
    return reasonAnswer(KeyAnswer::Kind::Undecided, kDecimalsTooComplex);
  }
  shown.form = formOf(exact_->numerator, exact_->denominator, budget());
  return shown;
}

KeyAnswer Value::answer() const {
  if (!hasValue()) {
    return reasonAnswer(undecided_ ? KeyAnswer::Kind::Undecided : KeyAnswer::Kind::NoValue,
                        reason_);
  }
  if (!budget_) {
    Value self = *this;
    self.budget_ = std::make_shared<Budget>();
    return self.answer();
  }
  if (exact_) {
    return exactAnswer();
  }
  Budget& spent = budget();
  std::optional<Rational> q;
  try {
    // Beyond the bound of rationality, the decimal alone; and so for a rational value made so
    // only because its exact form, far too long to write, costs more than the budget affords.
    q = rationalityDecidable(expression_) && !knownRational(expression_)
            ? rationalValue(expression_, spent)
            : std::nullopt;
  } catch (const Budget::Exhausted&) {
    return reasonAnswer(KeyAnswer::Kind::Undecided, kAnswerTooComplex);
  }
  try {
    if (q) {
      return rationalAnswer(
          {boost::multiprecision::numerator(*q), boost::multiprecision::denominator(*q)});
    }
    // A rational value whose fraction cannot be found has its decimal alone, as one too long
    // to write.
    const int places = knownRational(expression_) ? 2 : kIrrationalPlaces;
    return irrationalAnswer(irrationalDecimal(*expression_, places, spent));
  } catch (const Budget::Exhausted&) {
    return reasonAnswer(KeyAnswer::Kind::Undecided, kDecimalsTooComplex);
  }
}

Value Value::settled() const {
  if (!hasValue()) {
    return *this;
  }
  Value v = *this;
  const KeyAnswer key = answer();
  if (key.kind == KeyAnswer::Kind::Undecided) {
    v = undecidedBecause(key.reason);
  }
  v.answer_ = std::make_shared<const KeyAnswer>(key);
  // What it was made of is no longer needed.
  v.radicand_ = nullptr;
  v.squareOf_ = nullptr;
  return v;
}

KeyAnswer Value::keyAnswer() const {
  return answer_ ? *answer_ : answer();
}

std::string Value::answerText(bool schoolSigns) const {
  return keyAnswer().text(schoolSigns);
}

namespace {

// The k of the images ζ -> ζ^k: 1, the value's own, and 49, which is 1 modulo 8 and 12 and -1
// modulo 5, so that it fixes √2, √3 and √5, and whose six powers with their negatives are all
// the automorphisms that do.
constexpr std::array<long long, Conjugates::kImages> kPowers = {1, 49};

int wrapDegrees(long long degrees) {
  return static_cast<int>(((degrees % kTurn) + kTurn) % kTurn);
}

}  // namespace

Conjugates Conjugates::whole(int n, const std::shared_ptr<Budget>& /*budget*/) {
  Conjugates c;
  c.images_.fill({static_cast<double>(n), 0, true});
  return c;
}

// The image of cos d° under ζ -> ζ^k is cos kd°, that of sin d° = (ζ^d - ζ^-d) / 2i is
// sin kd° · i / i^k, i being ζ^90.
Conjugates Conjugates::sine(long long degrees, const std::shared_ptr<Budget>& /*budget*/) {
  Conjugates c;
  for (std::size_t i = 0; i < kImages; ++i) {
    const int turned = wrapDegrees(static_cast<long long>(wrapDegrees(degrees)) * kPowers.at(i));
    Interval b = cosines().at(static_cast<std::size_t>(wrapDegrees(90 - turned)));
    if (kPowers.at(i) % 4 == 3) {
      b.mid = -b.mid;
    }
    c.images_.at(i) = {b.mid, b.radius, true};
  }
  return c;
}

Conjugates Conjugates::cosine(long long degrees, const std::shared_ptr<Budget>& /*budget*/) {
  Conjugates c;
  for (std::size_t i = 0; i < kImages; ++i) {
    const int turned = wrapDegrees(static_cast<long long>(wrapDegrees(degrees)) * kPowers.at(i));
    const Interval& b = cosines().at(static_cast<std::size_t>(turned));
    c.images_.at(i) = {b.mid, b.radius, true};
  }
  return c;
}

Conjugates Conjugates::tangent(long long degrees, const std::string& text,
                               const std::shared_ptr<Budget>& /*budget*/) {
  return sine(degrees).dividedBy(cosine(degrees), text);
}

template <class Operation>
Conjugates Conjugates::combined(const Conjugates& other, Operation operation) const {
  Conjugates c;
  for (std::size_t i = 0; i < kImages; ++i) {
    const Image& a = images_.at(i);
    const Image& b = other.images_.at(i);
    const Interval result = operation(Interval{a.mid, a.radius}, Interval{b.mid, b.radius});
    c.images_.at(i) = {result.mid, result.radius, a.known && b.known && usable(result)};
  }
  if (!c.images_[0].known) {
    throw Undecided();
  }
  return c;
}

Conjugates Conjugates::plus(const Conjugates& other) const {
  return combined(other, [](const Interval& a, const Interval& b) { return a + b; });
}

Conjugates Conjugates::minus(const Conjugates& other) const {
  return combined(other, [](const Interval& a, const Interval& b) { return a - b; });
}

Conjugates Conjugates::times(const Conjugates& other) const {
  return combined(other, [](const Interval& a, const Interval& b) { return a * b; });
}

// A divisor is zero exactly when its images are, so a divisor whose value is bounded away
// from 0 has no image that is 0; an image too near 0 to divide by only goes unused.
Conjugates Conjugates::dividedBy(const Conjugates& divisor,
                                 const std::string& /*divisorText*/) const {
  Conjugates c;
  for (std::size_t i = 0; i < kImages; ++i) {
    const Image& a = images_.at(i);
    const Image& b = divisor.images_.at(i);
    const Interval bottom{b.mid, b.radius};
    if (!a.known || !b.known || holdsZero(bottom)) {
      c.images_.at(i).known = false;
      continue;
    }
    const Interval ratio = Interval{a.mid, a.radius} / bottom;
    c.images_.at(i) = {ratio.mid, ratio.radius, usable(ratio)};
  }
  if (!c.images_[0].known) {
    throw Undecided();
  }
  return c;
}

// A member, though it needs no value, because the parser calls it on one as it calls Value's.
// NOLINTNEXTLINE(readability-convert-member-functions-to-static)
Conjugates Conjugates::squareRoot(const std::string& /*text*/) const {
  throw Undecided();
}

// The value is settled where its image and it are apart: it is then irrational, and outside
// every field of square roots.
Value Conjugates::settled() const {
  const Image& value = images_[0];
  const Image& image = images_[1];
  const bool moved =
      image.known && down(std::abs(image.mid - value.mid)) > up(image.radius + value.radius);
  if (!moved) {
    throw Undecided();
  }
  Budget scratch;
  const std::optional<std::string> text =
      shownWithin(Interval{value.mid, value.radius}, kIrrationalPlaces, scratch);
  if (!text) {
    throw Undecided();
  }
  Value v;
  v.exact_ = nullptr;
  v.answer_ = std::make_shared<const KeyAnswer>(irrationalAnswer(*text));
  v.approximation_ = Narrow(value.mid);
  return v;
}

std::string withSchoolSigns(const std::string& text) {
  std::string signs;
  for (const char c : text) {
    signs += c == '*' ? std::string("×") : c == '/' ? std::string("÷") : std::string(1, c);
  }
  return signs;
}

}  // namespace print::answers

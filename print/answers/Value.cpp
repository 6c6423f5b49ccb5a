#include "answers/Value.h"

#include <algorithm>
#include <array>
#include <boost/math/constants/constants.hpp>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <utility>

#include "answers/Expression.h"

namespace print::answers {

namespace {

using boost::multiprecision::cpp_int;
using Narrow = Value::Approximation;
constexpr std::size_t kMostBits = 2048;
// The largest size of a value made of operations: 10^1200 is below 2^3987.
constexpr long long kLargestBits = 3987;
// Beyond this many terms in a product the exact form gives way to the interval.
constexpr std::size_t kMostProductTerms = 1024;
constexpr int kTurn = 360;

[[noreturn]] void tooLarge() {
  throw std::invalid_argument("算式里的数太大（超过约 600 位），超出了能算的范围");
}

// [mid - radius, mid + radius], which holds the value. Every operation widens the radius by what
// the rounding of its result and of the radius itself may have lost.
template <class Real>
struct Bounds {
  Real mid;
  Real radius;

  static Real unit() { return std::numeric_limits<Real>::epsilon() * 4; }
  static Bounds of(const Real& mid, const Real& radius) {
    using std::abs;
    return {mid, (radius + abs(mid) * unit()) * (1 + unit())};
  }

  Bounds operator+(const Bounds& b) const { return of(mid + b.mid, radius + b.radius); }
  Bounds operator-(const Bounds& b) const { return of(mid - b.mid, radius + b.radius); }
  Bounds operator*(const Bounds& b) const {
    using std::abs;
    return of(mid * b.mid, abs(mid) * b.radius + abs(b.mid) * radius + radius * b.radius);
  }
  bool holdsZero() const {
    using std::abs;
    return abs(mid) <= radius;
  }
  // `b` must not hold zero.
  Bounds operator/(const Bounds& b) const {
    using std::abs;
    const Real nearest = abs(b.mid) - b.radius;
    return of(mid / b.mid, (abs(mid) * b.radius + abs(b.mid) * radius) / (abs(b.mid) * nearest));
  }
  // Its lower end must be above zero: |√x - √m| = |x - m| / (√x + √m).
  Bounds root() const {
    using std::sqrt;
    const Real m = sqrt(mid);
    return of(m, radius / (sqrt(mid - radius) + m));
  }
  Real low() const { return mid - radius; }
  Real high() const { return mid + radius; }
};

template <class Real>
Bounds<Real> boundsOf(const Integer& n) {
  return Bounds<Real>::of(Real(n), Real(0));
}

// cos j° for j < 360, worked out once per precision by turning ζ = cos 1° + i·sin 1° step by
// step; each step may lose a few units of the last place, which the radii allow for.
template <class Real>
const std::array<Bounds<Real>, kTurn>& cosines() {
  static const std::array<Bounds<Real>, kTurn> table = [] {
    std::array<Bounds<Real>, kTurn> result{};
    const Real degree = boost::math::constants::pi<Real>() / 180;
    const Real c = cos(degree);
    const Real s = sin(degree);
    Real re = 1;
    Real im = 0;
    for (int j = 0; j < kTurn; ++j) {
      result.at(static_cast<std::size_t>(j)) = {re, Bounds<Real>::unit() * 8 * (j + 2)};
      const Real next = re * c - im * s;
      im = re * s + im * c;
      re = next;
    }
    return result;
  }();
  return table;
}

// cos j° in double within its bounds, from the 50-digit table.
const std::array<Bounds<double>, kTurn>& doubleCosines() {
  static const std::array<Bounds<double>, kTurn> table = [] {
    std::array<Bounds<double>, kTurn> result{};
    const auto& narrow = cosines<Narrow>();
    for (std::size_t j = 0; j < result.size(); ++j) {
      const auto mid = narrow.at(j).mid.convert_to<double>();
      const auto radius = narrow.at(j).radius.convert_to<double>();
      result.at(j) = Bounds<double>::of(mid, radius + std::numeric_limits<double>::min());
    }
    return result;
  }();
  return table;
}

bool finite(const Bounds<double>& b) {
  return std::isfinite(b.mid) && std::isfinite(b.radius);
}

// The table of cos j° at the precision of Real.
template <class Real>
const std::array<Bounds<Real>, kTurn>& cosineTable() {
  return cosines<Real>();
}

template <>
const std::array<Bounds<double>, kTurn>& cosineTable<double>() {
  return doubleCosines();
}

template <class Real>
Bounds<Real> evaluate(const Algebraic& a) {
  Bounds<Real> sum{Real(0), Real(0)};
  a.forEachTerm([&sum](const Rational& q, const Integer& m, int j) {
    Bounds<Real> term = boundsOf<Real>(boost::multiprecision::numerator(q)) /
                        boundsOf<Real>(boost::multiprecision::denominator(q));
    if (m != 1) {
      term = term * boundsOf<Real>(m).root();
    }
    if (j != 0) {
      term = term * cosineTable<Real>().at(static_cast<std::size_t>(j));
    }
    sum = sum + term;
  });
  return sum;
}

}  // namespace

struct Value::Exact {
  Algebraic numerator;
  Algebraic denominator;  // never zero
};

namespace {

// The shown decimal of a value within `b`, when every value in it shows the same.
template <class Real>
std::optional<std::string> shownWithin(const Bounds<Real>& b, int places) {
  const std::string low = decimalOf(Rational(b.low()), places).text;
  if (low != decimalOf(Rational(b.high()), places).text) {
    return std::nullopt;
  }
  return low;
}

template <class Real>
std::optional<Bounds<Real>> quotientBounds(const Algebraic& numerator,
                                           const Algebraic& denominator) {
  const Bounds<Real> bottom = evaluate<Real>(denominator);
  if (bottom.holdsZero()) {
    return std::nullopt;
  }
  return evaluate<Real>(numerator) / bottom;
}

// Why a value is undecided, as a teacher reads it after 无法确定.
const char* const kAnswerTooComplex = "算式太复杂，在计算的限度内定不下答案";
const char* const kDecimalsTooComplex = "算式太复杂，在计算的限度内算不准它的小数";

std::string divisorTooComplex(const std::string& text) {
  return "在计算的限度内判断不了除数 " + text + " 是否等于 0";
}

std::string radicandTooComplex(const std::string& text) {
  return "在计算的限度内判断不了根号下的 " + text + " 是否小于 0";
}

constexpr int kIrrationalPlaces = 4;

KeyAnswer rationalAnswer(const Rational& q) {
  KeyAnswer answer;
  answer.rational = q;
  if (boost::multiprecision::denominator(q) == 1) {
    answer.kind = KeyAnswer::Kind::Whole;
    return answer;
  }
  answer.kind = KeyAnswer::Kind::Fraction;
  answer.decimal = decimalOf(q, 2);
  return answer;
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

bool isExactZero(const Value& v) {
  return v.hasValue() && v.exact() == Rational(0);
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
      return "≈ " + decimal.text;
    case Kind::NoValue:
      return "无解（" + (schoolSigns ? withSchoolSigns(reason) : reason) + "）";
    case Kind::Undecided:
      return "无法确定（" + (schoolSigns ? withSchoolSigns(reason) : reason) + "）";
  }
  return {};
}

Value::Value() : Value(std::make_shared<const Exact>(Exact{Algebraic(), Algebraic::rational(1)})) {}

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

// The size bound, checked on every exact result so that no operation starts on numbers beyond it.
Value Value::checked(Algebraic numerator, Algebraic denominator) {
  if (numerator.bits() > kMostBits || denominator.bits() > kMostBits) {
    tooLarge();
  }
  return Value(std::make_shared<const Exact>(Exact{std::move(numerator), std::move(denominator)}));
}

Value Value::made(std::shared_ptr<const Expression> node, const Context& work) {
  static const Rational kLargest(boost::multiprecision::pow(cpp_int(10), 1200U));
  const Ball ball = magnitudeOf(*node, *work);
  // Refused only where the whole ball is beyond 10^1200, so that no value within it is.
  if (!ball.within(-kLargestBits) && ball.sign() != 0 &&
      std::min(abs(ball.low()), abs(ball.high())) > kLargest) {
    tooLarge();
  }
  Value v;
  v.exact_ = nullptr;
  v.expression_ = std::move(node);
  v.work_ = work;
  return v;
}

namespace {

Value::Context shared(const Value::Context& work) {
  return work ? work : std::make_shared<Work>();
}

}  // namespace

Value Value::whole(int n, const Context& work) {
  Value v(std::make_shared<const Exact>(Exact{Algebraic::rational(n), Algebraic::rational(1)}));
  v.work_ = work;
  return v;
}

Value Value::sine(long long degrees, const Context& work) {
  Value v(std::make_shared<const Exact>(Exact{Algebraic::sine(degrees), Algebraic::rational(1)}));
  v.work_ = work;
  return v;
}

Value Value::cosine(long long degrees, const Context& work) {
  Value v(std::make_shared<const Exact>(Exact{Algebraic::cosine(degrees), Algebraic::rational(1)}));
  v.work_ = work;
  return v;
}

// The cosine is zero exactly at 90° and 270° of each turn.
Value Value::tangent(long long degrees, const std::string& text, const Context& work) {
  if (((degrees % 180) + 180) % 180 == 90) {
    return without(text + " 不存在");
  }
  Value v(
      std::make_shared<const Exact>(Exact{Algebraic::sine(degrees), Algebraic::cosine(degrees)}));
  v.work_ = work;
  return v;
}

std::shared_ptr<const Expression> Value::node() const {
  if (expression_) {
    return expression_;
  }
  if (!exact_) {
    throw std::logic_error("a settled value in an operation");
  }
  return Expression::leaf(exact_->numerator, exact_->denominator);
}

Work& Value::budget() const {
  if (!work_) {
    throw std::logic_error("a value without its question's budget");
  }
  return *work_;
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

bool productFits(const Algebraic& a, const Algebraic& b) {
  return a.size() * b.size() <= kMostProductTerms;
}

}  // namespace

// A value made of operations that is rational is exact from here on, so that a part that is 0
// or rational weighs nothing in the bounds of what is made of it.
Value Value::reduced() const {
  if (!expression_) {
    return *this;
  }
  const std::optional<Rational> q = rationalValue(expression_, *work_);
  if (!q) {
    return *this;
  }
  Value v = checked(Algebraic::rational(*q), Algebraic::rational(1));
  v.work_ = work_;
  return v;
}

Value Value::plus(const Value& other) const {
  if (const Value* none = withoutValue(*this, other)) {
    return *none;
  }
  if (expression_ || other.expression_) {
    try {
      return reduced().exactlyPlus(other.reduced());
    } catch (const Work::Exhausted&) {
      return undecidedBecause(kAnswerTooComplex);
    }
  }
  return exactlyPlus(other);
}

Value Value::exactlyPlus(const Value& other) const {
  const Context work = shared(work_ ? work_ : other.work_);
  if (exact_ && other.exact_) {
    const Exact& a = *exact_;
    const Exact& b = *other.exact_;
    if (a.denominator.isOne() && b.denominator.isOne()) {
      Value v = checked(a.numerator + b.numerator, b.denominator);
      v.work_ = work;
      return v;
    }
    if (productFits(a.numerator, b.denominator) && productFits(b.numerator, a.denominator) &&
        productFits(a.denominator, b.denominator)) {
      Value v = checked(a.numerator * b.denominator + b.numerator * a.denominator,
                        a.denominator * b.denominator);
      v.work_ = work;
      return v;
    }
  }
  try {
    return made(Expression::sum(node(), other.node()), work);
  } catch (const Work::Exhausted&) {
    return undecidedBecause(kAnswerTooComplex);
  }
}

Value Value::minus(const Value& other) const {
  if (const Value* none = withoutValue(*this, other)) {
    return *none;
  }
  if (&other == this) {
    return whole(0, shared(work_));
  }
  if (expression_ || other.expression_) {
    try {
      const Value a = reduced();
      const Value b = other.reduced();
      if (a.exact_ && b.exact_) {
        return a.plus(b.times(whole(-1, work_)));
      }
      return made(Expression::difference(a.node(), b.node()), shared(work_ ? work_ : other.work_));
    } catch (const Work::Exhausted&) {
      return undecidedBecause(kAnswerTooComplex);
    }
  }
  if (exact_ && other.exact_) {
    return plus(other.times(whole(-1, work_)));
  }
  const Context work = shared(work_ ? work_ : other.work_);
  try {
    return made(Expression::difference(node(), other.node()), work);
  } catch (const Work::Exhausted&) {
    return undecidedBecause(kAnswerTooComplex);
  }
}

Value Value::times(const Value& other) const {
  if (const Value* none = withoutValue(*this, other)) {
    return *none;
  }
  if (expression_ || other.expression_) {
    try {
      return reduced().exactlyTimes(other.reduced());
    } catch (const Work::Exhausted&) {
      return undecidedBecause(kAnswerTooComplex);
    }
  }
  return exactlyTimes(other);
}

Value Value::exactlyTimes(const Value& other) const {
  const Context work = shared(work_ ? work_ : other.work_);
  if ((exact_ && isExactZero(*this)) || (other.exact_ && isExactZero(other))) {
    return whole(0, work);
  }
  if (exact_ && other.exact_ && productFits(exact_->numerator, other.exact_->numerator) &&
      productFits(exact_->denominator, other.exact_->denominator)) {
    Value v = checked(exact_->numerator * other.exact_->numerator,
                      exact_->denominator * other.exact_->denominator);
    v.work_ = work;
    return v;
  }
  try {
    return made(Expression::product(node(), other.node()), work);
  } catch (const Work::Exhausted&) {
    return undecidedBecause(kAnswerTooComplex);
  }
}

// The zero test of an exact divisor is exact; that of one made of operations is decided by its
// root bound, so a divisor is refused exactly when it is zero, never because it is small.
Value Value::dividedBy(const Value& divisor, const std::string& divisorText) const {
  if (const Value* none = withoutValue(*this, divisor)) {
    return *none;
  }
  const Context work = shared(work_ ? work_ : divisor.work_);
  const std::string zero = "除数 " + divisorText + " 等于 0";
  if (divisor.exact_) {
    if (divisor.exact_->numerator.isZero()) {
      return without(zero);
    }
    if (exact_ && productFits(exact_->numerator, divisor.exact_->denominator) &&
        productFits(exact_->denominator, divisor.exact_->numerator)) {
      Value v = checked(exact_->numerator * divisor.exact_->denominator,
                        exact_->denominator * divisor.exact_->numerator);
      v.work_ = work;
      return v;
    }
  } else {
    try {
      if (signOf(*divisor.node(), *work) == 0) {
        return without(zero);
      }
    } catch (const Work::Exhausted&) {
      return undecidedBecause(divisorTooComplex(divisorText));
    }
  }
  if (&divisor == this) {
    return whole(1, work);
  }
  if (exact_ && isExactZero(*this)) {
    return whole(0, work);
  }
  try {
    return made(Expression::quotient(node(), divisor.node()), work);
  } catch (const Work::Exhausted&) {
    return undecidedBecause(kAnswerTooComplex);
  }
}

Value Value::squareRoot(const std::string& text) const {
  if (!hasValue()) {
    return *this;
  }
  const Context work = shared(work_);
  const std::string negative = "根号下的 " + text + " 小于 0";
  std::optional<Rational> q = exact();
  int sign = 0;
  try {
    if (!q) {
      sign = signOf(*node(), *work);
      // An exact number that is not rational is not 0; one made of operations may be rational.
      q = sign == 0     ? std::optional<Rational>(0)
          : expression_ ? rationalValue(expression_, *work)
                        : std::nullopt;
    }
  } catch (const Work::Exhausted&) {
    return undecidedBecause(radicandTooComplex(text));
  }
  if (q) {
    if (*q < 0) {
      return without(negative);
    }
    // √(a/b) = √(a·b) / b.
    const Integer& bottom = boost::multiprecision::denominator(*q);
    Value v = checked(Algebraic::squareRoot(boost::multiprecision::numerator(*q) * bottom),
                      Algebraic::rational(Rational(bottom)));
    v.work_ = work;
    return v;
  }
  if (sign < 0) {
    return without(negative);
  }
  try {
    return made(Expression::root(node()), work);
  } catch (const Work::Exhausted&) {
    return undecidedBecause(kAnswerTooComplex);
  }
}

std::optional<Rational> Value::exact() const {
  if (answer_) {
    return answer_->rational;
  }
  if (!hasValue() || !exact_) {
    return std::nullopt;
  }
  return exact_->numerator.ratioTo(exact_->denominator);
}

Value::Approximation Value::approximation() const {
  if (!hasValue()) {
    return 0;
  }
  if (approximation_) {
    return *approximation_;
  }
  if (exact_) {
    if (const auto b = quotientBounds<Narrow>(exact_->numerator, exact_->denominator)) {
      return b->mid;
    }
  }
  if (answer_ && answer_->rational) {
    return Narrow(*answer_->rational);
  }
  Work scratch;
  const std::optional<Ball> ball = node()->evaluate(256, scratch);
  return ball ? Narrow((ball->low() + ball->high()) / 2) : Narrow(0);
}

// An irrational value to four decimals: from a double or 50 digits where they settle the
// rounding, which they almost always do, otherwise from balls as narrow as it takes.
KeyAnswer Value::exactAnswer() const {
  if (const std::optional<Rational> q = exact()) {
    return rationalAnswer(*q);
  }
  const auto quick = quotientBounds<double>(exact_->numerator, exact_->denominator);
  if (quick && finite(*quick)) {
    if (const auto text = shownWithin(*quick, kIrrationalPlaces)) {
      return irrationalAnswer(*text);
    }
  }
  if (const auto b = quotientBounds<Narrow>(exact_->numerator, exact_->denominator)) {
    if (const auto text = shownWithin(*b, kIrrationalPlaces)) {
      return irrationalAnswer(*text);
    }
  }
  try {
    return irrationalAnswer(irrationalDecimal(*node(), kIrrationalPlaces, *shared(work_)));
  } catch (const Work::Exhausted&) {
    return reasonAnswer(KeyAnswer::Kind::Undecided, kDecimalsTooComplex);
  }
}

KeyAnswer Value::answer() const {
  if (!hasValue()) {
    return reasonAnswer(undecided_ ? KeyAnswer::Kind::Undecided : KeyAnswer::Kind::NoValue,
                        reason_);
  }
  if (exact_) {
    return exactAnswer();
  }
  Work& spent = budget();
  std::optional<Rational> q;
  try {
    q = rationalValue(expression_, spent);
  } catch (const Work::Exhausted&) {
    return reasonAnswer(KeyAnswer::Kind::Undecided, kAnswerTooComplex);
  }
  if (q) {
    return rationalAnswer(*q);
  }
  try {
    return irrationalAnswer(irrationalDecimal(*expression_, kIrrationalPlaces, spent));
  } catch (const Work::Exhausted&) {
    return reasonAnswer(KeyAnswer::Kind::Undecided, kDecimalsTooComplex);
  }
}

Value Value::settled() const {
  if (!hasValue()) {
    return *this;
  }
  Value v = *this;
  v.approximation_ = approximation();
  const KeyAnswer key = answer();
  if (key.kind == KeyAnswer::Kind::Undecided) {
    v = undecidedBecause(key.reason);
  }
  v.answer_ = std::make_shared<const KeyAnswer>(key);
  return v;
}

KeyAnswer Value::keyAnswer() const {
  return answer_ ? *answer_ : answer();
}

std::string Value::answerText(bool schoolSigns) const {
  return keyAnswer().text(schoolSigns);
}

namespace {

// The k of the images ζ -> ζ^k: 1, and one generator of each cyclic factor of the units modulo
// 360 = 8·9·5 (Z/8 has two of order 2, Z/9 one of order 6, Z/5 one of order 4), each k being 1
// modulo the other factors.
constexpr std::array<long long, Conjugates::kImages> kPowers = {1, 91, 181, 281, 217};

int wrapDegrees(long long degrees) {
  return static_cast<int>(((degrees % kTurn) + kTurn) % kTurn);
}

}  // namespace

Conjugates Conjugates::whole(int n, Context /*context*/) {
  Conjugates c;
  c.images_.fill({static_cast<double>(n), 0, true});
  return c;
}

// The image of cos d° under ζ -> ζ^k is cos kd°, that of sin d° = (ζ^d - ζ^-d) / 2i is
// sin kd° · i / i^k, i being ζ^90.
Conjugates Conjugates::sine(long long degrees, Context /*context*/) {
  Conjugates c;
  for (std::size_t i = 0; i < kImages; ++i) {
    const int turned = wrapDegrees(static_cast<long long>(wrapDegrees(degrees)) * kPowers.at(i));
    Bounds<double> b = doubleCosines().at(static_cast<std::size_t>(wrapDegrees(90 - turned)));
    if (kPowers.at(i) % 4 == 3) {
      b.mid = -b.mid;
    }
    c.images_.at(i) = {b.mid, b.radius, true};
  }
  return c;
}

Conjugates Conjugates::cosine(long long degrees, Context /*context*/) {
  Conjugates c;
  for (std::size_t i = 0; i < kImages; ++i) {
    const int turned = wrapDegrees(static_cast<long long>(wrapDegrees(degrees)) * kPowers.at(i));
    const Bounds<double>& b = doubleCosines().at(static_cast<std::size_t>(turned));
    c.images_.at(i) = {b.mid, b.radius, true};
  }
  return c;
}

Conjugates Conjugates::tangent(long long degrees, const std::string& text, Context /*context*/) {
  return sine(degrees).dividedBy(cosine(degrees), text);
}

template <class Operation>
Conjugates Conjugates::combined(const Conjugates& other, Operation operation) const {
  Conjugates c;
  for (std::size_t i = 0; i < kImages; ++i) {
    const Image& a = images_.at(i);
    const Image& b = other.images_.at(i);
    const Bounds<double> result =
        operation(Bounds<double>{a.mid, a.radius}, Bounds<double>{b.mid, b.radius});
    c.images_.at(i) = {result.mid, result.radius, a.known && b.known && finite(result)};
  }
  if (!c.images_[0].known) {
    throw Undecided();
  }
  return c;
}

Conjugates Conjugates::plus(const Conjugates& other) const {
  return combined(other, [](const Bounds<double>& a, const Bounds<double>& b) { return a + b; });
}

Conjugates Conjugates::minus(const Conjugates& other) const {
  return combined(other, [](const Bounds<double>& a, const Bounds<double>& b) { return a - b; });
}

Conjugates Conjugates::times(const Conjugates& other) const {
  return combined(other, [](const Bounds<double>& a, const Bounds<double>& b) { return a * b; });
}

// A divisor is zero exactly when its images are, so a divisor whose value is bounded away
// from 0 has no image that is 0; an image too near 0 to divide by only goes unused.
Conjugates Conjugates::dividedBy(const Conjugates& divisor,
                                 const std::string& /*divisorText*/) const {
  Conjugates c;
  for (std::size_t i = 0; i < kImages; ++i) {
    const Image& a = images_.at(i);
    const Image& b = divisor.images_.at(i);
    const Bounds<double> bottom{b.mid, b.radius};
    if (!a.known || !b.known || bottom.holdsZero()) {
      c.images_.at(i).known = false;
      continue;
    }
    const Bounds<double> quotient = Bounds<double>{a.mid, a.radius} / bottom;
    c.images_.at(i) = {quotient.mid, quotient.radius, finite(quotient)};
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

Value Conjugates::settled() const {
  const Image& value = images_[0];
  bool moved = false;
  for (std::size_t i = 1; i < kImages; ++i) {
    const Image& image = images_.at(i);
    moved = moved ||
            (image.known && std::abs(image.mid - value.mid) > 2 * (image.radius + value.radius));
  }
  if (!moved) {
    throw Undecided();
  }
  const std::optional<std::string> text = shownWithin(Bounds<double>{value.mid, value.radius}, 4);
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

#include "Value.h"

#include <algorithm>
#include <array>
#include <boost/math/constants/constants.hpp>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

using boost::multiprecision::cpp_int;
using Narrow = Value::Approximation;
// Enough for four decimals of any result whose exact form is within the size bound: its terms
// stay below 2^2048 (about 10^617), so even a cancellation down to the last of them leaves
// some 80 digits.
using Wide = boost::multiprecision::number<boost::multiprecision::cpp_bin_float<700>>;

constexpr std::size_t kMostBits = 2048;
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

cpp_int powerOfTen(int exponent) {
  return boost::multiprecision::pow(cpp_int(10), static_cast<unsigned>(exponent));
}

// magnitude · 10^shift rounded half away from zero, for magnitude ≥ 0.
cpp_int roundedScaled(const Rational& magnitude, int shift) {
  cpp_int top = boost::multiprecision::numerator(magnitude);
  cpp_int bottom = boost::multiprecision::denominator(magnitude);
  if (shift >= 0) {
    top *= powerOfTen(shift);
  } else {
    bottom *= powerOfTen(-shift);
  }
  return (2 * top + bottom) / (2 * bottom);
}

// Whether magnitude ≥ 10^exponent.
bool atLeastPowerOfTen(const Rational& magnitude, int exponent) {
  const cpp_int& top = boost::multiprecision::numerator(magnitude);
  const cpp_int& bottom = boost::multiprecision::denominator(magnitude);
  return exponent >= 0 ? top >= bottom * powerOfTen(exponent)
                       : top * powerOfTen(-exponent) >= bottom;
}

// The e with 10^e ≤ magnitude < 10^(e+1), for magnitude > 0: first from the bit lengths, which
// miss it by at most one or two, then exactly.
int decimalExponent(const Rational& magnitude) {
  const auto bits = static_cast<double>(msb(boost::multiprecision::numerator(magnitude))) -
                    static_cast<double>(msb(boost::multiprecision::denominator(magnitude)));
  auto exponent = static_cast<int>(std::floor(bits * std::log10(2.0)));
  while (!atLeastPowerOfTen(magnitude, exponent)) {
    --exponent;
  }
  while (atLeastPowerOfTen(magnitude, exponent + 1)) {
    ++exponent;
  }
  return exponent;
}

// `digits` with a decimal point before its last `places` digits: 5, 2 -> 0.05.
std::string withPoint(const cpp_int& digits, int places) {
  std::string text = digits.str();
  const auto shown = static_cast<std::size_t>(places);
  if (text.size() <= shown) {
    text.insert(0, shown + 1 - text.size(), '0');
  }
  if (shown > 0) {
    text.insert(text.size() - shown, ".");
  }
  return text;
}

std::string superscript(int exponent) {
  static const std::array<const char*, 10> kDigits = {"⁰", "¹", "²", "³", "⁴",
                                                      "⁵", "⁶", "⁷", "⁸", "⁹"};
  std::string text = exponent < 0 ? "⁻" : "";
  for (const char c : std::to_string(std::abs(exponent))) {
    text += kDigits.at(static_cast<std::size_t>(c - '0'));
  }
  return text;
}

// Two significant digits times a power of ten: 9.5 × 10⁻⁷. A carry to 100 moves the exponent,
// so 0.000999 is 1.0 × 10⁻³, never 10 × 10⁻⁴.
Decimal scientific(const Rational& magnitude) {
  int exponent = decimalExponent(magnitude);
  cpp_int digits = roundedScaled(magnitude, 1 - exponent);
  if (digits == 100) {
    digits = 10;
    ++exponent;
  }
  const Rational shown = exponent >= 1 ? Rational(digits * powerOfTen(exponent - 1))
                                       : Rational(digits, powerOfTen(1 - exponent));
  const bool exact = shown == magnitude;
  const std::string mantissa =
      exact && digits % 10 == 0 ? cpp_int(digits / 10).str() : withPoint(digits, 1);
  return {mantissa + " × 10" + superscript(exponent), exact};
}

// At least `places` decimals, and more where they give fewer than two significant digits
// (0.0050). The final zeros stay when they are rounded, and go when the decimal is the value.
Decimal fixed(const Rational& magnitude, int places) {
  int shown = std::max(places, 1 - decimalExponent(magnitude));
  cpp_int digits = roundedScaled(magnitude, shown);
  const bool exact = Rational(digits, powerOfTen(shown)) == magnitude;
  while (exact && shown > 0 && digits % 10 == 0) {
    digits /= 10;
    --shown;
  }
  return {withPoint(digits, shown), exact};
}

}  // namespace

struct Value::Exact {
  Algebraic numerator;
  Algebraic denominator;  // never zero
};

struct Value::Interval {
  Bounds<Wide> bounds;
};

struct Value::Answer {
  std::optional<Rational> rational;
  std::string text;
  // Set where the value has no other form.
  std::optional<Narrow> approximation;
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

}  // namespace

Value::Value() : Value(std::make_shared<const Exact>(Exact{Algebraic(), Algebraic::rational(1)})) {}

Value::Value(std::shared_ptr<const Exact> exact) : exact_(std::move(exact)) {}

Value::Value(std::shared_ptr<const Interval> interval) : interval_(std::move(interval)) {
  static const Wide kLargest = pow(Wide(10), 1200);
  if (abs(interval_->bounds.mid) > kLargest) {
    tooLarge();
  }
}

Value Value::without(const std::string& reason) {
  Value v;
  v.exact_ = nullptr;
  v.reason_ = reason;
  return v;
}

// The size bound, checked on every exact result so that no operation starts on numbers beyond it.
Value Value::checked(Algebraic numerator, Algebraic denominator) {
  if (numerator.bits() > kMostBits || denominator.bits() > kMostBits) {
    tooLarge();
  }
  return Value(std::make_shared<const Exact>(Exact{std::move(numerator), std::move(denominator)}));
}

Value Value::whole(int n) {
  return Value(
      std::make_shared<const Exact>(Exact{Algebraic::rational(n), Algebraic::rational(1)}));
}

Value Value::sine(long long degrees) {
  return Value(
      std::make_shared<const Exact>(Exact{Algebraic::sine(degrees), Algebraic::rational(1)}));
}

Value Value::cosine(long long degrees) {
  return Value(
      std::make_shared<const Exact>(Exact{Algebraic::cosine(degrees), Algebraic::rational(1)}));
}

// The cosine is zero exactly at 90° and 270° of each turn.
Value Value::tangent(long long degrees, const std::string& text) {
  if (((degrees % 180) + 180) % 180 == 90) {
    return without(text + " 不存在");
  }
  return Value(
      std::make_shared<const Exact>(Exact{Algebraic::sine(degrees), Algebraic::cosine(degrees)}));
}

Value::Interval Value::interval() const {
  if (interval_) {
    return *interval_;
  }
  if (!exact_) {
    throw std::logic_error("a settled value in an operation");
  }
  const std::optional<Bounds<Wide>> b =
      quotientBounds<Wide>(exact_->numerator, exact_->denominator);
  if (!b) {
    throw std::invalid_argument("算式里的数太接近 0，算不准");
  }
  return {*b};
}

namespace {

// The first of two operands that has no value, if one has none.
template <class V>
const V* withoutValue(const V& a, const V& b) {
  return !a.hasValue() ? &a : !b.hasValue() ? &b : nullptr;
}

bool productFits(const Algebraic& a, const Algebraic& b) {
  return a.size() * b.size() <= kMostProductTerms;
}

}  // namespace

Value Value::plus(const Value& other) const {
  if (const Value* none = withoutValue(*this, other)) {
    return *none;
  }
  if (exact_ && other.exact_) {
    const Exact& a = *exact_;
    const Exact& b = *other.exact_;
    if (a.denominator.isOne() && b.denominator.isOne()) {
      return checked(a.numerator + b.numerator, b.denominator);
    }
    if (productFits(a.numerator, b.denominator) && productFits(b.numerator, a.denominator) &&
        productFits(a.denominator, b.denominator)) {
      return checked(a.numerator * b.denominator + b.numerator * a.denominator,
                     a.denominator * b.denominator);
    }
  }
  return Value(
      std::make_shared<const Interval>(Interval{interval().bounds + other.interval().bounds}));
}

Value Value::minus(const Value& other) const {
  return plus(other.times(whole(-1)));
}

Value Value::times(const Value& other) const {
  if (const Value* none = withoutValue(*this, other)) {
    return *none;
  }
  if (exact_ && other.exact_ && productFits(exact_->numerator, other.exact_->numerator) &&
      productFits(exact_->denominator, other.exact_->denominator)) {
    return checked(exact_->numerator * other.exact_->numerator,
                   exact_->denominator * other.exact_->denominator);
  }
  return Value(
      std::make_shared<const Interval>(Interval{interval().bounds * other.interval().bounds}));
}

// The zero test of an exact divisor is exact, so a divisor is refused exactly when it is zero,
// never because it is small; only a divisor known within an interval is judged by it.
Value Value::dividedBy(const Value& divisor, const std::string& divisorText) const {
  if (const Value* none = withoutValue(*this, divisor)) {
    return *none;
  }
  if (divisor.exact_ && divisor.exact_->numerator.isZero()) {
    return without("除数 " + divisorText + " 等于 0");
  }
  if (exact_ && divisor.exact_ && productFits(exact_->numerator, divisor.exact_->denominator) &&
      productFits(exact_->denominator, divisor.exact_->numerator)) {
    return checked(exact_->numerator * divisor.exact_->denominator,
                   exact_->denominator * divisor.exact_->numerator);
  }
  const Bounds<Wide> bottom = divisor.interval().bounds;
  if (bottom.holdsZero()) {
    throw std::invalid_argument("除数 " + divisorText + " 与 0 相差不到 10⁻⁶⁰⁰，算不出它是不是 0");
  }
  return Value(std::make_shared<const Interval>(Interval{interval().bounds / bottom}));
}

Value Value::squareRoot(const std::string& text) const {
  if (!hasValue()) {
    return *this;
  }
  const std::string negative = "根号下的 " + text + " 小于 0";
  if (const std::optional<Rational> q = exact()) {
    if (*q < 0) {
      return without(negative);
    }
    // √(a/b) = √(a·b) / b.
    const Integer& bottom = boost::multiprecision::denominator(*q);
    if (const auto root = Algebraic::squareRoot(boost::multiprecision::numerator(*q) * bottom)) {
      return checked(*root, Algebraic::rational(Rational(bottom)));
    }
  }
  const Bounds<Wide> b = interval().bounds;
  if (b.high() < 0) {
    return without(negative);
  }
  if (b.low() <= 0) {
    throw std::invalid_argument("根号下的 " + text + " 与 0 相差不到 10⁻⁶⁰⁰，算不出它是否小于 0");
  }
  return Value(std::make_shared<const Interval>(Interval{b.root()}));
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
  if (answer_ && answer_->approximation) {
    return *answer_->approximation;
  }
  if (exact_) {
    if (const auto b = quotientBounds<Narrow>(exact_->numerator, exact_->denominator)) {
      return b->mid;
    }
  }
  return Narrow(interval().bounds.mid);
}

// An irrational value to four decimals: from a double or 50 digits where they settle the
// rounding, which they almost always do, otherwise from the wide interval.
Value::Answer Value::answer() const {
  const std::optional<Rational> q = exact();
  if (q) {
    if (boost::multiprecision::denominator(*q) == 1) {
      return {q, boost::multiprecision::numerator(*q).str(), std::nullopt};
    }
    const Decimal decimal = decimalOf(*q, 2);
    // 1/2 = 0.5 is the value itself; 81/40 ≈ 2.03 is not.
    return {q, q->str() + (decimal.exact ? " = " : " ≈ ") + decimal.text, std::nullopt};
  }
  constexpr int kPlaces = 4;
  if (exact_) {
    const auto quick = quotientBounds<double>(exact_->numerator, exact_->denominator);
    if (quick && finite(*quick)) {
      if (const auto text = shownWithin(*quick, kPlaces)) {
        return {std::nullopt, "≈ " + *text, std::nullopt};
      }
    }
    if (const auto b = quotientBounds<Narrow>(exact_->numerator, exact_->denominator)) {
      if (const auto text = shownWithin(*b, kPlaces)) {
        return {std::nullopt, "≈ " + *text, std::nullopt};
      }
    }
  }
  const Bounds<Wide> b = interval().bounds;
  const std::optional<std::string> text = shownWithin(b, kPlaces);
  return {std::nullopt, "≈ " + (text ? *text : decimalOf(Rational(b.mid), kPlaces).text),
          std::nullopt};
}

Value Value::settled() const {
  if (!hasValue()) {
    return *this;
  }
  Value v = *this;
  v.answer_ = std::make_shared<const Answer>(answer());
  return v;
}

std::string Value::answerText(bool schoolSigns) const {
  if (!hasValue()) {
    return "无解（" + (schoolSigns ? withSchoolSigns(reason_) : reason_) + "）";
  }
  return answer_ ? answer_->text : answer().text;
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

Conjugates Conjugates::whole(int n) {
  Conjugates c;
  c.images_.fill({static_cast<double>(n), 0, true});
  return c;
}

// The image of cos d° under ζ -> ζ^k is cos kd°, that of sin d° = (ζ^d - ζ^-d) / 2i is
// sin kd° · i / i^k, i being ζ^90.
Conjugates Conjugates::sine(long long degrees) {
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

Conjugates Conjugates::cosine(long long degrees) {
  Conjugates c;
  for (std::size_t i = 0; i < kImages; ++i) {
    const int turned = wrapDegrees(static_cast<long long>(wrapDegrees(degrees)) * kPowers.at(i));
    const Bounds<double>& b = doubleCosines().at(static_cast<std::size_t>(turned));
    c.images_.at(i) = {b.mid, b.radius, true};
  }
  return c;
}

Conjugates Conjugates::tangent(long long degrees, const std::string& text) {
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
  v.answer_ = std::make_shared<const Value::Answer>(
      Value::Answer{std::nullopt, "≈ " + *text, Narrow(value.mid)});
  return v;
}

std::string withSchoolSigns(const std::string& text) {
  std::string signs;
  for (const char c : text) {
    signs += c == '*' ? std::string("×") : c == '/' ? std::string("÷") : std::string(1, c);
  }
  return signs;
}

Decimal decimalOf(const Rational& value, int places) {
  if (value == 0) {
    return {"0", true};
  }
  const Rational magnitude = abs(value);
  const bool textbook = magnitude < Rational(1, 1000) || magnitude >= Rational(powerOfTen(9));
  Decimal decimal = textbook ? scientific(magnitude) : fixed(magnitude, places);
  if (value < 0) {
    decimal.text.insert(0, "-");
  }
  return decimal;
}

#include "answers/Ball.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace print::answers {

namespace {

using boost::multiprecision::abs;

// x·2^-k truncated toward zero, which is within one unit of the exact quotient.
Integer shiftedDown(const Integer& x, unsigned k) {
  return x < 0 ? Integer(-(Integer(-x) >> k)) : Integer(x >> k);
}

Integer shiftedUp(const Integer& x, unsigned k) {
  return x << k;
}

unsigned bitsOf(int precision) {
  if (precision < 0) {
    throw std::logic_error("a negative precision");
  }
  return static_cast<unsigned>(precision);
}

std::size_t wordsOf(const Integer& n) {
  return n == 0 ? 1 : static_cast<std::size_t>(msb(abs(n))) / 64 + 1;
}

}  // namespace

Integer greatestCommonDivisor(const Integer& a, const Integer& b) {
  const Integer x = abs(a);
  const Integer y = abs(b);
  const bool longer = x >= y;
  const Integer& large = longer ? x : y;
  const Integer& small = longer ? y : x;
  if (small == 0) {
    return large;
  }
  return boost::multiprecision::gcd(small, remainder(large, small));
}

Integer quotient(const Integer& n, const Integer& divisor) {
  if (divisor > 0 && msb(divisor) < 64) {
    return n / divisor.convert_to<unsigned long long>();
  }
  return n / divisor;
}

Integer remainder(const Integer& n, const Integer& divisor) {
  if (divisor > 0 && msb(divisor) < 64) {
    return n % divisor.convert_to<unsigned long long>();
  }
  return n % divisor;
}

Integer integerSquareRoot(const Integer& n) {
  if (n < 0) {
    throw std::logic_error("root of a negative number");
  }
  constexpr unsigned kSmall = 100;
  if (n == 0 || msb(n) < kSmall) {
    return boost::multiprecision::sqrt(n);
  }
  // With r the root of the upper bits, r·2^k is within about 2^k of √n, and one Newton step
  // from it, which never lands below ⌊√n⌋, is within a unit or two of it.
  const unsigned k = static_cast<unsigned>(msb(n)) / 4;
  Integer root = integerSquareRoot(n >> (2 * k)) << k;
  root = (root + n / root) >> 1U;
  while (root * root > n) {
    --root;
  }
  while ((root + 1) * (root + 1) <= n) {
    ++root;
  }
  return root;
}

Ball::Ball(Integer mid, Integer radius, int precision)
    : mid_(std::move(mid)), radius_(std::move(radius)), precision_(precision) {}

Ball Ball::around(const Integer& mid, const Integer& radius, int precision) {
  return {mid, radius, precision};
}

Ball Ball::exact(const Integer& n, int precision) {
  return {shiftedUp(n, bitsOf(precision)), 0, precision};
}

Ball Ball::of(const Rational& q, int precision) {
  const Integer top = shiftedUp(boost::multiprecision::numerator(q), bitsOf(precision));
  const Integer& bottom = boost::multiprecision::denominator(q);
  const Integer middle = quotient(top, bottom);
  return {middle, middle * bottom == top ? 0 : 1, precision};
}

// √(n·2^2p) between its integer square root and one more.
Ball Ball::rootOf(const Integer& n, int precision) {
  if (n < 0) {
    throw std::logic_error("root of a negative number");
  }
  const Integer radicand = shiftedUp(n, 2 * bitsOf(precision));
  const Integer whole = integerSquareRoot(radicand);
  return {whole, whole * whole == radicand ? 0 : 1, precision};
}

Ball Ball::operator+(const Ball& other) const {
  return {mid_ + other.mid_, radius_ + other.radius_, precision_};
}

Ball Ball::operator-(const Ball& other) const {
  return {mid_ - other.mid_, radius_ + other.radius_, precision_};
}

Ball Ball::operator-() const {
  return {-mid_, radius_, precision_};
}

// (a + e)(b + f) = ab + af + be + ef with |e| ≤ r, |f| ≤ s; one unit more for the rounding of
// the midpoint, one for that of the radius.
Ball Ball::operator*(const Ball& other) const {
  const unsigned p = bitsOf(precision_);
  const Integer spread =
      abs(mid_) * other.radius_ + abs(other.mid_) * radius_ + radius_ * other.radius_;
  return {shiftedDown(mid_ * other.mid_, p), (spread >> p) + 2, precision_};
}

// |(a + e)/(b + f) - a/b| ≤ (|a|·s + |b|·r) / (|b|·(|b| - s)).
std::optional<Ball> Ball::dividedBy(const Ball& divisor) const {
  if (divisor.holdsZero()) {
    return std::nullopt;
  }
  const unsigned p = bitsOf(precision_);
  const Integer b = abs(divisor.mid_);
  const Integer spread = shiftedUp(abs(mid_) * divisor.radius_ + b * radius_, p);
  const Integer middle = divisor.mid_ < 0 ? Integer(-quotient(shiftedUp(mid_, p), b))
                                          : quotient(shiftedUp(mid_, p), b);
  return Ball(middle, quotient(spread, b * (b - divisor.radius_)) + 2, precision_);
}

// The root is increasing, so the ball's ends give the root's: √(v·2^-p)·2^p = √(v·2^p). Above
// the root r of the lower end, √(h) ≤ r + 1 + (h - l)/(2r) bounds the upper one.
Ball Ball::root() const {
  const unsigned p = bitsOf(precision_);
  const Integer bottom = std::max(Integer(mid_ - radius_), Integer(0));
  const Integer top = std::max(Integer(mid_ + radius_), Integer(0));
  const Integer lowRoot = integerSquareRoot(shiftedUp(bottom, p));
  const Integer highRoot =
      lowRoot == 0 ? Integer(integerSquareRoot(shiftedUp(top, p)) + 1)
                   : Integer(lowRoot + 2 + quotient(shiftedUp(top - bottom, p), 2 * lowRoot));
  const Integer middle = (lowRoot + highRoot) / 2;
  return {middle, highRoot - middle, precision_};
}

Ball Ball::halved(int k) const {
  const unsigned shift = bitsOf(k);
  return {shiftedDown(mid_, shift), (radius_ >> shift) + 1, precision_};
}

Ball Ball::scaled(const Integer& factor) const {
  return {mid_ * factor, radius_ * abs(factor), precision_};
}

// Truncated toward zero, within a unit of the quotient.
Ball Ball::shrunk(const Integer& divisor) const {
  return {quotient(mid_, divisor), quotient(radius_, divisor) + 1, precision_};
}

Ball Ball::at(int precision) const {
  if (precision >= precision_) {
    const unsigned up = bitsOf(precision - precision_);
    return {shiftedUp(mid_, up), shiftedUp(radius_, up), precision};
  }
  const unsigned down = bitsOf(precision_ - precision);
  return {shiftedDown(mid_, down), (radius_ >> down) + 1, precision};
}

bool Ball::holdsZero() const {
  return abs(mid_) <= radius_;
}

int Ball::sign() const {
  if (holdsZero()) {
    return 0;
  }
  return mid_ > 0 ? 1 : -1;
}

// |x| ≤ (|mid| + rad)·2^-p < 2^-bits.
bool Ball::within(long long bits) const {
  const long long shift = static_cast<long long>(precision_) - bits;
  if (shift <= 0) {
    return mid_ == 0 && radius_ == 0;
  }
  return abs(mid_) + radius_ < shiftedUp(Integer(1), static_cast<unsigned>(shift));
}

Rational Ball::low() const {
  return {mid_ - radius_, shiftedUp(Integer(1), bitsOf(precision_))};
}

Rational Ball::high() const {
  return {mid_ + radius_, shiftedUp(Integer(1), bitsOf(precision_))};
}

Fraction Ball::lowEnd() const {
  return {lowUnits(), shiftedUp(Integer(1), bitsOf(precision_))};
}

Fraction Ball::highEnd() const {
  return {highUnits(), shiftedUp(Integer(1), bitsOf(precision_))};
}

long long Ball::radiusBits() const {
  return radius_ == 0 ? 0 : static_cast<long long>(msb(radius_)) + 1;
}

std::size_t Ball::words() const {
  return std::max(wordsOf(mid_), wordsOf(radius_));
}

namespace {

// Guard bits for the table: 90 turns each lose a few units of the last place.
constexpr int kGuard = 24;

// cos 1° as the root of f(x) = 4x³ - 3x = cos 3° between 0.9 and 1, where f increases and
// which holds none of its other roots (cos 121°, cos 241°): Newton's steps on the midpoints, at
// a precision that doubles up to the one asked for, so that the steps at the full precision are
// one or two; then a ball shown to hold it because f at its ends lies on both sides of cos 3°'s
// ball.
Ball cosineOfOneDegree(const Ball& cos3, int precision) {
  const unsigned p = bitsOf(precision);
  // The midpoint of cos 3° in units of 2^-3p.
  const Integer target = shiftedUp(cos3.lowUnits() + cos3.highUnits(), 2 * p - 1);
  // f(t)·2^3q for t·2^-q.
  const auto f = [](const Integer& t, const Integer& one) {
    return 4 * t * t * t - 3 * t * one * one;
  };
  unsigned q = std::min(p, 64U);
  Integer one = shiftedUp(Integer(1), q);
  Integer x = one - shiftedDown(one * 1277, 23);  // about 1 - 1.52·10⁻⁴
  for (;;) {
    const Integer goal = shiftedDown(target, 3 * (p - q));
    for (int step = 0; step < 64; ++step) {
      // A step of (f(x) - c) / f'(x), f' = 12x² - 3, in units of 2^-q.
      const Integer next = x - (f(x, one) - goal) / (12 * x * x - 3 * one * one);
      const bool settled = abs(next - x) <= 1;
      x = next;
      if (settled) {
        break;
      }
    }
    if (q == p) {
      break;
    }
    const unsigned more = std::min(p, 2 * q);
    x = shiftedUp(x, more - q);
    one = shiftedUp(Integer(1), more);
    q = more;
  }
  const auto fAt = [&](const Integer& t) { return f(t, one); };
  // f(x ± r)·2^3p against the ends of cos 3° in the same units, in integers.
  const unsigned twice = 2 * p;
  const Integer low = shiftedUp(cos3.lowUnits(), twice);
  const Integer high = shiftedUp(cos3.highUnits(), twice);
  for (Integer radius = 2;; radius *= 2) {
    if (fAt(x - radius) < low && fAt(x + radius) > high) {
      return Ball::around(x, radius, precision);
    }
    if (radius > one) {
      throw std::logic_error("cos 1° not bracketed");
    }
  }
}

}  // namespace

CosineTable::CosineTable(int precision) : precision_(precision) {
  const int p = precision + kGuard;
  const Ball root2 = Ball::rootOf(2, p);
  const Ball root5 = Ball::rootOf(5, p);
  const Ball root6 = Ball::rootOf(6, p);
  const Ball cos15 = (root6 + root2).halved(2);
  const Ball sin15 = (root6 - root2).halved(2);
  const Ball cos18 = (Ball::exact(10, p) + root5 + root5).root().halved(2);
  const Ball sin18 = (root5 - Ball::exact(1, p)).halved(2);
  const Ball cos3 = cos18 * cos15 + sin18 * sin15;
  const Ball cos1 = cosineOfOneDegree(cos3, p);
  const Ball sin1 = (Ball::exact(1, p) - cos1 * cos1).root();
  // Turned up to 45° only: cos(90 - j)° is sin j°.
  Ball c = Ball::exact(1, p);
  Ball s = Ball::exact(0, p);
  std::vector<Ball> sines;
  for (int j = 0; j <= 45; ++j) {
    quadrant_.push_back(c.at(precision));
    sines.push_back(s.at(precision));
    const Ball next = c * cos1 - s * sin1;
    s = s * cos1 + c * sin1;
    c = next;
  }
  sines.pop_back();
  quadrant_.insert(quadrant_.end(), sines.rbegin(), sines.rend());
}

// cos(180 - x) = -cos x, cos(180 + x) = -cos x, cos(360 - x) = cos x.
Ball CosineTable::cosine(int degrees) const {
  const auto at = [this](int d) { return quadrant_.at(static_cast<std::size_t>(d)); };
  if (degrees <= 90) {
    return at(degrees);
  }
  if (degrees <= 180) {
    return -at(180 - degrees);
  }
  if (degrees <= 270) {
    return -at(degrees - 180);
  }
  return at(360 - degrees);
}

}  // namespace print::answers

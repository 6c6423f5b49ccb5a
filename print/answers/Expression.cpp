#include "answers/Expression.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "answers/Decimal.h"

namespace print::answers {

namespace {

using Bound = Expression::Bound;

// The budget of one question, in products of 64-bit words (a product of two n-word numbers
// costs n², an integer square root of an n-word number about 128·n², as measured with
// Boost.Multiprecision): enough for roots nested a few deep over a handful of radicands, and
// little enough that 30 questions that each spend all of it are printed within about two
// seconds on one core.
constexpr std::uint64_t kBudget = 125'000'000;
constexpr std::uint64_t kRootCost = 128;
// The precisions tried, each at least twice the last, up to the most; a value whose root bound
// is beyond the most can only be shown not to be 0, which is given up at kHopelessPrecision.
constexpr int kFirstPrecision = 64;
constexpr int kMostPrecision = 1 << 16;
constexpr int kHopelessPrecision = 1 << 12;

// Each operation on bounds rounds to nearest; this factor, applied once per operation, takes
// every result above the exact one.
Bound up(const Bound& x) {
  static const Bound kUp = 1 + ldexp(Bound(1), -150);
  return x * kUp;
}

Bound atLeastOne(const Bound& x) {
  return x < 1 ? Bound(1) : x;
}

Bound log2Above(const Bound& x) {
  static const Bound kLn2 = log(Bound(2));
  return up(up(log(x) / kLn2) + ldexp(Bound(1), -100));
}

struct ConjugateBounds {
  Bound u;  // of the numerator
  Bound l;  // of the denominator
};

// U = L·a with L the least common denominator of a's terms, so that every conjugate of U is at
// most the sum of |L·q|·√m.
ConjugateBounds conjugatesOf(const Algebraic& a) {
  Integer common = 1;
  a.forEachTerm([&common](const Rational& q, const Integer&, int) {
    common = boost::multiprecision::lcm(common, boost::multiprecision::denominator(q));
  });
  Bound sum = 0;
  a.forEachTerm([&](const Rational& q, const Integer& m, int) {
    const Integer top =
        abs(boost::multiprecision::numerator(q)) * (common / boost::multiprecision::denominator(q));
    sum = up(sum + up(up(Bound(top)) * up(sqrt(up(Bound(m))))));
  });
  return {atLeastOne(sum), atLeastOne(up(Bound(common)))};
}

int greatestCommonDivisor(int a, int b) {
  while (b != 0) {
    a %= b;
    std::swap(a, b);
  }
  return a;
}

int eulerPhi(int n) {
  int phi = n;
  for (int p = 2; p * p <= n; ++p) {
    if (n % p != 0) {
      continue;
    }
    while (n % p == 0) {
      n /= p;
    }
    phi -= phi / p;
  }
  return n > 1 ? phi - phi / n : phi;
}

int ballSign(const Expression& e, Work& work);

// What bounds the degree of the field of a node: its leaves' generators and conductors and its
// roots, each node counted once however often it is used.
struct Field {
  std::set<Integer> generators;
  int conductor = 1;
  std::size_t roots = 0;
  std::set<const Expression*> seen;
};

}  // namespace

void Work::spend(std::uint64_t units) {
  spent_ += units;
  if (spent_ > kBudget) {
    throw Exhausted();
  }
}

Ball Work::cosine(int degrees, int precision) {
  if (!cosines_ || cosines_->precision() != precision) {
    spend(static_cast<std::uint64_t>(400) * static_cast<std::uint64_t>(precision / 64 + 1) *
          static_cast<std::uint64_t>(precision / 64 + 1));
    cosines_ = std::make_unique<CosineTable>(precision);
  }
  return cosines_->cosine(degrees);
}

Ball Work::rootOf(const Integer& m, int precision) {
  if (rootsPrecision_ != precision) {
    roots_.clear();
    rootsPrecision_ = precision;
  }
  const auto found = roots_.find(m);
  if (found != roots_.end()) {
    return found->second;
  }
  const Ball root = Ball::rootOf(m, precision);
  spend(kRootCost * 4 * root.words() * root.words());
  return roots_.emplace(m, root).first->second;
}

Expression::Expression(const Algebraic& numerator, const Algebraic& denominator)
    : kind_(Kind::Leaf), numerator_(numerator), denominator_(denominator) {
  const ConjugateBounds top = conjugatesOf(numerator);
  if (denominator.isOne()) {
    u_ = top.u;
    l_ = top.l;
    return;
  }
  // (U/L) / (V/M) = (U·M) / (L·V).
  const ConjugateBounds bottom = conjugatesOf(denominator);
  u_ = up(top.u * bottom.l);
  l_ = up(top.l * bottom.u);
}

Expression::Expression(Kind kind, Node left, Node right)
    : kind_(kind), left_(std::move(left)), right_(std::move(right)) {
  const Expression& a = *left_;
  switch (kind) {
    case Kind::Sum:
    case Kind::Difference:
      u_ = up(up(a.u_ * right_->l_) + up(right_->u_ * a.l_));
      l_ = up(a.l_ * right_->l_);
      break;
    case Kind::Product:
      u_ = up(a.u_ * right_->u_);
      l_ = up(a.l_ * right_->l_);
      break;
    case Kind::Quotient:
      u_ = up(a.u_ * right_->l_);
      l_ = up(a.l_ * right_->u_);
      break;
    case Kind::Root:
      u_ = up(sqrt(up(a.u_ * a.l_)));
      l_ = a.l_;
      break;
    case Kind::Leaf:
      throw std::logic_error("a leaf without its numbers");
  }
}

Expression::Node Expression::leaf(const Algebraic& numerator, const Algebraic& denominator) {
  return std::make_shared<const Expression>(numerator, denominator);
}

Expression::Node Expression::sum(Node a, Node b) {
  return std::make_shared<const Expression>(Kind::Sum, std::move(a), std::move(b));
}

Expression::Node Expression::difference(Node a, Node b) {
  return std::make_shared<const Expression>(Kind::Difference, std::move(a), std::move(b));
}

Expression::Node Expression::product(Node a, Node b) {
  return std::make_shared<const Expression>(Kind::Product, std::move(a), std::move(b));
}

Expression::Node Expression::quotient(Node a, Node b) {
  return std::make_shared<const Expression>(Kind::Quotient, std::move(a), std::move(b));
}

Expression::Node Expression::root(Node a) {
  return std::make_shared<const Expression>(Kind::Root, std::move(a), nullptr);
}

namespace {

void collect(const Algebraic& a, Field& field) {
  field.generators.insert(a.generators().begin(), a.generators().end());
  const int n = a.conductor();
  field.conductor = field.conductor / greatestCommonDivisor(field.conductor, n) * n;
}

}  // namespace

Expression::Bound Expression::zeroBits() const {
  if (zeroBits_) {
    return *zeroBits_;
  }
  Field field;
  std::vector<const Expression*> pending = {this};
  while (!pending.empty()) {
    const Expression* e = pending.back();
    pending.pop_back();
    if (!field.seen.insert(e).second) {
      continue;
    }
    if (e->kind_ == Kind::Leaf) {
      collect(e->numerator_, field);
      collect(e->denominator_, field);
      continue;
    }
    field.roots += e->kind_ == Kind::Root ? 1 : 0;
    pending.push_back(e->left_.get());
    if (e->right_) {
      pending.push_back(e->right_.get());
    }
  }
  const std::size_t doublings = field.generators.size() + field.roots;
  // Beyond 2^100000 the bound is out of reach anyway.
  const Bound degree = ldexp(Bound(eulerPhi(field.conductor)),
                             static_cast<int>(std::min<std::size_t>(doublings, 100000)));
  zeroBits_ = up(up((degree - 1) * log2Above(u_)) + log2Above(l_)) + 1;
  return *zeroBits_;
}

Expression::Bound Expression::denominatorBits() const {
  return log2Above(l_);
}

std::optional<Ball> Expression::evaluate(int precision, Work& work) const {
  const auto found = balls_.find(precision);
  if (found != balls_.end()) {
    return found->second;
  }
  std::optional<Ball> ball;
  if (kind_ == Kind::Leaf) {
    ball = evaluateHere(precision, work);
  } else if (kind_ == Kind::Root) {
    const std::optional<Ball> inner = left_->evaluate(precision, work);
    if (!inner) {
      return std::nullopt;
    }
    work.spend(kRootCost * 4 * inner->words() * inner->words());
    ball = inner->root();
  } else {
    const std::optional<Ball> a = left_->evaluate(precision, work);
    const std::optional<Ball> b = a ? right_->evaluate(precision, work) : std::nullopt;
    if (!b) {
      return std::nullopt;
    }
    work.spend(a->words() * b->words() + 2 * (a->words() + b->words()));
    ball = kind_ == Kind::Sum          ? std::optional<Ball>(*a + *b)
           : kind_ == Kind::Difference ? std::optional<Ball>(*a - *b)
           : kind_ == Kind::Product    ? std::optional<Ball>(*a * *b)
                                       : a->dividedBy(*b);
    if (!ball) {
      return std::nullopt;
    }
  }
  balls_.emplace(precision, *ball);
  // The lowest are the cheapest to make again.
  constexpr std::size_t kKept = 3;
  if (balls_.size() > kKept) {
    balls_.erase(balls_.begin());
  }
  return ball;
}

namespace {

// A number of the form with angles, Σ q·√m·cos j°, to `precision` bits within its ball.
Ball algebraicBall(const Algebraic& a, int precision, Work& work) {
  // Guard bits for the rounding of each term.
  const int p = precision + 16 + static_cast<int>(msb(Integer(a.size() + 1)));
  Ball sum = Ball::exact(0, p);
  a.forEachTerm([&](const Rational& q, const Integer& m, int j) {
    Ball term = Ball::of(q, p);
    // √m as the product of the roots of its generators, of which it is a product.
    Integer rest = m;
    for (const Integer& g : a.generators()) {
      if (rest != 1 && rest % g == 0) {
        rest /= g;
        term = term * work.rootOf(g, p);
      }
    }
    if (rest != 1) {
      term = term * work.rootOf(rest, p);
    }
    if (j != 0) {
      term = term * work.cosine(j, p);
    }
    work.spend(4 * term.words() * term.words() + 4);
    sum = sum + term;
  });
  return sum.at(precision);
}

}  // namespace

Ball Expression::evaluateHere(int precision, Work& work) const {
  if (denominator_.isOne()) {
    return algebraicBall(numerator_, precision, work);
  }
  // The denominator is not zero; at too low a precision its ball may still hold 0.
  for (int p = precision;; p *= 2) {
    const std::optional<Ball> divided =
        algebraicBall(numerator_, p, work).dividedBy(algebraicBall(denominator_, p, work));
    if (divided) {
      return divided->at(precision);
    }
    if (p > kMostPrecision) {
      throw Work::Exhausted();
    }
  }
}

namespace {

// Calls `settles` with the value's ball at each precision from the first on, until it returns
// true; throws Work::Exhausted past `most`. Each precision is at least twice the last, and
// enough more to bring the last ball's radius below a unit where that is further.
template <class Settles>
void climb(const Expression& e, Work& work, Settles settles, int most = kMostPrecision) {
  for (int p = kFirstPrecision; p <= most;) {
    const std::optional<Ball> ball = e.evaluate(p, work);
    if (ball && settles(*ball)) {
      return;
    }
    // Precisions of the form 64·2^k, so that the parts of a value are asked for the same ones.
    const long long next = ball ? p + ball->radiusBits() + 32 : 0;
    long long grid = 2LL * p;
    while (grid < next && grid <= most) {
      grid *= 2;
    }
    p = static_cast<int>(std::min<long long>(grid, 2LL * most));
  }
  throw Work::Exhausted();
}

long long ceilingOf(const Bound& bits) {
  if (bits > kMostPrecision * 4) {
    return static_cast<long long>(kMostPrecision) * 4;
  }
  return static_cast<long long>(ceil(bits).convert_to<double>());
}

// The rational with the least denominator in [low, high], 0 < low ≤ high, when that
// denominator is at most `most`: the continued fraction of the interval's ends, as far as they
// agree.
std::optional<Rational> simplestBetween(Rational low, Rational high, const Integer& most) {
  Integer h1 = 1;
  Integer h0 = 0;
  Integer k1 = 0;
  Integer k0 = 1;
  for (;;) {
    const Integer whole = boost::multiprecision::numerator(low) /
                          boost::multiprecision::denominator(low);  // floor, low > 0
    const Integer ceiling = Rational(whole) == low ? whole : Integer(whole + 1);
    if (Rational(ceiling) <= high) {
      const Integer k = ceiling * k1 + k0;
      if (k > most) {
        return std::nullopt;
      }
      return Rational(ceiling * h1 + h0, k);
    }
    const Integer h = whole * h1 + h0;
    const Integer k = whole * k1 + k0;
    if (k > most) {
      return std::nullopt;
    }
    h0 = h1;
    h1 = h;
    k0 = k1;
    k1 = k;
    const Rational nextLow = 1 / (high - whole);
    high = 1 / (low - whole);
    low = nextLow;
  }
}

std::optional<Rational> simplestWithin(const Rational& low, const Rational& high,
                                       const Integer& most) {
  if (low <= 0 && high >= 0) {
    return Rational(0);
  }
  if (high < 0) {
    const std::optional<Rational> positive = simplestBetween(-high, -low, most);
    return positive ? std::optional<Rational>(-*positive) : std::nullopt;
  }
  return simplestBetween(low, high, most);
}

}  // namespace

namespace {

// Not 0 as soon as a ball excludes it; 0 once a ball within the bound holds it.
int ballSign(const Expression& e, Work& work) {
  const long long bound = ceilingOf(e.zeroBits());
  int sign = 0;
  climb(
      e, work,
      [&](const Ball& ball) {
        sign = ball.sign();
        return sign != 0 || (bound < ball.precision() && ball.within(bound));
      },
      bound + 64 <= kMostPrecision ? kMostPrecision : kHopelessPrecision);
  return sign;
}

}  // namespace

int signOf(const Expression& e, Work& work) {
  return e.sign(work);
}

int Expression::sign(Work& work) const {
  if (sign_) {
    return *sign_;
  }
  sign_ = signHere(work);
  return *sign_;
}

int Expression::signHere(Work& work) const {
  switch (kind_) {
    case Kind::Product:
    case Kind::Quotient: {
      const int first = left_->sign(work);
      return first == 0 ? 0 : first * right_->sign(work);
    }
    case Kind::Root:
      return 1;  // made only of a number above 0
    default:
      return ballSign(*this, work);
  }
}

// A rational value p/q has q ≤ 2^b, b = denominatorBits(); two such rationals differ by at least
// 2^-2b, so a ball narrower than that holds at most one, the simplest rational in it. Without
// one, the value is irrational; with one, the value is it exactly when their difference is 0.
namespace {
std::optional<Rational> rationalHere(const Expression::Node& e, Work& work);
}  // namespace

std::optional<Rational> rationalValue(const Expression::Node& e, Work& work) {
  if (!e->rational_) {
    e->rational_ = rationalHere(e, work);
  }
  return *e->rational_;
}

namespace {

std::optional<Rational> rationalHere(const Expression::Node& e, Work& work) {
  const long long bits = ceilingOf(e->denominatorBits());
  if (bits >= kMostPrecision / 2) {
    throw Work::Exhausted();
  }
  const Integer most = Integer(1) << static_cast<unsigned>(bits);
  std::optional<Rational> candidate;
  climb(*e, work, [&](const Ball& ball) {
    // Narrower than the 2^-2b that uniqueness needs, so that a value near a rational is seldom
    // taken for it and put to the full test.
    if (ball.high() - ball.low() >= Rational(1, most * most * (Integer(1) << 33))) {
      return false;
    }
    candidate = simplestWithin(ball.low(), ball.high(), most);
    return true;
  });
  if (!candidate) {
    return std::nullopt;
  }
  if (*candidate == 0) {
    return signOf(*e, work) == 0 ? candidate : std::nullopt;
  }
  const Expression::Node difference = Expression::difference(
      e, Expression::leaf(Algebraic::rational(*candidate), Algebraic::rational(1)));
  if (signOf(*difference, work) != 0) {
    return std::nullopt;
  }
  return candidate;
}

}  // namespace

std::string irrationalDecimal(const Expression& e, int places, Work& work) {
  std::string text;
  climb(e, work, [&](const Ball& ball) {
    text = decimalOf(ball.low(), places).text;
    return text == decimalOf(ball.high(), places).text;
  });
  return text;
}

Ball magnitudeOf(const Expression& e, Work& work) {
  std::optional<Ball> found;
  climb(e, work, [&](const Ball& ball) {
    found = ball;
    return true;
  });
  return *found;
}

}  // namespace print::answers

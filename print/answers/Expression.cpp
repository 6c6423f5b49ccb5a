#include "answers/Expression.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "answers/Value.h"

namespace print::answers {

namespace {

using Bound = Expression::Bound;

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

// A Bound at least n ≥ 0, from its top 100 bits only: converting all of a long number costs
// more than the number took to make.
Bound boundAbove(const Integer& n) {
  if (n == 0 || msb(n) < 100) {
    return up(Bound(n));
  }
  const unsigned shift = static_cast<unsigned>(msb(n)) - 100;
  return up(ldexp(Bound(Integer((n >> shift) + 1)), static_cast<int>(shift)));
}

// U = L·a with L the common denominator of a's terms, so that every conjugate of U is at most
// the sum of |c|·√m over its whole coefficients c, and √m ≤ ⌊√m⌋ + 1: a sum in whole numbers,
// made a Bound once.
ConjugateBounds conjugatesOf(const Algebraic& a) {
  Integer sum = 0;
  a.forEachTerm([&](const Integer& c, const Integer& m, int) {
    sum += m == 1 ? Integer(abs(c)) : Integer(abs(c) * (integerSquareRoot(m) + 1));
  });
  return {atLeastOne(boundAbove(sum)), atLeastOne(boundAbove(a.denominator()))};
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

int ballSign(const Expression& e, Budget& budget);

// What bounds the degree of the field of a node: its leaves' generators and conductors and its
// roots, each node counted once however often it is used.
struct Field {
  std::set<Integer> generators;
  int conductor = 1;
  std::size_t roots = 0;
  std::set<const Expression*> seen;
};

}  // namespace

Expression::Expression(const Algebraic& numerator, const Algebraic& denominator)
    : kind_(Kind::Leaf),
      numerator_(numerator),
      denominator_(denominator),
      knownRational_(numerator.isRational() && denominator.isRational()) {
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
  knownRational_ = kind != Kind::Root && a.knownRational_ && right_ && right_->knownRational_;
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

Expression::Node Expression::root(Node a, bool irrational) {
  auto node = std::make_shared<Expression>(Kind::Root, std::move(a), nullptr);
  node->irrationalRoot_ = irrational;
  return node;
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

std::optional<Ball> Expression::evaluate(int precision, Budget& budget) const {
  const auto found = balls_.find(precision);
  if (found != balls_.end()) {
    return found->second;
  }
  std::optional<Ball> ball;
  if (kind_ == Kind::Leaf) {
    ball = evaluateHere(precision, budget);
  } else if (kind_ == Kind::Root) {
    const std::optional<Ball> inner = left_->evaluate(precision, budget);
    if (!inner) {
      return std::nullopt;
    }
    budget.squareRoot(inner->words() + static_cast<std::size_t>(precision) / 64 + 1);
    ball = inner->root();
  } else {
    const std::optional<Ball> a = left_->evaluate(precision, budget);
    const std::optional<Ball> b = a ? right_->evaluate(precision, budget) : std::nullopt;
    if (!b) {
      return std::nullopt;
    }
    // A product's and a quotient's radius takes three products more, and a quotient shifts
    // and divides.
    if (kind_ == Kind::Sum || kind_ == Kind::Difference) {
      budget.linear(a->words() + b->words());
    } else if (kind_ == Kind::Product) {
      budget.spend(4 * Budget::productCost(a->words(), b->words()) +
                   Budget::linearCost(a->words() + b->words()));
    } else {
      const std::size_t top = a->words() + b->words() + static_cast<std::size_t>(precision) / 64;
      budget.spend(3 * Budget::productCost(a->words(), b->words()) +
                   2 * Budget::quotientCost(top, b->words()) +
                   Budget::quotientCost(top, 2 * b->words()));
    }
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

// A number of the form with angles, Σ (c/d)·√m·cos j°, to `precision` bits within its ball:
// the sum of the whole multiples c of the balls of √m·cos j°, divided by d once.
Ball algebraicBall(const Algebraic& a, int precision, Budget& budget) {
  // Guard bits for the rounding of each term.
  const int p = precision + 16 + static_cast<int>(msb(Integer(a.size() + 1)));
  Ball sum = Ball::exact(0, p);
  a.forEachTerm([&](const Integer& c, const Integer& m, int j) {
    Ball term = Ball::exact(1, p);
    // √m as the product of the roots of its generators, of which it is a product.
    const auto times = [&](const Ball& factor) {
      budget.spend(4 * Budget::productCost(term.words(), factor.words()));
      term = term * factor;
    };
    Integer rest = m;
    for (const Integer& g : a.generators()) {
      if (rest == 1) {
        break;
      }
      budget.quotient(Budget::wordsOf(rest), Budget::wordsOf(g));
      if (rest % g == 0) {
        rest /= g;
        times(budget.rootOf(g, p));
      }
    }
    if (rest != 1) {
      times(budget.rootOf(rest, p));
    }
    if (j != 0) {
      times(budget.cosine(j, p));
    }
    budget.spend(2 * Budget::productCost(term.words(), Budget::wordsOf(c)) +
                 Budget::linearCost(term.words() + Budget::wordsOf(c)));
    sum = sum + term.scaled(c);
  });
  const Integer& d = a.denominator();
  if (d != 1) {
    budget.spend(Budget::quotientCost(sum.words(), Budget::wordsOf(d)) +
                 Budget::quotientCost(sum.words(), Budget::wordsOf(d)));
    sum = sum.shrunk(d);
  }
  budget.linear(sum.words());
  return sum.at(precision);
}

// numerator / denominator, the denominator not zero; at too low a precision its ball may still
// hold 0, and the precision doubles up to `most`, past which there is nothing.
std::optional<Ball> quotientBall(const Algebraic& numerator, const Algebraic& denominator,
                                 int precision, int most, Budget& budget) {
  if (denominator.isOne()) {
    return algebraicBall(numerator, precision, budget);
  }
  for (int p = precision; p <= most; p *= 2) {
    const Ball top = algebraicBall(numerator, p, budget);
    const Ball bottom = algebraicBall(denominator, p, budget);
    const std::size_t words = top.words() + bottom.words() + static_cast<std::size_t>(p) / 64;
    budget.spend(3 * Budget::productCost(top.words(), bottom.words()) +
                 3 * Budget::quotientCost(words, 2 * bottom.words()));
    const std::optional<Ball> divided = top.dividedBy(bottom);
    if (divided) {
      return divided->at(precision);
    }
  }
  return std::nullopt;
}

}  // namespace

Ball Expression::evaluateHere(int precision, Budget& budget) const {
  const std::optional<Ball> ball =
      quotientBall(numerator_, denominator_, precision, 2 * kMostPrecision, budget);
  if (!ball) {
    throw Budget::Exhausted();
  }
  return *ball;
}

// A leaf to the relative precision asked: at a fixed precision that is raised until the ball's
// midpoint has the bits, which a leaf that is not 0 reaches; an image of a divisor may be far
// smaller than the divisor and is not followed as far.
std::optional<ScaledBall> Expression::scaled(int bits, Budget& budget, Scaled& done,
                                             const Automorphism* automorphism) const {
  const auto found = done.find(this);
  if (found != done.end()) {
    return found->second;
  }
  std::optional<ScaledBall> result;
  if (kind_ == Kind::Leaf) {
    const auto mapped = [&](const Algebraic& a) {
      return automorphism == nullptr   ? a
             : automorphism->flip != 0 ? a.flipped(automorphism->flip, budget)
                                       : a.conjugate(automorphism->k, budget);
    };
    const std::optional<Algebraic> top =
        automorphism != nullptr ? std::optional<Algebraic>(mapped(numerator_)) : std::nullopt;
    const std::optional<Algebraic> bottom =
        automorphism != nullptr ? std::optional<Algebraic>(mapped(denominator_)) : std::nullopt;
    const int most = automorphism != nullptr ? 8 * (bits + 64) : kMostPrecision;
    for (int p = bits + 64; !numerator_.isZero() && p <= most;) {
      const std::optional<Ball> ball = automorphism != nullptr
                                           ? quotientBall(*top, *bottom, p, 4 * p, budget)
                                           : evaluate(p, budget);
      if (!ball) {
        break;
      }
      const long long high = ball->mid() == 0 ? 0 : static_cast<long long>(msb(abs(ball->mid())));
      if (ball->radiusBits() + bits + 4 <= high) {
        result = ScaledBall::of(*ball, bits);
        break;
      }
      p += static_cast<int>(std::max<long long>(64, bits + 8 + ball->radiusBits() - high));
    }
  } else if (kind_ == Kind::Root) {
    if (automorphism != nullptr) {
      throw std::logic_error("the image of a root");
    }
    const std::optional<ScaledBall> inner = left_->scaled(bits, budget, done);
    result = inner && inner->sign() > 0 ? inner->root(budget) : std::nullopt;
  } else {
    const std::optional<ScaledBall> a = left_->scaled(bits, budget, done, automorphism);
    const std::optional<ScaledBall> b =
        a ? right_->scaled(bits, budget, done, automorphism) : std::nullopt;
    if (b) {
      result = kind_ == Kind::Sum          ? a->plus(*b, budget)
               : kind_ == Kind::Difference ? a->minus(*b, budget)
               : kind_ == Kind::Product    ? a->times(*b, budget)
                                           : a->dividedBy(*b, budget);
    }
  }
  done.emplace(this, result);
  return result;
}

// The automorphisms tried: the flips of the generators first, where they are pairwise coprime,
// which move every sum of roots of primes, then ζ to ζ^k for the generators k of the units
// modulo 360 (see Conjugates); each only where it moves some leaf, and each at two precisions.
bool provenIrrational(const Expression::Node& e, Budget& budget) {
  if (e->movedImage_) {
    return *e->movedImage_;
  }
  e->movedImage_ = false;
  std::set<const Expression*> seen;
  std::vector<const Expression*> pending = {e.get()};
  std::vector<const Algebraic*> leaves;
  std::set<Integer> generators;
  while (!pending.empty()) {
    const Expression* x = pending.back();
    pending.pop_back();
    if (!seen.insert(x).second) {
      continue;
    }
    if (x->kind_ == Expression::Kind::Root) {
      return false;
    }
    if (x->kind_ == Expression::Kind::Leaf) {
      for (const Algebraic* a : {&x->numerator_, &x->denominator_}) {
        leaves.push_back(a);
        for (const Integer& g : a->generators()) {
          if (g != 2 && g != 3 && g != 5) {
            generators.insert(g);
          }
        }
      }
      continue;
    }
    pending.push_back(x->left_.get());
    if (x->right_) {
      pending.push_back(x->right_.get());
    }
  }
  std::vector<Expression::Automorphism> automorphisms;
  bool coprime = true;
  for (auto g = generators.begin(); g != generators.end() && coprime; ++g) {
    for (auto h = std::next(g); h != generators.end() && coprime; ++h) {
      budget.gcd(Budget::wordsOf(*g), Budget::wordsOf(*h));
      coprime = greatestCommonDivisor(*g, *h) == 1;
    }
  }
  if (coprime) {
    std::transform(generators.begin(), generators.end(), std::back_inserter(automorphisms),
                   [](const Integer& g) {
                     return Expression::Automorphism{1, g};
                   });
  }
  const std::array<int, 4> powers = {91, 181, 281, 217};
  std::transform(powers.begin(), powers.end(), std::back_inserter(automorphisms), [](int k) {
    return Expression::Automorphism{k, 0};
  });
  for (const Expression::Automorphism& automorphism : automorphisms) {
    const bool moves = std::any_of(leaves.begin(), leaves.end(), [&](const Algebraic* a) {
      return !(automorphism.flip != 0 ? a->flipped(automorphism.flip, budget) == *a
                                      : a->conjugate(automorphism.k, budget) == *a);
    });
    if (!moves) {
      continue;
    }
    for (const int bits : {kFirstPrecision, 4 * kFirstPrecision}) {
      Expression::Scaled values;
      Expression::Scaled images;
      const std::optional<ScaledBall> value = e->scaled(bits, budget, values);
      const std::optional<ScaledBall> image = e->scaled(bits, budget, images, &automorphism);
      const std::optional<ScaledBall> apart =
          value && image ? value->minus(*image, budget) : std::nullopt;
      if (apart && apart->sign() != 0) {
        e->movedImage_ = true;
        return true;
      }
    }
  }
  return false;
}

namespace {

// Calls `settles` with the value's ball at each precision from the first on, until it returns
// true; throws Budget::Exhausted past `most`. Each precision is at least twice the last, and
// enough more to bring the last ball's radius below a unit where that is further.
template <class Settles>
void climb(const Expression& e, Budget& budget, Settles settles, int most = kMostPrecision) {
  for (int p = kFirstPrecision; p <= most;) {
    const std::optional<Ball> ball = e.evaluate(p, budget);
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
  throw Budget::Exhausted();
}

long long ceilingOf(const Bound& bits) {
  if (!(bits <= kMostPrecision * 4)) {
    return static_cast<long long>(kMostPrecision) * 4;
  }
  return static_cast<long long>(ceil(bits).convert_to<double>());
}

std::size_t wordsOf(const Integer& n) {
  return Budget::wordsOf(n);
}

// The rational with the least denominator in [a/b, c/d], 0 < a/b ≤ c/d, when that
// denominator is at most `most`: the continued fraction of the interval's ends, as far as they
// agree, in whole numbers only (a fraction would take a gcd at every step).
std::optional<Rational> simplestBetween(Integer a, Integer b, Integer c, Integer d,
                                        const Integer& most, Budget& budget) {
  Integer h1 = 1;
  Integer h0 = 0;
  Integer k1 = 0;
  Integer k0 = 1;
  for (;;) {
    budget.spend(Budget::quotientCost(wordsOf(a), wordsOf(b)) +
                 4 * Budget::productCost(wordsOf(d), wordsOf(a) + 1) +
                 4 * Budget::productCost(wordsOf(most), wordsOf(a) + 1));
    const Integer whole = a / b;
    const Integer ceiling = whole * b == a ? whole : Integer(whole + 1);
    if (ceiling * d <= c) {
      const Integer k = ceiling * k1 + k0;
      if (k > most) {
        return std::nullopt;
      }
      const Integer h = ceiling * h1 + h0;
      budget.gcd(wordsOf(h), wordsOf(k));
      return Rational(h, k);
    }
    const Integer h = whole * h1 + h0;
    const Integer k = whole * k1 + k0;
    if (k > most) {
      return std::nullopt;
    }
    h0 = std::move(h1);
    h1 = h;
    k0 = std::move(k1);
    k1 = k;
    // From [a/b, c/d] to [1/(c/d - w), 1/(a/b - w)].
    Integer nextA = d;
    Integer nextB = c - whole * d;
    c = std::move(b);
    d = a - whole * c;
    a = std::move(nextA);
    b = std::move(nextB);
  }
}

// The same within the ends of a ball, in its units.
std::optional<Rational> simplestWithin(const Ball& ball, const Integer& most, Budget& budget) {
  const Integer low = ball.lowUnits();
  const Integer high = ball.highUnits();
  if (low <= 0 && high >= 0) {
    return Rational(0);
  }
  const Integer unit = Integer(1) << static_cast<unsigned>(ball.precision());
  if (high < 0) {
    const std::optional<Rational> positive = simplestBetween(-high, unit, -low, unit, most, budget);
    return positive ? std::optional<Rational>(-*positive) : std::nullopt;
  }
  return simplestBetween(low, unit, high, unit, most, budget);
}

}  // namespace

namespace {

// Not 0 as soon as a ball excludes it; 0 once a ball within the bound holds it.
int ballSign(const Expression& e, Budget& budget) {
  // A scaled ball shows the sign of a value of any size that is not too near 0 for its bits.
  Expression::Scaled done;
  if (const std::optional<ScaledBall> scaled = e.scaled(kFirstPrecision, budget, done)) {
    if (scaled->sign() != 0) {
      return scaled->sign();
    }
  }
  const long long bound = ceilingOf(e.zeroBits());
  int sign = 0;
  climb(
      e, budget,
      [&](const Ball& ball) {
        budget.linear(ball.words());
        sign = ball.sign();
        return sign != 0 || (bound < ball.precision() && ball.within(bound));
      },
      bound + 64 <= kMostPrecision ? kMostPrecision : kHopelessPrecision);
  return sign;
}

}  // namespace

int signOf(const Expression& e, Budget& budget) {
  return e.sign(budget);
}

int Expression::sign(Budget& budget) const {
  if (sign_) {
    return *sign_;
  }
  sign_ = signHere(budget);
  return *sign_;
}

// A square of a number known not to be 0 is above 0, and a leaf that is not 0 shows its sign
// in a ball narrow enough, however small it is, within the most precision.
int Expression::signHere(Budget& budget) const {
  switch (kind_) {
    case Kind::Product:
    case Kind::Quotient: {
      if (left_ == right_ && left_->nonzero()) {
        return 1;
      }
      const int first = left_->sign(budget);
      return first == 0 ? 0 : first * right_->sign(budget);
    }
    case Kind::Root:
      return 1;  // made only of a number above 0
    case Kind::Leaf:
      if (nonzero()) {
        int shown = 0;
        climb(*this, budget, [&](const Ball& ball) {
          budget.linear(ball.words());
          shown = ball.sign();
          return shown != 0;
        });
        return shown;
      }
      return 0;
    default:
      return ballSign(*this, budget);
  }
}

bool Expression::nonzero() const {
  switch (kind_) {
    case Kind::Leaf:
      return !numerator_.isZero();
    case Kind::Product:
    case Kind::Quotient:
      return left_->nonzero() && right_->nonzero();
    case Kind::Root:
      return true;
    default:
      return sign_.has_value() && *sign_ != 0;
  }
}

// A rational value p/q has q ≤ 2^b, b = denominatorBits(); two such rationals differ by at least
// 2^-2b, so a ball narrower than that holds at most one, the simplest rational in it. Without
// one, the value is irrational; with one, the value is it exactly when their difference is 0.
namespace {
std::optional<Rational> rationalHere(const Expression::Node& e, Budget& budget);
}  // namespace

bool rationalityDecidable(const Expression::Node& e) {
  return e->irrationalRoot_ || ceilingOf(e->denominatorBits()) < kMostPrecision / 2;
}

bool rationalityWithin(const Expression::Node& e, long long bits) {
  return e->irrationalRoot_ || ceilingOf(e->denominatorBits()) <= bits;
}

bool knownRational(const Expression::Node& e) {
  return e->knownRational_;
}

std::optional<Rational> rationalValue(const Expression::Node& e, Budget& budget) {
  if (!e->rational_) {
    e->rational_ =
        e->irrationalRoot_ || provenIrrational(e, budget) ? std::nullopt : rationalHere(e, budget);
  }
  return *e->rational_;
}

namespace {

std::optional<Rational> rationalHere(const Expression::Node& e, Budget& budget) {
  const long long bits = ceilingOf(e->denominatorBits());
  if (!rationalityDecidable(e)) {
    throw std::logic_error("a rationality beyond the bound");
  }
  const Integer most = Integer(1) << static_cast<unsigned>(bits);
  std::optional<Rational> candidate;
  climb(*e, budget, [&](const Ball& ball) {
    // Narrower than the 2^-2b that uniqueness needs, so that a value near a rational is seldom
    // taken for it and put to the full test: a width 2·radius·2^-p below 2^-(2b + 33).
    const long long shift = ball.precision() - 2 * bits - 33;
    budget.linear(ball.words());
    if (shift < 0 || 2 * ball.radius() >= (Integer(1) << static_cast<unsigned>(shift))) {
      return false;
    }
    candidate = simplestWithin(ball, most, budget);
    return true;
  });
  if (!candidate) {
    return std::nullopt;
  }
  if (*candidate == 0) {
    return signOf(*e, budget) == 0 ? candidate : std::nullopt;
  }
  const Expression::Node difference = Expression::difference(
      e, Expression::leaf(Algebraic::rational(*candidate), Algebraic::rational(1)));
  if (signOf(*difference, budget) != 0) {
    return std::nullopt;
  }
  return candidate;
}

}  // namespace

// A value far beyond the sizes of fixed precision, seen from a first scaled ball, takes its
// decimal from scaled balls of more and more bits.
std::string irrationalDecimal(const Expression& e, int places, Budget& budget) {
  constexpr long long kFixedExponent = 4096;
  Expression::Scaled first;
  const std::optional<ScaledBall> size = e.scaled(kFirstPrecision, budget, first);
  if (size && std::llabs(size->exponent()) > kFixedExponent) {
    for (int bits = kFirstPrecision; bits <= kHopelessPrecision; bits *= 2) {
      Expression::Scaled done;
      const std::optional<ScaledBall> ball = e.scaled(bits, budget, done);
      if (const std::optional<std::string> text =
              ball ? ball->decimal(places, budget) : std::nullopt) {
        return *text;
      }
    }
    throw Budget::Exhausted();
  }
  std::string text;
  climb(e, budget, [&](const Ball& ball) {
    const std::optional<std::string> shown =
        decimalWithin(ball.lowEnd(), ball.highEnd(), places, budget);
    text = shown ? *shown : std::string();
    return shown.has_value();
  });
  return text;
}

}  // namespace print::answers

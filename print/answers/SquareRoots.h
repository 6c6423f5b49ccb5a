#ifndef MATHPAPER_PRINT_ANSWERS_SQUAREROOTS_H_
#define MATHPAPER_PRINT_ANSWERS_SQUAREROOTS_H_

#include <optional>

#include "answers/Algebraic.h"
#include "answers/Budget.h"

namespace print::answers {

// The exact steps that bring a value into a field of square roots: the real numbers that are
// sums of rational multiples of square roots of whole numbers, which is what a textbook writes
// as 2√2, (√6 - √2)/4 or 81√86 + 112√11 - 2601. Such a number is an Algebraic in the form
// without angles, whose terms q·√m are then the form itself. Whether a number with angles lies
// in such a field is decided exactly: the real numbers of the 360th cyclotomic field that lie in
// one are those of Q(√2, √3, √5), the fixed field of ζ -> ζ^49 (which, with complex
// conjugation, generates every automorphism that fixes √2, √3 and √5), and the roots of other
// primes are fixed by every ζ -> ζ^k. Each step charges its work to the budget and throws
// Budget::Exhausted where it runs out.

// `a` in the form without angles when it lies in a field of square roots; nothing when it does
// not.
std::optional<Algebraic> withoutAngles(const Algebraic& a, Budget& budget);

// numerator / denominator as one number without angles, over a whole denominator (its
// denominator rationalised), when it lies in a field of square roots; nothing when it does not.
// `denominator` is not 0.
std::optional<Algebraic> quotientWithoutAngles(const Algebraic& numerator,
                                               const Algebraic& denominator, Budget& budget);

// The square root above 0 of `a`, a number without angles above 0, when it lies in a field of
// square roots (√(3 - 2√2) = √2 - 1, √(2 + √3) = (√6 + √2)/2): found through the norms of `a`
// down its generators, and proven by its square, which must be `a` exactly. Nothing when the
// root lies in no such field (√(1 + √2), √√2), or `a` has more generators than the search is
// made for, or more than half the budget is spent (see Budget::affords) before it is found.
std::optional<Algebraic> squareRootWithout(const Algebraic& a, Budget& budget);

// -1, 0 or 1: the sign of `a`, exactly.
int signOf(const Algebraic& a, Budget& budget);

}  // namespace print::answers

#endif  // MATHPAPER_PRINT_ANSWERS_SQUAREROOTS_H_

#ifndef MATHPAPER_PRINT_ANSWERS_BUDGET_H_
#define MATHPAPER_PRINT_ANSWERS_BUDGET_H_

#include <boost/multiprecision/cpp_int.hpp>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace print::answers {

class Ball;

// What the answer of one question may cost, and what it has cost so far. Every operation on big
// numbers is charged before it is done, by the sizes of its operands in 64-bit words, in units
// of about a nanosecond as measured on the build machine (bench/KeyBench.cpp, BM_Charge...), so
// that the same question stops at the same point on every machine and no question runs much
// past its budget. Owns the tables of cosines and roots that the evaluations of the question
// share.
class Budget {
 public:
  // Thrown when the budget is spent.
  struct Exhausted {};

  Budget();
  ~Budget();
  Budget(const Budget&) = delete;
  Budget& operator=(const Budget&) = delete;

  // Adds `units` to what is spent; throws Exhausted past the budget.
  void spend(std::uint64_t units);
  std::uint64_t spent() const { return spent_; }
  // Whether `units` more would still leave half the budget: what the exact forms may take, so
  // that the rest is left to decide what they make.
  bool affords(std::uint64_t units) const;

  // The charges for one operation on numbers of the given sizes in words, each throwing
  // Exhausted past the budget: a product (or a square), a division with its remainder, a gcd,
  // an integer square root, and an addition, comparison, shift or copy.
  void product(std::size_t a, std::size_t b);
  void quotient(std::size_t top, std::size_t bottom);
  void gcd(std::size_t a, std::size_t b);
  void squareRoot(std::size_t words);
  void linear(std::size_t words);

  // The same charges as figures, for a cost to be known before the work starts.
  static std::uint64_t productCost(std::size_t a, std::size_t b);
  static std::uint64_t quotientCost(std::size_t top, std::size_t bottom);
  static std::uint64_t gcdCost(std::size_t a, std::size_t b);
  static std::uint64_t squareRootCost(std::size_t words);
  static std::uint64_t linearCost(std::size_t words);
  // The table of cosines at `precision` bits.
  static std::uint64_t cosineTableCost(int precision);

  // The size of `n` in 64-bit words, at least 1.
  static std::size_t wordsOf(const boost::multiprecision::cpp_int& n);

  // cos j° and √m at `precision`, kept for the next call at the same precision.
  Ball cosine(int degrees, int precision);
  Ball rootOf(const boost::multiprecision::cpp_int& m, int precision);

 private:
  struct Tables;

  std::uint64_t spent_ = 0;
  std::unique_ptr<Tables> tables_;
};

}  // namespace print::answers

#endif  // MATHPAPER_PRINT_ANSWERS_BUDGET_H_

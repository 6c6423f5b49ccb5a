#include <array>
#include <boost/math/constants/constants.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>
#include <iostream>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "HighGenerator.h"
#include "MiddleGenerator.h"
#include "PrimaryGenerator.h"
#include "PrintTestSupport.h"
#include "TextbookForm.h"
#include "answers/Question.h"
#include "answers/Value.h"
#include "gtest/gtest.h"

namespace {

using print::answers::Conjugates;
using print::answers::Decimal;
using print::answers::decimalOf;
using print::answers::Integer;
using print::answers::KeyAnswer;
using print::answers::Question;
using print::answers::Rational;
using print::answers::Value;

using test_support::TextbookForm;
using Real = boost::multiprecision::cpp_bin_float_50;

struct Known {
  const char* question;
  const char* answer;
};

// Worked out by hand. Exact where the value is rational, four decimals where it is not, after its
// textbook form where it has one (√99 · 10¹⁶ = 3 · 10¹⁶ · √11; 97·89·83·79·73 = 4132280413,
// 89·83·79 = 583573, five and three distinct primes), 无解 where there is none.
const std::vector<Known> kKnown = {
    // The worked examples of the question grammar, every level.
    {"37 + 4 = ?", "41"},
    {"12 * (7 + 30) = ?", "444"},
    {"(6 * 15 + 100) = ?", "190"},
    {"85 / 3 + 2 - 41 = ?", "-32/3 ≈ -10.67"},
    {"√57 = ?", "√57 ≈ 7.5498"},
    {"√16 + 25² - 7 = ?", "622"},
    {"9² / 40 = ?", "81/40 ≈ 2.03"},
    {"sin30° = ?", "1/2 = 0.5"},
    {"45 + cos60° * tan10° = ?", "≈ 45.0882"},
    {"7 / 2 = ?", "7/2 = 3.5"},
    {"3 - 90 = ?", "-87"},
    // Precedence: * and / before + and -, each left to right, parentheses first.
    {"2 + 3 * 4 = ?", "14"},
    {"100 - 50 - 25 = ?", "25"},
    {"100 / 10 / 5 = ?", "2"},
    {"2 * (3 + 4) - 1 = ?", "13"},
    {"9² - √81 * 2 = ?", "63"},
    {"1 - 100 / 3 = ?", "-97/3 ≈ -32.33"},
    {"1 / 8 - 1 / 4 = ?", "-1/8 ≈ -0.13"},
    // Special angles, and ones that are not: sin 45° = √2/2, cos 30° = √3/2, tan 60° = √3.
    {"sin90° = ?", "1"},
    {"cos60° = ?", "1/2 = 0.5"},
    {"cos90° = ?", "0"},
    {"tan45° = ?", "1"},
    {"sin45° = ?", "√2/2 ≈ 0.7071"},
    {"cos30° = ?", "√3/2 ≈ 0.8660"},
    {"tan60° = ?", "√3 ≈ 1.7321"},
    {"cos100° = ?", "≈ -0.1736"},
    {"tan100° = ?", "≈ -5.6713"},
    // Irrational terms whose combination is rational stays exact.
    {"√2 * √2 = ?", "2"},
    {"√8 / √2 = ?", "2"},
    {"√2 / √8 = ?", "1/2 = 0.5"},
    {"√2 - √2 = ?", "0"},
    {"√12 * √3 + 1 = ?", "7"},
    {"tan10° * tan80° = ?", "1"},
    {"sin37° / cos53° = ?", "1"},
    {"sin45° * cos45° = ?", "1/2 = 0.5"},
    {"tan60° * tan60° = ?", "3"},
    {"sin10° - cos80° = ?", "0"},
    {"4 * sin18° - 4 * cos36° + 2 = ?", "0"},
    // No value: a division by zero wherever it can stand, and tan90°.
    {"5 / (3 - 3) = ?", "无解（除数 (3 - 3) 等于 0）"},
    {"1 + 2 / (4 - 4) * 3 = ?", "无解（除数 (4 - 4) 等于 0）"},
    {"7 / (1 + 2 - 3) = ?", "无解（除数 (1 + 2 - 3) 等于 0）"},
    {"7 / cos90° = ?", "无解（除数 cos90° 等于 0）"},
    {"1 + 2 * 3 / cos90° = ?", "无解（除数 cos90° 等于 0）"},
    {"cos90° / cos90° = ?", "无解（除数 cos90° 等于 0）"},
    {"tan90° = ?", "无解（tan90° 不存在）"},
    {"1 + tan90° * 2 = ?", "无解（tan90° 不存在）"},
    {"sin30° / tan90° = ?", "无解（tan90° 不存在）"},
    {"tan90° / cos90° = ?", "无解（tan90° 不存在）"},
    {"cos90° / 7 = ?", "0"},
    {"(3 - 3) / 5 = ?", "0"},
    // The largest and smallest magnitudes; below 0.001 and from 10⁹ on a value that is not whole
    // is written as a textbook does, whole numbers stay whole.
    {"100² * 100² * 100² * 100² * 100² = ?", "100000000000000000000"},
    {"100² / 100² / 100² / 100² / 100² = ?", "1/1000000000000 = 1 × 10⁻¹²"},
    {"1 / 100² / 100² / 100² / 100² = ?", "1/10000000000000000 = 1 × 10⁻¹⁶"},
    {"100 * 100 * 100 * 100 * 100 = ?", "10000000000"},
    {"1 / 100 / 100 / 100 / 100 = ?", "1/100000000 = 1 × 10⁻⁸"},
    {"√99 * 100² * 100² * 100² * 100² = ?", "30000000000000000√11 ≈ 9.9 × 10¹⁶"},
    {"sin1° / 100 / 100 / 100 / 100 = ?", "≈ 1.7 × 10⁻¹⁰"},
    {"tan89° * tan89° * tan89° * tan89° * tan89° = ?", "≈ 617152733.5247"},
    {"100² * 100² * 100² / 7 = ?", "1000000000000/7 ≈ 1.4 × 10¹¹"},
    // Small decimals keep two significant digits, also where the rounding carries.
    {"1 / 21 / 50 = ?", "1/1050 ≈ 9.5 × 10⁻⁴"},
    {"95 / 100 / 100 / 100 / 100 = ?", "19/20000000 = 9.5 × 10⁻⁷"},
    {"36 / 53 / 43 / 16 = ?", "9/9116 ≈ 9.9 × 10⁻⁴"},
    {"1 / 13 / 77 = ?", "1/1001 ≈ 1.0 × 10⁻³"},
    {"100 / 13 / 77 = ?", "100/1001 ≈ 0.100"},
    {"1 / 2 / 100 = ?", "1/200 = 0.005"},
    {"1 / 3 / 67 = ?", "1/201 ≈ 0.0050"},
    {"1 / 30 = ?", "1/30 ≈ 0.033"},
    {"1 / 10 / 100 = ?", "1/1000 = 0.001"},
    // Products of roots whose radicand is beyond a machine word.
    {"√97 * √89 * √83 * √79 * √73 = ?", "√4132280413 ≈ 64282.8158"},
    {"√97 * √89 * √83 * √79 * √71 = ?", "√4019067251 ≈ 63396.1138"},
    {"√97 * √89 * √83 * √79 * √97 = ?", "97√583573 ≈ 74100.1913"},
    {"97² * 89² * 83² * 79² * 73² = ?", "17075741411663450569"},
};

TEST(AnswerTest, GivesTheKnownAnswers) {
  for (const Known& k : kKnown) {
    EXPECT_EQ(Question(k.question).value().answerText(true), k.answer) << k.question;
  }
}

TEST(AnswerTest, ShowsTheDivisorOfANoValueReasonAsTheQuestionShowsIt) {
  const Value v = Question("5 / (2 * 3 - 6) = ?").value();
  EXPECT_EQ(v.answerText(true), "无解（除数 (2 × 3 - 6) 等于 0）");
  EXPECT_EQ(v.answerText(false), "无解（除数 (2 * 3 - 6) 等于 0）");
  EXPECT_EQ(Question("7 / (8 / 4 - 2) = ?").value().answerText(true),
            "无解（除数 (8 ÷ 4 - 2) 等于 0）");
}

// An independent calculation in long double: a two-stack evaluation of the text, apart from
// the parser and the exact numbers under test. A divisor within 1e-9 of zero, or a tangent
// whose cosine is, counts as a division by zero.
struct Independent {
  bool defined = true;
  long double value = 0;
};

long double termOf(std::string term, bool& defined) {
  const long double degree = std::acos(-1.0L) / 180;
  const auto number = [&](std::size_t from, std::size_t cut) {
    return std::stold(term.substr(from, term.size() - from - cut));
  };
  if (term.rfind("√", 0) == 0) {
    return std::sqrt(number(3, 0));
  }
  if (term.size() > 2 && term.compare(term.size() - 2, 2, "²") == 0) {
    return number(0, 2) * number(0, 2);
  }
  if (term.rfind("sin", 0) == 0) {
    return std::sin(number(3, 2) * degree);
  }
  if (term.rfind("cos", 0) == 0) {
    return std::cos(number(3, 2) * degree);
  }
  if (term.rfind("tan", 0) == 0) {
    const long double x = number(3, 2) * degree;
    defined = defined && std::fabs(std::cos(x)) > 1e-9L;
    return std::tan(x);
  }
  return std::stold(term);
}

Independent independently(const std::string& question) {
  Independent result;
  std::vector<long double> values;
  std::vector<char> operators;
  const auto rank = [](char op) { return op == '(' ? 0 : op == '+' || op == '-' ? 1 : 2; };
  const auto apply = [&] {
    const char op = operators.back();
    operators.pop_back();
    const long double b = values.back();
    values.pop_back();
    const long double a = values.back();
    values.pop_back();
    result.defined = result.defined && (op != '/' || std::fabs(b) > 1e-9L);
    values.push_back(op == '+' ? a + b : op == '-' ? a - b : op == '*' ? a * b : a / b);
  };
  std::string body = question.substr(0, question.size() - 4);
  for (std::size_t start = 0, i = 0; start <= body.size(); ++i) {
    auto blank = body.find(' ', start);
    if (blank == std::string::npos) {
      blank = body.size();
    }
    std::string piece = body.substr(start, blank - start);
    start = blank + 1;
    if (i % 2 == 1) {
      while (!operators.empty() && rank(operators.back()) >= rank(piece[0])) {
        apply();
      }
      operators.push_back(piece[0]);
      continue;
    }
    if (piece[0] == '(') {
      operators.push_back('(');
      piece.erase(0, 1);
    }
    const bool closes = piece.back() == ')';
    if (closes) {
      piece.pop_back();
    }
    values.push_back(termOf(piece, result.defined));
    if (closes) {
      while (operators.back() != '(') {
        apply();
      }
      operators.pop_back();
    }
  }
  while (!operators.empty()) {
    apply();
  }
  result.value = values.back();
  return result;
}

// A decimal as a key shows it, 7.5498 or 9.9 × 10¹⁶, and half a unit of its last digit.
struct Shown {
  long double value = 0;
  long double halfUnit = 0;
};

Shown shownDecimal(const std::string& text) {
  const std::string times = " × 10";
  const auto cut = text.find(times);
  const std::string mantissa = text.substr(0, cut);
  const auto point = mantissa.find('.');
  const int places = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
  int exponent = 0;
  if (cut != std::string::npos) {
    // Superscript digits are two or three bytes each: ⁰ ¹ ² ³ ⁴ ... and ⁻.
    const std::vector<std::string> digits = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    std::string rest = text.substr(cut + times.size());
    const bool negative = rest.rfind("⁻", 0) == 0;
    if (negative) {
      rest.erase(0, std::string("⁻").size());
    }
    while (!rest.empty()) {
      int digit = 0;
      while (rest.rfind(digits.at(static_cast<std::size_t>(digit)), 0) != 0) {
        ++digit;
      }
      exponent = exponent * 10 + digit;
      rest.erase(0, digits.at(static_cast<std::size_t>(digit)).size());
    }
    exponent = negative ? -exponent : exponent;
  }
  const long double scale = std::pow(10.0L, exponent);
  return {std::stold(mantissa) * scale, 0.5L * std::pow(10.0L, -places) * scale};
}

TEST(AnswerTest, AgreesWithAnIndependentCalculationOnGeneratedQuestions) {
  PrimaryGenerator primary;
  MiddleGenerator middle;
  HighGenerator high;
  for (QuestionGenerator* generator : std::vector<QuestionGenerator*>{&primary, &middle, &high}) {
    for (int i = 0; i < 1000; ++i) {
      const std::string text = generator->generateQuestion();
      const Value v = Question(text).value();
      const Independent expected = independently(text);
      ASSERT_EQ(v.hasValue(), expected.defined) << text;
      if (!expected.defined) {
        continue;
      }
      const long double scale = std::max(1.0L, std::fabs(expected.value));
      if (const auto q = v.exact()) {
        const long double exact = static_cast<long double>(
            numerator(*q).convert_to<long double>() / denominator(*q).convert_to<long double>());
        EXPECT_NEAR(exact, expected.value, 1e-12L * scale) << text;
        continue;
      }
      const std::string answer = v.answerText(true);
      const auto about = answer.find("≈ ");
      ASSERT_NE(about, std::string::npos) << text << " " << answer;
      // Rounded to its last digit; long double carries about 19 digits.
      const Shown shown = shownDecimal(answer.substr(about + 4));
      EXPECT_NEAR(shown.value, expected.value, shown.halfUnit + 1e-15L * scale)
          << text << " " << answer;
    }
  }
}

TEST(AnswerTest, KeepsAnAngleExactExactlyWhereItsValueIsRational) {
  for (int n = 1; n <= 100; ++n) {
    const long double radians = n * std::acos(-1.0L) / 180;
    const std::string degrees = std::to_string(n) + "°";
    const Value sine = Question("sin" + degrees + " = ?").value();
    const Value cosine = Question("cos" + degrees + " = ?").value();
    const Value tangent = Question("tan" + degrees + " = ?").value();
    // Rational only at 0, ±1/2 and ±1 (Niven), and tan only at 0 and ±1.
    EXPECT_EQ(sine.exact().has_value(), n == 30 || n == 90) << n;
    EXPECT_EQ(cosine.exact().has_value(), n == 60 || n == 90) << n;
    EXPECT_EQ(tangent.exact().has_value(), n == 45) << n;
    EXPECT_EQ(tangent.hasValue(), n != 90) << n;
    EXPECT_NEAR(sine.approximation().convert_to<long double>(), std::sin(radians), 1e-15L) << n;
    EXPECT_NEAR(cosine.approximation().convert_to<long double>(), std::cos(radians), 1e-15L) << n;
    if (n != 90) {
      EXPECT_NEAR(tangent.approximation().convert_to<long double>(), std::tan(radians), 1e-13L)
          << n;
    }
  }
}

// Only a term or, at 小学, a parenthesised sum of whole numbers can be a divisor; this shows the
// terms are exactly zero (cos90°) or far from it, so the exact zero test is the only one needed.
TEST(AnswerTest, GivesEveryTermThatIsNotExactlyZeroAMagnitudeFarFromZero) {
  for (int n = 1; n <= 100; ++n) {
    for (const std::string& term :
         {"sin" + std::to_string(n) + "°", "cos" + std::to_string(n) + "°",
          "tan" + std::to_string(n) + "°", "√" + std::to_string(n), std::to_string(n) + "²"}) {
      const Value v = Question(term + " = ?").value();
      if (!v.hasValue() || v.exact() == Rational(0)) {
        EXPECT_TRUE(term == "tan90°" || term == "cos90°") << term;
        continue;
      }
      EXPECT_GT(abs(v.approximation()), 0.0174) << term;
    }
  }
}

TEST(AnswerTest, KeepsARootExactExactlyForAPerfectSquare) {
  for (int n = 1; n <= 100; ++n) {
    const Value root = Question("√" + std::to_string(n) + " = ?").value();
    const int whole = static_cast<int>(std::lround(std::sqrt(n)));
    if (whole * whole == n) {
      EXPECT_EQ(root.answerText(true), std::to_string(whole)) << n;
    } else {
      EXPECT_FALSE(root.exact().has_value()) << n;
      EXPECT_NEAR(root.approximation().convert_to<long double>(), std::sqrt(n * 1.0L), 1e-17L) << n;
    }
  }
}

TEST(AnswerTest, RoundsDecimalsHalfAwayFromZeroToTwoSignificantDigitsAtLeast) {
  struct Case {
    Rational value;
    int places;
    const char* text;
    bool exact;
  };
  const std::vector<Case> cases = {
      {Rational(-6563, 39), 2, "-168.28", false},
      {Rational(81, 40), 2, "2.03", false},
      {Rational(-1, 8), 2, "-0.13", false},
      {Rational(1, 200), 2, "0.005", true},
      {Rational(1, 201), 2, "0.0050", false},
      {Rational(-1, 201), 2, "-0.0050", false},
      {Rational(1, 2), 2, "0.5", true},
      {Rational(2, 3), 4, "0.6667", false},
      {Rational(7), 2, "7", true},
      {Rational(1, 400), 2, "0.0025", true},
      {Rational(2999, 1000), 2, "3.00", false},
      {Rational(999, 1000000), 2, "1.0 × 10⁻³", false},
      {Rational(-1, 30000), 2, "-3.3 × 10⁻⁵", false},
      {Rational(1, 1000), 2, "0.001", true},
      {Rational(1, 1001), 4, "1.0 × 10⁻³", false},
      {Rational(999999999, 1000), 2, "1000000.00", false},
      {Rational(1999999999, 2), 2, "999999999.5", true},
      {Rational(2000000001, 2), 2, "1.0 × 10⁹", false},
      {Rational(99999999999, 10), 2, "1.0 × 10¹⁰", false},
      {Rational(25, 10), 2, "2.5", true},
      {Rational(0), 2, "0", true},
  };
  for (const Case& c : cases) {
    const Decimal d = decimalOf(c.value, c.places);
    EXPECT_EQ(d.text, c.text) << c.value << " to " << c.places;
    EXPECT_EQ(d.exact, c.exact) << c.value << " to " << c.places;
  }
}

// What a teacher may write in a paper by hand, worked out by hand.
const std::vector<Known> kTeacherWritten = {
    {"(12 + 5) * 3 - (4 + 2) = ?", "45"},
    {"(1 - 4)² = ?", "9"},
    {"√(16 + 9) = ?", "5"},
    {"250 / 5 = ?", "50"},
    {"sin180° = ?", "0"},
    {"cos0° = ?", "1"},
    {"((2 + 3) * 4) = ?", "20"},
    {"2 * (3 + 4 * (5 - 1)) = ?", "38"},
    {"100 - 2 * 3² = ?", "82"},
    {"(1 + 2)² * 2 = ?", "18"},
    {"8 / 2 / 2 = ?", "2"},
    {"37 = ?", "37"},
    {"(37) + 4 + 1 = ?", "42"},
    {"1 + 2 + 3 + 4 + 5 + 6 = ?", "21"},
    {"0 / 5 = ?", "0"},
    {"999999999 * 999999999 = ?", "999999998000000001"},
    {"123456789 + 987654321 = ?", "1111111110"},
    // Written as in a school book, with full-width parentheses, or without blanks.
    {"2 × 3 ÷ 4 = ?", "3/2 = 1.5"},
    {"（1 + 2）× 3 = ?", "9"},
    {"250/5=?", "50"},
    {"1 + 1 = ？", "2"},
    // ² binds more tightly than √, and both act on a number, a term or a group.
    {"√(2 * 8) = ?", "4"},
    {"(√2)² = ?", "2"},
    {"√4² = ?", "4"},
    {"√(1 - 4)² = ?", "3"},
    {"√√16 = ?", "2"},
    {"cos60°² = ?", "1/4 = 0.25"},
    {"√sin30° = ?", "√2/2 ≈ 0.7071"},
    {"√(2 - 1 - 1) = ?", "0"},
    {"√999999999 = ?", "9√12345679 ≈ 31622.7766"},
    {"√(999999999 * 999999999) = ?", "999999999"},
    {"√(3 * 999999937 * 999999937) - 999999937 * √3 = ?", "0"},
    // Any whole number of degrees.
    {"sin270° = ?", "-1"},
    {"cos180° = ?", "-1"},
    {"sin360° = ?", "0"},
    {"cos360° = ?", "1"},
    {"sin390° = ?", "1/2 = 0.5"},
    {"tan135° = ?", "-1"},
    {"tan225° = ?", "1"},
    {"cos450° = ?", "0"},
    {"tan1000000° = ?", "≈ -5.6713"},
    {"sin999999999° = ?", "≈ -0.9877"},
    {"sin0° / cos0° = ?", "0"},
    // Roots beside angles: exact where the value is rational, irrational ones never rounded
    // into a false exact answer.
    {"cos60° + √16 = ?", "9/2 = 4.5"},
    {"sin30° + √4 = ?", "5/2 = 2.5"},
    {"√2 * sin45° = ?", "1"},
    {"√3 / tan60° = ?", "1"},
    {"√6 * cos45° * cos30° = ?", "3/2 = 1.5"},
    {"√5 - 4 * cos36° = ?", "-1"},
    {"√7 * sin30° = ?", "√7/2 ≈ 1.3229"},
    {"√7 * sin1° = ?", "≈ 0.0462"},
    {"√7 * sin1° - sin1° * √7 = ?", "0"},
    // A root of an irrational number is known only approximately.
    {"√(1 + √2) = ?", "≈ 1.5538"},
    {"√(1 + √2) * √(1 + √2) = ?", "1 + √2 ≈ 2.4142"},
    {"√(1 + √2) * √(1 + √2) - √2 = ?", "1"},
    // No value.
    {"tan270° = ?", "无解（tan270° 不存在）"},
    {"tan450° = ?", "无解（tan450° 不存在）"},
    {"5 / 0 = ?", "无解（除数 0 等于 0）"},
    {"√(1 - 4) = ?", "无解（根号下的 (1 - 4) 小于 0）"},
    {"(√(1 - 4))² = ?", "无解（根号下的 (1 - 4) 小于 0）"},
    {"1 / (√7 * sin1° - sin1° * √7) = ?", "无解（除数 (√7 × sin1° - sin1° × √7) 等于 0）"},
    {"1 / (√2 - 2 * cos45°) = ?", "无解（除数 (√2 - 2 × cos45°) 等于 0）"},
};

// Whether cos m° lies in a field of square roots, worked out from the Galois group: cos m° is
// cos(2π/N·k) with N = 360/gcd(m, 360), which generates the real subfield of the N-th cyclotomic
// field, and that lies in a field of square roots exactly when its group, the units modulo N
// over ±1, has only elements of order 2: for N = 1, 2, 3, 4, 5, 6, 8, 10, 12 and 24, which is
// when 15 or 36 divides m. sin n° = cos(90 - n)°, and tan n° = sin 2n° / (1 + cos 2n°) lies in
// one exactly where 15 divides n.
bool cosineInField(int m) {
  return m % 15 == 0 || m % 36 == 0;
}

bool sineInField(int n) {
  return cosineInField(((90 - n) % 360 + 360) % 360);
}

// The quick reading of angles may settle a value only where it lies outside every field of
// square roots, which makes it irrational; a rational one, or one with a textbook form, however
// it is written, is left to the exact reading.
TEST(ConjugatesTest, SettlesValuesOutsideEveryFieldOfSquareRootsAndLeavesTheOthersUndecided) {
  const auto settles = [](const Conjugates& c) {
    try {
      return c.settled().answerText(true);
    } catch (const Conjugates::Undecided&) {
      return std::string();
    }
  };
  for (int n = 1; n <= 100; ++n) {
    EXPECT_EQ(settles(Conjugates::sine(n)).empty(), sineInField(n)) << n;
    EXPECT_EQ(settles(Conjugates::cosine(n)).empty(), cosineInField(n)) << n;
    // tan n° · tan (90 - n)° = 1 and sin n° - cos (90 - n)° = 0, with irrational factors.
    if (n < 90) {
      const Conjugates one =
          Conjugates::tangent(n, "tan").times(Conjugates::tangent(90 - n, "tan"));
      EXPECT_EQ(settles(one), "") << n;
      EXPECT_EQ(settles(Conjugates::sine(n).minus(Conjugates::cosine(90 - n))), "") << n;
    }
  }
  EXPECT_EQ(settles(Conjugates::sine(17)), "≈ 0.2924");
  EXPECT_EQ(settles(Conjugates::sine(45)), "");
  EXPECT_EQ(settles(Conjugates::tangent(100, "tan100°")), "≈ -5.6713");
  EXPECT_THROW(Conjugates::cosine(90).dividedBy(Conjugates::cosine(90), "cos90°"),
               Conjugates::Undecided);
}

TEST(AnswerTest, ReadsAndAnswersWhatATeacherWrites) {
  for (const Known& k : kTeacherWritten) {
    try {
      EXPECT_EQ(Question(k.question).value().answerText(true), k.answer) << k.question;
    } catch (const std::invalid_argument& e) {
      ADD_FAILURE() << k.question << ": " << e.what();
    }
  }
}

// Where a root of an irrational number meets an exact value: the answers are worked out by
// hand, the two large ones by the test's own integer arithmetic.
TEST(AnswerTest, ProvesEveryAnswerWhereRootsOfIrrationalNumbersMeetExactOnes) {
  const std::string kProduct = (Integer(999999937) * 999999929).str();
  const std::string kPlusOne = (Integer(999999937) * 999999929 + 1).str();
  const std::vector<std::pair<std::string, std::string>> rows = {
      // 0 times anything is 0.
      {"cos90° * √sin45° = ?", "0"},
      // (√2 - 1)² = 3 - 2√2 and √2 - 1 > 0, so √(3 - 2√2) = √2 - 1.
      {"√(3 - 2 * √2) - √2 + 1 = ?", "0"},
      // (2 + √2)² = 6 + 4√2.
      {"√(6 + 4 * √2) - √2 = ?", "2"},
      {"√(1 + √2) * 0 + 5 / 2 = ?", "5/2 = 2.5"},
      {"sin0° * √(1 + √2) = ?", "0"},
      {"(√(999999937 * 999999929))² = ?", kProduct},
      {"(√(999999937 / 999999929))² = ?", "999999937/999999929 ≈ 1.00"},
      {"1 / (cos90° * √sin45°) = ?", "无解（除数 (cos90° × √sin45°) 等于 0）"},
      // (2 + √3)² = 7 + 4√3.
      {"11 / (√(7 + 4 * √3) - 2 - √3) = ?", "无解（除数 (√(7 + 4 × √3) - 2 - √3) 等于 0）"},
      {"√(cos90° * √sin45°) = ?", "0"},
      // Beyond the table: 2 + 2cos40° = 4cos²20°; √sin45° = 2^(-1/4); (1 + √2)(√2 - 1) = 1.
      {"√(2 + 2 * cos40°) - 2 * cos20° = ?", "0"},
      {"√sin45° * √sin45° * √2 = ?", "1"},
      {"√(1 + √2) * √(1 + √2) * √(3 - 2 * √2) = ?", "1"},
      {"1 / (√(1 + √2) - √(1 + √2)) = ?", "无解（除数 (√(1 + √2) - √(1 + √2)) 等于 0）"},
      {"√(√(1 + √2) - √(1 + √2)) = ?", "0"},
      {"√(√(3 - 2 * √2) - √2) = ?", "无解（根号下的 (√(3 - 2 × √2) - √2) 小于 0）"},
      // A rational value shows as one whatever route made it: (√n + 1)² - 2√n = n + 1.
      {"(√(999999937 * 999999929) + 1)² - 2 * √(999999937 * 999999929) = ?", kPlusOne},
      // Radicands that hide the square of a prime beyond the trial division: √(p²q) = p√q.
      {"√(999999937 * 999999937 * 999999929 * 999999893) - 999999937 * √(999999929 * "
       "999999893) = ?",
       "0"},
      {"√(999999929 * 999999893) * √(999999937 * 999999929) / 999999929 - √(999999893 * "
       "999999937) = ?",
       "0"},
      // Irrational values keep their decimals: √(1 + √2) = 1.553773974…, and
      // 1 / (√(1 + √2) - 1) = (√(1 + √2) + 1) / √2 = 1.805790894….
      {"√(1 + √2) = ?", "≈ 1.5538"},
      {"√(1 + √2) - 1 = ?", "≈ 0.5538"},
      {"1 / (√(1 + √2) - 1) = ?", "≈ 1.8058"},
  };
  for (const auto& [question, answer] : rows) {
    EXPECT_EQ(Question(question).value().answerText(true), answer) << question;
  }
}

// Past the budget of its question a value says so, and nothing else of it is claimed; a value
// minus itself, written the same, is 0 however tangled, and so is a power of a sum of roots
// minus the same power of those roots in the other order, which is the same exact number.
TEST(AnswerTest, SaysAnAnswerCannotBeDecidedPastItsBudgetAndNeverGuesses) {
  const std::string power = "(" + print_test::rootSum(2, 32, false) + ")²²²²²²";
  const std::string reordered = "(" + print_test::rootSum(2, 32, true) + ")²²²²²²";
  EXPECT_EQ(Question(power + " - " + power + " = ?").value().answerText(true), "0");
  EXPECT_EQ(Question(power + " - " + reordered + " = ?").value().answerText(true), "0");
  const std::string nestedSum = "(" + print_test::nestedRootSum(16, false) + ")";
  EXPECT_EQ(Question(nestedSum + " - " + nestedSum + " = ?").value().answerText(true), "0");
  const Value undecided = Question(print_test::undecidableQuestion() + " = ?").value();
  EXPECT_TRUE(undecided.undecided());
  EXPECT_FALSE(undecided.hasValue());
  EXPECT_FALSE(undecided.exact().has_value());
  EXPECT_EQ(undecided.answerText(true).rfind("无法确定（", 0), 0U) << undecided.answerText(true);
  EXPECT_EQ(undecided.keyAnswer().kind, KeyAnswer::Kind::Undecided);
  // An undecided divisor leaves the value undecided, even times 0, and a part without a value
  // still gives 无解.
  const std::string divided = "1 / (" + print_test::undecidableQuestion() + ")";
  EXPECT_EQ(Question(divided + " * 0 = ?").value().answerText(true).rfind("无法确定（在计算", 0),
            0U);
  EXPECT_EQ(Question(divided + " + tan90° = ?").value().answerText(true), "无解（tan90° 不存在）");
}

// Values far below and above the range of doubles, powers of exact values, roots of powers and
// powers of roots: each worked out apart from the program, in Python's decimal arithmetic with
// 3,000 digits (π by Machin's formula, sin and cos by their series) or by hand where it is exact.
TEST(AnswerTest, ProvesValuesFarOutsideTheRangeOfDoublesAndPowersOfExactValues) {
  const std::vector<Known> rows = {
      // sin 1° = 0.0174524…; its 256th power is 8.2217 × 10⁻⁴⁵¹, far below the least double.
      {"sin1°²²²²²²²² = ?", "≈ 8.2 × 10⁻⁴⁵¹"},
      // tan 1°⁵¹² · 2 = 1.4616 × 10⁻⁹⁰⁰.
      {"tan1°²²²²²²²²² * 2 = ?", "≈ 1.5 × 10⁻⁹⁰⁰"},
      // sin 1°²⁵⁶ · 999999999⁵¹ + cos 1° = 822169751.5912045…
      {"sin1°²²²²²²²² * 999999999²²²²² * 999999999²²²² * 999999999² * 999999999 + cos1° = ?",
       "≈ 822169751.5912"},
      // The powers cancel: sin 1° + cos 1° = 1.0173001…
      {"sin1° / 999999999²²²²² / 999999999²²² * 999999999²²²²² * 999999999²²² + cos1° = ?",
       "≈ 1.0173"},
      // Both sides of the divisor are sin 1°²⁵⁶ · 999999999⁵⁰.
      {"1 / ((sin1°²²²²²²² * 999999999²²²²)² * 999999999²²²² * 999999999² - sin1°²²²²²²²² * "
       "999999999²²²²² * 999999999²²²² * 999999999²) + cos1° = ?",
       "无解（除数 ((sin1°²²²²²²² × 999999999²²²²)² × 999999999²²²² × 999999999² - sin1°²²²²²²²² × "
       "999999999²²²²² × 999999999²²²² × 999999999²) 等于 0）"},
      // cos 1°⁴⁰⁹⁶ = 0.5359564…, and √2 = 1.4142136…
      {"cos1°²²²²²²²²²²²² + √2 = ?", "≈ 1.9501"},
      {"cos1°²²²²²²²²²²²² + √2 + cos2°²²²²²²²²²²²² + √3 = ?", "≈ 3.7645"},
      // 1 / (tan 1°⁵¹² + tan 2°⁵¹²) = 8.7316 × 10⁷⁴⁵.
      {"1 / (tan1°²²²²²²²²² + tan2°²²²²²²²²²) = ?", "≈ 8.7 × 10⁷⁴⁵"},
      // (x^(1/32))³² = x and (x⁴⁰⁹⁶)^(1/4096) = x for x = cos 1° > 0; √a·√b = √(ab) with
      // (√p + √q)(√p - √q) = p - q = 899999898.
      {"(√√√√√cos1°)²²²²² - cos1° = ?", "0"},
      {"(√√√√√√√√999999999)²²²²²²²² = ?", "999999999"},
      {"√(√999999937 + √100000039) * √(√999999937 - √100000039) - √899999898 = ?", "0"},
      {"√√√√√√√√√√√√(cos1°²²²²²²²²²²²²) - cos1° = ?", "0"},
      {"√√√(0 - 2)²²² = ?", "2"},
      // Small values whose exact forms once grew past the size bound.
      {"(tan45°)²²²²²²²²²²²² - 1 = ?", "0"},
      {"(cos60° * 2)²²²²²²²²²²²² + √2 = ?", "1 + √2 ≈ 2.4142"},
      {"1 / ((tan45°)²²²²²²²²²²²² - 1) = ?", "无解（除数 ((tan45°)²²²²²²²²²²²² - 1) 等于 0）"},
      // (999999998/999999999)⁴⁰⁹⁶ = 0.99999590400…, a fraction of 36,864 digits over as many.
      {"sin1° + (999999998 / 999999999)²²²²²²²²²²²² = ?", "≈ 1.0174"},
      {"(999999998 / 999999999)²²²²²²²²²²²² = ?", "≈ 1.00"},
      // 99¹⁶³⁸⁴ = 3.0692 × 10³²⁶⁹⁶, whole but of 32,697 digits; (√2 + 1)⁸¹⁹² = 4.9936 × 10³¹³⁵.
      {"(((((((((((((99²)²)²)²)²)²)²)²)²)²)²)²)²)² = ?", "≈ 3.1 × 10³²⁶⁹⁶"},
      {"(((((((((((((√2 + 1)²)²)²)²)²)²)²)²)²)²)²)²)² = ?", "≈ 5.0 × 10³¹³⁵"},
  };
  for (const Known& k : rows) {
    EXPECT_EQ(Question(k.question).value().answerText(true), k.answer) << k.question;
  }
}

// Chains of √ and ² as a teacher may pile them up, within the reader's limit of 32 in a row:
// a base (a whole number up to nine digits, a fraction, sin, cos or tan of a whole angle, a
// sum with a root), up to 32 roots before it and 32 squares after it, with or without
// parentheses between them, and then nothing, minus the base, plus √2 or times 2.
// Each is drawn from a seeded engine and its value worked out apart, in logarithms of 50
// digits: a chain is ±|base|^(2^k) for the k its layers add up to, or has no value.
struct Chain {
  std::string text;
  bool hasValue = true;
  bool zero = false;    // exactly 0
  long long power = 0;  // k
  Real log = 0;         // log |value| where it is not 0
  int sign = 1;
};

class ChainMaker {
 public:
  explicit ChainMaker(unsigned seed) : engine_(seed) {}

  Chain next() {
    Chain chain = base();
    const Chain first = chain;
    decorate(chain, first.text.front() == '(' || below(2) == 0);
    tail(chain, first);
    return chain;
  }

 private:
  int below(int n) { return static_cast<int>(engine_() % static_cast<unsigned>(n)); }

  Chain base() {
    Chain c;
    const int kind = below(6);
    const long long n = 1 + static_cast<long long>(engine_() % 999999999U);
    const int degrees = 1 + below(179);
    const Real degree = boost::math::constants::pi<Real>() / 180;
    Real v = 0;
    if (kind == 0) {
      c.text = std::to_string(n);
      v = Real(n);
    } else if (kind == 1) {
      const long long m = n + 1 + below(1000);
      c.text = "(" + std::to_string(n) + " / " + std::to_string(m) + ")";
      v = Real(n) / Real(m);
    } else if (kind == 2) {
      c.text = "sin" + std::to_string(degrees) + "°";
      v = sin(degrees * degree);
    } else if (kind == 3) {
      c.text = "cos" + std::to_string(degrees) + "°";
      v = degrees == 90 ? Real(0) : Real(cos(degrees * degree));
    } else if (kind == 4) {
      c.text = "tan" + std::to_string(degrees) + "°";
      c.hasValue = degrees != 90;
      v = c.hasValue ? Real(tan(degrees * degree)) : Real(0);
    } else {
      const int m = 2 + below(98);
      c.text = "(" + std::to_string(n % 1000) + " + √" + std::to_string(m) + ")";
      v = Real(n % 1000) + sqrt(Real(m));
    }
    c.zero = c.hasValue && v == 0;
    c.sign = v < 0 ? -1 : 1;
    c.log = c.zero || !c.hasValue ? Real(0) : Real(log(abs(v)));
    return c;
  }

  // r roots and s squares: (√…√x)²…² with parentheses, √…√x²…² (the roots of the power)
  // without.
  void decorate(Chain& c, bool grouped) {
    const int roots = below(33);
    const int squares = below(33);
    const std::string inner = grouped && c.text.front() != '(' ? "(" + c.text + ")" : c.text;
    const bool negativeRoot = roots > 0 && c.sign < 0 && !c.zero && (grouped || squares == 0);
    c.text = grouped ? "(" + repeated("√", roots) + inner + ")" + repeated("²", squares)
                     : repeated("√", roots) + inner + repeated("²", squares);
    if (negativeRoot) {
      c.hasValue = false;
      return;
    }
    c.power += squares - roots;
    c.log *= pow(Real(2), squares - roots);
    c.sign = squares > 0 || roots > 0 ? 1 : c.sign;
  }

  void tail(Chain& c, const Chain& first) {
    const int kind = below(4);
    if (!c.hasValue || kind == 0 || !first.hasValue) {
      return;
    }
    const std::string rest = first.text.front() == '(' || first.text.find(' ') == std::string::npos
                                 ? first.text
                                 : "(" + first.text + ")";
    const Real value = c.zero ? Real(0) : c.sign * exp(c.log);
    if (kind == 1 && abs(c.log) < 1e6) {
      // Minus the base: 0 exactly where the chain is the base again.
      c.text += " - " + rest;
      const bool same = c.zero ? first.zero : c.power == 0 && c.sign == first.sign && !first.zero;
      const Real start = first.zero ? Real(0) : first.sign * exp(first.log);
      set(c, same ? Real(0) : value - start, same);
    } else if (kind == 2 && abs(c.log) < 1e6) {
      c.text += " + √2";
      set(c, value + sqrt(Real(2)), false);
    } else if (kind == 3) {
      c.text += " * 2";
      if (!c.zero) {
        c.log += log(Real(2));
      }
    }
  }

  static void set(Chain& c, const Real& value, bool zero) {
    c.zero = zero || value == 0;
    c.sign = value < 0 ? -1 : 1;
    c.log = c.zero ? Real(0) : Real(log(abs(value)));
  }

  static std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) {
      all += text;
    }
    return all;
  }

  std::mt19937 engine_;
};

// log |x| of the decimal an answer shows and how far off it may be, in the same logarithms:
// half a unit of its last place at its size, and the rounding of 50 digits.
bool shownLog(const std::string& answer, Real& logValue, Real& allowed, int& sign) {
  const std::string about = "≈ ";
  const auto at = answer.rfind(about);
  const auto equals = answer.rfind("= ");
  const std::string text = at != std::string::npos       ? answer.substr(at + about.size())
                           : equals != std::string::npos ? answer.substr(equals + 2)
                                                         : answer;
  const std::string times = " × 10";
  const auto cut = text.find(times);
  const std::string mantissa = text.substr(0, cut);
  if (mantissa.empty() || mantissa.find_first_not_of("-0123456789.") != std::string::npos) {
    return false;
  }
  long long exponent = 0;
  if (cut != std::string::npos) {
    std::string rest = text.substr(cut + times.size());
    const std::vector<std::string> digits = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
    const bool negative = rest.rfind("⁻", 0) == 0;
    rest.erase(0, negative ? std::string("⁻").size() : 0);
    while (!rest.empty()) {
      std::size_t d = 0;
      while (d < digits.size() && rest.rfind(digits[d], 0) != 0) {
        ++d;
      }
      if (d == digits.size()) {
        return false;
      }
      exponent = exponent * 10 + static_cast<long long>(d);
      rest.erase(0, digits[d].size());
    }
    exponent = negative ? -exponent : exponent;
  }
  const Real m(mantissa);
  const auto point = mantissa.find('.');
  const int places = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
  if (m == 0) {
    return false;
  }
  sign = m < 0 ? -1 : 1;
  const Real ln10 = log(Real(10));
  logValue = log(abs(m)) + exponent * ln10;
  // A half unit of the last place, relative to the mantissa.
  const Real halfUnit = pow(Real(10), -places) / 2;
  allowed = halfUnit / (abs(m) - halfUnit) + Real("1e-40") * (1 + abs(logValue));
  return true;
}

TEST(AnswerTest, DecidesAllButOneInAHundredRootAndSquareChainsAndEachRightly) {
  constexpr int kChains = 1000;
  ChainMaker maker(20270104);
  int undecided = 0;
  for (int i = 0; i < kChains; ++i) {
    const Chain chain = maker.next();
    const Value v = Question(chain.text + " = ?").value();
    const std::string answer = v.answerText(false);
    if (v.undecided()) {
      ++undecided;
      continue;
    }
    ASSERT_EQ(v.hasValue(), chain.hasValue) << chain.text << ": " << answer;
    if (!chain.hasValue) {
      continue;
    }
    if (chain.zero) {
      EXPECT_EQ(answer, "0") << chain.text;
      continue;
    }
    Real shown = 0;
    Real allowed = 0;
    int sign = 0;
    ASSERT_TRUE(shownLog(answer, shown, allowed, sign)) << chain.text << ": " << answer;
    EXPECT_EQ(sign, chain.sign) << chain.text << ": " << answer;
    EXPECT_LE(abs(shown - chain.log), allowed) << chain.text << ": " << answer;
  }
  std::cout << "undecided: " << undecided << " of " << kChains << " chains\n";
  EXPECT_LE(undecided * 100, kChains) << undecided << " of " << kChains << " undecided";
}

// The textbook forms of the key: the table of the teachers' request and more, each worked out
// by hand ((2 + √3)·√7 = 2√7 + √21; √2·cos 45°... as the comments say).
class TextbookFormTest : public testing::TestWithParam<Known> {};

void PrintTo(const Known& known, std::ostream* out) {
  *out << known.question;
}

TEST_P(TextbookFormTest, WritesTheFormBeforeTheDecimal) {
  EXPECT_EQ(Question(GetParam().question).value().answerText(true), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextbookFormTest,
    testing::Values(
        // √8 = 2√2; 78² / √22 = 6084√22/22; (√2 + √3)² = 5 + 2√6; 1/(1 + √2) = √2 - 1.
        Known{"√8 = ?", "2√2 ≈ 2.8284"}, Known{"√8 × 2 = ?", "4√2 ≈ 5.6569"},
        Known{"1 ÷ √2 = ?", "√2/2 ≈ 0.7071"}, Known{"78² ÷ √22 = ?", "3042√22/11 ≈ 1297.1132"},
        Known{"(√2 + √3)² = ?", "5 + 2√6 ≈ 9.8990"}, Known{"1 ÷ (1 + √2) = ?", "√2 - 1 ≈ 0.4142"},
        // Roots that denest: (√2 - 1)², (2 + √3)², ((√6 + √2)/2)² = 2 + √3, (√2 + √3 + √5)².
        Known{"√(3 - 2 × √2) = ?", "√2 - 1 ≈ 0.4142"},
        Known{"√(7 + 4 × √3) = ?", "2 + √3 ≈ 3.7321"},
        Known{"√(2 + √3) = ?", "(√6 + √2)/2 ≈ 1.9319"},
        Known{"√(10 + 2 × √6 + 2 × √10 + 2 × √15) = ?", "√5 + √3 + √2 ≈ 5.3823"},
        // 56√44 = 112√11, 51² = 2601; 13/(√97·√87·3√2) = 13√16878/(3·16878).
        Known{"81 × √86 - 51² + 56 × √44 = ?", "81√86 + 112√11 - 2601 ≈ -1478.3749"},
        Known{"13 ÷ √97 ÷ √87 ÷ √18 = ?", "13√16878/50634 ≈ 0.0334"},
        Known{"1 ÷ 3 + √2 = ?", "(1 + 3√2)/3 ≈ 1.7475"},
        Known{"√2 ÷ (√3 - 1) = ?", "(√6 + √2)/2 ≈ 1.9319"},
        // Special angles: sin 15° = (√6 - √2)/4, tan 15° = 2 - √3, cos 36° = (1 + √5)/4,
        // sin 18° = cos 72° = (√5 - 1)/4, sin²36° = (1 - cos 72°)/2, tan 105° = -(2 + √3),
        // sin 60°·cos 45° = √6/4.
        Known{"sin15° = ?", "(√6 - √2)/4 ≈ 0.2588"}, Known{"tan15° = ?", "2 - √3 ≈ 0.2679"},
        Known{"tan30° = ?", "√3/3 ≈ 0.5774"}, Known{"cos45° = ?", "√2/2 ≈ 0.7071"},
        Known{"cos36° = ?", "(1 + √5)/4 ≈ 0.8090"}, Known{"sin18° = ?", "(√5 - 1)/4 ≈ 0.3090"},
        Known{"cos72° = ?", "(√5 - 1)/4 ≈ 0.3090"}, Known{"sin54° = ?", "(1 + √5)/4 ≈ 0.8090"},
        Known{"sin36° × sin36° = ?", "(5 - √5)/8 ≈ 0.3455"},
        Known{"cos135° = ?", "-√2/2 ≈ -0.7071"}, Known{"tan105° = ?", "-(2 + √3) ≈ -3.7321"},
        Known{"sin60° × cos45° = ?", "√6/4 ≈ 0.6124"},
        Known{"tan75° × √7 = ?", "√21 + 2√7 ≈ 9.8741"},
        // Every term negative: one minus before the whole.
        Known{"0 - sin75° = ?", "-(√6 + √2)/4 ≈ -0.9659"},
        Known{"0 - √2 ÷ 2 - 1 = ?", "-(2 + √2)/2 ≈ -1.7071"},
        Known{"0 - 2 - √2 = ?", "-(2 + √2) ≈ -3.4142"}, Known{"0 - 3 × √5 = ?", "-3√5 ≈ -6.7082"},
        Known{"1 - √2 - √3 = ?", "1 - √3 - √2 ≈ -2.1463"},
        // Outside every field of square roots, the decimal alone: sin 17°, sin 36° =
        // √(10 - 2√5)/4, √(1 + √2), whose conjugate 1 - √2 is below 0; and a radicand that is a
        // product of two nine-digit primes, which trial division cannot prove square-free.
        Known{"sin17° = ?", "≈ 0.2924"}, Known{"sin36° = ?", "≈ 0.5878"},
        Known{"√(1 + √2) = ?", "≈ 1.5538"},
        Known{"√(999999937 × 999999929) = ?", "≈ 999999933.0000"},
        // A rational value keeps its text.
        Known{"sin15° × cos15° = ?", "1/4 = 0.25"}, Known{"√8 × √2 = ?", "4"}));

// The value of a textbook form read back from a key's answer.
Real valueOf(const TextbookForm& form) {
  Real sum = 0;
  for (const auto& [m, q] : test_support::coefficientsOf(form)) {
    sum += Real(q) * sqrt(Real(m));
  }
  return sum;
}

// sin, cos and tan of every whole degree of a turn: a form exactly where the value lies in a
// field of square roots (cosineInField) and is irrational, and then one of the value's own.
TEST(TextbookFormTest, GivesEveryAngleInAFieldOfSquareRootsItsFormAndNoOtherOne) {
  const long double degree = std::acos(-1.0L) / 180;
  for (int n = 0; n < 360; ++n) {
    for (const int function : {0, 1, 2}) {
      if (function == 2 && n % 180 == 90) {
        continue;
      }
      const std::string text =
          std::array<const char*, 3>{"sin", "cos", "tan"}.at(static_cast<std::size_t>(function)) +
          std::to_string(n) + "°";
      const Value v = Question(text + " = ?").value();
      const bool inField = function == 0   ? sineInField(n)
                           : function == 1 ? cosineInField(n)
                                           : n % 15 == 0;
      const std::string answer = v.answerText(true);
      const std::optional<TextbookForm> form = test_support::textbookFormIn(answer);
      ASSERT_EQ(form.has_value(), inField && !v.exact()) << text << ": " << answer;
      if (!form) {
        continue;
      }
      EXPECT_EQ(test_support::textbookRuleBroken(*form), "") << text << ": " << answer;
      const long double x = n * degree;
      const long double expected = function == 0   ? std::sin(x)
                                   : function == 1 ? std::cos(x)
                                                   : std::tan(x);
      EXPECT_NEAR(valueOf(*form).convert_to<long double>(), expected, 1e-15L)
          << text << ": " << answer;
    }
  }
}

// The limit of a readable form covers the 初中 grammar: every irrational answer of a seeded
// sample of the generator's questions has its form, by the rule, of the value that the test's
// own calculation gives.
TEST(TextbookFormTest, GivesEveryIrrationalAnswerOfTheMiddleSchoolGeneratorItsForm) {
  print_test::Seeded<MiddleGenerator> middle(20270105);
  int forms = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string text = middle.generateQuestion();
    const Value v = Question(text).value();
    if (!v.hasValue() || v.exact()) {
      continue;
    }
    const std::string answer = v.answerText(true);
    const std::optional<TextbookForm> form = test_support::textbookFormIn(answer);
    ASSERT_TRUE(form) << text << ": " << answer;
    ++forms;
    EXPECT_EQ(test_support::textbookRuleBroken(*form), "") << text << ": " << answer;
    const Independent expected = independently(text);
    const long double scale = std::max(1.0L, std::fabs(expected.value));
    EXPECT_NEAR(valueOf(*form).convert_to<long double>(), expected.value, 1e-14L * scale)
        << text << ": " << answer;
  }
  EXPECT_GT(forms, 1000);
}

}  // namespace

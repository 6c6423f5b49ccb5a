// Replays every file of the corpora of mathpaper-print's fuzz targets through their checks,
// with the ordinary compiler and no libFuzzer: one test per file, named after it.

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/math/constants/constants.hpp>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "CorpusFiles.h"
#include "FileUtil.h"
#include "PaperCheck.h"
#include "StringUtil.h"

namespace fs = std::filesystem;

namespace {

using print::answers::Level;
using print::answers::Question;

std::string testName(const testing::TestParamInfo<std::string>& info) {
  return test_support::testIdentifier(fs::path(info.param).filename().string());
}

class PaperBytesInput : public testing::TestWithParam<std::string> {};

TEST_P(PaperBytesInput, PassesTheFuzzChecks) {
  const std::string input = test_support::readFile(GetParam());
  EXPECT_EQ(paperBytesFault(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), "")
      << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Replay, PaperBytesInput,
                         testing::ValuesIn(fuzz_corpus::inputFiles({PAPER_BYTES_CORPUS})),
                         testName);

class PaperValuesInput : public testing::TestWithParam<std::string> {};

TEST_P(PaperValuesInput, PassesTheFuzzChecks) {
  const std::string input = test_support::readFile(GetParam());
  EXPECT_EQ(paperValueFault(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), "")
      << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Replay, PaperValuesInput,
                         testing::ValuesIn(fuzz_corpus::inputFiles({PAPER_VALUES_CORPUS})),
                         testName);

// The comparison must be able to fail, or the replay would prove nothing: each row is a
// question with an evaluation that is wrong in one respect.
TEST(PaperFuzzChecks, FindEveryWayAnAnswerCanDisagree) {
  using Real = Evaluation::Real;
  const auto evaluation = [](bool hasValue, const Real& value, Level level) {
    Evaluation e;
    e.hasValue = hasValue;
    e.value = value;
    e.level = level;
    return e;
  };
  struct Row {
    const char* question;
    Evaluation expected;
    const char* fault;  // a part of the mismatch; empty when the evaluation is right
  };
  Evaluation exactHalf = evaluation(true, Real(1) / 2, Level::Primary);
  exactHalf.exact = boost::multiprecision::cpp_rational(1, 2);
  Evaluation exactThird = exactHalf;
  exactThird.exact = boost::multiprecision::cpp_rational(1, 3);
  // √8 = 2√2 in Q(√2), or (wrongly) 3√2; sin 17° claimed (wrongly) to be √2, so that a key
  // without a form for it disagrees.
  const auto inField = [&](const Real& value, int a, int b, int d) {
    Evaluation e = evaluation(true, value, Level::Middle);
    e.inField = Evaluation::InField{a, b, d};
    return e;
  };
  Evaluation sine17 = inField(sin(17 * boost::math::constants::pi<Real>() / 180), 0, 1, 2);
  sine17.level = Level::High;
  const std::vector<Row> rows = {
      {"1 / 2 = ?", exactHalf, ""},
      {"1 / 2 = ?", exactThird, "exact"},
      {"√2 = ?", evaluation(true, sqrt(Real(2)), Level::Middle), ""},
      {"√2 = ?", evaluation(true, sqrt(Real(2)) + Real("0.0001"), Level::Middle), "the answer"},
      {"1 / 2 = ?", evaluation(true, Real(1) / 2 + Real("1e-20"), Level::Primary), "the answer"},
      {"sin30° * 10 + √3 = ?", evaluation(true, 5 + sqrt(Real(3)), Level::High), ""},
      {"sin31° * 10 = ?", evaluation(true, 5.15, Level::High), "the answer"},
      {"√2 = ?", evaluation(true, sqrt(Real(2)), Level::High), "level"},
      {"tan90° = ?", evaluation(false, 0, Level::High), ""},
      {"tan90° = ?", evaluation(true, 0, Level::High), "no value"},
      {"5 / cos90° = ?", evaluation(true, 5, Level::High), "no value"},
      {"sin30° = ?", evaluation(false, 0, Level::High), "expected no value"},
      {"√8 = ?", inField(2 * sqrt(Real(2)), 0, 2, 2), ""},
      {"√8 = ?", inField(2 * sqrt(Real(2)), 0, 3, 2), "the textbook form"},
      {"√8 = ?", inField(2 * sqrt(Real(2)) + Real("1e-20"), 0, 2, 2), "form 2√2, expected 2.8"},
      {"sin17° = ?", sine17, "no textbook form"},
  };
  for (const Row& row : rows) {
    const std::string mismatch = evaluationMismatch(Question(row.question), row.expected);
    if (std::string(row.fault).empty()) {
      EXPECT_EQ(mismatch, "") << row.question;
    } else {
      EXPECT_NE(mismatch.find(row.fault), std::string::npos) << row.question << ": " << mismatch;
    }
  }
}

}  // namespace

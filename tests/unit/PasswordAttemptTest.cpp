// A login attempt against the hash fields of an account file.

#include "ReferenceHashes.h"
#include "accounts/PasswordAttempt.h"
#include "gtest/gtest.h"

namespace {

using unit_test::kReferenceDefault;
using unit_test::kReferenceFourLanes;

// A login attempt hashes each distinct hash field once, however many lines hold it, and
// gives every line the verdict its own field deserves.
TEST(PasswordAttemptTest, HashesEachDistinctFieldOnceAndAnswersEveryLine) {
  accounts::PasswordAttempt attempt("correct horse");
  for (int line = 0; line < 50; ++line) {
    EXPECT_TRUE(attempt.opens(kReferenceDefault)) << "line " << line;
  }
  EXPECT_EQ(attempt.hashesComputed(), 1U);
  for (int line = 0; line < 3; ++line) {
    EXPECT_FALSE(attempt.opens(kReferenceFourLanes)) << "line " << line;
    EXPECT_FALSE(attempt.opens("correct")) << "line " << line;
    EXPECT_TRUE(attempt.opens("correct horse")) << "line " << line;
  }
  EXPECT_EQ(attempt.hashesComputed(), 2U);

  accounts::PasswordAttempt other("password");
  EXPECT_FALSE(other.opens(kReferenceDefault));
  EXPECT_TRUE(other.opens(kReferenceFourLanes));
  EXPECT_TRUE(other.opens(kReferenceFourLanes));
  EXPECT_EQ(other.hashesComputed(), 2U);
}

}  // namespace

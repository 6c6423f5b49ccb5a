/*
 * Checks how password hashes are computed, written, parsed and matched. The raw Argon2id function
 * is held against a published vector and passwordMatches against stored reference hashes, and a
 * fresh hash then makes the round trip from create through text to parse. Two parameterised suites
 * cover the fields on either side of isHashField: one that it accepts but parse refuses matches
 * nothing, while one that it rejects is compared as plain text.
 */
#include <string>

#include "HexBytes.h"
#include "ReferenceHashes.h"
#include "accounts/PasswordHash.h"
#include "gtest/gtest.h"

namespace {

using accounts::PasswordHash;
using accounts::passwordMatches;
using unit_test::kReferenceDefault;
using unit_test::kReferenceFourLanes;

TEST(PasswordHashTest, GivesTheArgon2idTestVectorOfRfc9106) {
  // RFC 9106, section 5.3: Argon2id with 32 KiB, three passes, four lanes, a secret and
  // associated data.
  const std::string tag =
      PasswordHash::argon2id(std::string(32, '\x01'), std::string(16, '\x02'), 3, 32, 4, 32,
                             std::string(8, '\x03'), std::string(12, '\x04'));
  // Both sides go through hex, so a mismatch prints as readable digits. The expected literal has
  // no zero byte, which would cut it short on conversion to a string.
  EXPECT_EQ(
      unit_test::hex(tag),
      unit_test::hex("\x0d\x64\x0d\xf5\x8d\x78\x76\x6c\x08\xc0\x37\xa3\x4a\x8b\x53\xc9\xd0\x1e\xf0"
                     "\x45\x2d\x75\xb6\x5e\xb5\x25\x20\xe9\x6b\x01\xe6\x59"));
}

TEST(PasswordHashTest, AcceptsTheRightPasswordOfReferenceHashesAndNoOther) {
  EXPECT_TRUE(passwordMatches(kReferenceDefault, "correct horse"));
  EXPECT_TRUE(passwordMatches(kReferenceFourLanes, "password"));
  // Near misses: last letter changed, a prefix, another case, nothing at all. The last entry is
  // the stored field itself, since knowing the hash must not be enough to log in.
  for (const char* wrong : {"correct horsf", "correct", "Correct horse", "", kReferenceDefault}) {
    EXPECT_FALSE(passwordMatches(kReferenceDefault, wrong)) << wrong;
  }
}

TEST(PasswordHashTest, WritesANewHashInTheDefaultFormThatParsesBackAndMatches) {
  const auto hash = PasswordHash::create("老师的密码");
  // Stops the test here, because the lines below dereference the result.
  ASSERT_TRUE(hash.has_value());
  const std::string text = hash->text();
  // 16 bytes of salt are 22 base64 characters, 32 bytes of hash 43.
  EXPECT_EQ(text.rfind("$argon2id$v=19$m=19456,t=2,p=1$", 0), 0U) << text;
  // 128 bits of salt at 6 bits a character round up to 22, and 256 bits of hash to 43; the 1 is
  // the "$" between them. With the 31 characters of the prefix that makes 97.
  EXPECT_EQ(text.size(), std::string("$argon2id$v=19$m=19456,t=2,p=1$").size() + 22 + 1 + 43)
      << text;
  EXPECT_TRUE(passwordMatches(text, "老师的密码")) << text;
  EXPECT_FALSE(passwordMatches(text, "老师的密")) << text;
  // Parsing and writing again must give the same bytes, so no part of the field is lost or
  // normalised on the way.
  const auto parsed = PasswordHash::parse(text);
  ASSERT_TRUE(parsed.has_value()) << text;
  EXPECT_EQ(parsed->text(), text);
}

TEST(PasswordHashTest, GivesEachNewHashItsOwnSalt) {
  const auto first = PasswordHash::create("same");
  const auto second = PasswordHash::create("same");
  ASSERT_TRUE(first.has_value() && second.has_value());
  // Password and parameters are equal, so a salt used twice would make the two texts equal too.
  EXPECT_NE(first->text(), second->text());
}

// Fields that start as a hash but are none the program accepts: each must never match, not
// even typed literally, and must be refused by the parse, before any hashing.
class MalformedHashTest : public testing::TestWithParam<std::string> {};

TEST_P(MalformedHashTest, NeverMatches) {
  const std::string& field = GetParam();
  // Shows that the field belongs in this suite: as a plain password it would match itself below.
  ASSERT_TRUE(PasswordHash::isHashField(field)) << field;
  EXPECT_FALSE(PasswordHash::parse(field).has_value()) << field;
  EXPECT_FALSE(passwordMatches(field, "correct horse")) << field;
  EXPECT_FALSE(passwordMatches(field, field)) << field;
}

// A std::string rather than a literal, so that the fields below can be joined with +. Its 22
// characters carry 132 bits: 16 bytes and 4 spare bits.
const std::string kSalt = "bWF0aHBhcGVyLXNhbHQxNg";
// 43 characters carry 258 bits: 32 bytes and 2 spare bits, which are zero in the final "0" (value
// 52). The case ending in "1" (value 53) sets one of them.
const std::string kHash = "SJd/QsVAQub3EKdSetRIECHuk67UgsMRWsWOAta1JU0";

// Most fields spoil one part of a well-formed one: a piece missing, reordered, repeated, padded or
// out of range. Adding "AA" gives 45 characters, a length no base64 text has. The 20-digit pass
// count exceeds 64 bits, so number parsing must survive overflow. Argon2 needs 8 KiB per lane, so
// 16 KiB is too little for four lanes. In the last field the NUL is added as a char, because
// inside a literal it would end the string.
INSTANTIATE_TEST_SUITE_P(
    Fields, MalformedHashTest,
    testing::Values("$argon2id$", "$argon2id$v=19", "$argon2id$v=19$m=19456,t=2,p=1",
                    "$argon2id$v=19$m=19456,t=2,p=1$" + kSalt,
                    "$argon2id$v=19$m=19456,t=2,p=1$" + kSalt + "$",
                    "$argon2id$m=19456,t=2,p=1$" + kSalt + "$" + kHash,
                    "$argon2id$v=16$m=19456,t=2,p=1$" + kSalt + "$" + kHash,
                    "$argon2id$v=19$t=2,m=19456,p=1$" + kSalt + "$" + kHash,
                    "$argon2id$v=19$m=019456,t=2,p=1$" + kSalt + "$" + kHash,
                    "$argon2id$v=19$m=19456,t=2,p=1,keyid=abc$" + kSalt + "$" + kHash,
                    "$argon2id$v=19$m=19456,t=2,p=1$" + kSalt + "$" + kHash + "$",
                    "$argon2id$v=19$m=19456,t=2,p=1$" + kSalt + "$" + kHash + "=",
                    "$argon2id$v=19$m=19456,t=2,p=1$" + kSalt + "==$" + kHash,
                    "$argon2id$v=19$m=19456,t=2,p=1$" + kSalt + "$" + kHash + "AA",
                    "$argon2id$v=19$m=19456,t=2,p=1$" + kSalt + "$" + kHash.substr(0, 42) + "1",
                    "$argon2id$v=19$m=19456,t=2,p=1$" + kSalt + "$SJd-QsVAQub3EKdSetRIECHuk6",
                    "$argon2id$v=19$m=19456,t=2,p=1$c29tZQ$" + kHash,
                    "$argon2id$v=19$m=19456,t=2,p=1$" + kSalt + "$c2hvcnQ",
                    // Bounds: gigabytes, thousands of passes, many lanes, too little memory.
                    "$argon2id$v=19$m=4194304,t=1,p=1$" + kSalt + "$" + kHash,
                    "$argon2id$v=19$m=65536,t=5,p=1$" + kSalt + "$" + kHash,
                    "$argon2id$v=19$m=19456,t=4000000000,p=1$" + kSalt + "$" + kHash,
                    "$argon2id$v=19$m=19456,t=99999999999999999999,p=1$" + kSalt + "$" + kHash,
                    "$argon2id$v=19$m=19456,t=2,p=255$" + kSalt + "$" + kHash,
                    "$argon2id$v=19$m=16,t=2,p=4$" + kSalt + "$" + kHash,
                    "$argon2id$v=19$m=19456,t=0,p=1$" + kSalt + "$" + kHash,
                    "$argon2id$v=19$m=19456,t=2,p=0$" + kSalt + "$" + kHash,
                    std::string("$argon2id$v=19$m=19456,t=2,p=1$") + '\0' + "$" + kHash));

// Fields that merely start with "$": plain passwords, compared byte for byte as ever.
class PlainDollarFieldTest : public testing::TestWithParam<std::string> {};

TEST_P(PlainDollarFieldTest, MatchesItselfByteForByte) {
  const std::string& field = GetParam();
  EXPECT_FALSE(PasswordHash::isHashField(field)) << field;
  EXPECT_TRUE(passwordMatches(field, field)) << field;
  // One byte more must fail, so a matching beginning is not enough.
  EXPECT_FALSE(passwordMatches(field, field + "x")) << field;
  EXPECT_FALSE(passwordMatches(field, "correct horse")) << field;
}

// Near misses of the hash prefix: no closing "$", another Argon2 variant, capitals, a doubled "$".
// Only the exact "$argon2id$" at the very start makes a hash field.
INSTANTIATE_TEST_SUITE_P(Fields, PlainDollarFieldTest,
                         testing::Values("$", "$abc", "$argon2id",
                                         "$argon2i$v=19$m=19456,t=2,p=1$" + kSalt + "$" + kHash,
                                         "$ARGON2ID$v=19", "$$argon2id$"));

}  // namespace

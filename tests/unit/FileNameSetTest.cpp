// The set of the paper files' names a history was read from: a name read once is never taken
// for new again, whether it came in the login's batch or alone, and a name that differs from one
// of them in any way is new.

#include <filesystem>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "papers/FileNameSet.h"

namespace {

using papers::FileNameSet;

FileNameSet::Name nameOf(const std::string& utf8) {
  return std::filesystem::u8path(utf8).native();
}

// Names as a folder of papers lists them, in no order, with prefixes of each other, a repeat
// and names of the same length that differ in their last letter.
const std::vector<std::string> kListed = {
    "2027-1-4-2-44-12_2.txt",
    "2027-1-4-2-44-12.txt",
    "2027-1-4-2-44-1.txt",
    "试卷.txt",
    "2027-1-4-2-44-12.txt",
    "a.txt",
    "b.txt",
};
const std::vector<std::string> kNotListed = {
    "2027-1-4-2-44-12_3.txt", "2027-1-4-2-44-1", "2027-1-4-2-44-12.tx", "c.txt", "试卷2.txt", "",
};

TEST(FileNameSetTest, TellsTheNamesOfABatchFromEveryOtherName) {
  FileNameSet set;
  FileNameSet::Batch batch;
  for (const std::string& name : kListed) {
    batch.add(nameOf(name));
  }
  set.insertAll(std::move(batch));
  for (const std::string& name : kListed) {
    EXPECT_TRUE(set.contains(nameOf(name))) << name;
    EXPECT_FALSE(set.insert(nameOf(name))) << name;
  }
  for (const std::string& name : kNotListed) {
    EXPECT_FALSE(set.contains(nameOf(name))) << name;
  }
}

TEST(FileNameSetTest, AddsANameAloneOnceBeforeOrAfterABatch) {
  FileNameSet set;
  EXPECT_TRUE(set.insert(nameOf("c.txt")));
  EXPECT_FALSE(set.insert(nameOf("c.txt")));
  FileNameSet::Batch batch;
  for (const std::string& name : kListed) {
    batch.add(nameOf(name));
  }
  batch.add(nameOf("c.txt"));
  set.insertAll(std::move(batch));
  for (const char* name : {"c.txt", "a.txt", "试卷.txt"}) {
    EXPECT_TRUE(set.contains(nameOf(name))) << name;
  }
  EXPECT_TRUE(set.insert(nameOf("d.txt")));
  EXPECT_FALSE(set.insert(nameOf("d.txt")));
  EXPECT_TRUE(set.contains(nameOf("d.txt")));
  EXPECT_FALSE(set.contains(nameOf("e.txt")));
}

}  // namespace

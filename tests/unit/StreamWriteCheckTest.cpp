// Whether what a program wrote to a stream reached it, and the system's reason where not.

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <streambuf>

#include "gtest/gtest.h"
#include "platform/StreamWriteCheck.h"

namespace {

namespace fs = std::filesystem;
using Kind = platform::Status::Kind;

// A stream buffer that takes nothing, as a stream that is no file fails: no system reason.
class RefusingBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type /*c*/) override { return traits_type::eof(); }
};

TEST(StreamWriteCheckTest, TellsWhetherTheWritesReachedTheStreamAndWhyNot) {
  std::ostringstream good;
  const platform::StreamWriteCheck fine(good);
  good << "page.html\n";
  EXPECT_TRUE(fine.flush().ok());

  RefusingBuffer refusing;
  std::ostream nowhere(&refusing);
  const platform::StreamWriteCheck refused(nowhere);
  nowhere << "page.html\n";
  const platform::Status status = refused.flush();
  EXPECT_EQ(status.kind(), Kind::kOther);
  EXPECT_EQ(status.systemCode(), 0);
}

TEST(StreamWriteCheckTest, GivesTheSystemsReasonForAFullDevice) {
  if (!fs::exists("/dev/full")) {
    GTEST_SKIP() << "this system has no /dev/full, a device that is always full";
  }
  std::ofstream full("/dev/full", std::ios::binary);
  ASSERT_TRUE(full);
  const platform::StreamWriteCheck check(full);
  full << "page.html\n";
  const platform::Status status = check.flush();
  EXPECT_EQ(status.kind(), Kind::kNoSpace) << status.message();
  EXPECT_NE(status.systemCode(), 0);
}

}  // namespace

#include "TimeStamp.h"

#include <sstream>

namespace test_support {

std::string stampText(const std::tm& parts) {
  std::ostringstream out;
  out << parts.tm_year + 1900 << '-' << parts.tm_mon + 1 << '-' << parts.tm_mday << '-'
      << parts.tm_hour << '-' << parts.tm_min << '-' << parts.tm_sec;
  return out.str();
}

std::string localStamp(std::time_t when) {
  // std::localtime rather than the POSIX localtime_r, which Windows lacks; the tests that call
  // this run on one thread.
  const std::tm* local = std::localtime(&when);
  return local != nullptr ? stampText(*local) : std::string();
}

std::optional<std::time_t> timeOfStamp(const std::string& stamp) {
  std::tm local{};
  char dash = 0;
  std::istringstream in(stamp);
  in >> local.tm_year >> dash >> local.tm_mon >> dash >> local.tm_mday >> dash >> local.tm_hour >>
      dash >> local.tm_min >> dash >> local.tm_sec;
  local.tm_year -= 1900;
  local.tm_mon -= 1;
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  // Writing the moment back must give the very text: that rules out 09, 2025-2-30 and the like.
  if (!in || when == -1 || localStamp(when) != stamp) {
    return std::nullopt;
  }
  return when;
}

}  // namespace test_support

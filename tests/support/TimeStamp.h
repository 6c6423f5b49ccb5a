#ifndef MATHPAPER_TESTS_TIMESTAMP_H_
#define MATHPAPER_TESTS_TIMESTAMP_H_

// The time stamps that name the paper files, made apart from the program:
// year-month-day-hour-minute-second in plain decimal, no leading zeros (2025-9-28-13-17-27).

#include <ctime>
#include <optional>
#include <string>

namespace test_support {

// The stamp of the broken-down time `parts`.
std::string stampText(const std::tm& parts);

// The stamp of `when` in local time, as the program names a paper saved then.
std::string localStamp(std::time_t when);

// The moment `stamp` names in local time, or nothing when it is no stamp the program could
// write (a field out of range, a leading zero, another separator).
std::optional<std::time_t> timeOfStamp(const std::string& stamp);

}  // namespace test_support

#endif  // MATHPAPER_TESTS_TIMESTAMP_H_

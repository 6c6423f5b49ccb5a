#ifndef MATHPAPER_TESTS_DIALOGUE_PATTERNS_H_
#define MATHPAPER_TESTS_DIALOGUE_PATTERNS_H_

// Texts with placeholders, and the time stamps the program names its papers by. In a pattern
// <time> is a time stamp (year-month-day-hour-minute-second, no leading zeros), <n> a copy
// number from 2 on, and <stamp> a time stamp with or without "_" and a copy number after it;
// everything else stands for itself.

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace dialogue {

// Length of the time stamp at `pos` of `text`, else 0.
std::size_t scanTime(const std::string& text, std::size_t pos);

// Length of the copy number (2 and up, no leading zero) at `pos` of `text`, else 0.
std::size_t scanCopy(const std::string& text, std::size_t pos);

// The time stamps matched, in order, when all of `text` matches `pattern`; nothing otherwise.
// `furthest`, when given, is set to how far into `text` the pattern held.
std::optional<std::vector<std::string>> matchPattern(const std::string& pattern,
                                                     const std::string& text,
                                                     std::size_t* furthest = nullptr);

// The local time stamp of `when`, as the program writes it.
std::string stampOf(std::time_t when);

// The moment `stamp` names, or nothing when it is no local time written as the program would.
std::optional<std::time_t> timeOf(const std::string& stamp);

// `text` with numbered lines and its control bytes escaped, for a failure message.
std::string visible(const std::string& text);

}  // namespace dialogue

#endif  // MATHPAPER_TESTS_DIALOGUE_PATTERNS_H_

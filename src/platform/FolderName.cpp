/*
 * Rewrites a name in three passes, each working on the result of the one before: forbidden
 * characters, then a device name before the first dot, then dots and blanks at the end. The order
 * matters, since the last pass also sees what the device pass left: "CON." becomes "user." and
 * then "useruser".
 */
#include "platform/FolderName.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace platform {
namespace {

const char* const kReplacement = "user";

bool isForbidden(char c) {
  // The cast keeps bytes of 0x80 and above from counting as control characters where char is
  // signed.
  return std::string_view("<>:\"|?*").find(c) != std::string_view::npos ||
         static_cast<unsigned char>(c) < 0x20;
}

bool isReservedDevice(std::string_view base) {
  while (!base.empty() && base.back() == ' ') {
    base.remove_suffix(1);
  }
  std::string upper(base);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") {
    return true;
  }
  return upper.size() == 4 &&
         (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) &&
         std::isdigit(static_cast<unsigned char>(upper[3])) != 0;
}

}  // namespace

std::string windowsFolderName(const std::string& name) {
  std::string result;
  for (const char c : name) {
    result += isForbidden(c) ? std::string(kReplacement) : std::string(1, c);
  }
  const std::size_t dot = result.find('.');
  const std::size_t baseEnd = dot == std::string::npos ? result.size() : dot;
  if (isReservedDevice(std::string_view(result).substr(0, baseEnd))) {
    // Only the device name goes; the blanks after it and the extension stay.
    std::size_t deviceEnd = baseEnd;
    while (deviceEnd > 0 && result[deviceEnd - 1] == ' ') {
      --deviceEnd;
    }
    // For "nul .txt" the base is "nul " and deviceEnd is 3, which gives "user .txt".
    result.replace(0, deviceEnd, kReplacement);
  }
  std::size_t kept = result.size();
  while (kept > 0 && (result[kept - 1] == '.' || result[kept - 1] == ' ')) {
    --kept;
  }
  // Counted before the cut, as each dropped character adds one replacement: "a. " becomes
  // "auseruser".
  const std::size_t dropped = result.size() - kept;
  result.resize(kept);
  for (std::size_t i = 0; i < dropped; ++i) {
    result += kReplacement;
  }
  return result;
}

}  // namespace platform

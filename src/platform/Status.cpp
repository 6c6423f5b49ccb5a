/*
 * Sorts system errors into the kinds of Status and tidies the text they carry. fromErrorCode looks
 * an error up in kConditions and takes the kind paired with the first match. Failures, from here
 * or from other callers, pass through the three-argument constructor, which trims the message.
 */
#include "platform/Status.h"

#include <array>
#include <utility>

namespace platform {
namespace {

// `text` without the line end, blanks and full stop (ASCII or Chinese) at its end, which the
// system's texts carry on some systems and not on others.
std::string trimmed(std::string text) {
  // Three bytes in UTF-8, so it is compared and cut whole; cutting fewer would leave a broken
  // character.
  const std::string chineseStop = "\xE3\x80\x82";
  // Each pass cuts one ending, so they may come mixed: "Denied.\r\n" loses \n, \r and the stop,
  // and the fourth pass returns "Denied". A text of nothing but endings becomes empty.
  for (;;) {
    if (!text.empty() &&
        (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
      text.pop_back();
    } else if (text.size() >= chineseStop.size() &&
               text.compare(text.size() - chineseStop.size(), chineseStop.size(), chineseStop) ==
                   0) {
      text.resize(text.size() - chineseStop.size());
    } else {
      return text;
    }
  }
}

const std::array<std::pair<std::errc, Status::Kind>, 13> kConditions = {{
    {std::errc::file_exists, Status::Kind::kTaken},
    {std::errc::not_supported, Status::Kind::kUnsupported},
    {std::errc::operation_not_supported, Status::Kind::kUnsupported},
    {std::errc::function_not_supported, Status::Kind::kUnsupported},
    {std::errc::no_such_file_or_directory, Status::Kind::kNotFound},
    {std::errc::not_a_directory, Status::Kind::kNotADirectory},
    {std::errc::is_a_directory, Status::Kind::kIsADirectory},
    {std::errc::permission_denied, Status::Kind::kPermissionDenied},
    {std::errc::operation_not_permitted, Status::Kind::kPermissionDenied},
    {std::errc::read_only_file_system, Status::Kind::kReadOnly},
    {std::errc::no_space_on_device, Status::Kind::kNoSpace},
    {std::errc::file_too_large, Status::Kind::kNoSpace},
    {std::errc::filename_too_long, Status::Kind::kNameTooLong},
}};

}  // namespace

Status::Status(Kind kind, long long systemCode, std::string message)
    : kind_(kind), systemCode_(systemCode), message_(trimmed(std::move(message))) {}

Status Status::fromErrorCode(const std::error_code& error) {
  if (!error) {
    return {};
  }
  for (const auto& [condition, conditionKind] : kConditions) {
    // Comparing with a std::errc goes through the error's category, so a system number matches by
    // its portable meaning, not its raw value.
    if (error == condition) {
      return {conditionKind, error.value(), error.message()};
    }
  }
  return {Kind::kOther, error.value(), error.message()};
}

}  // namespace platform

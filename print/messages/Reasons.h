#ifndef MATHPAPER_PRINT_MESSAGES_REASONS_H_
#define MATHPAPER_PRINT_MESSAGES_REASONS_H_

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/Desktop.h"
#include "platform/Status.h"

namespace print::messages {

// Why the system refused something, and what stands at a name, as the messages of
// mathpaper-print say it to a teacher: in Chinese, the system's own words only for a rare case.

// What stands at a name that is no regular file, as a teacher would say it: "是文件夹",
// "是一个链接", "是管道（FIFO）", "是设备", "是套接字", and "是一种特殊的文件" for anything else.
std::string kindOf(std::filesystem::file_type type);

// Why the system refused, in Chinese: a few words for each common kind of failure, and for the
// rest a general phrase with the system's own text after it in parentheses.
std::string reasonText(const platform::Status& status);
// The same for what the C++ library reports as `error`.
std::string reasonText(const std::error_code& error);

// Why the system did not open a file, as `opening` says, in Chinese: a few words for each kind,
// with the system's number for it (an exit status, an error number) in parentheses.
std::string reasonText(const platform::Opening& opening);

}  // namespace print::messages

#endif  // MATHPAPER_PRINT_MESSAGES_REASONS_H_

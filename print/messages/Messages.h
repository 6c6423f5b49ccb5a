#ifndef MATHPAPER_PRINT_MESSAGES_MESSAGES_H_
#define MATHPAPER_PRINT_MESSAGES_MESSAGES_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/Desktop.h"
#include "platform/Status.h"

namespace print::messages {

// How the messages of mathpaper-print show what came from outside (a file's bytes, a name) and
// why the system refused something, so that a teacher's terminal only ever receives printable
// UTF-8 and a reason in Chinese.

// The most characters of the input a message quotes, and of the rest of a message around it.
constexpr std::size_t kMostQuotedCharacters = 24;
constexpr std::size_t kMostMessageCharacters = 200;

// `text` with every byte that a terminal would act on or could not show written as an escape:
// control characters as \n, \r, \t or \xNN, C1 controls as \u0085 and the like, bytes that are
// not UTF-8 as \xNN. Everything else, Chinese included, stays as it is.
std::string escapedForTerminal(std::string_view text);

// At most kMostQuotedCharacters characters of `text`, escaped, with "…" where it was cut.
std::string excerpt(std::string_view text);

// `message` escaped, with what it quotes between “ and ” cut to an excerpt and the text around
// that to kMostMessageCharacters, so that whatever a question holds, its message stays short.
std::string withExcerpts(std::string_view message);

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

#endif  // MATHPAPER_PRINT_MESSAGES_MESSAGES_H_

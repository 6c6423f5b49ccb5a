#ifndef MATHPAPER_PRINT_MESSAGES_TERMINALTEXT_H_
#define MATHPAPER_PRINT_MESSAGES_TERMINALTEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace print::messages {

// How the messages of mathpaper-print show what came from outside (a file's bytes, a name), so
// that a teacher's terminal only ever receives printable UTF-8, and short.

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

}  // namespace print::messages

#endif  // MATHPAPER_PRINT_MESSAGES_TERMINALTEXT_H_

#ifndef MATHPAPER_PRINT_COMMANDLINETEXT_H_
#define MATHPAPER_PRINT_COMMANDLINETEXT_H_

#include <CLI/CLI.hpp>
#include <string>

namespace print {

// The Chinese of CLI11's own words: --help worded and set as a Chinese manual has it ("用法：",
// columns aligned by the width a terminal shows), and a message for each kind of command-line
// error. Call before the options are added, so that they join the Chinese option group.
void speakChinese(CLI::App& app);

// The message of a command-line error `e`, in Chinese, ending with where to find the usage.
std::string commandLineMessage(const CLI::Error& e);

// The message of a command-line error told by `chinese`, ending with where to find the usage.
std::string usageMessage(const std::string& chinese);

}  // namespace print

#endif  // MATHPAPER_PRINT_COMMANDLINETEXT_H_

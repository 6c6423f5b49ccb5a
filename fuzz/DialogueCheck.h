#ifndef MATHPAPER_FUZZ_DIALOGUECHECK_H_
#define MATHPAPER_FUZZ_DIALOGUECHECK_H_

// One fuzz input as the whole standard input of a real Application, in a sandbox of its own,
// and the checks of what the dialogue left on disk. Shared by the libFuzzer target and the
// replay of the corpus in the ordinary test run.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// Runs the dialogue on the `size` bytes at `data`. Empty when all is well; otherwise what is
// wrong, naming the sandbox, which is then kept for inspection. An exception that escapes the
// dialogue is a fault too.
std::string dialogueFault(const std::uint8_t* data, std::size_t size);

// The account file every sandbox holds in work/users.txt.
std::string sandboxAccounts();

// What is wrong with the sandbox tree at `root` after a dialogue that wrote `out` on its
// standard output; empty when it holds exactly the papers announced there, each a whole paper
// of 10 to 30 questions of the level shown in the menu heading before the announcement.
std::string treeFault(const std::filesystem::path& root, const std::string& out);

#endif  // MATHPAPER_FUZZ_DIALOGUECHECK_H_

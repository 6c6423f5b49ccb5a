#ifndef MATHPAPER_PRINT_PAPERFILES_NAMEORDER_H_
#define MATHPAPER_PRINT_PAPERFILES_NAMEORDER_H_

#include <filesystem>

namespace print::paperfiles {

// Whether the path `a` comes before `b` as a person reads a list of names: a run of digits
// counts as the number it writes, so that 2025-9-28 comes before 2025-10-1 and a_2 before
// a_10; everything else compares character by character in code point order. Two names that
// differ only in leading zeros (a_01, a_1) keep the plain code point order between them, so
// that no two different names are ever equal. Both are the system's own strings: UTF-8 on POSIX
// systems, UTF-16 on Windows.
bool readsBefore(const std::filesystem::path::string_type& a,
                 const std::filesystem::path::string_type& b);

}  // namespace print::paperfiles

#endif  // MATHPAPER_PRINT_PAPERFILES_NAMEORDER_H_

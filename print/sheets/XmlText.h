#ifndef MATHPAPER_PRINT_SHEETS_XMLTEXT_H_
#define MATHPAPER_PRINT_SHEETS_XMLTEXT_H_

#include <string>
#include <string_view>

namespace print::sheets {

// `text` with &, <, > and " escaped, the characters that markup gives a meaning of its own, and
// every other byte as it is.
std::string markupEscaped(std::string_view text);

// `text` as the character data or an attribute value of an XML 1.0 document: &, <, > and "
// escaped, and every byte that is not UTF-8 and every character that XML does not allow (control
// characters but tab, line feed and carriage return; U+FFFE, U+FFFF) as U+FFFD, so that no title
// or file name can make the document unreadable.
std::string xmlText(std::string_view text);

}  // namespace print::sheets

#endif  // MATHPAPER_PRINT_SHEETS_XMLTEXT_H_

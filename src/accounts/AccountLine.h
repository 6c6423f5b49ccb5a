#ifndef MATHPAPER_ACCOUNTS_ACCOUNTLINE_H_
#define MATHPAPER_ACCOUNTS_ACCOUNTLINE_H_

#include <optional>
#include <string>
#include <vector>

namespace accounts {

// Cuts `text` at every `delimiter` byte. An empty piece between two delimiters, or before the
// first, is a token; the piece after the last delimiter is one only when it is not empty. The
// one home of the rule: the dialogue's split and the account line below both cut with it.
std::vector<std::string> splitFields(const std::string& text, char delimiter);

// One account of the account file, as a login reads its line.
struct AccountLine {
  std::string levelWord;  // the first field as written
  std::string name;
  std::string password;  // a plain password or a hash field
};

// The account that the account file's line `line` holds: the line cut at single spaces into
// exactly three fields, a level word, the account name and the password. Nothing for a line of
// any other number of fields. Every byte but the space belongs to a field: a tab, a byte-order
// mark, a stray carriage return.
std::optional<AccountLine> parseAccountLine(const std::string& line);

}  // namespace accounts

#endif  // MATHPAPER_ACCOUNTS_ACCOUNTLINE_H_

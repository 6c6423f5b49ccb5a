/*
 * Cuts account lines into fields and accepts just those with exactly three.
 */
#include "accounts/AccountLine.h"

#include <utility>

namespace accounts {

std::vector<std::string> splitFields(const std::string& text, char delimiter) {
  std::vector<std::string> tokens;
  std::string token;
  for (const char c : text) {
    if (c == delimiter) {
      tokens.push_back(std::move(token));
      // A moved-from string holds an unspecified value, so the next field needs this reset.
      token.clear();
    } else {
      token += c;
    }
  }
  if (!token.empty()) {
    tokens.push_back(std::move(token));
  }
  return tokens;
}

std::optional<AccountLine> parseAccountLine(const std::string& line) {
  std::vector<std::string> fields = splitFields(line, ' ');
  // One trailing space adds no field, so "a b c " passes; "a  b c" gives four and fails.
  if (fields.size() != 3) {
    return std::nullopt;
  }
  AccountLine account;
  account.levelWord = std::move(fields[0]);
  account.name = std::move(fields[1]);
  account.password = std::move(fields[2]);
  return account;
}

}  // namespace accounts

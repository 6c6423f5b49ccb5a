/*
 * Sends plain fields straight to passwordMatches, and hash fields through a map of earlier
 * verdicts.
 */
#include "accounts/PasswordAttempt.h"

#include <utility>

#include "accounts/PasswordHash.h"

namespace accounts {

PasswordAttempt::PasswordAttempt(std::string password) : password(std::move(password)) {}

bool PasswordAttempt::opens(const std::string& field) {
  if (!PasswordHash::isHashField(field)) {
    return passwordMatches(field, password);
  }
  const auto known = verdicts.find(field);
  if (known != verdicts.end()) {
    return known->second;
  }
  const bool opened = passwordMatches(field, password);
  // False is kept too, so neither a mismatch nor a malformed hash field is checked twice.
  verdicts.emplace(field, opened);
  return opened;
}

}  // namespace accounts

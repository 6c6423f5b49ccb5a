#ifndef MATHPAPER_ACCOUNTS_PASSWORDATTEMPT_H_
#define MATHPAPER_ACCOUNTS_PASSWORDATTEMPT_H_

#include <cstddef>
#include <map>
#include <string>

namespace accounts {

// One login attempt's typed password, asked line by line whether it opens a password field of
// the account file. A hash field is hashed at most once per attempt, however many lines hold
// it: a file of fifty equal lines costs one hash, not fifty. Plain fields compare byte for byte
// each time, as that costs nothing.
class PasswordAttempt {
 public:
  explicit PasswordAttempt(std::string password);

  // True when the typed password opens `field`, as passwordMatches tells.
  bool opens(const std::string& field);

  // How many hash fields have been hashed so far: one per distinct hash field asked about.
  std::size_t hashesComputed() const { return verdicts.size(); }

 private:
  std::string password;
  std::map<std::string, bool> verdicts;  // of the hash fields already hashed
};

}  // namespace accounts

#endif  // MATHPAPER_ACCOUNTS_PASSWORDATTEMPT_H_

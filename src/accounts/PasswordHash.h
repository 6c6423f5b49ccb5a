#ifndef MATHPAPER_ACCOUNTS_PASSWORDHASH_H_
#define MATHPAPER_ACCOUNTS_PASSWORDHASH_H_

#include <cstdint>
#include <optional>
#include <string>

namespace accounts {

// A password stored as an Argon2id hash in the PHC string form
//   $argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$<salt>$<hash>
// with salt and hash in unpadded standard base64. Only parameters within the bounds below are
// accepted, so that a hostile account file cannot make one login take minutes or gigabytes.
class PasswordHash {
 public:
  // The parameters new hashes get: 19 MiB, two passes, one lane, a 16-byte salt, 32 bytes.
  static constexpr std::uint32_t kMemoryKiB = 19456;
  static constexpr std::uint32_t kPasses = 2;
  static constexpr std::uint32_t kLanes = 1;
  static constexpr std::size_t kSaltBytes = 16;
  static constexpr std::size_t kHashBytes = 32;

  // What an account file's password field must start with to be taken as a hash.
  static constexpr const char* kPrefix = "$argon2id$";

  // True when `field` starts with kPrefix: such a field is a hash, whether it parses or not.
  static bool isHashField(const std::string& field);

  // The hash of `field`; none when it is not a well-formed PHC string of Argon2id version 19
  // with parameters, salt and hash length inside the bounds.
  static std::optional<PasswordHash> parse(const std::string& field);

  // A new hash of `password` with the default parameters and a fresh salt from the system's
  // random source. None when the random source or the hash function failed.
  static std::optional<PasswordHash> create(const std::string& password);

  // The Argon2id hash of `password` with these parameters and salt, `length` bytes long.
  // Empty when the library refuses or fails. Exposed for the known-answer test of the library.
  static std::string argon2id(const std::string& password, const std::string& salt,
                              std::uint32_t passes, std::uint32_t memoryKiB, std::uint32_t lanes,
                              std::size_t length, const std::string& secret = "",
                              const std::string& data = "");

  // True when `password` hashes to this hash; the comparison takes the same time whichever
  // byte differs.
  bool matches(const std::string& password) const;

  // The PHC string, as it goes into the account file.
  std::string text() const;

  // True when hashing a password for `other` costs what it does for this hash: the same
  // memory, passes and lanes.
  bool costsAs(const PasswordHash& other) const {
    return memoryKiB == other.memoryKiB && passes == other.passes && lanes == other.lanes;
  }

 private:
  PasswordHash(std::uint32_t memoryKiB, std::uint32_t passes, std::uint32_t lanes, std::string salt,
               std::string hash);

  std::uint32_t memoryKiB;
  std::uint32_t passes;
  std::uint32_t lanes;
  std::string salt;
  std::string hash;
};

// True when the typed `password` opens an account whose password field is `field`: a hash
// field (PasswordHash::isHashField) by its hash, and never when it does not parse; any other
// field byte for byte.
bool passwordMatches(const std::string& field, const std::string& password);

}  // namespace accounts

#endif  // MATHPAPER_ACCOUNTS_PASSWORDHASH_H_

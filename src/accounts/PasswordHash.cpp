#include "accounts/PasswordHash.h"

#include <gcrypt.h>

#include <array>
#include <utility>

#include "platform/SystemRandom.h"

namespace accounts {
namespace {

// The bounds of the parameters a hash field may ask for. The cost of one check grows with
// memory times passes; the bound admits every common choice (RFC 9106's 64 MiB, three passes,
// four lanes among them) and keeps a check well under a second.
constexpr std::uint32_t kMostMemoryKiB = 64 * 1024;
constexpr std::uint32_t kMostPasses = 16;
constexpr std::uint64_t kMostMemoryTimesPasses = 4ULL * 64 * 1024;
constexpr std::uint32_t kMostLanes = 8;
constexpr std::size_t kFewestSaltBytes = 8;
constexpr std::size_t kMostSaltBytes = 64;
constexpr std::size_t kFewestHashBytes = 16;
constexpr std::size_t kMostHashBytes = 64;
constexpr std::size_t kMostDigits = 9;  // every bounded parameter fits, and no overflow is near

constexpr const char* kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// libgcrypt wants its version checked before its first use, and is told that no secure memory
// is needed: the password is in ordinary memory already.
bool libraryReady() {
  static const bool ready = [] {
    if (gcry_check_version(GCRYPT_VERSION) == nullptr) {
      return false;
    }
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  return ready;
}

std::string base64(const std::string& bytes) {
  std::string text;
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : bytes) {
    bits = (bits << 8) | static_cast<unsigned char>(c);
    held += 8;
    while (held >= 6) {
      held -= 6;
      text += kAlphabet[(bits >> held) & 0x3F];
    }
  }
  if (held > 0) {
    text += kAlphabet[(bits << (6 - held)) & 0x3F];
  }
  return text;
}

int base64Value(char c) {
  const std::string_view alphabet(kAlphabet);
  const std::size_t at = alphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Decodes unpadded standard base64. False for any other character, a length that leaves a
// lone character, or unused low bits that are not zero (so every value has one spelling).
bool fromBase64(std::string_view text, std::string& bytes) {
  if (text.size() % 4 == 1) {
    return false;
  }
  bytes.clear();
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : text) {
    const int value = base64Value(c);
    if (value < 0) {
      return false;
    }
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    held += 6;
    if (held >= 8) {
      held -= 8;
      bytes += static_cast<char>((bits >> held) & 0xFF);
    }
  }
  return (bits & ((1U << held) - 1)) == 0;
}

// Takes `prefix` off the front of `text`; false when it is not there.
bool consume(std::string_view& text, std::string_view prefix) {
  if (text.substr(0, prefix.size()) != prefix) {
    return false;
  }
  text.remove_prefix(prefix.size());
  return true;
}

// Reads a decimal number without leading zeros off the front of `text`.
bool consumeNumber(std::string_view& text, std::uint32_t& number) {
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
    ++digits;
  }
  if (digits == 0 || digits > kMostDigits || (digits > 1 && text[0] == '0')) {
    return false;
  }
  number = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    number = number * 10 + static_cast<std::uint32_t>(text[i] - '0');
  }
  text.remove_prefix(digits);
  return true;
}

bool withinBounds(std::uint32_t memoryKiB, std::uint32_t passes, std::uint32_t lanes) {
  return lanes >= 1 && lanes <= kMostLanes && passes >= 1 && passes <= kMostPasses &&
         memoryKiB >= 8 * lanes && memoryKiB <= kMostMemoryKiB &&
         static_cast<std::uint64_t>(memoryKiB) * passes <= kMostMemoryTimesPasses;
}

// Compares in time that depends on the length only, not on where the texts differ.
bool sameBytes(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) {
    return false;
  }
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return difference == 0;
}

}  // namespace

PasswordHash::PasswordHash(std::uint32_t memoryKiB, std::uint32_t passes, std::uint32_t lanes,
                           std::string salt, std::string hash)
    : memoryKiB(memoryKiB),
      passes(passes),
      lanes(lanes),
      salt(std::move(salt)),
      hash(std::move(hash)) {}

bool PasswordHash::isHashField(const std::string& field) {
  return field.rfind(kPrefix, 0) == 0;
}

std::optional<PasswordHash> PasswordHash::parse(const std::string& field) {
  std::string_view rest(field);
  std::uint32_t memory = 0;
  std::uint32_t passCount = 0;
  std::uint32_t laneCount = 0;
  if (!consume(rest, kPrefix) || !consume(rest, "v=19$m=") || !consumeNumber(rest, memory) ||
      !consume(rest, ",t=") || !consumeNumber(rest, passCount) || !consume(rest, ",p=") ||
      !consumeNumber(rest, laneCount) || !consume(rest, "$")) {
    return std::nullopt;
  }
  const std::size_t dollar = rest.find('$');
  std::string saltBytes;
  std::string hashBytes;
  if (dollar == std::string_view::npos || !fromBase64(rest.substr(0, dollar), saltBytes) ||
      !fromBase64(rest.substr(dollar + 1), hashBytes)) {
    return std::nullopt;
  }
  if (!withinBounds(memory, passCount, laneCount) || saltBytes.size() < kFewestSaltBytes ||
      saltBytes.size() > kMostSaltBytes || hashBytes.size() < kFewestHashBytes ||
      hashBytes.size() > kMostHashBytes) {
    return std::nullopt;
  }
  return PasswordHash(memory, passCount, laneCount, std::move(saltBytes), std::move(hashBytes));
}

std::optional<PasswordHash> PasswordHash::create(const std::string& password) {
  std::array<unsigned char, kSaltBytes> random{};
  if (!platform::systemRandom(random.data(), random.size())) {
    return std::nullopt;
  }
  std::string saltBytes(random.begin(), random.end());
  std::string hashBytes = argon2id(password, saltBytes, kPasses, kMemoryKiB, kLanes, kHashBytes);
  if (hashBytes.empty()) {
    return std::nullopt;
  }
  return PasswordHash(kMemoryKiB, kPasses, kLanes, std::move(saltBytes), std::move(hashBytes));
}

std::string PasswordHash::argon2id(const std::string& password, const std::string& salt,
                                   std::uint32_t passes, std::uint32_t memoryKiB,
                                   std::uint32_t lanes, std::size_t length,
                                   const std::string& secret, const std::string& data) {
  // An unsigned long holds only 32 bits on Windows.
  if (!libraryReady() || length == 0 || length > kMostHashBytes) {
    return "";
  }
  // libgcrypt's Argon2 parameters, in its order: tag length, passes, memory, lanes.
  const std::array<unsigned long, 4> parameters = {static_cast<unsigned long>(length), passes,
                                                   memoryKiB, lanes};
  gcry_kdf_hd_t handle = nullptr;
  if (gcry_kdf_open(&handle, GCRY_KDF_ARGON2, GCRY_KDF_ARGON2ID, parameters.data(),
                    parameters.size(), password.data(), password.size(), salt.data(), salt.size(),
                    secret.empty() ? nullptr : secret.data(), secret.size(),
                    data.empty() ? nullptr : data.data(), data.size()) != 0) {
    return "";
  }
  std::string tag(length, '\0');
  const bool done =
      gcry_kdf_compute(handle, nullptr) == 0 && gcry_kdf_final(handle, tag.size(), tag.data()) == 0;
  gcry_kdf_close(handle);
  return done ? tag : "";
}

bool PasswordHash::matches(const std::string& password) const {
  const std::string computed = argon2id(password, salt, passes, memoryKiB, lanes, hash.size());
  return !computed.empty() && sameBytes(computed, hash);
}

std::string PasswordHash::text() const {
  return std::string(kPrefix) + "v=19$m=" + std::to_string(memoryKiB) +
         ",t=" + std::to_string(passes) + ",p=" + std::to_string(lanes) + "$" + base64(salt) + "$" +
         base64(hash);
}

bool passwordMatches(const std::string& field, const std::string& password) {
  if (!PasswordHash::isHashField(field)) {
    return field == password;
  }
  const std::optional<PasswordHash> hash = PasswordHash::parse(field);
  return hash && hash->matches(password);
}

}  // namespace accounts

/*
 * Tells a text file's encoding from its bytes and turns the text into UTF-8. notepadTextOf runs a
 * chain of tests in which the first match decides, so their order is part of the rule; hasGbkShape
 * and looksLikeUtf16WithoutMark are two of its tests. The remaining functions build the wording
 * for messages from Notepad's name for an encoding.
 */
#include "platform/TextEncoding.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "platform/Gbk.h"
#include "unicode/Utf16.h"
#include "unicode/Utf8.h"

namespace platform {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

bool startsWith(std::string_view text, std::string_view start) {
  // substr stops at the end of a shorter text, which then compares unequal.
  return text.substr(0, start.size()) == start;
}

// Whether a twentieth or more of `bytes` are control characters other than tab and the line
// ends, as no text is.
bool mostlyControls(std::string_view bytes) {
  const auto controls =
      static_cast<std::size_t>(std::count_if(bytes.begin(), bytes.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up are negative and would otherwise count as below
        // 0x20.
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t' && c != '\r' && c != '\n') || byte == 0x7F;
      }));
  return controls * 20 > bytes.size();
}

NotepadText kindOnly(TextKind kind, bool marked = false) {
  NotepadText text;
  text.kind = kind;
  text.marked = marked;
  return text;
}

}  // namespace

NotepadText notepadTextOf(std::string_view bytes) {
  const bool bigEndian = startsWith(bytes, kUtf16BigEndianMark);
  if (bigEndian || startsWith(bytes, kUtf16LittleEndianMark)) {
    NotepadText text = kindOnly(TextKind::kUtf16, true);
    text.bigEndian = bigEndian;
    // The mark is passed along, as utf8FromUtf16 skips it itself.
    text.utf8 = unicode::utf8FromUtf16(bytes, bigEndian, &text.whole);
    return text;
  }
  // Must come before the UTF-8 tests: NUL is valid UTF-8, so ASCII text in UTF-16 without a mark
  // would pass as UTF-8.
  if (bytes.find('\0') != std::string_view::npos) {
    return kindOnly(looksLikeUtf16WithoutMark(bytes) ? TextKind::kUtf16WithoutMark
                                                     : TextKind::kNotText);
  }
  if (startsWith(bytes, kUtf8Mark)) {
    bytes.remove_prefix(kUtf8Mark.size());
    if (!unicode::isUtf8(bytes)) {
      // The mark rules out GBK, so that is not tried.
      return kindOnly(TextKind::kOtherEncoding, true);
    }
    NotepadText text = kindOnly(TextKind::kUtf8, true);
    text.utf8 = std::string(bytes);
    return text;
  }
  // Plain ASCII ends here too. UTF-8 must be tested before GBK, since its bytes can have the GBK
  // shape: E4 B8 AD E6 96 87, two characters in UTF-8, also splits into the pairs E4 B8, AD E6 and
  // 96 87.
  if (unicode::isUtf8(bytes)) {
    NotepadText text = kindOnly(TextKind::kUtf8);
    text.utf8 = std::string(bytes);
    return text;
  }
  // The shape alone is not enough: when the table cannot read a pair, control falls through to the
  // last line.
  if (hasGbkShape(bytes)) {
    std::optional<std::string> read = utf8FromGbk(bytes);
    if (read) {
      NotepadText text = kindOnly(TextKind::kGbk);
      text.utf8 = std::move(*read);
      return text;
    }
  }
  return kindOnly(mostlyControls(bytes) ? TextKind::kNotText : TextKind::kOtherEncoding);
}

std::string notepadName(TextKind kind, bool bigEndian) {
  switch (kind) {
    case TextKind::kUtf8:
      return "UTF-8";
    case TextKind::kUtf16:
    case TextKind::kUtf16WithoutMark:
      return bigEndian ? "Unicode big endian" : "Unicode";
    case TextKind::kGbk:
      return "ANSI";
    case TextKind::kOtherEncoding:
    case TextKind::kNotText:
      break;
  }
  return "";
}

// For a kind without a name the inner quotes come out empty.
std::string notepadCalls(TextKind kind, bool bigEndian) {
  return "（记事本中叫“" + notepadName(kind, bigEndian) + "”）";
}

std::string notepadUtf8Choice() {
  return "“编码”选“" + notepadName(TextKind::kUtf8) + "”";
}

bool hasGbkShape(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      continue;
    }
    if (lead == 0x80 || lead == 0xFF || i + 1 == text.size()) {
      return false;
    }
    // Stepping over the trail keeps it from being tested as a lead. It may be an ASCII byte: 81 41
    // is one pair.
    const auto trail = static_cast<unsigned char>(text[++i]);
    if (trail < 0x40 || trail == 0x7F || trail == 0xFF) {
      return false;
    }
  }
  return true;
}

bool looksLikeUtf16WithoutMark(std::string_view bytes) {
  std::array<std::size_t, 2> zeros{};  // at even offsets, at odd ones
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    zeros[i % 2] += bytes[i] == '\0' ? 1 : 0;
  }
  // "Hi" is 48 00 69 00: two zeros at odd offsets, 2 * 4 >= 4, and none at even ones, so true.
  // Eight NUL bytes give 4 and 4, and 32 < 4 fails. One zero at an even offset needs at least nine
  // at odd ones. Empty input is false by the first test.
  return zeros[1] > 0 && zeros[1] * 4 >= bytes.size() && zeros[0] * 8 < zeros[1];
}

}  // namespace platform

#ifndef MATHPAPER_PLATFORM_TEXTENCODING_H_
#define MATHPAPER_PLATFORM_TEXTENCODING_H_

// The encodings in which Windows' Notepad saves a text file, told from its bytes by the one rule
// that both programs read their files by (a paper, users.txt): UTF-8 (with or without the mark
// EF BB BF), "Unicode" (UTF-16 with the mark FF FE, or FE FF for big endian) and, on a Chinese
// Windows, "ANSI" (GBK, read by the system's table, Gbk.h); and Notepad's names for them, which
// the programs' advice quotes.

#include <string>
#include <string_view>

namespace platform {

// What the bytes of a text file are.
enum class TextKind {
  kUtf8,
  kUtf16,
  // Zeros at odd offsets, as mostly ASCII text in UTF-16 little endian has them, but no mark
  // that tells the byte order for sure.
  kUtf16WithoutMark,
  kGbk,
  // Text, but in none of these encodings; also bytes after a UTF-8 mark that are no UTF-8.
  kOtherEncoding,
  // No text at all (a picture, a program, a document): NUL bytes that are not UTF-16's, or a
  // twentieth of the bytes or more control characters other than tab and the line ends.
  kNotText,
};

// A text file's bytes told apart and, where they are text in one of Notepad's encodings, read.
struct NotepadText {
  TextKind kind = TextKind::kNotText;
  // Whether the bytes start with the mark of their encoding (UTF-8's, or UTF-16's).
  bool marked = false;
  // UTF-16 only: big endian (the mark FE FF), and whole, with neither a surrogate without its
  // partner nor an odd last byte.
  bool bigEndian = false;
  bool whole = true;
  // The text as UTF-8, its mark left out: for kUtf8, kUtf16 and kGbk (in which a pair that the
  // system's table does not read makes the bytes kOtherEncoding or kNotText).
  std::string utf8;
};

// What `bytes` are, tested in this order: a UTF-16 mark, then NUL bytes (UTF-16 without its
// mark, or no text), then UTF-8 with its mark, UTF-8, GBK, and the rest.
NotepadText notepadTextOf(std::string_view bytes);

// What Notepad calls the encoding in its "Save as" dialog: "UTF-8", "Unicode", "Unicode big
// endian", "ANSI" (for GBK); empty for the others.
std::string notepadName(TextKind kind, bool bigEndian = false);
// The same as the messages put it after the encoding's own name: "（记事本中叫“ANSI”）".
std::string notepadCalls(TextKind kind, bool bigEndian = false);
// The choice in Notepad's "Save as" that saves a file as UTF-8 without its mark, the one
// encoding that both programs read as it is typed: "“编码”选“UTF-8”".
std::string notepadUtf8Choice();

// True when every byte of `text` from 0x80 up leads a pair of the GBK shape (lead 0x81 to 0xFE,
// trail 0x40 to 0xFE but 0x7F), as the ANSI files of a Chinese Windows are. The pair need not
// be a character of the table.
bool hasGbkShape(std::string_view text);

// True when `bytes` look like UTF-16 little endian without its mark, as mostly ASCII text is
// there: at least a quarter of the bytes are zeros at odd offsets, and hardly any at even ones
// (a program or a picture has zeros at both).
bool looksLikeUtf16WithoutMark(std::string_view bytes);

}  // namespace platform

#endif  // MATHPAPER_PLATFORM_TEXTENCODING_H_

#ifndef MATHPAPER_UNICODE_UTF16_H_
#define MATHPAPER_UNICODE_UTF16_H_

#include <string>
#include <string_view>

namespace unicode {

// UTF-8 bytes, in pieces, to UTF-16. Each maximal part of the input that is no valid UTF-8
// (a stray continuation byte, an overlong form, an encoded surrogate, a cut-off sequence
// followed by something else) becomes one U+FFFD, the substitution Unicode recommends. Pieces
// as streams hand them over: a character cut in two by a buffer boundary is kept until its
// other part arrives.
class Utf8ToUtf16 {
 public:
  // Appends the UTF-16 of `bytes` to `out`; an unfinished sequence at the end is held back
  // until the next call completes or breaks it.
  void convert(std::string_view bytes, std::u16string& out);
  // Appends U+FFFD when an unfinished sequence is held back (the text ended inside it).
  void finish(std::u16string& out);

 private:
  std::string held_;  // the start of a sequence that the last piece ended inside
};

// UTF-16 code units, in pieces, to UTF-8. A surrogate pair split between two pieces is joined;
// a surrogate without its partner becomes U+FFFD.
class Utf16ToUtf8 {
 public:
  // Appends the UTF-8 of `units` to `out`; a high surrogate at the end is held back.
  void convert(std::u16string_view units, std::string& out);
  // Appends U+FFFD when a high surrogate is held back.
  void finish(std::string& out);

 private:
  char16_t pendingHigh_ = 0;
};

// The UTF-8 of the UTF-16 `bytes` in the byte order `bigEndian` tells, a leading mark (FF FE or
// FE FF) left out. A surrogate without its partner becomes U+FFFD and an odd last byte is left
// out; `whole`, when given, is set to whether there was neither.
std::string utf8FromUtf16(std::string_view bytes, bool bigEndian, bool* whole = nullptr);

}  // namespace unicode

#endif  // MATHPAPER_UNICODE_UTF16_H_

#ifndef MATHPAPER_PRINT_PDFSYNTAX_H_
#define MATHPAPER_PRINT_PDFSYNTAX_H_

// The syntax of a PDF as a browser writes one, read from a file that must not be trusted: its
// tokens, its objects outside streams, and its classic cross-reference table, a piece at a time
// so that the file's size never costs memory. The check of a printed PDF (PdfCheck.h) and the
// join of PDFs printed in parts (PdfJoin.h) read with it. Every fault of the file is thrown as
// a Fault that says, in Chinese, what is wrong and where.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/ReadableFile.h"
#include "sheets/ByteSink.h"

namespace print::pdf {

// Why the file is no whole PDF, or none this program can read.
class Fault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& why);

// The blanks of PDF's syntax (NUL among them) and its decimal digits.
bool isBlank(int c);
bool isDigit(int c);

// The bytes of a file from an offset on, in order, read a piece at a time.
class Reader {
 public:
  // From `at` up to `end` (or the file's end, where that comes first).
  Reader(const platform::ReadableFile& file, std::uint64_t at, std::uint64_t end);

  // The next byte, or -1 at the end.
  int peek();
  int get();
  std::uint64_t position() const { return position_; }

  // Reads on from `at` up to `end` (or the file's end), keeping what it has read already that
  // lies there.
  void moveTo(std::uint64_t at, std::uint64_t end);

  // Writes the next `count` bytes into `sink`, as they are. A Fault where the end comes first.
  void copyTo(std::uint64_t count, sheets::ByteSink& sink);

 private:
  void fill();

  const platform::ReadableFile& file_;
  std::uint64_t position_;
  std::uint64_t start_;
  std::uint64_t end_;
  std::string buffer_;
};

struct Token {
  enum class Kind {
    kEnd,
    kInteger,
    kName,
    kKeyword,  // a word that is no number: obj, R, true, stream...
    kOther,    // a string or a real number, whose value nothing here needs
    kDictionaryStart,
    kDictionaryEnd,
    kArrayStart,
    kArrayEnd,
  };
  Kind kind = Kind::kEnd;
  // A name's bytes after its slash, a keyword's bytes, an integer's digits.
  std::string text;
  long long integer = 0;
  // The bytes of the file it was read from: the blanks and comments before it, then its own.
  std::string raw;
  // How many of `raw`'s bytes are the blanks and comments before it.
  std::size_t lead = 0;
};

// The tokens of PDF's syntax, taken from a reader.
class Lexer {
 public:
  explicit Lexer(Reader& in) : in_(in) {}

  Token next();

  // `token` comes next again; the last one put back comes first.
  void putBack(Token token) { back_.push_back(std::move(token)); }

 private:
  // The next byte, kept in the token being read.
  int get();
  void skipBlanks();
  Token hexString();
  Token literalString();
  Token name();
  Token word(char first);

  Reader& in_;
  std::vector<Token> back_;
  std::string raw_;
};

// An indirect object's number and generation, as "12 0 R" names it.
struct Reference {
  long long number = -1;
  long long generation = 0;
};

// A PDF object outside a stream: numbers, names, references, arrays and dictionaries, and, as
// "something" with only its bytes, strings, reals and keywords; with the bytes it was read
// from, so that it can be written again as it was but for what is changed on purpose.
struct Object {
  enum class Kind { kOther, kInteger, kName, kReference, kArray, kDictionary };
  Kind kind = Kind::kOther;
  long long integer = 0;
  std::string name;
  Reference reference;
  std::vector<Object> items;
  std::vector<std::pair<std::string, Object>> entries;
  // As the file has it, the blanks and comments before each part included: a scalar's token (a
  // reference's three), or an array's or a dictionary's opening bracket.
  std::string raw;
  // How many of `raw`'s bytes are the blanks and comments before it.
  std::size_t lead = 0;
  // An array's or a dictionary's closing bracket, as the file has it.
  std::string close;
  // Where this is a dictionary's value: its key, as the file has it.
  std::string key;

  // The value of the dictionary's `key`, or null.
  const Object* find(const std::string& key) const;

  bool isName(const std::string& value) const { return kind == Kind::kName && name == value; }
};

// The object that the lexer reads next. `depth` is how deep it is nested.
Object parseObject(Lexer& lexer, int depth = 0);

// What an entry of a cross-reference table says of its object.
struct Entry {
  std::uint64_t offset = 0;
  long long generation = 0;
  bool inUse = false;
};

// The objects that the file's cross-reference tables list (the last one, that startxref at the
// file's end gives, and those before it through /Prev), each entry checked to be well formed and
// within the file. Nothing of the tables is held in memory but where each run of entries starts.
class CrossReference {
 public:
  // Reads the file's tables. A Fault where they, or the end of the file, are not whole; a
  // compressed cross-reference (a stream, as from PDF 1.5 on) is refused as such.
  explicit CrossReference(const platform::ReadableFile& file);

  // The newest trailer.
  const Object& trailer() const { return trailer_; }
  // The catalog, as the newest trailer that names one names it.
  Reference root() const { return root_; }
  // How many tables the file has: more than one where it was updated.
  std::size_t tables() const { return tables_.size(); }

  // Where the object `reference` stands. A Fault where no table lists it in use under that
  // generation.
  Entry entryOf(const Reference& reference) const;

  // Calls `each` with every object that the newest table lists in use, and its entry, in the
  // table's order.
  void forEachInUse(const std::function<void(long long number, const Entry& entry)>& each) const;

  // The dictionary of the object `reference`, found where the tables say.
  Object dictionaryOf(const Reference& reference) const;

 private:
  // One run of consecutive entries: objects `first` to `first + count - 1`, their entries from
  // the byte `at` on.
  struct Subsection {
    long long first = 0;
    long long count = 0;
    std::uint64_t at = 0;
  };

  Object readTable(std::uint64_t at);
  Subsection readSubsection(Reader& in);

  const platform::ReadableFile& file_;
  const std::uint64_t size_;
  std::vector<std::vector<Subsection>> tables_;
  Object trailer_;
  Reference root_;
  std::uint64_t entries_ = 0;
  long long mostObject_ = -1;
};

// The header and number of the indirect object that the lexer reads next, "n g obj", which must
// be the object `reference`; a Fault where it is not, saying that the table listed it at `at`.
void readObjectHeader(Lexer& lexer, const Reference& reference, std::uint64_t at);

// The most bytes that one object outside a stream may take: a node that lists all the pages of
// a large document as its kids takes a few hundred kilobytes.
constexpr std::uint64_t kMostObjectBytes = std::uint64_t{4} << 20U;

}  // namespace print::pdf

#endif  // MATHPAPER_PRINT_PDFSYNTAX_H_

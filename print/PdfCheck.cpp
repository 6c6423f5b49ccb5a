#include "PdfCheck.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "messages/Reasons.h"

namespace print {

using messages::reasonText;

namespace {

using platform::ReadableFile;

constexpr std::uint64_t kFontBytes = std::uint64_t{8} << 20U;
constexpr std::uint64_t kPageBytes = std::uint64_t{256} << 10U;
// Where the end of a PDF is looked for: "startxref", its offset and "%%EOF" take a few dozen
// bytes, and a writer may put a comment or blanks after them.
constexpr std::size_t kTailBytes = 1024;
// The most bytes one object of the page tree may take: a node that lists all the pages of a
// large document as its kids takes a few hundred kilobytes.
constexpr std::uint64_t kMostObjectBytes = std::uint64_t{4} << 20U;
constexpr std::size_t kReadBytes = std::size_t{64} << 10U;
// An entry of a cross-reference table: "0000012345 00000 n" and a line end of two bytes.
constexpr std::uint64_t kEntryBytes = 20;
// The most nesting of arrays and dictionaries, of tables (/Prev), and of the page tree's levels.
constexpr int kMostNesting = 32;
constexpr int kMostTables = 64;
constexpr int kMostTreeDepth = 64;

// Why the file is no whole PDF; thrown from wherever that shows, caught by pdfFault.
class Fault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[noreturn]] void fail(const std::string& why) {
  throw Fault(why);
}

std::string decimal(std::uint64_t value) {
  return std::to_string(value);
}

bool isBlank(int c) {
  return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool isDelimiter(int c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
         c == '}' || c == '/' || c == '%';
}

bool isDigit(int c) {
  return c >= '0' && c <= '9';
}

// The bytes of the file from `at` up to `end`, in order, read a piece at a time.
class Reader {
 public:
  Reader(const ReadableFile& file, std::uint64_t at, std::uint64_t end)
      : file_(file), position_(at), start_(at), end_(std::min(end, file.size())) {}

  // The next byte, or -1 at the end.
  int peek() {
    if (position_ >= end_) {
      return -1;
    }
    if (position_ >= start_ + buffer_.size()) {
      fill();
    }
    return position_ < start_ + buffer_.size()
               ? static_cast<unsigned char>(buffer_[position_ - start_])
               : -1;
  }

  int get() {
    const int c = peek();
    if (c >= 0) {
      ++position_;
    }
    return c;
  }

  std::uint64_t position() const { return position_; }

 private:
  void fill() {
    start_ = position_;
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(kReadBytes, end_ - start_));
    const platform::Status read = file_.readAt(start_, count, buffer_);
    if (!read.ok()) {
      fail("读到第 " + decimal(start_) + " 字节时读不下去：" + reasonText(read));
    }
    if (buffer_.size() < count) {
      end_ = start_ + buffer_.size();  // the file was cut shorter meanwhile
    }
  }

  const ReadableFile& file_;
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
  std::string text;
  long long integer = 0;
};

// The tokens of PDF's syntax, taken from a reader.
class Lexer {
 public:
  explicit Lexer(Reader& in) : in_(in) {}

  Token next() {
    if (!back_.empty()) {
      Token again = std::move(back_.back());
      back_.pop_back();
      return again;
    }
    skipBlanks();
    const int c = in_.get();
    switch (c) {
      case -1:
        return {};
      case '<':
        return in_.peek() == '<' ? (in_.get(), token(Token::Kind::kDictionaryStart)) : hexString();
      case '>':
        if (in_.get() != '>') {
          fail("第 " + decimal(in_.position()) + " 字节前有一个不成对的 >");
        }
        return token(Token::Kind::kDictionaryEnd);
      case '[':
        return token(Token::Kind::kArrayStart);
      case ']':
        return token(Token::Kind::kArrayEnd);
      case '(':
        return literalString();
      case ')':
        fail("第 " + decimal(in_.position()) + " 字节前有一个不成对的 )");
      case '/':
        return name();
      default:
        return word(static_cast<char>(c));
    }
  }

  // `token` comes next again; the last one put back comes first.
  void putBack(Token token) { back_.push_back(std::move(token)); }

 private:
  static Token token(Token::Kind kind) {
    Token made;
    made.kind = kind;
    return made;
  }

  void skipBlanks() {
    for (;;) {
      const int c = in_.peek();
      if (isBlank(c)) {
        in_.get();
      } else if (c == '%') {
        while (in_.peek() >= 0 && in_.peek() != '\n' && in_.peek() != '\r') {
          in_.get();
        }
      } else {
        return;
      }
    }
  }

  Token hexString() {
    for (int c = in_.get(); c != '>'; c = in_.get()) {
      if (c < 0) {
        fail("一个十六进制字符串到文件末尾也没有结束");
      }
    }
    return token(Token::Kind::kOther);
  }

  Token literalString() {
    int depth = 1;
    while (depth > 0) {
      const int c = in_.get();
      if (c < 0) {
        fail("一个字符串到文件末尾也没有结束");
      }
      if (c == '\\') {
        in_.get();
      } else if (c == '(') {
        ++depth;
      } else if (c == ')') {
        --depth;
      }
    }
    return token(Token::Kind::kOther);
  }

  Token name() {
    Token made = token(Token::Kind::kName);
    while (in_.peek() >= 0 && !isBlank(in_.peek()) && !isDelimiter(in_.peek())) {
      made.text += static_cast<char>(in_.get());
    }
    return made;
  }

  Token word(char first) {
    Token made = token(Token::Kind::kKeyword);
    made.text = first;
    while (in_.peek() >= 0 && !isBlank(in_.peek()) && !isDelimiter(in_.peek())) {
      made.text += static_cast<char>(in_.get());
    }
    const std::string_view digits =
        std::string_view(made.text).substr(made.text[0] == '+' || made.text[0] == '-' ? 1 : 0);
    const bool integer = !digits.empty() && digits.size() <= 18 &&
                         std::all_of(digits.begin(), digits.end(), isDigit);
    if (integer) {
      made.kind = Token::Kind::kInteger;
      made.integer = std::stoll(made.text);
    } else if (isDigit(first) || first == '+' || first == '-' || first == '.') {
      made.kind = Token::Kind::kOther;  // a real number, or one too long for anything here
    }
    return made;
  }

  Reader& in_;
  std::vector<Token> back_;
};

// An indirect object's number and generation, as "12 0 R" names it.
struct Reference {
  long long number = -1;
  long long generation = 0;
};

// A PDF object, as far as the check reads it: numbers, names, references, arrays and
// dictionaries; strings, reals and keywords are only "something".
struct Object {
  enum class Kind { kOther, kInteger, kName, kReference, kArray, kDictionary };
  Kind kind = Kind::kOther;
  long long integer = 0;
  std::string name;
  Reference reference;
  std::vector<Object> items;
  std::vector<std::pair<std::string, Object>> entries;

  // The value of the dictionary's `key`, or null.
  const Object* find(const std::string& key) const {
    const auto found = std::find_if(
        entries.begin(), entries.end(),
        [&key](const std::pair<std::string, Object>& entry) { return entry.first == key; });
    return found == entries.end() ? nullptr : &found->second;
  }

  bool isName(const std::string& value) const { return kind == Kind::kName && name == value; }
};

Object parseObject(Lexer& lexer, int depth);

Object parseArray(Lexer& lexer, int depth) {
  Object array;
  array.kind = Object::Kind::kArray;
  for (Token token = lexer.next(); token.kind != Token::Kind::kArrayEnd; token = lexer.next()) {
    lexer.putBack(std::move(token));
    array.items.push_back(parseObject(lexer, depth + 1));
  }
  return array;
}

Object parseDictionary(Lexer& lexer, int depth) {
  Object dictionary;
  dictionary.kind = Object::Kind::kDictionary;
  for (Token key = lexer.next(); key.kind != Token::Kind::kDictionaryEnd; key = lexer.next()) {
    if (key.kind != Token::Kind::kName) {
      fail(key.kind == Token::Kind::kEnd ? "一个字典到文件末尾也没有结束" : "字典里的键不是名字");
    }
    Object value = parseObject(lexer, depth + 1);
    dictionary.entries.emplace_back(std::move(key.text), std::move(value));
  }
  return dictionary;
}

// The integer `first` and what follows it: "n g R" is a reference.
Object integerOrReference(Lexer& lexer, const Token& first) {
  Object object;
  object.kind = Object::Kind::kInteger;
  object.integer = first.integer;
  Token second = lexer.next();
  if (second.kind != Token::Kind::kInteger) {
    lexer.putBack(std::move(second));
    return object;
  }
  Token third = lexer.next();
  if (third.kind == Token::Kind::kKeyword && third.text == "R") {
    object.kind = Object::Kind::kReference;
    object.reference = {first.integer, second.integer};
    return object;
  }
  lexer.putBack(std::move(third));
  lexer.putBack(std::move(second));
  return object;
}

Object parseObject(Lexer& lexer, int depth) {
  if (depth > kMostNesting) {
    fail("数组和字典套了 " + std::to_string(depth) + " 层");
  }
  Token token = lexer.next();
  switch (token.kind) {
    case Token::Kind::kEnd:
      fail("一个对象到文件末尾也没有结束");
    case Token::Kind::kInteger:
      return integerOrReference(lexer, token);
    case Token::Kind::kName: {
      Object name;
      name.kind = Object::Kind::kName;
      name.name = std::move(token.text);
      return name;
    }
    case Token::Kind::kArrayStart:
      return parseArray(lexer, depth);
    case Token::Kind::kDictionaryStart:
      return parseDictionary(lexer, depth);
    case Token::Kind::kDictionaryEnd:
    case Token::Kind::kArrayEnd:
      fail("多了一个 " + std::string(token.kind == Token::Kind::kArrayEnd ? "]" : ">>"));
    case Token::Kind::kKeyword:
    case Token::Kind::kOther:
      break;
  }
  return {};
}

// One run of consecutive entries of a cross-reference table: objects `first` to
// `first + count - 1`, their entries from the byte `at` on.
struct Subsection {
  long long first = 0;
  long long count = 0;
  std::uint64_t at = 0;
};

// Where one entry of a table says its object is.
struct Entry {
  std::uint64_t offset = 0;
  long long generation = 0;
  bool inUse = false;
};

// "nnnnnnnnnn ggggg n" and its line end; false when `bytes` is not written so.
bool parseEntry(const std::string& bytes, Entry& entry) {
  if (bytes.size() != kEntryBytes || bytes[10] != ' ' || bytes[16] != ' ' ||
      (bytes[17] != 'n' && bytes[17] != 'f')) {
    return false;
  }
  const bool digits = std::all_of(bytes.begin(), bytes.begin() + 10, isDigit) &&
                      std::all_of(bytes.begin() + 11, bytes.begin() + 16, isDigit);
  const char first = bytes[18];
  const char second = bytes[19];
  const bool lineEnd =
      (first == ' ' && (second == '\n' || second == '\r')) || (first == '\r' && second == '\n');
  if (!digits || !lineEnd) {
    return false;
  }
  entry.offset = 0;
  for (std::size_t i = 0; i < 10; ++i) {
    entry.offset = entry.offset * 10 + static_cast<std::uint64_t>(bytes[i] - '0');
  }
  entry.generation = 0;
  for (std::size_t i = 11; i < 16; ++i) {
    entry.generation = entry.generation * 10 + (bytes[i] - '0');
  }
  entry.inUse = bytes[17] == 'n';
  return true;
}

// The digits at the reader, as a number; a fault where there are none.
long long readInteger(Reader& in) {
  std::string digits;
  while (isDigit(in.peek()) && digits.size() < 18) {
    digits += static_cast<char>(in.get());
  }
  if (digits.empty()) {
    fail("交叉引用表第 " + decimal(in.position()) + " 字节处应该是一个数");
  }
  return std::stoll(digits);
}
// The file as a PDF: its cross-reference tables, newest first, and the objects they find.
class Document {
 public:
  explicit Document(const ReadableFile& file) : file_(file), size_(file.size()) {}

  // Reads the table at `offset` and those before it; returns the newest trailer's catalog.
  Reference readTables(std::uint64_t offset) {
    std::unordered_set<std::uint64_t> seen;
    Reference root;
    long long size = -1;
    for (std::uint64_t at = offset;;) {
      if (!seen.insert(at).second || seen.size() > static_cast<std::size_t>(kMostTables)) {
        fail("交叉引用表的 /Prev 绕成了圈");
      }
      const Object trailer = readTable(at);
      const Object* const named = trailer.find("Root");
      if (root.number < 0 && named != nullptr && named->kind == Object::Kind::kReference) {
        root = named->reference;
      }
      const Object* const count = trailer.find("Size");
      if (size < 0 && count != nullptr && count->kind == Object::Kind::kInteger) {
        size = count->integer;
      }
      const Object* const previous = trailer.find("Prev");
      if (previous == nullptr) {
        break;
      }
      if (previous->kind != Object::Kind::kInteger || previous->integer < 0 ||
          static_cast<std::uint64_t>(previous->integer) >= size_) {
        fail("trailer 的 /Prev 指向文件之外");
      }
      at = static_cast<std::uint64_t>(previous->integer);
    }
    if (root.number < 0) {
      fail("trailer 里没有文档目录（/Root）");
    }
    if (size < 0) {
      fail("trailer 里没有对象的个数（/Size）");
    }
    checkWithin(size);
    return root;
  }

  // The dictionary of the object `reference`, found where the tables say.
  Object dictionaryOf(const Reference& reference) {
    const Entry entry = entryOf(reference);
    Reader in(file_, entry.offset, entry.offset + kMostObjectBytes);
    const bool atNumber = isDigit(in.peek());
    Lexer lexer(in);
    const Token number = lexer.next();
    const Token generation = lexer.next();
    const Token keyword = lexer.next();
    if (!atNumber || number.kind != Token::Kind::kInteger || number.integer != reference.number ||
        generation.kind != Token::Kind::kInteger || generation.integer != reference.generation ||
        keyword.kind != Token::Kind::kKeyword || keyword.text != "obj") {
      fail("交叉引用表说对象 " + std::to_string(reference.number) + " 在第 " +
           decimal(entry.offset) + " 字节，那里却不是它");
    }
    Object object = parseObject(lexer, 0);
    if (object.kind != Object::Kind::kDictionary) {
      fail("对象 " + std::to_string(reference.number) + " 不是字典");
    }
    return object;
  }

 private:
  // Reads the table at `at`, checking each entry, and returns its trailer.
  Object readTable(std::uint64_t at) {
    Reader in(file_, at, size_);
    std::string keyword;
    while (keyword.size() < 4 && in.peek() >= 0) {
      keyword += static_cast<char>(in.get());
    }
    if (keyword != "xref") {
      Reader again(file_, at, size_);
      Lexer lexer(again);
      const bool stream = lexer.next().kind == Token::Kind::kInteger &&
                          lexer.next().kind == Token::Kind::kInteger && lexer.next().text == "obj";
      fail(stream ? "交叉引用是压缩的流（PDF 1.5 起的写法），本程序核对不了"
                  : "startxref 说交叉引用表在第 " + decimal(at) + " 字节，那里却没有表");
    }
    std::vector<Subsection> table;
    for (;;) {
      while (isBlank(in.peek())) {
        in.get();
      }
      if (in.peek() == 't') {
        break;
      }
      table.push_back(readSubsection(in));
    }
    Lexer lexer(in);
    const Token word = lexer.next();
    if (word.kind != Token::Kind::kKeyword || word.text != "trailer") {
      fail("交叉引用表后面没有 trailer");
    }
    Object trailer = parseObject(lexer, 0);
    if (trailer.kind != Object::Kind::kDictionary) {
      fail("trailer 不是字典");
    }
    tables_.push_back(std::move(table));
    return trailer;
  }

  // "first count" and the count entries after it, each checked.
  Subsection readSubsection(Reader& in) {
    Subsection subsection;
    subsection.first = readInteger(in);
    while (in.peek() == ' ') {
      in.get();
    }
    subsection.count = readInteger(in);
    while (isBlank(in.peek())) {
      in.get();
    }
    subsection.at = in.position();
    entries_ += static_cast<std::uint64_t>(subsection.count);
    if (subsection.first < 0 || entries_ > size_ / kEntryBytes) {
      fail("交叉引用表的对象个数比文件能装下的还多");
    }
    std::string bytes;
    Entry entry;
    for (long long i = 0; i < subsection.count; ++i) {
      bytes.clear();
      for (std::uint64_t k = 0; k < kEntryBytes && in.peek() >= 0; ++k) {
        bytes += static_cast<char>(in.get());
      }
      const long long object = subsection.first + i;
      if (!parseEntry(bytes, entry)) {
        fail("交叉引用表里对象 " + std::to_string(object) + " 的一项写坏了");
      }
      if (entry.inUse && entry.offset >= size_) {
        fail("交叉引用表说对象 " + std::to_string(object) + " 在第 " + decimal(entry.offset) +
             " 字节，文件却只有 " + decimal(size_) + " 字节");
      }
      mostObject_ = entry.inUse ? std::max(mostObject_, object) : mostObject_;
    }
    return subsection;
  }

  // Every object in use has a number below the trailer's /Size.
  void checkWithin(long long size) const {
    if (mostObject_ >= size) {
      fail("交叉引用表列出了对象 " + std::to_string(mostObject_) + "，trailer 却说只有 " +
           std::to_string(size) + " 个对象");
    }
  }

  Entry entryOf(const Reference& reference) const {
    const std::string object = "对象 " + std::to_string(reference.number) + " ";
    for (const std::vector<Subsection>& table : tables_) {
      for (const Subsection& subsection : table) {
        if (reference.number < subsection.first ||
            reference.number >= subsection.first + subsection.count) {
          continue;
        }
        std::string bytes;
        const std::uint64_t at =
            subsection.at +
            static_cast<std::uint64_t>(reference.number - subsection.first) * kEntryBytes;
        Entry entry;
        const platform::Status read = file_.readAt(at, kEntryBytes, bytes);
        if (!read.ok() || !parseEntry(bytes, entry)) {
          fail("读不出交叉引用表里" + object + "的一项");
        }
        if (!entry.inUse || entry.generation != reference.generation) {
          fail(object + "在交叉引用表里记作已删除");
        }
        return entry;
      }
    }
    fail(object + "不在交叉引用表里");
  }

  const ReadableFile& file_;
  const std::uint64_t size_;
  std::vector<std::vector<Subsection>> tables_;
  std::uint64_t entries_ = 0;
  long long mostObject_ = -1;
};

// The offset that the file's "startxref" line gives, at its very end before "%%EOF".
std::uint64_t lastTableOffset(const ReadableFile& file) {
  const std::uint64_t size = file.size();
  const std::uint64_t from = size > kTailBytes ? size - kTailBytes : 0;
  std::string tail;
  const platform::Status read = file.readAt(from, static_cast<std::size_t>(size - from), tail);
  if (!read.ok()) {
    fail("读不出文件的末尾：" + reasonText(read));
  }
  std::size_t end = tail.size();
  while (end > 0 && isBlank(tail[end - 1]) && tail[end - 1] != 0) {
    --end;
  }
  const std::string_view marker = "%%EOF";
  if (end < marker.size() || tail.compare(end - marker.size(), marker.size(), marker) != 0) {
    fail("文件末尾没有 %%EOF，没有写完");
  }
  const std::size_t keyword = tail.rfind("startxref", end - marker.size());
  if (keyword == std::string::npos) {
    fail("文件末尾没有 startxref");
  }
  std::size_t at = keyword + 9;
  while (at < end && isBlank(tail[at])) {
    ++at;
  }
  std::string digits;
  while (at < end && isDigit(tail[at]) && digits.size() < 18) {
    digits += tail[at++];
  }
  while (at < end && isBlank(tail[at])) {
    ++at;
  }
  if (digits.empty() || at != end - marker.size()) {
    fail("startxref 后面没有交叉引用表的位置");
  }
  const std::uint64_t offset = std::stoull(digits);
  if (offset >= size) {
    fail("startxref 说交叉引用表在第 " + decimal(offset) + " 字节，文件却只有 " + decimal(size) +
         " 字节");
  }
  return offset;
}

// Counts the pages of the tree whose root is `pages`, within `expected` pages.
std::size_t countPages(Document& document, const Reference& root, std::size_t expected) {
  std::vector<std::pair<Reference, int>> toVisit = {{root, 0}};
  std::unordered_set<long long> visited;
  std::size_t leaves = 0;
  while (!toVisit.empty()) {
    const auto [reference, depth] = toVisit.back();
    toVisit.pop_back();
    if (visited.size() > 2 * expected + 64) {
      fail("页树比应有的 " + std::to_string(expected) + " 页大得多");
    }
    if (!visited.insert(reference.number).second) {
      fail("页树里对象 " + std::to_string(reference.number) + " 出现了两次");
    }
    if (depth > kMostTreeDepth) {
      fail("页树有 " + std::to_string(depth) + " 层深");
    }
    const Object node = document.dictionaryOf(reference);
    const Object* const type = node.find("Type");
    if (type != nullptr && type->isName("Page")) {
      if (++leaves > expected) {
        fail("PDF 里的页比应有的 " + std::to_string(expected) + " 页多");
      }
      continue;
    }
    const Object* const kids = node.find("Kids");
    if (type == nullptr || !type->isName("Pages") || kids == nullptr ||
        kids->kind != Object::Kind::kArray) {
      fail("页树里的对象 " + std::to_string(reference.number) + " 既不是页也不是页的目录");
    }
    for (auto kid = kids->items.rbegin(); kid != kids->items.rend(); ++kid) {
      if (kid->kind != Object::Kind::kReference) {
        fail("页树里对象 " + std::to_string(reference.number) + " 的 /Kids 里有一项不是引用");
      }
      toVisit.emplace_back(kid->reference, depth + 1);
    }
    if (toVisit.size() > 2 * expected + 64) {
      fail("页树比应有的 " + std::to_string(expected) + " 页大得多");
    }
  }
  return leaves;
}

void checkPages(Document& document, const Reference& root, std::size_t expected) {
  const Object catalog = document.dictionaryOf(root);
  const Object* const pages = catalog.find("Pages");
  if (pages == nullptr || pages->kind != Object::Kind::kReference) {
    fail("文档目录里没有页树（/Pages）");
  }
  const Object top = document.dictionaryOf(pages->reference);
  const Object* const count = top.find("Count");
  const std::size_t leaves = countPages(document, pages->reference, expected);
  if (leaves != expected) {
    fail("PDF 里有 " + std::to_string(leaves) + " 页，应该有 " + std::to_string(expected) + " 页");
  }
  if (count == nullptr || count->kind != Object::Kind::kInteger ||
      count->integer != static_cast<long long>(leaves)) {
    fail("页树的 /Count 和它的 " + std::to_string(leaves) + " 页不符");
  }
}

}  // namespace

std::uint64_t mostPdfBytes(std::size_t pages) {
  const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
  if (pages > (most - kFontBytes) / kPageBytes) {
    return most;
  }
  return kFontBytes + kPageBytes * pages;
}

std::string pdfFault(const ReadableFile& file, std::size_t pages) {
  try {
    const std::uint64_t size = file.size();
    if (size > mostPdfBytes(pages)) {
      return "文件有 " + decimal(size) + " 字节，" + std::to_string(pages) + " 页的 PDF 至多 " +
             decimal(mostPdfBytes(pages)) + " 字节";
    }
    std::string head;
    const platform::Status read = file.readAt(0, 5, head);
    if (!read.ok()) {
      return "读不出文件的开头：" + reasonText(read);
    }
    if (head != "%PDF-") {
      return size == 0 ? "文件是空的" : "文件的开头不是 %PDF-";
    }
    Document document(file);
    const Reference root = document.readTables(lastTableOffset(file));
    checkPages(document, root, pages);
  } catch (const Fault& fault) {
    return fault.what();
  }
  return {};
}

}  // namespace print

/*
 * Reads the syntax of a PDF straight from its file in small pieces: bytes into tokens, tokens into
 * nested objects, and the chain of cross-reference tables into a way of finding any object by its
 * number. Reader keeps a window of bytes, Lexer cuts it into tokens, and parseObject builds
 * objects from those by recursion. CrossReference starts from the offset at the file's end,
 * follows /Prev to older tables and keeps only where each table's entries lie, so lookups read the
 * file again. Whatever is malformed ends in fail, which throws a Fault, so no caller gets a
 * half-read result.
 */
#include "PdfSyntax.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "messages/Reasons.h"

namespace print::pdf {

using messages::reasonText;
using platform::ReadableFile;

namespace {

constexpr std::size_t kReadBytes = std::size_t{64} << 10U;
// Where the end of a PDF is looked for: "startxref", its offset and "%%EOF" take a few dozen
// bytes, and a writer may put a comment or blanks after them.
constexpr std::size_t kTailBytes = 1024;
// An entry of a cross-reference table: "0000012345 00000 n" and a line end of two bytes.
constexpr std::uint64_t kEntryBytes = 20;
// The most nesting of arrays and dictionaries, and of tables (/Prev).
constexpr int kMostNesting = 32;
constexpr int kMostTables = 64;

std::string decimal(std::uint64_t value) {
  return std::to_string(value);
}

bool isDelimiter(int c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
         c == '}' || c == '/' || c == '%';
}

// The kind alone: Lexer::next fills in raw and lead once the whole token has been taken.
Token tokenOf(Token::Kind kind) {
  Token made;
  made.kind = kind;
  return made;
}

// The "[" is already taken. Each token that is not "]" goes back to the lexer, so that parseObject
// sees the item from its start. The end of the file needs no test here, as parseObject faults on
// it.
Object parseArray(Lexer& lexer, Token open, int depth) {
  Object array;
  array.kind = Object::Kind::kArray;
  array.raw = std::move(open.raw);
  array.lead = open.lead;
  Token token = lexer.next();
  for (; token.kind != Token::Kind::kArrayEnd; token = lexer.next()) {
    lexer.putBack(std::move(token));
    array.items.push_back(parseObject(lexer, depth + 1));
  }
  array.close = std::move(token.raw);
  return array;
}

Object parseDictionary(Lexer& lexer, Token open, int depth) {
  Object dictionary;
  dictionary.kind = Object::Kind::kDictionary;
  dictionary.raw = std::move(open.raw);
  dictionary.lead = open.lead;
  Token key = lexer.next();
  for (; key.kind != Token::Kind::kDictionaryEnd; key = lexer.next()) {
    if (key.kind != Token::Kind::kName) {
      fail(key.kind == Token::Kind::kEnd ? "一个字典到文件末尾也没有结束" : "字典里的键不是名字");
    }
    // The value's depth is one more than the dictionary's, which is how parseObject comes to stop
    // at kMostNesting.
    Object value = parseObject(lexer, depth + 1);
    // The key's own bytes, with the blanks before it and its slash, stay beside the value, while
    // the entry's first half is the bare name that find compares.
    value.key = std::move(key.raw);
    dictionary.entries.emplace_back(std::move(key.text), std::move(value));
  }
  dictionary.close = std::move(key.raw);
  return dictionary;
}

// The integer `first` and what follows it: "n g R" is a reference.
Object integerOrReference(Lexer& lexer, Token first) {
  Object object;
  object.kind = Object::Kind::kInteger;
  object.integer = first.integer;
  object.lead = first.lead;
  object.raw = std::move(first.raw);
  // Whether an integer stands alone shows only two tokens later. In "[3 0 R]" the three become one
  // reference to object 3, generation 0; in "[3 0 7]" the 0 and the 7 go back and 3 is an item by
  // itself.
  Token second = lexer.next();
  if (second.kind != Token::Kind::kInteger) {
    lexer.putBack(std::move(second));
    return object;
  }
  Token third = lexer.next();
  if (third.kind == Token::Kind::kKeyword && third.text == "R") {
    object.kind = Object::Kind::kReference;
    object.reference = {object.integer, second.integer};
    // Each token's raw begins with the blanks before it, so joining the three gives the reference
    // exactly as the file spells it.
    object.raw += second.raw + third.raw;
    return object;
  }
  // Last one first: the lexer hands back the token put back most recently, so `second` must go in
  // after `third` to come out before it.
  lexer.putBack(std::move(third));
  lexer.putBack(std::move(second));
  return object;
}

// "nnnnnnnnnn ggggg n" and its line end; false when `bytes` is not written so.
bool parseEntry(const std::string& bytes, Entry& entry) {
  // The columns are fixed: ten digits of offset, a blank, five of generation, a blank, the letter,
  // two bytes of line end. "0000012345 00000 n" with a blank and a newline gives offset 12345,
  // generation 0, in use. The size is tested first, as the indexes after it rely on it.
  if (bytes.size() != kEntryBytes || bytes[10] != ' ' || bytes[16] != ' ' ||
      (bytes[17] != 'n' && bytes[17] != 'f')) {
    return false;
  }
  const bool digits = std::all_of(bytes.begin(), bytes.begin() + 10, isDigit) &&
                      std::all_of(bytes.begin() + 11, bytes.begin() + 16, isDigit);
  const char first = bytes[18];
  const char second = bytes[19];
  // Three line ends are taken: blank and LF, blank and CR, or CR and LF. A lone LF would make the
  // entry 19 bytes and shift all those after it, and lookups count on 20.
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
  // Eighteen digits always fit a long long, so std::stoll cannot overflow. Further digits stay
  // unread at the reader.
  while (isDigit(in.peek()) && digits.size() < 18) {
    digits += static_cast<char>(in.get());
  }
  if (digits.empty()) {
    fail("交叉引用表第 " + decimal(in.position()) + " 字节处应该是一个数");
  }
  return std::stoll(digits);
}

bool isBlankByte(char c) {
  return isBlank(static_cast<unsigned char>(c));
}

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
  // A zero byte counts as blank elsewhere but not here, so a file whose end is filled with zeros
  // does not pass as finished.
  while (end > 0 && isBlankByte(tail[end - 1]) && tail[end - 1] != 0) {
    --end;
  }
  const std::string_view marker = "%%EOF";
  if (end < marker.size() || tail.compare(end - marker.size(), marker.size(), marker) != 0) {
    fail("文件末尾没有 %%EOF，没有写完");
  }
  // The last "startxref" before the marker counts, as a file that was added to holds an earlier
  // one for each older state.
  const std::size_t keyword = tail.rfind("startxref", end - marker.size());
  if (keyword == std::string::npos) {
    fail("文件末尾没有 startxref");
  }
  std::size_t at = keyword + 9;
  while (at < end && isBlankByte(tail[at])) {
    ++at;
  }
  std::string digits;
  while (at < end && isDigit(tail[at]) && digits.size() < 18) {
    digits += tail[at++];
  }
  while (at < end && isBlankByte(tail[at])) {
    ++at;
  }
  // Only blanks may stand between the number and "%%EOF". A number of more than 18 digits is
  // refused here too, since `at` then stops on a digit.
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

}  // namespace

void fail(const std::string& why) {
  throw Fault(why);
}

bool isBlank(int c) {
  return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool isDigit(int c) {
  return c >= '0' && c <= '9';
}

Reader::Reader(const ReadableFile& file, std::uint64_t at, std::uint64_t end)
    : file_(file), position_(at), start_(at), end_(std::min(end, file.size())) {}

// The byte at the position, without moving, or -1 at the end. The cast to unsigned char keeps a
// byte of 0xFF apart from that -1.
int Reader::peek() {
  if (position_ >= end_) {
    return -1;
  }
  // The buffer holds the file's bytes from start_ on. A position outside it, before or after, has
  // it read anew from there, which is what lets moveTo merely set the position.
  if (position_ < start_ || position_ >= start_ + buffer_.size()) {
    fill();
  }
  return position_ < start_ + buffer_.size()
             ? static_cast<unsigned char>(buffer_[position_ - start_])
             : -1;
}

int Reader::get() {
  const int c = peek();
  if (c >= 0) {
    ++position_;
  }
  return c;
}

// The buffer stays as it is, so a short jump within it costs no read.
void Reader::moveTo(std::uint64_t at, std::uint64_t end) {
  position_ = at;
  end_ = std::min(end, file_.size());
}

// Passes the bytes on a buffer at a time: 150,000 bytes from a fresh reader go out as 65,536,
// 65,536 and 18,928. When the end comes too early it faults, and the sink has by then received
// what came before.
void Reader::copyTo(std::uint64_t count, sheets::ByteSink& sink) {
  while (count > 0) {
    if (peek() < 0) {
      fail("一个流到第 " + decimal(position_) + " 字节就断了");
    }
    const std::uint64_t held = start_ + buffer_.size() - position_;
    // The buffer may reach past end_ after moveTo has set a nearer end, so the bytes left before
    // end_ limit the piece as well.
    const std::uint64_t taken = std::min({count, held, end_ - position_});
    sink.write(std::string_view(buffer_).substr(static_cast<std::size_t>(position_ - start_),
                                                static_cast<std::size_t>(taken)));
    position_ += taken;
    count -= taken;
  }
}

// Called by peek only while position_ is before end_, so the subtraction cannot wrap and at least
// one byte is asked for.
void Reader::fill() {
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

// Tokens put back come first, the latest before the others. Otherwise get gathers in raw_ every
// byte taken, blanks and comments included, so the raw texts of successive tokens together are the
// source unchanged; lead says how many bytes of raw come before the token proper.
Token Lexer::next() {
  if (!back_.empty()) {
    Token again = std::move(back_.back());
    back_.pop_back();
    return again;
  }
  raw_.clear();
  skipBlanks();
  const std::size_t lead = raw_.size();
  Token made;
  const int c = get();
  switch (c) {
    case -1:
      break;
    case '<':
      // A second "<" makes it a dictionary; it is taken with get so that raw has both.
      made = in_.peek() == '<' ? (get(), tokenOf(Token::Kind::kDictionaryStart)) : hexString();
      break;
    case '>':
      // A hexadecimal string takes its own ">", so one met here can only be half of ">>".
      if (get() != '>') {
        fail("第 " + decimal(in_.position()) + " 字节前有一个不成对的 >");
      }
      made = tokenOf(Token::Kind::kDictionaryEnd);
      break;
    case '[':
      made = tokenOf(Token::Kind::kArrayStart);
      break;
    case ']':
      made = tokenOf(Token::Kind::kArrayEnd);
      break;
    case '(':
      made = literalString();
      break;
    case ')':
      fail("第 " + decimal(in_.position()) + " 字节前有一个不成对的 )");
    case '/':
      made = name();
      break;
    default:
      made = word(static_cast<char>(c));
  }
  made.raw = std::move(raw_);
  made.lead = lead;
  raw_.clear();
  return made;
}

int Lexer::get() {
  const int c = in_.get();
  if (c >= 0) {
    raw_ += static_cast<char>(c);
  }
  return c;
}

void Lexer::skipBlanks() {
  for (;;) {
    const int c = in_.peek();
    if (isBlank(c)) {
      get();
    } else if (c == '%') {
      // Stops before the line end, which the next turn takes as a blank.
      while (in_.peek() >= 0 && in_.peek() != '\n' && in_.peek() != '\r') {
        get();
      }
    } else {
      return;
    }
  }
}

Token Lexer::hexString() {
  for (int c = get(); c != '>'; c = get()) {
    if (c < 0) {
      fail("一个十六进制字符串到文件末尾也没有结束");
    }
  }
  return tokenOf(Token::Kind::kOther);
}

// Parentheses may nest unescaped, so only the one that brings the depth to 0 ends the string. In
// "(a(b)\)c)" the depth goes 1, 2, 1, the escaped one is passed over, and the last gives 0. The
// content is not decoded; it stays in raw.
Token Lexer::literalString() {
  int depth = 1;
  while (depth > 0) {
    const int c = get();
    if (c < 0) {
      fail("一个字符串到文件末尾也没有结束");
    }
    // The byte after a backslash is taken unseen, so it neither opens nor closes a level.
    if (c == '\\') {
      get();
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    }
  }
  return tokenOf(Token::Kind::kOther);
}

// The slash goes into raw but not into text. An escape with # stays as written, so names are
// compared by their spelling.
Token Lexer::name() {
  Token made = tokenOf(Token::Kind::kName);
  while (in_.peek() >= 0 && !isBlank(in_.peek()) && !isDelimiter(in_.peek())) {
    made.text += static_cast<char>(get());
  }
  return made;
}

Token Lexer::word(char first) {
  Token made = tokenOf(Token::Kind::kKeyword);
  made.text = first;
  while (in_.peek() >= 0 && !isBlank(in_.peek()) && !isDelimiter(in_.peek())) {
    made.text += static_cast<char>(get());
  }
  // One sign is allowed before the digits: "-17" is an integer, while "-" alone and "12.5" become
  // kOther and "obj" stays a keyword.
  const std::string_view digits =
      std::string_view(made.text).substr(made.text[0] == '+' || made.text[0] == '-' ? 1 : 0);
  const bool integer =
      !digits.empty() && digits.size() <= 18 && std::all_of(digits.begin(), digits.end(), isDigit);
  if (integer) {
    made.kind = Token::Kind::kInteger;
    made.integer = std::stoll(made.text);
  } else if (isDigit(first) || first == '+' || first == '-' || first == '.') {
    made.kind = Token::Kind::kOther;  // a real number, or one too long for anything here
  }
  return made;
}

// Null when the key is missing, and for an object without entries. The first of duplicate keys
// wins. The pointer leads into this object, so it is good only until the object is moved, changed
// or gone.
const Object* Object::find(const std::string& key) const {
  const auto found = std::find_if(
      entries.begin(), entries.end(),
      [&key](const std::pair<std::string, Object>& entry) { return entry.first == key; });
  return found == entries.end() ? nullptr : &found->second;
}

Object parseObject(Lexer& lexer, int depth) {
  // The recursion goes as deep as the file nests, so this bound is what keeps the stack from
  // running out.
  if (depth > kMostNesting) {
    fail("数组和字典套了 " + std::to_string(depth) + " 层");
  }
  Token token = lexer.next();
  Object object;
  switch (token.kind) {
    case Token::Kind::kEnd:
      fail("一个对象到文件末尾也没有结束");
    case Token::Kind::kInteger:
      return integerOrReference(lexer, std::move(token));
    case Token::Kind::kArrayStart:
      return parseArray(lexer, std::move(token), depth);
    case Token::Kind::kDictionaryStart:
      return parseDictionary(lexer, std::move(token), depth);
    case Token::Kind::kDictionaryEnd:
    case Token::Kind::kArrayEnd:
      fail("多了一个 " + std::string(token.kind == Token::Kind::kArrayEnd ? "]" : ">>"));
    case Token::Kind::kName:
      object.kind = Object::Kind::kName;
      object.name = std::move(token.text);
      break;
    case Token::Kind::kKeyword:
    // Strings, real numbers and words such as true or null get no kind of their own here; their
    // raw bytes carry them.
    case Token::Kind::kOther:
      break;
  }
  object.raw = std::move(token.raw);
  object.lead = token.lead;
  return object;
}

void readObjectHeader(Lexer& lexer, const Reference& reference, std::uint64_t at) {
  const Token number = lexer.next();
  const Token generation = lexer.next();
  const Token keyword = lexer.next();
  // The offset must hit the number's first digit: even a blank before it is refused. On return the
  // lexer stands just behind "obj", where the object itself begins.
  if (number.lead != 0 || number.kind != Token::Kind::kInteger ||
      number.integer != reference.number || generation.kind != Token::Kind::kInteger ||
      generation.integer != reference.generation || keyword.kind != Token::Kind::kKeyword ||
      keyword.text != "obj") {
    fail("交叉引用表说对象 " + std::to_string(reference.number) + " 在第 " + decimal(at) +
         " 字节，那里却不是它");
  }
}

CrossReference::CrossReference(const ReadableFile& file) : file_(file), size_(file.size()) {
  std::unordered_set<std::uint64_t> seen;
  long long size = -1;
  bool newest = true;
  for (std::uint64_t at = lastTableOffset(file);;) {
    // An offset met twice is a loop. The limit of kMostTables also ends a chain that is merely too
    // long.
    if (!seen.insert(at).second || seen.size() > static_cast<std::size_t>(kMostTables)) {
      fail("交叉引用表的 /Prev 绕成了圈");
    }
    Object read = readTable(at);
    const Object* const named = read.find("Root");
    // The tables come newest first, so the first /Root and the first /Size found hold, and older
    // ones are passed over.
    if (root_.number < 0 && named != nullptr && named->kind == Object::Kind::kReference) {
      root_ = named->reference;
    }
    const Object* const count = read.find("Size");
    if (size < 0 && count != nullptr && count->kind == Object::Kind::kInteger) {
      size = count->integer;
    }
    const Object* const previous = read.find("Prev");
    const bool last = previous == nullptr;
    if (!last && (previous->kind != Object::Kind::kInteger || previous->integer < 0 ||
                  static_cast<std::uint64_t>(previous->integer) >= size_)) {
      fail("trailer 的 /Prev 指向文件之外");
    }
    // Taken out before `read` is moved into trailer_, since `previous` points into `read`.
    const std::uint64_t before = last ? 0 : static_cast<std::uint64_t>(previous->integer);
    if (newest) {
      trailer_ = std::move(read);
      newest = false;
    }
    if (last) {
      break;
    }
    at = before;
  }
  if (root_.number < 0) {
    fail("trailer 里没有文档目录（/Root）");
  }
  if (size < 0) {
    fail("trailer 里没有对象的个数（/Size）");
  }
  // Numbers start at 0, so a /Size of 10 allows objects up to 9. Only entries in use, from all the
  // tables, count towards mostObject_.
  if (mostObject_ >= size) {
    fail("交叉引用表列出了对象 " + std::to_string(mostObject_) + "，trailer 却说只有 " +
         std::to_string(size) + " 个对象");
  }
}

Object CrossReference::readTable(std::uint64_t at) {
  Reader in(file_, at, size_);
  std::string keyword;
  while (keyword.size() < 4 && in.peek() >= 0) {
    keyword += static_cast<char>(in.get());
  }
  if (keyword != "xref") {
    // The first four bytes are gone from `in`, so a second reader starts over at the same place.
    // It only chooses the message: "12 0 obj" there means a cross-reference stream, anything else
    // no table at all.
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
    // The "t" of "trailer" ends the subsections. At the end of the file the loop stops too, as
    // readInteger then finds no digit and faults.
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
  Object found = parseObject(lexer);
  if (found.kind != Object::Kind::kDictionary) {
    fail("trailer 不是字典");
  }
  // Appended in the order of the chain, so the newest table is at the front, as entryOf and
  // forEachInUse need.
  tables_.push_back(std::move(table));
  return found;
}

CrossReference::Subsection CrossReference::readSubsection(Reader& in) {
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
  // The entries of all tables are counted together and before any is read, so a false count cannot
  // start a long loop: a file of 1,000 bytes has room for 50 at most.
  if (subsection.first < 0 || entries_ > size_ / kEntryBytes) {
    fail("交叉引用表的对象个数比文件能装下的还多");
  }
  std::string bytes;
  Entry entry;
  for (long long i = 0; i < subsection.count; ++i) {
    bytes.clear();
    // At the end of the file `bytes` stays short, and parseEntry refuses it.
    for (std::uint64_t k = 0; k < kEntryBytes && in.peek() >= 0; ++k) {
      bytes += static_cast<char>(in.get());
    }
    const long long object = subsection.first + i;
    if (!parseEntry(bytes, entry)) {
      fail("交叉引用表里对象 " + std::to_string(object) + " 的一项写坏了");
    }
    // Only for entries in use: in a free entry this field is the number of the next free object,
    // not a place in the file.
    if (entry.inUse && entry.offset >= size_) {
      fail("交叉引用表说对象 " + std::to_string(object) + " 在第 " + decimal(entry.offset) +
           " 字节，文件却只有 " + decimal(size_) + " 字节");
    }
    mostObject_ = entry.inUse ? std::max(mostObject_, object) : mostObject_;
  }
  return subsection;
}

// The newest table that lists the object decides, so an object deleted later faults even if an
// older table still has it in use. The entry's place is computed: with a subsection from object 10
// whose entries start at byte 500, object 12 is at 500 + 2 * 20 = 540.
Entry CrossReference::entryOf(const Reference& reference) const {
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

// Goes through the newest table alone, in the order it is written; objects listed only in older
// tables are not visited. What `each` throws ends the walk.
void CrossReference::forEachInUse(
    const std::function<void(long long number, const Entry& entry)>& each) const {
  Entry entry;
  for (const Subsection& subsection : tables_.front()) {
    Reader in(file_, subsection.at,
              subsection.at + static_cast<std::uint64_t>(subsection.count) * kEntryBytes);
    std::string bytes;
    for (long long i = 0; i < subsection.count; ++i) {
      bytes.clear();
      for (std::uint64_t k = 0; k < kEntryBytes; ++k) {
        // Past the end get gives -1, which as a char is neither digit, blank nor line end, so
        // parseEntry refuses an entry that was cut off.
        bytes += static_cast<char>(in.get());
      }
      if (!parseEntry(bytes, entry)) {
        fail("读不出交叉引用表里对象 " + std::to_string(subsection.first + i) + " 的一项");
      }
      if (entry.inUse) {
        each(subsection.first + i, entry);
      }
    }
  }
}

// Reads no further than the closing ">>", so it serves for a stream's dictionary too, without
// touching the stream's data. An object that runs past kMostObjectBytes looks cut off and faults,
// which bounds what a wrong offset can cost.
Object CrossReference::dictionaryOf(const Reference& reference) const {
  const Entry entry = entryOf(reference);
  Reader in(file_, entry.offset, entry.offset + kMostObjectBytes);
  Lexer lexer(in);
  readObjectHeader(lexer, reference, entry.offset);
  Object object = parseObject(lexer);
  if (object.kind != Object::Kind::kDictionary) {
    fail("对象 " + std::to_string(reference.number) + " 不是字典");
  }
  return object;
}

}  // namespace print::pdf

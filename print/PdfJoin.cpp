#include "PdfJoin.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>
#include <set>
#include <utility>

#include "PdfSyntax.h"
#include "messages/Reasons.h"

namespace print {

using messages::reasonText;
using pdf::CrossReference;
using pdf::fail;
using pdf::Lexer;
using pdf::Object;
using pdf::Reader;
using pdf::Reference;
using pdf::Token;
using platform::ReadableFile;
using sheets::ByteSink;

namespace {

// The objects of the joined PDF's own, numbered before the parts' objects: the catalog, the root
// of the page tree and, where the parts are tagged, the root of the structure tree and of its
// parent tree.
constexpr long long kCatalog = 1;
constexpr long long kPageTree = 2;
constexpr long long kStructureTree = 3;
constexpr long long kParentTree = 4;
// An entry of a cross-reference table: "0000012345 00000 n" and a line end of two bytes.
constexpr std::size_t kEntryBytes = 20;
// How much of the entries' file is copied at a time.
constexpr std::size_t kCopyBytes = std::size_t{1} << 20U;

// The keys that the join reads in the trailer, the catalog, the structure tree and the parent
// tree of a part, as Chromium writes them; any other is refused, as the join would not know
// what to make of it across parts.
const std::set<std::string> kTrailerKeys = {"Size", "Root", "Info", "ID"};
const std::set<std::string> kCatalogKeys = {"Type",     "Pages", "StructTreeRoot",
                                            "MarkInfo", "Lang",  "ViewerPreferences"};
const std::set<std::string> kStructureTreeKeys = {"Type", "K", "ParentTree", "ParentTreeNextKey"};
const std::set<std::string> kParentTreeKeys = {"Type", "Nums"};
// The catalog's entries that the joined catalog takes from the first part's.
const std::set<std::string> kKeptCatalogKeys = {"MarkInfo", "Lang", "ViewerPreferences"};

std::string number(long long value) {
  return std::to_string(value);
}

std::string referenceTo(long long object) {
  return number(object) + " 0 R";
}

// Refuses `dictionary`, called `what`, where it has a key outside `known`.
void onlyKeys(const Object& dictionary, const std::set<std::string>& known,
              const std::string& what) {
  const auto unknown =
      std::find_if(dictionary.entries.begin(), dictionary.entries.end(),
                   [&known](const auto& entry) { return known.count(entry.first) == 0; });
  if (unknown != dictionary.entries.end()) {
    fail(what + "里有 /" + unknown->first + "，本程序合并不了这样的 PDF");
  }
}

// The reference that `dictionary`'s `key` holds; a Fault where it holds none. Empty (number -1)
// where the key is missing and `optional`.
Reference referenceAt(const Object& dictionary, const std::string& key, const std::string& what,
                      bool optional = false) {
  const Object* const value = dictionary.find(key);
  if (value == nullptr && optional) {
    return {};
  }
  if (value == nullptr || value->kind != Object::Kind::kReference) {
    fail(what + "的 /" + key + " 不是对一个对象的引用");
  }
  return value->reference;
}

long long integerAt(const Object& dictionary, const std::string& key, const std::string& what) {
  const Object* const value = dictionary.find(key);
  if (value == nullptr || value->kind != Object::Kind::kInteger || value->integer < 0) {
    fail(what + "的 /" + key + " 不是一个数");
  }
  return value->integer;
}

// The part's header, "%PDF-" and a version such as 1.4.
std::string versionOf(const ReadableFile& part) {
  std::string head;
  const platform::Status read = part.readAt(0, 8, head);
  if (!read.ok()) {
    fail("读不出文件的开头：" + reasonText(read));
  }
  if (head.size() != 8 || head.compare(0, 5, "%PDF-") != 0 || !pdf::isDigit(head[5]) ||
      head[6] != '.' || !pdf::isDigit(head[7])) {
    fail("文件的开头不是 %PDF- 和版本号");
  }
  return head;
}

}  // namespace

namespace joining {

// What the objects of one part become: the new number of each of its objects (-1 for one that
// it does not have), and the first key of its parent tree's entries in the joined one.
struct Renumbering {
  std::vector<long long> numbers;
  long long keyBase = 0;
  // The keys that the part's parent tree takes, from 0 up to this one.
  long long keys = 0;

  long long of(const Reference& reference) const {
    if (reference.number < 0 || reference.generation != 0 ||
        static_cast<std::size_t>(reference.number) >= numbers.size() ||
        numbers[static_cast<std::size_t>(reference.number)] < 0) {
      fail("有一个引用指向 PDF 里没有的对象 " + number(reference.number) + " " +
           number(reference.generation));
    }
    return numbers[static_cast<std::size_t>(reference.number)];
  }

  // The key that the part's parent tree key `key` becomes; a Fault where the part's parent
  // tree cannot hold it.
  long long key(long long key) const {
    if (key < 0 || key >= keys) {
      fail("结构树的键 " + number(key) + " 不在 0 到 " + number(keys - 1) + " 之间");
    }
    return keyBase + key;
  }
};

// One part to be joined: its table, the objects of its own that the join replaces or rewrites,
// and its objects in the order of the file.
class Part {
 public:
  explicit Part(const ReadableFile& file) : file_(file), table_(file) {
    if (table_.tables() > 1) {
      fail("PDF 更新过（trailer 里有 /Prev），本程序合并不了这样的 PDF");
    }
    onlyKeys(table_.trailer(), kTrailerKeys, "trailer ");
    catalog_ = table_.dictionaryOf(table_.root());
    onlyKeys(catalog_, kCatalogKeys, "文档目录");
    pageTree_ = referenceAt(catalog_, "Pages", "文档目录");
    const Object root = table_.dictionaryOf(pageTree_);
    const Object* const type = root.find("Type");
    if (type == nullptr || !type->isName("Pages") || root.find("Parent") != nullptr) {
      fail("文档目录的 /Pages 不是页树的根");
    }
    pages_ = static_cast<std::size_t>(integerAt(root, "Count", "页树的根"));
    information_ = referenceAt(table_.trailer(), "Info", "trailer ", true);
    readStructureTree();
    readObjects();
  }

  const ReadableFile& file() const { return file_; }
  const CrossReference& table() const { return table_; }
  const Object& catalog() const { return catalog_; }
  const Reference& pageTree() const { return pageTree_; }
  std::size_t pages() const { return pages_; }
  // The document information; number -1 where there is none.
  const Reference& information() const { return information_; }
  // The root of the structure tree, and the root of its parent tree and the number of keys it
  // takes; number -1 where the part is not tagged.
  const Reference& structureTree() const { return structureTree_; }
  const Object& structure() const { return structure_; }
  const Reference& parentTree() const { return parentTree_; }
  long long keys() const { return keys_; }

  // The objects in use, by where they stand in the file: offset and number.
  const std::vector<std::pair<std::uint64_t, long long>>& objects() const { return objects_; }
  // One more than the highest number of an object in use.
  std::size_t numbers() const { return numbers_; }

 private:
  void readStructureTree() {
    structureTree_ = referenceAt(catalog_, "StructTreeRoot", "文档目录", true);
    if (structureTree_.number < 0) {
      return;
    }
    structure_ = table_.dictionaryOf(structureTree_);
    onlyKeys(structure_, kStructureTreeKeys, "结构树");
    if (structure_.find("K") == nullptr) {
      fail("结构树没有 /K");
    }
    parentTree_ = referenceAt(structure_, "ParentTree", "结构树");
    keys_ = integerAt(structure_, "ParentTreeNextKey", "结构树");
    onlyKeys(table_.dictionaryOf(parentTree_), kParentTreeKeys, "结构树的 /ParentTree ");
  }

  void readObjects() {
    table_.forEachInUse([this](long long object, const pdf::Entry& entry) {
      if (entry.generation != 0) {
        fail("对象 " + number(object) + " 的代号是 " + number(entry.generation) +
             "，本程序合并不了这样的 PDF");
      }
      objects_.emplace_back(entry.offset, object);
      numbers_ = std::max(numbers_, static_cast<std::size_t>(object) + 1);
    });
    // Numbered densely, as a writer numbers: a table that lists a few objects of huge numbers
    // would cost memory for nothing.
    if (numbers_ > 2 * objects_.size() + 64) {
      fail("对象的编号比对象多得多，本程序合并不了这样的 PDF");
    }
    std::sort(objects_.begin(), objects_.end());
  }

  const ReadableFile& file_;
  const CrossReference table_;
  Object catalog_;
  Reference pageTree_;
  std::size_t pages_ = 0;
  Reference information_;
  Reference structureTree_;
  Object structure_;
  Reference parentTree_;
  long long keys_ = 0;
  std::vector<std::pair<std::uint64_t, long long>> objects_;
  std::size_t numbers_ = 0;
};

}  // namespace joining

namespace {

using joining::Part;
using joining::Renumbering;

// Whether the dictionary entry `key` holds a key of the parent tree: a page's (/StructParents),
// or an annotation's or a form's (/StructParent).
bool isParentTreeKey(const std::string& key) {
  return key == "StructParents" || key == "StructParent";
}

// `object` as the file had it, but with every reference renumbered and, in a tagged part, every
// key of the parent tree moved to the part's range.
void writeObject(const Object& object, const Renumbering& renumbering, ByteSink& out,
                 bool parentTreeKey = false) {
  switch (object.kind) {
    case Object::Kind::kReference:
      out.write(std::string_view(object.raw).substr(0, object.lead));
      out.write(referenceTo(renumbering.of(object.reference)));
      return;
    case Object::Kind::kInteger:
      if (parentTreeKey) {
        out.write(std::string_view(object.raw).substr(0, object.lead));
        out.write(number(renumbering.key(object.integer)));
        return;
      }
      break;
    case Object::Kind::kArray:
      out.write(object.raw);
      for (const Object& item : object.items) {
        writeObject(item, renumbering, out);
      }
      out.write(object.close);
      return;
    case Object::Kind::kDictionary:
      out.write(object.raw);
      for (const auto& [key, value] : object.entries) {
        out.write(value.key);
        writeObject(value, renumbering, out, renumbering.keys > 0 && isParentTreeKey(key));
      }
      out.write(object.close);
      return;
    case Object::Kind::kName:
    case Object::Kind::kOther:
      break;
  }
  out.write(object.raw);
}

// `object` written into a string, as writeObject writes it.
std::string written(const Object& object, const Renumbering& renumbering) {
  std::string text;
  sheets::StringSink sink(text);
  writeObject(object, renumbering, sink);
  return text;
}

// The 20 bytes of a table's entry for an object in use at `offset`.
std::string entryAt(std::uint64_t offset) {
  std::array<char, kEntryBytes + 1> entry{};
  std::snprintf(entry.data(), entry.size(), "%010llu 00000 n \n",
                static_cast<unsigned long long>(offset));
  return entry.data();
}

// The length of the stream whose dictionary is `dictionary`, in `part`: its /Length, a number
// there or in an object of its own.
std::uint64_t streamLength(const Object& dictionary, const Part& part) {
  const Object* const length = dictionary.find("Length");
  if (length != nullptr && length->kind == Object::Kind::kReference) {
    const pdf::Entry entry = part.table().entryOf(length->reference);
    Reader in(part.file(), entry.offset, entry.offset + pdf::kMostObjectBytes);
    Lexer lexer(in);
    pdf::readObjectHeader(lexer, length->reference, entry.offset);
    const Object value = pdf::parseObject(lexer);
    if (value.kind == Object::Kind::kInteger && value.integer >= 0) {
      return static_cast<std::uint64_t>(value.integer);
    }
  } else if (length != nullptr && length->kind == Object::Kind::kInteger && length->integer >= 0) {
    return static_cast<std::uint64_t>(length->integer);
  }
  fail("一个流的 /Length 不是一个数");
}

// The keyword that the lexer reads next, which must be `expected`; a Fault where it is not.
void expectKeyword(Lexer& lexer, const std::string& expected, long long object) {
  const Token token = lexer.next();
  if (token.kind != Token::Kind::kKeyword || token.text != expected) {
    fail("对象 " + number(object) + " 后面没有 " + expected);
  }
}

// Moves the reader past the line end after "stream": a line feed, or a carriage return and a
// line feed.
void skipStreamLineEnd(Reader& in, long long object) {
  if (in.peek() == '\r') {
    in.get();
  }
  if (in.get() != '\n') {
    fail("对象 " + number(object) + " 的 stream 后面没有换行");
  }
}

// The part's page tree as a kid of the joined one: as it was, with the joined root as its
// parent.
void writePageTree(const Object& tree, const Renumbering& renumbering, ByteSink& out) {
  Object node = tree;
  node.entries.clear();
  node.close.clear();
  writeObject(node, renumbering, out);
  out.write("/Parent " + referenceTo(kPageTree) + "\n");
  for (const auto& [key, value] : tree.entries) {
    out.write(value.key);
    writeObject(value, renumbering, out);
  }
  out.write(tree.close);
}

// The part's parent tree as a kid of the joined one: its entries under their new keys, and the
// first and last of them as its limits. False where it has none, which is written all the same
// but is no kid of the joined tree.
bool writeParentTree(const Object& tree, const Renumbering& renumbering, ByteSink& out) {
  const Object* const entries = tree.find("Nums");
  if (entries == nullptr || entries->kind != Object::Kind::kArray ||
      entries->items.size() % 2 != 0) {
    fail("结构树的 /ParentTree 没有成对的 /Nums");
  }
  std::string nums;
  long long last = -1;
  for (std::size_t i = 0; i < entries->items.size(); i += 2) {
    const Object& key = entries->items[i];
    if (key.kind != Object::Kind::kInteger || key.integer <= last) {
      fail("结构树的 /ParentTree 里的键没有从小到大排好");
    }
    last = key.integer;
    nums += (i == 0 ? "" : " ") + number(renumbering.key(key.integer)) +
            written(entries->items[i + 1], renumbering);
  }
  const std::string limits =
      entries->items.empty() ? ""
                             : "/Limits [" + number(renumbering.key(entries->items[0].integer)) +
                                   " " + number(renumbering.key(last)) + "]\n";
  out.write("<<" + limits + "/Nums [" + nums + "]>>");
  return !entries->items.empty();
}

}  // namespace

PdfJoin::PdfJoin(ByteSink& out, ByteSink& entries) : out_(out), entries_(entries) {}

void PdfJoin::startObject(long long object, bool ofPart) {
  if (ofPart) {
    entries_.write(entryAt(out_.count()));
  } else {
    ownOffsets_.push_back(out_.count());
  }
  out_.write(number(object) + " 0 obj\n");
}

void PdfJoin::add(const ReadableFile& file) {
  const std::string version = versionOf(file);
  const Part part(file);
  const bool tagged = part.structureTree().number >= 0;
  if (parts_ == 0) {
    version_ = version;
    tagged_ = tagged;
    next_ = tagged_ ? kParentTree + 1 : kPageTree + 1;
    out_.write(version_ + "\n%\xE2\xE3\xCF\xD3\n");
  } else if (version != version_) {
    fail("这一部分的开头是 " + version + "，第一部分的是 " + version_ + "，本程序合并不了");
  } else if (tagged != tagged_) {
    fail("有的部分带结构树（/StructTreeRoot），有的不带，本程序合并不了");
  }
  const Renumbering renumbering = renumber(part);
  copyObjects(part, renumbering);
  pageTrees_.push_back(renumbering.of(part.pageTree()));
  pages_ += part.pages();
  for (const auto& [key, value] : part.catalog().entries) {
    if (parts_ == 0 && kKeptCatalogKeys.count(key) > 0) {
      catalogEntries_ += value.key + written(value, renumbering);
    }
  }
  if (tagged_) {
    const Object& kids = *part.structure().find("K");
    const std::vector<Object> each =
        kids.kind == Object::Kind::kArray ? kids.items : std::vector<Object>{kids};
    std::transform(each.begin(), each.end(), std::back_inserter(structureKids_),
                   [&renumbering](const Object& kid) { return written(kid, renumbering); });
    nextKey_ += part.keys();
  }
  ++parts_;
}

Renumbering PdfJoin::renumber(const Part& part) {
  Renumbering renumbering;
  renumbering.numbers.assign(part.numbers(), -1);
  renumbering.keyBase = nextKey_;
  renumbering.keys = part.keys();
  for (const auto& [offset, object] : part.objects()) {
    long long& taken = renumbering.numbers[static_cast<std::size_t>(object)];
    if (object == part.table().root().number) {
      taken = kCatalog;
    } else if (object == part.structureTree().number) {
      taken = kStructureTree;
    } else if (object == part.information().number && parts_ > 0) {
      taken = information_;  // the first part's stands for every part's, where it has one
    } else {
      taken = next_++;
    }
  }
  if (parts_ == 0 && part.information().number >= 0) {
    information_ = renumbering.of(part.information());
  }
  return renumbering;
}

void PdfJoin::copyObjects(const Part& part, const Renumbering& renumbering) {
  const std::uint64_t size = part.file().size();
  Reader in(part.file(), 0, size);
  for (const auto& [offset, object] : part.objects()) {
    const Reference reference{object, 0};
    const long long renumbered = renumbering.of(reference);
    const bool replaced = object == part.table().root().number ||
                          object == part.structureTree().number ||
                          (parts_ > 0 && object == part.information().number);
    if (replaced) {
      continue;
    }
    in.moveTo(offset, offset + pdf::kMostObjectBytes);
    Lexer lexer(in);
    pdf::readObjectHeader(lexer, reference, offset);
    const Object value = pdf::parseObject(lexer);
    const Token after = lexer.next();
    const bool stream = after.kind == Token::Kind::kKeyword && after.text == "stream";
    if (!stream && (after.kind != Token::Kind::kKeyword || after.text != "endobj")) {
      fail("对象 " + number(object) + " 后面没有 endobj");
    }
    const Object* const type = value.find("Type");
    if (type != nullptr && (type->isName("ObjStm") || type->isName("XRef"))) {
      fail("PDF 里有对象流（/Type /" + type->name + "），本程序合并不了这样的 PDF");
    }
    startObject(renumbered, true);
    if (object == part.pageTree().number) {
      writePageTree(value, renumbering, out_);
    } else if (object == part.parentTree().number) {
      if (writeParentTree(value, renumbering, out_)) {
        parentTrees_.push_back(renumbered);
      }
    } else {
      writeObject(value, renumbering, out_);
    }
    if (stream) {
      if (value.kind != Object::Kind::kDictionary) {
        fail("对象 " + number(object) + " 的流前面不是字典");
      }
      const std::uint64_t length = streamLength(value, part);
      skipStreamLineEnd(in, object);
      out_.write("\nstream\n");
      in.moveTo(in.position(), size);
      in.copyTo(length, out_);
      expectKeyword(lexer, "endstream", object);
      out_.write("\nendstream");
      expectKeyword(lexer, "endobj", object);
    }
    out_.write("\nendobj\n");
  }
}

void PdfJoin::finish(const ReadableFile& entries) {
  if (parts_ == 0) {
    fail("没有要合并的部分");
  }
  const long long own = tagged_ ? kParentTree : kPageTree;
  const long long partObjects = next_ - own - 1;
  if (entries.size() != static_cast<std::uint64_t>(partObjects) * kEntryBytes) {
    fail("交叉引用表的项数不对");
  }
  startObject(kCatalog, false);
  out_.write("<</Type /Catalog\n/Pages " + referenceTo(kPageTree) +
             (tagged_ ? "\n/StructTreeRoot " + referenceTo(kStructureTree) : "") + catalogEntries_ +
             ">>\nendobj\n");
  startObject(kPageTree, false);
  std::string kids;
  for (const long long tree : pageTrees_) {
    kids += (kids.empty() ? "" : " ") + referenceTo(tree);
  }
  out_.write("<</Type /Pages\n/Count " + std::to_string(pages_) + "\n/Kids [" + kids +
             "]>>\nendobj\n");
  if (tagged_) {
    startObject(kStructureTree, false);
    std::string structure;
    for (const std::string& kid : structureKids_) {
      structure += kid;
    }
    out_.write("<</Type /StructTreeRoot\n/K [" + structure + "]\n/ParentTree " +
               referenceTo(kParentTree) + "\n/ParentTreeNextKey " + number(nextKey_) +
               ">>\nendobj\n");
    startObject(kParentTree, false);
    std::string trees;
    for (const long long tree : parentTrees_) {
      trees += (trees.empty() ? "" : " ") + referenceTo(tree);
    }
    out_.write((trees.empty() ? "<</Nums []" : "<</Kids [" + trees + "]") + ">>\nendobj\n");
  }
  const std::uint64_t table = out_.count();
  out_.write("xref\n0 " + number(next_) + "\n0000000000 65535 f \n");
  for (const std::uint64_t offset : ownOffsets_) {
    out_.write(entryAt(offset));
  }
  std::string piece;
  for (std::uint64_t at = 0; at < entries.size(); at += piece.size()) {
    const platform::Status read = entries.readAt(at, kCopyBytes, piece);
    if (!read.ok() || piece.empty()) {
      fail("读不回交叉引用表的项：" + (read.ok() ? "文件变短了" : reasonText(read)));
    }
    out_.write(piece);
  }
  out_.write("trailer\n<</Size " + number(next_) + "\n/Root " + referenceTo(kCatalog) +
             (information_ >= 0 ? "\n/Info " + referenceTo(information_) : "") + ">>\nstartxref\n" +
             std::to_string(table) + "\n%%EOF\n");
}

}  // namespace print

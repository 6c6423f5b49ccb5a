/*
 * Tests a printed PDF from the cheapest check to the dearest: its size, its first five bytes, its
 * cross-reference table, then its page tree. The deeper checks call fail, and the Fault it raises
 * is caught in pdfFault and returned as text, so callers get a reason instead of an exception. The
 * tree walk keeps its own stack and is bounded by the expected page count, so a damaged tree ends
 * in a message, not in a runaway loop.
 */
#include "PdfCheck.h"

#include <limits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "PdfSyntax.h"
#include "messages/Reasons.h"

namespace print {

using messages::reasonText;
using pdf::CrossReference;
using pdf::fail;
using pdf::Fault;
using pdf::Object;
using pdf::Reference;

namespace {

using platform::ReadableFile;

constexpr std::uint64_t kFontBytes = std::uint64_t{8} << 20U;
constexpr std::uint64_t kPageBytes = std::uint64_t{256} << 10U;
// The most levels of the page tree.
constexpr int kMostTreeDepth = 64;

std::string decimal(std::uint64_t value) {
  return std::to_string(value);
}

// Counts the pages of the tree whose root is `pages`, within `expected` pages.
std::size_t countPages(const CrossReference& document, const Reference& root,
                       std::size_t expected) {
  std::vector<std::pair<Reference, int>> toVisit = {{root, 0}};
  std::unordered_set<long long> visited;
  std::size_t leaves = 0;
  while (!toVisit.empty()) {
    const auto [reference, depth] = toVisit.back();
    toVisit.pop_back();
    // A tree whose inner nodes each have two kids or more has fewer inner nodes than pages, so
    // twice the pages is ample, and 64 leaves slack for small documents. For 10 pages the limit is
    // 84 nodes.
    if (visited.size() > 2 * expected + 64) {
      fail("页树比应有的 " + std::to_string(expected) + " 页大得多");
    }
    // A cycle, or a node listed under two parents, comes up here as a repeated object number.
    if (!visited.insert(reference.number).second) {
      fail("页树里对象 " + std::to_string(reference.number) + " 出现了两次");
    }
    // The root has depth 0, so a node at depth 64 still passes and one at 65 fails.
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
    // Pushed last to first, so that the stack yields the kids in page order.
    for (auto kid = kids->items.rbegin(); kid != kids->items.rend(); ++kid) {
      if (kid->kind != Object::Kind::kReference) {
        fail("页树里对象 " + std::to_string(reference.number) + " 的 /Kids 里有一项不是引用");
      }
      toVisit.emplace_back(kid->reference, depth + 1);
    }
    // The check above counts nodes already taken; this one bounds those still waiting, which one
    // huge /Kids could swell.
    if (toVisit.size() > 2 * expected + 64) {
      fail("页树比应有的 " + std::to_string(expected) + " 页大得多");
    }
  }
  return leaves;
}

void checkPages(const CrossReference& document, const Reference& root, std::size_t expected) {
  const Object catalog = document.dictionaryOf(root);
  const Object* const pages = catalog.find("Pages");
  if (pages == nullptr || pages->kind != Object::Kind::kReference) {
    fail("文档目录里没有页树（/Pages）");
  }
  const Object top = document.dictionaryOf(pages->reference);
  // Points into `top`, which must outlive the comparison below.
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
  // Dividing first keeps the sum below from overflowing. For 4 pages the result is 8 MiB + 4 × 256
  // KiB = 9 MiB.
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
    const CrossReference document(file);
    checkPages(document, document.root(), pages);
  } catch (const Fault& fault) {
    return fault.what();
  }
  return {};
}

}  // namespace print

/*
 * Builds the text of a synthetic PDF in memory from a PdfShape. bodiesOf() numbers the catalog and
 * page tree, grouping pages through level() until the root can hold what is left, and adds a
 * structure tree when the shape is tagged. pdfOf() appends the shape's extra objects, then writes
 * header, objects, cross-reference table and trailer, noting byte offsets as it goes. An object's
 * number is its index in the vector of bodies throughout, so the order of insertion decides what
 * every reference points to.
 */
#include "PdfFixture.h"

#include <array>
#include <cstdio>
#include <vector>

namespace test_support {
namespace {

// Puts `children` in order under new nodes of up to `fanOut` each, numbered from `next` on, and
// returns the new nodes: each node's kids go into `kids`, each child's parent into `parents`.
std::vector<std::size_t> level(const std::vector<std::size_t>& children, std::size_t fanOut,
                               std::size_t& next, std::vector<std::size_t>& parents,
                               std::vector<std::vector<std::size_t>>& kids) {
  std::vector<std::size_t> nodes;
  for (std::size_t i = 0; i < children.size(); i += fanOut) {
    const std::size_t node = next++;
    nodes.push_back(node);
    // Both tables grow before use, so that the new node's number is a valid index here and when
    // the next level gives it a parent.
    kids.resize(next);
    parents.resize(next);
    for (std::size_t k = i; k < children.size() && k < i + fanOut; ++k) {
      kids[node].push_back(children[k]);
      parents[children[k]] = node;
    }
  }
  return nodes;
}

// The bodies of the objects of `shape` but its extra ones, by number; the first is no object.
std::vector<std::string> bodiesOf(const PdfShape& shape) {
  // Numbers: 1 the catalog, 2 the root, then the pages, then the nodes between them.
  const std::size_t fanOut = shape.fanOut < 2 ? 2 : shape.fanOut;
  std::size_t next = 3;
  std::vector<std::size_t> pages;
  for (std::size_t i = 0; i < shape.pages; ++i) {
    pages.push_back(next++);
  }
  std::vector<std::size_t> parents(next);
  std::vector<std::vector<std::size_t>> kids(next);
  std::vector<std::size_t> nodes = pages;
  // Five pages with a fan-out of 2: pages 3 to 7 go under nodes 8, 9 and 10, those under 11 and
  // 12, and these two fit under the root.
  while (nodes.size() > fanOut) {
    nodes = level(nodes, fanOut, next, parents, kids);
  }
  for (const std::size_t node : nodes) {
    kids[2].push_back(node);
    parents[node] = 2;
  }
  // The leaves' counts, from the top.
  std::vector<std::size_t> counts(next, 0);
  for (const std::size_t page : pages) {
    // Each page adds one to every ancestor up to the root, since /Count is the number of pages
    // below a node, not of its direct kids.
    for (std::size_t node = parents[page]; node != 0; node = node == 2 ? 0 : parents[node]) {
      ++counts[node];
    }
  }
  const std::size_t structure = next;
  std::vector<std::string> bodies(next);
  bodies[1] = "<</Type /Catalog\n/Pages 2 0 R" +
              (shape.tagged ? "\n/MarkInfo <</Marked true>>\n/StructTreeRoot " +
                                  std::to_string(structure) + " 0 R"
                            : std::string()) +
              shape.catalog + ">>";
  for (std::size_t number = 2; number < next; ++number) {
    if (number >= 3 && number < 3 + shape.pages) {
      const std::size_t page = number - 3;
      // A nonzero firstWidth makes each page one unit wider than the last, 600, 601, 602, so that
      // a page can be told by its size.
      const std::string width =
          shape.firstWidth == 0 ? "595.91998" : std::to_string(shape.firstWidth + page);
      bodies[number] = "<</Type /Page\n/Parent " + std::to_string(parents[number]) +
                       " 0 R\n/MediaBox [0 0 " + width + " 842.88]" +
                       (shape.tagged ? "\n/StructParents " + std::to_string(page) : "") + ">>";
      continue;
    }
    std::string list;
    for (const std::size_t kid : kids[number]) {
      list += (list.empty() ? "" : " ") + std::to_string(kid) + " 0 R";
    }
    bodies[number] = "<</Type /Pages\n/Count " + std::to_string(counts[number]) +
                     (number == 2 ? "" : "\n/Parent " + std::to_string(parents[number]) + " 0 R") +
                     "\n/Kids [" + list + "]>>";
  }
  if (!shape.tagged) {
    return bodies;
  }
  // The structure tree, its document element, an element on each page and the parent tree.
  const std::size_t document = structure + 1;
  const std::size_t parentTree = document + 1 + shape.pages;
  bodies.push_back("<</Type /StructTreeRoot\n/K " + std::to_string(document) +
                   " 0 R\n/ParentTreeNextKey " + std::to_string(shape.pages) + "\n/ParentTree " +
                   std::to_string(parentTree) + " 0 R>>");
  std::string elements;
  std::string nums;
  // The key in nums is the page's /StructParents value, which leads from the page back to its
  // element.
  for (std::size_t page = 0; page < shape.pages; ++page) {
    const std::string element = std::to_string(document + 1 + page) + " 0 R";
    elements += (page == 0 ? "" : " ") + element;
    nums += (page == 0 ? "" : " ") + std::to_string(page) + " [" + element + "]";
  }
  bodies.push_back("<</Type /StructElem\n/S /Document\n/P " + std::to_string(structure) +
                   " 0 R\n/K [" + elements + "]>>");
  for (std::size_t page = 0; page < shape.pages; ++page) {
    bodies.push_back("<</Type /StructElem\n/S /P\n/P " + std::to_string(document) + " 0 R\n/Pg " +
                     std::to_string(pages[page]) + " 0 R\n/K 0>>");
  }
  bodies.push_back("<</Type /ParentTree\n/Nums [" + nums + "]>>");
  return bodies;
}

}  // namespace

std::size_t firstExtraObject(const PdfShape& shape) {
  // Slot 0 is unused, so the size is the next free number. It depends on the page count, fan-out
  // and tagging, but not on shape.objects.
  return bodiesOf(shape).size();
}

std::string pdfOf(const PdfShape& shape) {
  std::vector<std::string> bodies = bodiesOf(shape);
  bodies.insert(bodies.end(), shape.objects.begin(), shape.objects.end());
  const std::size_t next = bodies.size();
  std::string pdf = "%PDF-" + shape.version + "\n%\xE2\xE3\xCF\xD3\n";
  if (shape.padding > 0) {
    // The padding is a comment line, which shifts every later offset without changing the objects.
    pdf += "%" + std::string(shape.padding, 'x') + "\n";
  }
  std::vector<std::size_t> offsets(next, 0);
  for (std::size_t number = 1; number < next; ++number) {
    offsets[number] = pdf.size();
    pdf += std::to_string(number) + " 0 obj\n" + bodies[number] + "\nendobj\n";
  }
  const std::size_t table = pdf.size();
  pdf += "xref\n0 " + std::to_string(next) + "\n0000000000 65535 f \n";
  for (std::size_t number = 1; number < next; ++number) {
    std::array<char, 32> entry{};
    // An entry must be exactly 20 bytes, its line end of space and line feed included, because
    // readers find entries by multiplying.
    std::snprintf(entry.data(), entry.size(), "%010zu 00000 n \n", offsets[number]);
    pdf += entry.data();
  }
  pdf += "trailer\n<</Size " + std::to_string(next) + "\n/Root 1 0 R" + shape.trailer +
         ">>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
  return pdf;
}

}  // namespace test_support

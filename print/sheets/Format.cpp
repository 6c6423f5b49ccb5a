/*
 * Answers what the program asks about its output formats from one constant table with a row for
 * each. Questions about a Format find their row through named(), while text is matched against the
 * names in the rows. A name also serves as the file extension, so changing it changes both what
 * formatNamed() accepts and what extensionOf() gives.
 */
#include "sheets/Format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "sheets/HtmlWriter.h"
#include "sheets/WordWriter.h"

namespace print::sheets {

namespace {

struct Named {
  Format format;
  const char* name;
  const char* noun;
  // What --help says of it, after its name.
  const char* choice;
  const char* openedWhere;
  WriterMaker writer;
  bool printedFromPage;
};

constexpr std::array<Named, 3> kFormats = {{
    {Format::kHtml, "html", "网页", "网页（默认）", "在浏览器中", htmlWriter, false},
    {Format::kDocx, "docx", "Word 文档", "Word 文档", "", wordWriter, false},
    {Format::kPdf, "pdf", "PDF", "由浏览器把网页印成的 PDF", "", htmlWriter, true},
}};

// The search result is dereferenced without a test for the end, so each Format value must have a
// row in kFormats.
const Named& named(Format format) {
  return *std::find_if(kFormats.begin(), kFormats.end(),
                       [format](const Named& n) { return n.format == format; });
}

}  // namespace

std::vector<std::string> formatNames() {
  std::vector<std::string> names(kFormats.size());
  std::transform(kFormats.begin(), kFormats.end(), names.begin(),
                 [](const Named& n) { return std::string(n.name); });
  return names;
}

std::string formatNameList(std::string_view before, std::string_view between,
                           std::string_view beforeLast) {
  std::string list;
  for (std::size_t i = 0; i < kFormats.size(); ++i) {
    if (i > 0) {
      // With three rows, i = 1 is preceded by `between` and i = 2 by `beforeLast`.
      list.append(i + 1 == kFormats.size() ? beforeLast : between);
    }
    list.append(before).append(kFormats[i].name);
  }
  return list;
}

std::string formatChoices() {
  std::string choices;
  for (const Named& n : kFormats) {
    choices.append(choices.empty() ? "" : "；").append(n.name).append("：").append(n.choice);
  }
  return choices;
}

std::optional<Format> formatNamed(const std::string& name) {
  const auto* const found = std::find_if(kFormats.begin(), kFormats.end(),
                                         [&name](const Named& n) { return name == n.name; });
  return found == kFormats.end() ? std::nullopt : std::optional<Format>(found->format);
}

std::optional<Format> formatOfFile(const std::filesystem::path& file) {
  std::string extension = file.extension().u8string();
  // substr(1) below would throw on an empty string.
  if (extension.empty()) {
    return std::nullopt;
  }
  // The bytes are taken as unsigned char because std::tolower is undefined for negative values
  // other than EOF, which UTF-8 bytes can be as plain char.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Dropping the dot turns ".html" into "html"; a file named "a." leaves an empty name, which
  // matches no row.
  return formatNamed(extension.substr(1));
}

std::string extensionOf(Format format) {
  return std::string(".") + named(format).name;
}

std::string nounOf(Format format) {
  return named(format).noun;
}

std::string openedWhere(Format format) {
  return named(format).openedWhere;
}

WriterMaker writerOf(Format format) {
  return named(format).writer;
}

bool printedFromPage(Format format) {
  return named(format).printedFromPage;
}

}  // namespace print::sheets

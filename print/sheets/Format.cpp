#include "sheets/Format.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace print::sheets {

namespace {

struct Named {
  Format format;
  const char* name;
  const char* noun;
};

constexpr std::array<Named, 3> kFormats = {{{Format::kHtml, "html", "网页"},
                                            {Format::kDocx, "docx", "Word 文档"},
                                            {Format::kPdf, "pdf", "PDF"}}};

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

std::optional<Format> formatNamed(const std::string& name) {
  const auto* const found = std::find_if(kFormats.begin(), kFormats.end(),
                                         [&name](const Named& n) { return name == n.name; });
  return found == kFormats.end() ? std::nullopt : std::optional<Format>(found->format);
}

std::optional<Format> formatOfFile(const std::filesystem::path& file) {
  std::string extension = file.extension().u8string();
  if (extension.empty()) {
    return std::nullopt;
  }
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return formatNamed(extension.substr(1));
}

std::string extensionOf(Format format) {
  return std::string(".") + named(format).name;
}

std::string nounOf(Format format) {
  return named(format).noun;
}

}  // namespace print::sheets

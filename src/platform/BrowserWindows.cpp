/*
 * Finds an installed browser by trying the entries of kCandidates in order; the names for messages
 * come from the same table. For each candidate the registry is asked first, then the install
 * folders. A place that gives nothing yields an empty path, and the search goes on to the next
 * one.
 */
#include <windows.h>

#include <algorithm>
#include <array>
#include <string>

#include "platform/Browser.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

struct Candidate {
  const char* name;
  const wchar_t* program;
  // Below Program Files, Program Files (x86) and the user's local application data.
  const wchar_t* folder;
};

const std::array<Candidate, 2> kCandidates = {{
    {"Microsoft Edge", L"msedge.exe", L"Microsoft\\Edge\\Application"},
    {"Google Chrome", L"chrome.exe", L"Google\\Chrome\\Application"},
}};

bool isFile(const fs::path& path) {
  std::error_code ec;
  // With `ec` a path that cannot be examined gives false instead of an exception.
  return fs::is_regular_file(path, ec);
}

// The default value of the App Paths entry of `program` under `root` in the registry view
// `view`, without quotes, or empty.
fs::path appPath(HKEY root, REGSAM view, const wchar_t* program) {
  const std::wstring key =
      std::wstring(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\") + program;
  HKEY opened = nullptr;
  if (RegOpenKeyExW(root, key.c_str(), 0, KEY_QUERY_VALUE | view, &opened) != ERROR_SUCCESS) {
    return {};
  }
  std::array<wchar_t, 4096> value{};
  // Counted in bytes, not characters, and short of the last element, which stays zero.
  auto bytes = static_cast<DWORD>(sizeof(wchar_t) * (value.size() - 1));
  // A REG_EXPAND_SZ comes back as REG_SZ, its variables expanded.
  const LSTATUS read =
      RegGetValueW(opened, nullptr, nullptr, RRF_RT_REG_SZ, nullptr, value.data(), &bytes);
  RegCloseKey(opened);
  if (read != ERROR_SUCCESS) {
    return {};
  }
  std::wstring path(value.data());
  // The length test keeps a lone quote from counting as both ends, where size() - 2 would wrap
  // round.
  if (path.size() >= 2 && path.front() == L'"' && path.back() == L'"') {
    path = path.substr(1, path.size() - 2);
  }
  return {path};
}

// The value of the environment variable `name`, or empty.
fs::path environment(const wchar_t* name) {
  std::array<wchar_t, 4096> value{};
  const DWORD length =
      GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
  // A value that does not fit returns the size it needs, above 4096 here, so it counts as empty
  // like an unset one.
  if (length == 0 || length >= value.size()) {
    return {};
  }
  return {std::wstring(value.data(), length)};
}

fs::path found(const Candidate& candidate) {
  for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
      fs::path path = appPath(root, view, candidate.program);
      // An entry can outlive its program, so a path without a file there does not end the search.
      if (!path.empty() && isFile(path)) {
        return path;
      }
    }
  }
  for (const wchar_t* variable : {L"ProgramFiles(x86)", L"ProgramFiles", L"LOCALAPPDATA"}) {
    const fs::path base = environment(variable);
    if (base.empty()) {
      continue;
    }
    fs::path path = base / candidate.folder / candidate.program;
    if (isFile(path)) {
      return path;
    }
  }
  return {};
}

}  // namespace

std::vector<std::string> pdfBrowserNames() {
  std::vector<std::string> names(kCandidates.size());
  std::transform(kCandidates.begin(), kCandidates.end(), names.begin(),
                 [](const Candidate& candidate) { return std::string(candidate.name); });
  return names;
}

fs::path findPdfBrowser() {
  // Every place is tried for one browser before the next: Edge in an install folder wins over
  // Chrome in the registry.
  for (const Candidate& candidate : kCandidates) {
    fs::path path = found(candidate);
    if (!path.empty()) {
      return path;
    }
  }
  return {};
}

std::vector<std::string> browserSystemArguments() {
  return {};
}

}  // namespace platform

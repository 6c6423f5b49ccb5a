// A libFuzzer target of mathpaper-print (see PaperCheck.h). Any crash, sanitizer report, leak
// or fault that the check reports is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PaperCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string fault = paperValueFault(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "PaperValueFuzzer: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}

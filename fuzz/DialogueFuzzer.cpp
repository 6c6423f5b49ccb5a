// The libFuzzer target: every input is a whole dialogue (see DialogueCheck.h). Any crash,
// sanitizer report, leak or escaped exception is a finding, and so is every file the dialogue
// should not have made or a paper that is not the one announced.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "DialogueCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string fault = dialogueFault(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "DialogueFuzzer: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}

#include "ScratchTree.h"

#include <system_error>

namespace fs = std::filesystem;

namespace test_support {

ScratchTree::ScratchTree(Layout layout, const std::string& prefix)
    : root_(makeTemporaryDirectory(prefix)) {
  if (layout == Layout::kEmpty) {
    return;
  }
  fs::create_directory(work());
  if (layout == Layout::kInsideWork) {
    inside_ = std::make_unique<ScopedWorkingDirectory>(work());
  }
}

ScratchTree::~ScratchTree() {
  // A process cannot stay inside a directory that is gone, nor remove it on every system.
  if (inside_) {
    inside_->leave();
  }
  if (kept_) {
    return;
  }
  std::error_code ec;
  fs::remove_all(root_, ec);
}

}  // namespace test_support

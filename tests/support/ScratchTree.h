#ifndef MATHPAPER_TESTS_SCRATCHTREE_H_
#define MATHPAPER_TESTS_SCRATCHTREE_H_

// The one scratch directory of the tests, the fuzzer and the benchmarks: a fresh tree below the
// temporary directory that goes with everything in it when the object goes.

#include <filesystem>
#include <memory>
#include <string>

#include "FileUtil.h"

namespace test_support {

// A fresh root below $TMPDIR (or the system's temporary directory). The program under test works
// in root/work and writes its papers to ../paper/, so they land in root/paper/ and vanish with
// the tree.
class ScratchTree {
 public:
  enum class Layout {
    kEmpty,       // the root alone, for a test that lays out every entry itself
    kWork,        // root/work made
    kInsideWork,  // root/work made and the process's working directory until the tree goes
  };

  // Throws std::system_error when no new directory can be made.
  explicit ScratchTree(Layout layout = Layout::kWork, const std::string& prefix = "mathpaper-");
  // Leaves the working directory first when the tree entered it, then removes the tree.
  ~ScratchTree();

  ScratchTree(const ScratchTree&) = delete;
  ScratchTree& operator=(const ScratchTree&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path work() const { return root_ / "work"; }
  std::filesystem::path paper() const { return root_ / "paper"; }
  // `name` below the root.
  std::filesystem::path operator/(const std::filesystem::path& name) const { return root_ / name; }

  // Keeps the tree on disk after the object goes, for a look at a failure.
  void keep() { kept_ = true; }

 private:
  const std::filesystem::path root_;
  std::unique_ptr<ScopedWorkingDirectory> inside_;
  bool kept_ = false;
};

}  // namespace test_support

#endif  // MATHPAPER_TESTS_SCRATCHTREE_H_

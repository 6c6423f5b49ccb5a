/*
 * Looks names up in two places: by binary search over starts_, whose offsets lead into text_, and
 * in the small set added_. The first batch fills the former; insert and later batches go to the
 * latter.
 */
#include "papers/FileNameSet.h"

#include <algorithm>
#include <utility>

namespace papers {

FileNameSet::NameView FileNameSet::nameAt(std::size_t start) const {
  return {text_.c_str() + start};
}

bool FileNameSet::contains(NameView name) const {
  const auto at = std::lower_bound(
      starts_.begin(), starts_.end(), name,
      [this](std::size_t start, NameView wanted) { return nameAt(start) < wanted; });
  // lower_bound may stop at a greater name, hence the equality test.
  if (at != starts_.end() && nameAt(*at) == name) {
    return true;
  }
  return added_.find(name) != added_.end();
}

bool FileNameSet::insert(NameView name) {
  if (contains(name)) {
    return false;
  }
  added_.emplace(name);
  return true;
}

void FileNameSet::insertAll(Batch batch) {
  if (!starts_.empty()) {
    for (const std::size_t start : batch.starts) {
      insert(NameView(batch.text.c_str() + start));
    }
    return;
  }
  // The text moves first because the sort reads names through text_; offsets survive the move.
  // Names b, a, b have starts 0, 2, 4, and two remain.
  text_ = std::move(batch.text);
  starts_ = std::move(batch.starts);
  const auto before = [this](std::size_t a, std::size_t b) { return nameAt(a) < nameAt(b); };
  std::sort(starts_.begin(), starts_.end(), before);
  const auto same = [this](std::size_t a, std::size_t b) { return nameAt(a) == nameAt(b); };
  starts_.erase(std::unique(starts_.begin(), starts_.end(), same), starts_.end());
}

}  // namespace papers

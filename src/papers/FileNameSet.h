#ifndef MATHPAPER_PAPERS_FILENAMESET_H_
#define MATHPAPER_PAPERS_FILENAMESET_H_

#include <cstddef>
#include <filesystem>
#include <set>
#include <string_view>
#include <vector>

namespace papers {

// A set of file names as the system writes them, as an account's folder lists its paper files:
// many names added at once when it is first read, then a few at a time. The names of a batch
// stand one after another in one string, each followed by a NUL (which no file name holds),
// and are found through their starts, sorted once; the few added one at a time go into a small
// set beside them. So a name costs its bytes and a number, not a node and an allocation.
class FileNameSet {
 public:
  using Name = std::filesystem::path::string_type;
  using NameView = std::basic_string_view<Name::value_type>;

  // Names gathered for insertAll, in any order, repeats allowed.
  class Batch {
   public:
    // Copies `name`, which holds no NUL.
    void add(NameView name) {
      starts.push_back(text.size());
      text.append(name).push_back(Name::value_type());
    }

   private:
    friend class FileNameSet;
    Name text;
    std::vector<std::size_t> starts;
  };

  // True when the set holds exactly `name`.
  bool contains(NameView name) const;
  // Adds `name` unless the set holds it already; returns whether it was added.
  bool insert(NameView name);
  // Adds every name in `batch`, taking it over whole where the set is empty.
  void insertAll(Batch batch);

 private:
  NameView nameAt(std::size_t start) const;

  Name text_;
  std::vector<std::size_t> starts_;    // into text_, in the order of their names, no two equal
  std::set<Name, std::less<>> added_;  // none in text_
};

}  // namespace papers

#endif  // MATHPAPER_PAPERS_FILENAMESET_H_

#ifndef MATHPAPER_PRINT_PDFJOIN_H_
#define MATHPAPER_PRINT_PDFJOIN_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ReadableFile.h"
#include "sheets/ByteSink.h"

namespace print {

namespace joining {
class Part;
struct Renumbering;
}  // namespace joining

// PDFs that a browser printed a part of the document at a time, joined into one, its pages in
// the order of the parts: a browser takes longer for each page the more pages one PDF has, so a
// large document is printed in parts. Each part's objects are copied renumbered, in the order
// of the part's file, their references rewritten and their streams copied byte for byte; the
// joined PDF gets one catalog, one page tree whose kids are the parts' page trees, one structure
// tree (where the parts are tagged, as Chromium tags them) whose kids are the parts' and whose
// parent tree holds the parts' under new keys, and the document information of the first part
// (its title). A part is read a piece at a time, through its cross-reference table, and the
// entries of the joined table go to a file of their own as they are written, so that no number
// of parts or pages costs memory but one part's numbering.
//
// Only what a browser of the Chromium family writes is joined: a PDF of one classic
// cross-reference table, without updates, object streams or encryption, every object of
// generation 0, with a catalog, a structure tree and a parent tree of the entries Chromium
// writes. Anything else is refused as such, never guessed at.
class PdfJoin {
 public:
  // Writes the joined PDF into `out`, and meanwhile the entries of its cross-reference table
  // for the parts' objects into `entries`, 20 bytes each; both must outlive it.
  PdfJoin(sheets::ByteSink& out, sheets::ByteSink& entries);

  // Appends the part `file`, a whole PDF of its pages (pdfFault found nothing wrong with it),
  // after the parts before it. Throws pdf::Fault, whose what() says in Chinese why, where the
  // part is written in a way the join does not read; SinkFailure where a sink fails.
  void add(const platform::ReadableFile& file);

  // Ends the joined PDF: its catalog, page tree, structure tree and cross-reference table, whose
  // entries for the parts' objects `entries` holds, the file that the entries sink wrote, whole.
  // Call once, after the last part. Throws as add() does.
  void finish(const platform::ReadableFile& entries);

  // The pages of the parts added so far, as their page trees count them.
  std::size_t pages() const { return pages_; }

 private:
  class CountingSink : public sheets::ByteSink {
   public:
    explicit CountingSink(sheets::ByteSink& target) : target_(target) {}
    void write(std::string_view bytes) override {
      target_.write(bytes);
      count_ += bytes.size();
    }
    std::uint64_t count() const { return count_; }

   private:
    sheets::ByteSink& target_;
    std::uint64_t count_ = 0;
  };

  // The new numbers of the part's objects, given in the order of its file.
  joining::Renumbering renumber(const joining::Part& part);
  // Copies the part's objects in the order of its file, but for those the joined PDF has one of
  // its own for all parts (the catalog, the structure tree, a later part's information).
  void copyObjects(const joining::Part& part, const joining::Renumbering& renumbering);
  // Starts the object numbered `object` at the end of the output; its offset goes into the
  // entries' file for a part's object, and into `ownOffsets_` for one of the joined PDF's own.
  void startObject(long long object, bool ofPart);

  CountingSink out_;
  sheets::ByteSink& entries_;
  std::size_t parts_ = 0;
  // The first part's header ("%PDF-1.4"), which every part must have.
  std::string version_;
  // Whether the parts carry a structure tree; known from the first part on.
  bool tagged_ = false;
  // The next number to give an object, and the offsets of the joined PDF's own.
  long long next_ = 0;
  std::vector<std::uint64_t> ownOffsets_;
  // The new numbers of the parts' page trees, and their pages.
  std::vector<long long> pageTrees_;
  std::size_t pages_ = 0;
  // The kids of the structure tree (each written as a reference or object), the new numbers of
  // the parts' parent trees, and the first key the next part's parent tree takes.
  std::vector<std::string> structureKids_;
  std::vector<long long> parentTrees_;
  long long nextKey_ = 0;
  // The first part's document information, as numbered anew, and the entries of its catalog
  // that the joined catalog keeps (its language, its viewer preferences), as written.
  long long information_ = -1;
  std::string catalogEntries_;
};

}  // namespace print

#endif  // MATHPAPER_PRINT_PDFJOIN_H_

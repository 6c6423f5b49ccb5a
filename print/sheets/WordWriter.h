#ifndef MATHPAPER_PRINT_SHEETS_WORDWRITER_H_
#define MATHPAPER_PRINT_SHEETS_WORDWRITER_H_

#include <memory>

#include "sheets/ByteSink.h"
#include "sheets/SheetWriter.h"

namespace print::sheets {

// A Word document (Office Open XML, .docx) of the pages, as a teacher edits it further in Word
// or WPS: A4 portrait, each sheet and each key on a page of its own as on the HTML page, the
// questions as plain text (× ÷ √ ² °) in the cells of a table of two columns, the key's answers
// in Office Math.
// Every font and size lives in a style of word/styles.xml, one for each size of the layout, and
// the runs carry none of their own, so that the font of the whole paper changes in one place
// (the style 正文); East Asian text is Chinese (zh-CN) in 宋体 (SimSun), Latin text in Times New
// Roman. The same pages give the same bytes on every system: no dates, fixed times in the
// archive. Writes into `sink`, which must outlive the writer.
std::unique_ptr<SheetWriter> wordWriter(ByteSink& sink);

}  // namespace print::sheets

#endif  // MATHPAPER_PRINT_SHEETS_WORDWRITER_H_

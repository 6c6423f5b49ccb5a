#ifndef MATHPAPER_PAPERS_TEXTLINE_H_
#define MATHPAPER_PAPERS_TEXTLINE_H_

#include <istream>
#include <string>

namespace papers {

// Reads one line of text from `in` into `line`, without its line end; a carriage return right
// before the line feed belongs to the line end, as in a paper file. False when no line could
// be read. The dialogue reads its typed lines and the account file so.
bool readTextLine(std::istream& in, std::string& line);

}  // namespace papers

#endif  // MATHPAPER_PAPERS_TEXTLINE_H_

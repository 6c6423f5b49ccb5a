#ifndef MATHPAPER_PRINT_OFFICEMATH_H_
#define MATHPAPER_PRINT_OFFICEMATH_H_

#include <string>

#include "AnswerParts.h"
#include "SheetLayout.h"

// The text of a key's cell in a Word document: the question and its answer in Office Math
// (OMML), a root as a radical over what it takes, a square as a superscript, a fraction stacked,
// the power of ten of a decimal as a superscript, and a reason as text. Word and LibreOffice set
// each inline equation (m:oMath) as a whole, which LibreOffice never breaks across lines, so the
// row is cut into one equation for each stretch between the places where the layout lets a line
// wrap, except inside a root or a square, which stays whole. Returns the runs and equations of
// the cell's paragraph, for a WordprocessingML document that declares the prefixes w and m;
// `answer` is the parts of the cell's answer.
std::string keyRowXml(const Cell& cell, const AnswerParts& answer, bool schoolSigns);

#endif  // MATHPAPER_PRINT_OFFICEMATH_H_

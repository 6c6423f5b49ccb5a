#include "sheets/WordWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <numeric>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "answers/AnswerParts.h"
#include "sheets/XmlText.h"
#include "sheets/ZipWriter.h"
#include "unicode/Utf8.h"

namespace print::sheets {

namespace {

constexpr double kTwipsPerMm = 1440 / 25.4;

// A length in twentieths of a point, as WordprocessingML gives most lengths.
long twips(double mm) {
  return std::lround(mm * kTwipsPerMm);
}

// A font size in half points.
long halfPoints(double pt) {
  return std::lround(pt * 2);
}

using Attributes = std::initializer_list<std::pair<const char*, std::string>>;

// The start of the element `name` with `attributes`, without its closing bracket.
std::string opening(const std::string& name, Attributes attributes) {
  std::string out = "<" + name;
  for (const auto& [attribute, value] : attributes) {
    out.append(" ").append(attribute).append("=\"").append(xmlText(value)).append("\"");
  }
  return out;
}

// The element `name` with `attributes` and `content`, or empty.
std::string element(const std::string& name, Attributes attributes,
                    const std::string& content = "") {
  const std::string start = opening(name, attributes);
  return content.empty() ? start + "/>" : start + ">" + content + "</" + name + ">";
}

const char* const kXmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char* const kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const kM = "http://schemas.openxmlformats.org/officeDocument/2006/math";
const char* const kRelationships = "http://schemas.openxmlformats.org/package/2006/relationships";
const char* const kOfficeRelationships =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

const char* const kContentTypes =
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>)"
    R"(<Override PartName="/word/numbering.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml"/>)"
    R"(<Override PartName="/word/settings.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"/>)"
    R"(<Override PartName="/word/fontTable.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.fontTable+xml"/>)"
    R"(<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>)"
    "</Types>";

std::string relationship(int id, const std::string& type, const std::string& target) {
  return "<Relationship Id=\"rId" + std::to_string(id) + "\" Type=\"" + type + "\" Target=\"" +
         target + "\"/>";
}

std::string packageRelationships() {
  return std::string(kXmlDeclaration) + "<Relationships xmlns=\"" + kRelationships + "\">" +
         relationship(1, std::string(kOfficeRelationships) + "/officeDocument",
                      "word/document.xml") +
         relationship(2, std::string(kRelationships) + "/metadata/core-properties",
                      "docProps/core.xml") +
         "</Relationships>";
}

std::string documentRelationships() {
  const std::string type = std::string(kOfficeRelationships) + "/";
  return std::string(kXmlDeclaration) + "<Relationships xmlns=\"" + kRelationships + "\">" +
         relationship(1, type + "styles", "styles.xml") +
         relationship(2, type + "settings", "settings.xml") +
         relationship(3, type + "fontTable", "fontTable.xml") +
         relationship(4, type + "numbering", "numbering.xml") + "</Relationships>";
}

// The title, and no date: the same papers give the same document.
std::string coreProperties(const std::string& title) {
  return std::string(kXmlDeclaration) +
         "<cp:coreProperties "
         "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
         "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>" +
         xmlText(title) + "</dc:title><dc:creator>mathpaper-print</dc:creator></cp:coreProperties>";
}

// Lines at the layout's heights, not the font's; no grid of lines that would move them.
std::string settings() {
  return std::string(kXmlDeclaration) + "<w:settings xmlns:w=\"" + kW + "\" xmlns:m=\"" + kM +
         "\"><w:defaultTabStop w:val=\"420\"/>"
         "<w:characterSpacingControl w:val=\"doNotCompress\"/>"
         "<w:compat><w:compatSetting w:name=\"compatibilityMode\" "
         "w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"15\"/></w:compat>"
         "<m:mathPr><m:mathFont m:val=\"Cambria Math\"/><m:dispDef/></m:mathPr>"
         "<w:themeFontLang w:val=\"en-US\" w:eastAsia=\"zh-CN\"/></w:settings>";
}

// The fonts the styles name, as a Chinese Windows has them, with what a program that lacks
// one needs to find another like it.
std::string fontTable() {
  return std::string(kXmlDeclaration) + "<w:fonts xmlns:w=\"" + kW +
         "\"><w:font w:name=\"宋体\"><w:altName w:val=\"SimSun\"/>"
         "<w:panose1 w:val=\"02010600030101010101\"/><w:charset w:val=\"86\"/>"
         "<w:family w:val=\"auto\"/><w:pitch w:val=\"variable\"/></w:font>"
         "<w:font w:name=\"Times New Roman\"><w:panose1 w:val=\"02020603050405020304\"/>"
         "<w:charset w:val=\"00\"/><w:family w:val=\"roman\"/><w:pitch w:val=\"variable\"/>"
         "</w:font><w:font w:name=\"Cambria Math\"><w:panose1 w:val=\"02040503050406030204\"/>"
         "<w:charset w:val=\"00\"/><w:family w:val=\"roman\"/><w:pitch w:val=\"variable\"/>"
         "</w:font></w:fonts>";
}

// The style names: ids for the document, Chinese names for the teacher's style list.
std::string titleStyle(std::size_t step, std::size_t lines) {
  return "PaperTitle" + std::to_string(step) + (lines > 1 ? "Two" : "");
}
std::string questionStyle(std::size_t step) {
  return "Question" + std::to_string(step);
}
std::string keyStyle(std::size_t step) {
  return "KeyRow" + std::to_string(step);
}

std::string pointsName(double pt) {
  std::ostringstream out;
  out << pt << " 磅";
  return out.str();
}

// A paragraph style based on 正文, the one style that names the fonts; in the quick-style
// gallery when `gallery` holds, for the styles a teacher applies (试卷标题, 题目, 答案), and
// only in the list of all styles for their sizes.
std::string paragraphStyle(const std::string& id, const std::string& name, const std::string& pPr,
                           const std::string& rPr, bool gallery) {
  return element("w:style", {{"w:type", "paragraph"}, {"w:customStyle", "1"}, {"w:styleId", id}},
                 element("w:name", {{"w:val", name}}) +
                     element("w:basedOn", {{"w:val", "Normal"}}) + (gallery ? "<w:qFormat/>" : "") +
                     element("w:pPr", {}, pPr) + element("w:rPr", {}, rPr));
}

// A character style based on the default one, or on `basedOn`.
std::string characterStyle(const std::string& id, const std::string& name, const std::string& rPr,
                           const std::string& basedOn = "DefaultParagraphFont") {
  return element("w:style", {{"w:type", "character"}, {"w:customStyle", "1"}, {"w:styleId", id}},
                 element("w:name", {{"w:val", name}}) + element("w:basedOn", {{"w:val", basedOn}}) +
                     element("w:rPr", {}, rPr));
}

std::string lineSpacing(double lineMm, const char* rule, double afterMm = 0) {
  return element("w:spacing", {{"w:before", "0"},
                               {"w:after", std::to_string(twips(afterMm))},
                               {"w:line", std::to_string(twips(lineMm))},
                               {"w:lineRule", rule}});
}

std::string size(double pt) {
  const std::string half = std::to_string(halfPoints(pt));
  return element("w:sz", {{"w:val", half}}) + element("w:szCs", {{"w:val", half}});
}

// The tab stops of the blanks' line: each blank's line ends where the next label starts after a
// gap, as the HTML page spaces them out, the last at the right margin.
double labelMm() {
  return 3 * sheet::kBlanksPt * sheet::kMmPerPt;  // two Chinese characters and "："
}
double fieldStepMm() {
  const double field = labelMm() + sheet::kNameLineMm;
  const double gap = (sheet::kPageWidthMm - 2 * sheet::kSideMarginMm -
                      static_cast<double>(sheet::kBlankFields.size()) * field) /
                     static_cast<double>(sheet::kBlankFields.size() - 1);
  return field + gap;
}

std::string blanksTabs() {
  std::string tabs = "<w:tabs>";
  for (std::size_t k = 0; k < sheet::kBlankFields.size(); ++k) {
    const double start = static_cast<double>(k) * fieldStepMm();
    if (k > 0) {
      tabs += element("w:tab", {{"w:val", "left"}, {"w:pos", std::to_string(twips(start))}});
    }
    tabs += element("w:tab",
                    {{"w:val", "left"},
                     {"w:pos", std::to_string(twips(start + labelMm() + sheet::kNameLineMm))}});
  }
  return tabs + "</w:tabs>";
}

// The numbering of the questions: Word's own list, "1." in bold, a tab to where the text starts
// after the number's room and the text's further lines indented to that start, so that the
// numbers follow when a teacher adds or removes a question. Each page's list is a numbering of
// its own that starts at its first question, `starts`; written into `sink` a page at a time.
void writeNumbering(ByteSink& sink, const std::vector<std::size_t>& starts) {
  const std::string start = std::to_string(twips(sheet::kNumberMm));
  sink.write(std::string(kXmlDeclaration) + "<w:numbering xmlns:w=\"" + kW + "\">" +
             "<w:abstractNum w:abstractNumId=\"0\"><w:multiLevelType w:val=\"singleLevel\"/>"
             "<w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"decimal\"/>"
             "<w:lvlText w:val=\"%1.\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:tabs>" +
             element("w:tab", {{"w:val", "num"}, {"w:pos", start}}) + "</w:tabs>" +
             element("w:ind", {{"w:left", start}, {"w:hanging", start}}) +
             "</w:pPr><w:rPr><w:b/><w:bCs/></w:rPr></w:lvl></w:abstractNum>");
  for (std::size_t list = 0; list < starts.size(); ++list) {
    sink.write("<w:num w:numId=\"" + std::to_string(list + 1) +
               "\"><w:abstractNumId w:val=\"0\"/><w:lvlOverride w:ilvl=\"0\"><w:startOverride "
               "w:val=\"" +
               std::to_string(starts[list]) + "\"/></w:lvlOverride></w:num>");
  }
  sink.write("</w:numbering>");
}

std::string styles() {
  std::string out = std::string(kXmlDeclaration) + "<w:styles xmlns:w=\"" + kW + "\">";
  out += "<w:docDefaults><w:rPrDefault><w:rPr>" + size(sheet::kFontSteps[0].pt) +
         "<w:lang w:val=\"en-US\" w:eastAsia=\"zh-CN\" w:bidi=\"ar-SA\"/></w:rPr></w:rPrDefault>"
         "<w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>"
         "</w:pPr></w:pPrDefault></w:docDefaults>";
  // 正文 (Normal): the fonts of the whole paper, in the one place a teacher changes them.
  out +=
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
      "w:val=\"Normal\"/><w:qFormat/><w:pPr><w:widowControl w:val=\"0\"/>"
      "<w:snapToGrid w:val=\"0\"/></w:pPr><w:rPr><w:rFonts w:ascii=\"Times New Roman\" "
      "w:eastAsia=\"宋体\" w:hAnsi=\"Times New Roman\" w:cs=\"Times New Roman\"/>"
      "<w:kern w:val=\"0\"/>" +
      size(sheet::kFontSteps[0].pt) +
      "<w:lang w:val=\"en-US\" w:eastAsia=\"zh-CN\" w:bidi=\"ar-SA\"/></w:rPr></w:style>"
      "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\">"
      "<w:name w:val=\"Default Paragraph Font\"/><w:uiPriority w:val=\"1\"/><w:semiHidden/>"
      "<w:unhideWhenUsed/></w:style>";
  const std::array<const char*, sheet::kTitleSteps.size()> titleNames = {"", "（小）", "（更小）"};
  for (const std::size_t lines : {1, 2}) {
    for (std::size_t s = 0; s < sheet::kTitleSteps.size(); ++s) {
      const sheet::TitleStep& step = sheet::kTitleSteps[s];
      const double line = lines == 1 ? sheet::kTitleMm : sheet::kTwoLineTitleMm;
      out +=
          paragraphStyle(titleStyle(s, lines),
                         std::string(lines == 1 ? "试卷标题" : "两行试卷标题") + titleNames[s],
                         lineSpacing(line, "exact") + "<w:jc w:val=\"center\"/>",
                         "<w:b/><w:bCs/><w:spacing w:val=\"" +
                             std::to_string(twips(step.letterSpacingMm)) + "\"/>" + size(step.pt),
                         s == 0 && lines == 1);
    }
  }
  out += paragraphStyle(
      "PaperSource", "试卷来源",
      lineSpacing(sheet::kSourceMm, "exact", sheet::kSourceGapMm) + "<w:jc w:val=\"center\"/>",
      "<w:color w:val=\"444444\"/>" + size(sheet::kSourcePt), false);
  out += paragraphStyle("PaperBlanks", "姓名栏",
                        "<w:pBdr><w:bottom w:val=\"single\" w:sz=\"10\" w:space=\"1\" "
                        "w:color=\"000000\"/></w:pBdr>" +
                            blanksTabs() +
                            lineSpacing(sheet::kBlanksLineMm, "exact", sheet::kBlanksGapMm),
                        size(sheet::kBlanksPt), false);
  out += paragraphStyle(
      "SectionHeading", "大题标题",
      "<w:keepNext/>" + lineSpacing(sheet::kHeadingMm, "atLeast", sheet::kHeadingGapMm),
      "<w:b/><w:bCs/>" + size(sheet::kHeadingPt), true);
  // Questions and answers at least as high as the layout's lines, so that a picture or an
  // equation a teacher inserts takes the room it needs, and each whole in its column: where the
  // columns are balanced, a word processor would otherwise split a question between the two,
  // out of the reading order (LibreOffice then draws no equation of the part that moved).
  for (std::size_t s = 0; s < sheet::kFontSteps.size(); ++s) {
    const sheet::FontStep& step = sheet::kFontSteps[s];
    const std::string name = s == 0 ? "" : " " + pointsName(step.pt);
    const std::string pPr = "<w:keepLines/>" + lineSpacing(step.lineMm, "atLeast");
    out += paragraphStyle(questionStyle(s), "题目" + name, pPr, size(step.pt), s == 0);
    if (s <= sheet::kSmallestKeyStep) {
      out += paragraphStyle(keyStyle(s), "答案" + name, pPr, size(step.pt), s == 0);
    }
  }
  out += paragraphStyle("Tiny", "空段", lineSpacing(0.35, "exact"), size(1), false);
  out += characterStyle("Answer", "答案文字", "<w:b/><w:bCs/>");
  out += characterStyle("BlankLine", "填写线", "<w:u w:val=\"single\"/>");
  out += characterStyle("Exponent", "答案指数", element("w:vertAlign", {{"w:val", "superscript"}}),
                        "Answer");
  return out + "</w:styles>";
}

std::string paragraph(const std::string& style, const std::string& content,
                      const std::string& morePPr = "") {
  return "<w:p><w:pPr><w:pStyle w:val=\"" + style + "\"/>" + morePPr + "</w:pPr>" + content +
         "</w:p>";
}

// The start of a run in the character style `style`, or in the paragraph's without one.
std::string runStart(const char* style) {
  return style == nullptr ? std::string("<w:r>")
                          : std::string("<w:r><w:rPr><w:rStyle w:val=\"") + style + "\"/></w:rPr>";
}

std::string textRun(const std::string& text, const char* style = nullptr) {
  return runStart(style) + "<w:t xml:space=\"preserve\">" + xmlText(text) + "</w:t></w:r>";
}

std::string tabRun(const char* style = nullptr) {
  return runStart(style) + "<w:tab/></w:r>";
}

// `text` cut to what fits `widthMm` at `pt`, ending in "…" where it was cut, as the HTML page
// hides what overflows its lines.
std::string fitted(const std::string& text, double pt, double widthMm) {
  const double most = widthMm / (pt * sheet::kMmPerPt);
  if (textEm(text) <= most) {
    return text;
  }
  std::string cut;
  for (std::size_t i = 0; i < text.size();) {
    // Whole characters only; a part that is none, as the decoder tells it, stays whole too.
    const std::size_t next = i + unicode::utf8UnitAt(std::string_view(text).substr(i)).length;
    if (textEm(cut + text.substr(i, next - i)) + 1 > most) {
      break;
    }
    cut += text.substr(i, next - i);
    i = next;
  }
  return cut + "…";
}

const char* const kNoBreak = "\u00A0";

// The mathematics of an answer: a number, a fraction, a power of ten.
std::string mathRun(const std::string& text) {
  return "<m:r><m:t>" + xmlText(text) + "</m:t></m:r>";
}

std::string fraction(const std::string& top, const std::string& bottom) {
  return "<m:f><m:num>" + top + "</m:num><m:den>" + bottom + "</m:den></m:f>";
}

std::string equation(const std::string& math) {
  return "<m:oMath>" + math + "</m:oMath>";
}

// A square root of `radicand` with the radical sign drawn over it and no degree.
std::string radical(const std::string& radicand) {
  return "<m:rad><m:radPr><m:degHide m:val=\"1\"/></m:radPr><m:deg/><m:e>" + radicand +
         "</m:e></m:rad>";
}

// A textbook form as mathematics: each root a radical, the sum stacked over its denominator
// where it has one, and in parentheses after a minus that stands before the whole sum. Its
// minus signs are −, with --ascii too, as every equation shows them: LibreOffice takes a hyphen
// before a fraction for the sign of its numerator, which would set -(2 + √2)/2 as (-2 + √2)/2.
std::string formMath(const answers::RadicalForm& form) {
  const std::string minus = mathRun("\u2212");
  std::string sum;
  for (const answers::RadicalForm::Term& term : form.terms()) {
    if (&term != &form.terms().front()) {
      sum += term.negative ? minus : mathRun("+");
    }
    if (!term.coefficient.empty()) {
      sum += mathRun(term.coefficient);
    }
    if (!term.radicand.empty()) {
      sum += radical(mathRun(term.radicand));
    }
  }
  const bool grouped = form.negative() && form.denominator().empty() && form.terms().size() > 1;
  const std::string whole = !form.denominator().empty() ? fraction(sum, mathRun(form.denominator()))
                            : grouped                   ? "<m:d><m:e>" + sum + "</m:e></m:d>"
                                                        : sum;
  return (form.negative() ? minus : std::string()) + whole;
}

// The answer of a key's row after its question, in one place: a fraction or a textbook form in
// Office Math (OMML), an inline equation of its own, and the rest text in the character style
// Answer, as on the HTML key: a whole number, a decimal with its power of ten raised (the character
// style Exponent), the "=" or "≈" before a value (no equation may begin with one: LibreOffice marks
// the missing side) and a reason (无解…). A line may break before "=" or "≈", never after one,
// and never inside a number: the minus sign (`shown`) is a character of its own that holds to
// its digits. LibreOffice sets every equation in 12 pt whatever the style, which the layout
// allows for (keyLayout's stackedFractions); text keeps to the styles' sizes.
class AnswerXml {
 public:
  explicit AnswerXml(bool schoolSigns) : schoolSigns_(schoolSigns) {}

  std::string of(const answers::AnswerParts& answer) const {
    if (!answer.reason.empty()) {
      return relation("=") + textRun(shown(answer.reason), "Answer");
    }
    if (!answer.whole.empty()) {
      return relation("=") + textRun(shown(answer.whole), "Answer");
    }
    if (answer.form) {
      return relation("=") + equation(formMath(*answer.form)) + relation(answer.relation) +
             decimal(answer);
    }
    if (answer.numerator.empty()) {
      return relation(answer.relation) + decimal(answer);
    }
    const std::string value = (answer.negative ? mathRun(shown("-")) : std::string()) +
                              fraction(mathRun(answer.numerator), mathRun(answer.denominator));
    return relation("=") + equation(value) + relation(answer.relation) + decimal(answer);
  }

  // `text` with the page's minus sign: −, or the file's - where the page keeps its signs.
  std::string shown(const std::string& text) const {
    return schoolSigns_ ? withMinusSigns(text) : text;
  }

 private:
  // The relation, after a blank a line may break at, and held to the value after it.
  static std::string relation(const std::string& sign) { return textRun(" " + sign + kNoBreak); }

  std::string decimal(const answers::AnswerParts& answer) const {
    if (answer.exponent.empty()) {
      return textRun(shown(answer.mantissa), "Answer");
    }
    return textRun(shown(answer.mantissa) + kNoBreak + "×" + kNoBreak + "10", "Answer") +
           textRun(shown(answer.exponent), "Exponent");
  }

  bool schoolSigns_;
};

// A question's text: its terms and operators with a blank a line may break at between each
// two, so that a search for "12 + 5" finds it.
std::string questionText(const Cell& cell, const AnswerXml& signs) {
  std::string text;
  for (std::size_t i = 0; i < cell.pieces.size(); ++i) {
    text += (i > 0 ? " " : "") + signs.shown(cell.pieces[i]);
  }
  return text;
}

// A sheet's question and the blank to write the answer in, about as wide as on the HTML page
// ("_" is half an em in the usual fonts), held to the question's last term.
std::string sheetCellText(const Cell& cell, const AnswerXml& signs) {
  const double em = sheet::kFontSteps.at(cell.step).pt * sheet::kMmPerPt;
  const auto underscores = static_cast<std::size_t>(std::lround(sheet::kBlankMm / (0.5 * em)));
  return questionText(cell, signs) + kNoBreak + "=" + kNoBreak + std::string(underscores, '_');
}

// The properties of a section: A4 portrait, the margins of the layout with a header and a
// footer within what printers print, in `columns` columns, starting on the page of the one
// before it (`continuous`).
std::string sectionProperties(int columns, bool continuous) {
  const auto length = [](double mm) { return std::to_string(twips(mm)); };
  return std::string("<w:sectPr>") + (continuous ? "<w:type w:val=\"continuous\"/>" : "") +
         "<w:pgSz w:w=\"" + length(sheet::kPageWidthMm) + "\" w:h=\"" +
         length(sheet::kPageHeightMm) + "\"/><w:pgMar w:top=\"" + length(sheet::kTopMarginMm) +
         "\" w:right=\"" + length(sheet::kSideMarginMm) + "\" w:bottom=\"" +
         length(sheet::kBottomMarginMm) + "\" w:left=\"" + length(sheet::kSideMarginMm) +
         "\" w:header=\"" + length(sheet::kHeaderMm) + "\" w:footer=\"" + length(sheet::kHeaderMm) +
         R"(" w:gutter="0"/>)" +
         (columns > 1 ? "<w:cols w:num=\"" + std::to_string(columns) + "\" w:space=\"" +
                            length(sheet::kColumnGapMm) + "\"/>"
                      : "<w:cols w:space=\"425\"/>") +
         "</w:sectPr>";
}

// The smallest paragraph there is, ending a section with `properties`: a teacher who adds or
// removes a paragraph before it keeps the section.
std::string sectionEnd(const std::string& properties) {
  return paragraph("Tiny", "", properties);
}

class WordWriter : public SheetWriter {
 public:
  explicit WordWriter(ByteSink& sink) : zip_(sink) {}

  void begin(const std::string& title) override {
    zip_.add("[Content_Types].xml", std::string(kXmlDeclaration) + kContentTypes);
    zip_.add("_rels/.rels", packageRelationships());
    zip_.add("docProps/core.xml", coreProperties(title));
    zip_.add("word/_rels/document.xml.rels", documentRelationships());
    zip_.add("word/styles.xml", styles());
    zip_.add("word/settings.xml", settings());
    zip_.add("word/fontTable.xml", fontTable());
    document_ = &zip_.open("word/document.xml");
    document_->write(std::string(kXmlDeclaration) + "<w:document xmlns:w=\"" + kW +
                     "\" xmlns:m=\"" + kM + "\"><w:body>");
  }

  // A page is a section of one column (the title, the source line, the blanks, the heading),
  // then a section of two columns holding the questions as numbered paragraphs, which Word
  // balances: they read down the first column and then the second, as on the HTML page, and
  // flow on when a question is added or removed. Each paragraph is as high as its row of the
  // layout.
  void page(const PageLayout& page) override {
    const AnswerXml signs(page.schoolSigns);
    const double width = sheet::kPageWidthMm - 2 * sheet::kSideMarginMm;
    const std::string title = fitted(page.title, sheet::kTitleSteps.at(page.titleStep).pt,
                                     page.titleLines == 1 ? width : 1.8 * width);
    std::string out = paragraph(titleStyle(page.titleStep, page.titleLines), textRun(title),
                                starts_.empty() ? "" : "<w:pageBreakBefore/>");
    out += paragraph("PaperSource", textRun(fitted(page.source, sheet::kSourcePt, width)));
    if (!page.key) {
      std::string blanks;
      for (std::size_t k = 0; k < sheet::kBlankFields.size(); ++k) {
        blanks += (k > 0 ? tabRun() : "") + textRun(std::string(sheet::kBlankFields[k]) + "：") +
                  tabRun("BlankLine");
      }
      out += paragraph("PaperBlanks", blanks);
    }
    if (!page.heading.empty()) {
      out += paragraph("SectionHeading", textRun(page.heading));
    }
    out += sectionEnd(sectionProperties(1, !starts_.empty()));
    starts_.push_back(page.cells.empty() ? 1 : page.cells.front().number);
    const std::string list = std::to_string(starts_.size());
    const double after = spaceAfter(page);
    for (const Cell& cell : page.cells) {
      const std::string content =
          page.key ? textRun(questionText(cell, signs)) +
                         signs.of(answers::answerPartsOf(cell.question->value(), page.schoolSigns))
                   : textRun(sheetCellText(cell, signs));
      out += paragraph(page.key ? keyStyle(cell.step) : questionStyle(cell.step), content,
                       R"(<w:numPr><w:ilvl w:val="0"/><w:numId w:val=")" + list +
                           R"("/></w:numPr><w:spacing w:after=")" + std::to_string(twips(after)) +
                           "\"/>");
    }
    out += sectionEnd(sectionProperties(static_cast<int>(sheet::kColumns), true));
    document_->write(out);
  }

  void end() override {
    // The body ends with the properties of its last section: one column after the last page's
    // questions, so that their columns too are balanced.
    document_->write(paragraph("Tiny", "") + sectionProperties(1, true) + "</w:body></w:document>");
    writeNumbering(zip_.open("word/numbering.xml"), starts_);
    zip_.finish();
  }

  bool stacksFractions() const override { return true; }

 private:
  // The room below each question of `page`, the same for all of them, so that the questions
  // stand evenly spaced whatever lines a reader's fonts give them: the most that keeps each
  // column, its texts as high as the layout measured them (which they never exceed) and the
  // room below each, within the rows' height. A word processor that balances the columns
  // otherwise than the layout only makes the taller one shorter.
  static double spaceAfter(const PageLayout& page) {
    const std::size_t rows = page.rowsMm.size();
    if (rows == 0) {
      return 0;
    }
    const double height = std::accumulate(page.rowsMm.begin(), page.rowsMm.end(), 0.0);
    double after = sheet::kPageHeightMm;
    for (std::size_t first = 0; first < page.cells.size(); first += rows) {
      const std::size_t last = std::min(first + rows, page.cells.size());
      double text = 0;
      for (std::size_t i = first; i < last; ++i) {
        text += page.cells[i].textMm;
      }
      after = std::min(after, (height - text) / static_cast<double>(last - first));
    }
    return std::max(0.0, after);
  }

  ZipWriter zip_;
  ByteSink* document_ = nullptr;
  // The number of each page's first question, the start of its list.
  std::vector<std::size_t> starts_;
};

}  // namespace

std::unique_ptr<SheetWriter> wordWriter(ByteSink& sink) {
  return std::make_unique<WordWriter>(sink);
}

}  // namespace print::sheets

#include "sheets/WordWriter.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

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
         relationship(3, type + "fontTable", "fontTable.xml") + "</Relationships>";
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
std::string titleStyle(std::size_t step) {
  return "PaperTitle" + std::to_string(step);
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

// A paragraph style based on 正文, the one style that names the fonts.
std::string paragraphStyle(const std::string& id, const std::string& name, const std::string& pPr,
                           const std::string& rPr) {
  return element("w:style", {{"w:type", "paragraph"}, {"w:customStyle", "1"}, {"w:styleId", id}},
                 element("w:name", {{"w:val", name}}) +
                     element("w:basedOn", {{"w:val", "Normal"}}) + "<w:qFormat/>" +
                     element("w:pPr", {}, pPr) + element("w:rPr", {}, rPr));
}

// A character style based on the default one, or on `basedOn`.
std::string characterStyle(const std::string& id, const std::string& name, const std::string& rPr,
                           const std::string& basedOn = "DefaultParagraphFont") {
  return element("w:style", {{"w:type", "character"}, {"w:customStyle", "1"}, {"w:styleId", id}},
                 element("w:name", {{"w:val", name}}) + element("w:basedOn", {{"w:val", basedOn}}) +
                     "<w:qFormat/>" + element("w:rPr", {}, rPr));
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

// A question's paragraph: its number, a tab to where its text starts after the number's room,
// and the text's further lines indented to that start. Number and text on one line keep one
// baseline, however tall a fraction makes the line. The tab stop goes before the paragraph's
// spacing, the indent after it, as the schema orders them.
std::string textStartTab() {
  const std::string start = std::to_string(twips(sheet::kNumberMm));
  return "<w:tabs>" + element("w:tab", {{"w:val", "left"}, {"w:pos", start}}) + "</w:tabs>";
}
std::string textStartIndent() {
  const std::string start = std::to_string(twips(sheet::kNumberMm));
  return element("w:ind", {{"w:left", start}, {"w:hanging", start}});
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
      "<w:unhideWhenUsed/></w:style>"
      "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name "
      "w:val=\"Normal Table\"/><w:uiPriority w:val=\"99\"/><w:semiHidden/><w:unhideWhenUsed/>"
      "<w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" "
      "w:type=\"dxa\"/><w:left w:w=\"108\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/>"
      "<w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style>";
  // The questions' table: no borders, no room around the text of a cell.
  out +=
      "<w:style w:type=\"table\" w:customStyle=\"1\" w:styleId=\"QuestionTable\"><w:name "
      "w:val=\"题目表格\"/><w:basedOn w:val=\"TableNormal\"/><w:tblPr><w:tblInd w:w=\"0\" "
      "w:type=\"dxa\"/><w:tblBorders><w:top w:val=\"nil\"/><w:left w:val=\"nil\"/><w:bottom "
      "w:val=\"nil\"/><w:right w:val=\"nil\"/><w:insideH w:val=\"nil\"/><w:insideV "
      "w:val=\"nil\"/></w:tblBorders><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/><w:left "
      "w:w=\"0\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"0\" "
      "w:type=\"dxa\"/></w:tblCellMar></w:tblPr></w:style>";
  const std::array<const char*, sheet::kTitleSteps.size()> titleNames = {
      "试卷标题", "试卷标题（小）", "试卷标题（更小）"};
  for (std::size_t s = 0; s < sheet::kTitleSteps.size(); ++s) {
    const sheet::TitleStep& step = sheet::kTitleSteps[s];
    out += paragraphStyle(titleStyle(s), titleNames[s],
                          lineSpacing(sheet::kTitleMm, "exact") + "<w:jc w:val=\"center\"/>",
                          "<w:b/><w:bCs/><w:spacing w:val=\"" +
                              std::to_string(twips(step.letterSpacingMm)) + "\"/>" + size(step.pt));
  }
  out += paragraphStyle(
      "PaperSource", "试卷来源",
      lineSpacing(sheet::kSourceMm, "exact", sheet::kSourceGapMm) + "<w:jc w:val=\"center\"/>",
      "<w:color w:val=\"444444\"/>" + size(sheet::kSourcePt));
  out += paragraphStyle("PaperBlanks", "姓名栏",
                        "<w:pBdr><w:bottom w:val=\"single\" w:sz=\"10\" w:space=\"1\" "
                        "w:color=\"000000\"/></w:pBdr>" +
                            blanksTabs() +
                            lineSpacing(sheet::kBlanksLineMm, "exact", sheet::kBlanksGapMm),
                        size(sheet::kBlanksPt));
  for (std::size_t s = 0; s < sheet::kFontSteps.size(); ++s) {
    const sheet::FontStep& step = sheet::kFontSteps[s];
    out += paragraphStyle(questionStyle(s), "题目 " + pointsName(step.pt),
                          textStartTab() + lineSpacing(step.lineMm, "exact") + textStartIndent(),
                          size(step.pt));
    // Fractions and roots stand taller than a line of text: a key's line grows with them.
    out += paragraphStyle(keyStyle(s), "答案 " + pointsName(step.pt),
                          textStartTab() + lineSpacing(step.lineMm, "atLeast") + textStartIndent(),
                          size(step.pt));
  }
  out += paragraphStyle("Tiny", "空段", lineSpacing(0.35, "exact"), size(1));
  out += characterStyle("QuestionNumber", "题号", "<w:b/><w:bCs/>");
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

// A number of an answer as a run of text in the character style Answer, its minus sign a
// hyphen that no line breaks after, so that a negative number never loses its sign to the line
// before it.
std::string numberRun(const std::string& number, const char* style = "Answer") {
  std::string out = runStart(style);
  for (std::size_t start = 0;;) {
    const auto minus = number.find('-', start);
    const std::string part = number.substr(start, minus - start);
    if (!part.empty()) {
      out += "<w:t>" + xmlText(part) + "</w:t>";
    }
    if (minus == std::string::npos) {
      return out + "</w:r>";
    }
    out += "<w:noBreakHyphen/>";
    start = minus + 1;
  }
}

std::string tabRun(const char* style = nullptr) {
  return runStart(style) + "<w:tab/></w:r>";
}

// `text` cut to what fits `widthMm` at `pt`, ending in "…" where it was cut, as the HTML page
// hides what overflows its one line.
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
// where it has one, and in parentheses after a minus that stands before the whole sum.
std::string formMath(const answers::RadicalForm& form) {
  std::string sum;
  for (const answers::RadicalForm::Term& term : form.terms()) {
    if (&term != &form.terms().front()) {
      sum += mathRun(term.negative ? "-" : "+");
    }
    if (!term.coefficient.empty()) {
      sum += mathRun(term.coefficient);
    }
    if (!term.radicand.empty()) {
      sum += radical(mathRun(term.radicand));
    }
  }
  const bool grouped = form.negative() && form.denominator().empty() && form.terms().size() > 1;
  const std::string whole = !form.denominator().empty()
                                ? fraction(sum, mathRun(form.denominator()))
                            : grouped ? "<m:d><m:e>" + sum + "</m:e></m:d>"
                                      : sum;
  return (form.negative() ? mathRun("-") : std::string()) + whole;
}

// The answer of a key's row after its question: a fraction or a textbook form in Office Math
// (OMML), an inline equation of its own, and the rest text in the character style Answer, as on the HTML
// key: a whole number, a decimal with its power of ten raised (the character style Exponent),
// the "=" or "≈" before a value (no equation may begin with one: LibreOffice marks the missing
// side) and a reason (无解…). LibreOffice sets every equation in 12 pt whatever the style, which
// the layout allows for (keyLayout's stackedFractions); text keeps to the styles' sizes.
std::string answerXml(const answers::AnswerParts& answer) {
  // Each relation stays on one line with the value after it.
  const auto relation = [](const std::string& sign) {
    return textRun(std::string(kNoBreak) + sign + kNoBreak);
  };
  const auto decimal = [&answer]() {
    if (answer.exponent.empty()) {
      return numberRun(answer.mantissa);
    }
    return numberRun(answer.mantissa + kNoBreak + "×" + kNoBreak + "10") +
           numberRun(answer.exponent, "Exponent");
  };
  if (!answer.reason.empty()) {
    return relation("=") + textRun(answer.reason, "Answer");
  }
  if (!answer.whole.empty()) {
    return relation("=") + numberRun(answer.whole);
  }
  if (answer.form) {
    return relation("=") + equation(formMath(*answer.form)) +
           textRun(" " + answer.relation + kNoBreak) + decimal();
  }
  if (answer.numerator.empty()) {
    return relation(answer.relation) + decimal();
  }
  // The decimal after the fraction may go to the next line with its "=" or "≈".
  const std::string value = (answer.negative ? mathRun("-") : std::string()) +
                            fraction(mathRun(answer.numerator), mathRun(answer.denominator));
  return relation("=") + equation(value) + textRun(" " + answer.relation + kNoBreak) + decimal();
}

// A question's text: the pieces with a blank that breaks where the layout lets the line wrap,
// and one that does not elsewhere and all through the tail, which stays with the blank or the
// answer after it.
std::string questionText(const Cell& cell) {
  std::string text;
  for (std::size_t i = 0; i < cell.pieces.size(); ++i) {
    if (i > 0) {
      text += i <= cell.tail && cell.pieces[i].wrapsBefore ? " " : kNoBreak;
    }
    text += cell.pieces[i].text;
  }
  return text;
}

// A sheet's question and the blank to write the answer in, about as wide as on the HTML page:
// "_" is half an em in the usual fonts.
std::string sheetCellText(const Cell& cell) {
  const double em = sheet::kFontSteps.at(cell.step).pt * sheet::kMmPerPt;
  const auto underscores = static_cast<std::size_t>(std::lround(sheet::kBlankMm / (0.5 * em)));
  return questionText(cell) + kNoBreak + "=" + kNoBreak + std::string(underscores, '_');
}

std::string cellXml(long widthTwips, const std::string& content) {
  return element(
      "w:tc", {},
      element("w:tcPr", {},
              element("w:tcW", {{"w:w", std::to_string(widthTwips)}, {"w:type", "dxa"}})) +
          content);
}

const std::string& emptyParagraph() {
  static const std::string empty = paragraph("Tiny", "");
  return empty;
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

  void page(const PageLayout& page) override {
    std::string out;
    const double width = sheet::kPageWidthMm - 2 * sheet::kSideMarginMm;
    const std::string title = fitted(page.title, sheet::kTitleSteps.at(page.titleStep).pt, width);
    out +=
        paragraph(titleStyle(page.titleStep), textRun(title), first_ ? "" : "<w:pageBreakBefore/>");
    first_ = false;
    out += paragraph("PaperSource", textRun(fitted(page.fileName + " · 共 " +
                                                       std::to_string(page.questionCount) + " 题",
                                                   sheet::kSourcePt, width)));
    if (!page.key) {
      std::string blanks;
      for (std::size_t k = 0; k < sheet::kBlankFields.size(); ++k) {
        blanks += (k > 0 ? tabRun() : "") + textRun(std::string(sheet::kBlankFields[k]) + "：") +
                  tabRun("BlankLine");
      }
      out += paragraph("PaperBlanks", blanks);
    }
    out += table(page);
    document_->write(out);
  }

  void end() override {
    // A document ends with a paragraph after its last table: the smallest there is, so that it
    // never starts a page of its own.
    document_->write(emptyParagraph() + "<w:sectPr><w:pgSz w:w=\"" +
                     std::to_string(twips(sheet::kPageWidthMm)) + "\" w:h=\"" +
                     std::to_string(twips(sheet::kPageHeightMm)) + "\"/><w:pgMar w:top=\"" +
                     std::to_string(twips(sheet::kTopMarginMm)) + "\" w:right=\"" +
                     std::to_string(twips(sheet::kSideMarginMm)) + "\" w:bottom=\"" +
                     std::to_string(twips(kBottomMarginMm)) + "\" w:left=\"" +
                     std::to_string(twips(sheet::kSideMarginMm)) +
                     "\" w:header=\"0\" w:footer=\"0\" w:gutter=\"0\"/><w:cols w:space=\"425\"/>"
                     "<w:docGrid w:linePitch=\"360\"/></w:sectPr></w:body></w:document>");
    zip_.finish();
  }

  bool stacksFractions() const override { return true; }

 private:
  // Below the list: what an A4 page keeps of the HTML page's room, with a little to spare.
  static constexpr double kBottomMarginMm = 8;

  // The two columns of questions as a table of rows at least as high as the layout's, each a
  // cell for each column, with a gap between the columns.
  static std::string table(const PageLayout& page) {
    const long cell = twips(sheet::kNumberMm + sheet::kTextMm);
    const long gap = twips(sheet::kColumnGapMm);
    std::string grid;
    for (const long column : {cell, gap, cell}) {
      grid += element("w:gridCol", {{"w:w", std::to_string(column)}});
    }
    std::string out =
        "<w:tbl>" +
        element(
            "w:tblPr", {},
            element("w:tblStyle", {{"w:val", "QuestionTable"}}) +
                element("w:tblW", {{"w:w", std::to_string(2 * cell + gap)}, {"w:type", "dxa"}}) +
                element("w:tblLayout", {{"w:type", "fixed"}}) +
                element("w:tblLook", {{"w:val", "0000"}})) +
        element("w:tblGrid", {}, grid);
    const std::size_t rows = page.rowsMm.size();
    for (std::size_t r = 0; r < rows; ++r) {
      const std::string height = element(
          "w:trHeight", {{"w:val", std::to_string(twips(page.rowsMm[r]))}, {"w:hRule", "atLeast"}});
      out += element("w:tr", {},
                     element("w:trPr", {}, "<w:cantSplit/>" + height) + question(page, r, cell) +
                         cellXml(gap, emptyParagraph()) + question(page, r + rows, cell));
    }
    return out + "</w:tbl>";
  }

  // The cell of the page's question `i`, its number before its text; an empty one where there
  // is none.
  static std::string question(const PageLayout& page, std::size_t i, long width) {
    if (i >= page.cells.size()) {
      return cellXml(width, emptyParagraph());
    }
    const Cell& cell = page.cells[i];
    const std::string style = page.key ? keyStyle(cell.step) : questionStyle(cell.step);
    const std::string content =
        page.key ? textRun(questionText(cell)) +
                       answerXml(answers::answerPartsOf(cell.question->value(), page.schoolSigns))
                 : textRun(sheetCellText(cell));
    return cellXml(width,
                   paragraph(style, textRun(std::to_string(cell.number) + ".", "QuestionNumber") +
                                        tabRun() + content));
  }

  ZipWriter zip_;
  ByteSink* document_ = nullptr;
  bool first_ = true;
};

}  // namespace

std::unique_ptr<SheetWriter> wordWriter(ByteSink& sink) {
  return std::make_unique<WordWriter>(sink);
}

}  // namespace print::sheets

// Text as a Word document's XML holds it: markup escaped, and whatever XML does not allow
// replaced, so that no title or file name makes the document unreadable; read back by Python's
// own XML parser.

#include <string>
#include <vector>

#include "PrintTestSupport.h"
#include "gtest/gtest.h"
#include "sheets/XmlText.h"

namespace {

using print::sheets::markupEscaped;
using print::sheets::xmlText;

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(XmlTextTest, EscapesTheCharactersOfMarkupAndLeavesEveryOtherByte) {
  EXPECT_EQ(markupEscaped("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c'");
  EXPECT_EQ(markupEscaped("期中 <测验>"), "期中 &lt;测验&gt;");
  EXPECT_EQ(markupEscaped("\x01\xFF"), "\x01\xFF");
}

struct XmlCase {
  std::string text;
  std::string xml;   // what xmlText makes of it
  std::string read;  // what an XML reader reads from that as an element's text
};

const std::vector<XmlCase> kCases = {
    {"期中 <测验> & “复习”", "期中 &lt;测验&gt; &amp; “复习”", "期中 <测验> & “复习”"},
    {"a\"b", "a&quot;b", "a\"b"},
    {"a\tb\nc", "a\tb\nc", "a\tb\nc"},
    {"a\r\nb", "a\r\nb", "a\nb"},  // a reader makes every line end a line feed
    // Controls but tab and the line ends, U+FFFE and U+FFFF: XML has no such characters.
    {"a\x01"
     "b\x1F"
     "c\x1B[2J",
     "a" + kReplacement + "b" + kReplacement + "c" + kReplacement + "[2J",
     "a" + kReplacement + "b" + kReplacement + "c" + kReplacement + "[2J"},
    {"\xEF\xBF\xBE\xEF\xBF\xBF", kReplacement + kReplacement, kReplacement + kReplacement},
    // Each byte that is not UTF-8 on its own, a cut-off character's too.
    {"x\xFF\xFEy", "x" + kReplacement + kReplacement + "y",
     "x" + kReplacement + kReplacement + "y"},
    {"张\xE5\xBC", "张" + kReplacement + kReplacement, "张" + kReplacement + kReplacement},
    // What XML allows stays: a C1 control, DEL, a character beyond the first plane.
    {"\xC2\x85\x7F\xF0\x9F\x98\x80", "\xC2\x85\x7F\xF0\x9F\x98\x80",
     "\xC2\x85\x7F\xF0\x9F\x98\x80"},
};

TEST(XmlTextTest, ReplacesWhatXmlDoesNotAllowAndAReaderReadsTheRest) {
  std::string document = "<d>";
  std::string expected;
  for (const XmlCase& c : kCases) {
    EXPECT_EQ(xmlText(c.text), c.xml) << testing::PrintToString(c.text);
    document += "<t a=\"" + xmlText(c.text) + "\">" + xmlText(c.text) + "</t>";
    expected += c.read + "\n";
  }
  document += "</d>";
  if (test_support::findOnPath("python3").empty()) {
    GTEST_SKIP() << "python3 is missing (Debian package python3)";
  }
  const print_test::ScratchTree dir = print_test::scratch();
  const print_test::ProcessOutcome read =
      test_support::runProcess({"python3", "-c",
                                "import sys, xml.etree.ElementTree as tree\n"
                                "for t in tree.fromstring(sys.stdin.buffer.read()):\n"
                                "    sys.stdout.buffer.write((t.text + '\\n').encode('utf-8'))\n"},
                               dir.root(), document, 60);
  ASSERT_EQ(read.status, 0) << read.errors;
  EXPECT_EQ(read.output, expected);
}

}  // namespace

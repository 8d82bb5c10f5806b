// The SAX-style parser of fenk-xml text: the events, their order and
// positions, and malformed markup.

#include "fenkboimp/text/fenksaxparser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fenkbase/xml/fenkxmlutil.h"
#include "fenkdocument/fenkxmltext.h"
#include "sgutil/core/exception.h"

namespace fenksaxparser_test {

using fenk::CFENKString;
using fenkdocument::FENKXMLText;

// Narrows each UTF-16 unit to a char, so it suits texts within ASCII; other characters would be
// cut to their low byte.
std::string Ascii(const std::u16string& text) { return std::string(text.begin(), text.end()); }
std::string Ascii(const CFENKString& codes) {
  return Ascii(fenk::FENKXMLUtil::FENKXMLToUnicode(codes));
}

// Writes each event as a line: its name, its arguments and, for every
// event but the locator, its start and end.
class CRecordingHandler : public fenk::IFENKContentHandler {
 public:
  std::vector<std::string> events;

  // The start is an offset into the codes and not a position in the document; the event's position
  // comes from the locator.
  void Characters(const char16_t* codes, uint32_t start, uint32_t length) override {
    Record("chars '" + Ascii(CFENKString(codes + start, length)) + "'");
  }
  void EndDocument() override { Record("end document"); }
  // The three names are joined without a separator. The expected "end a" therefore also shows that
  // just one of them carries the name; two would give "end aa".
  void EndElement(const std::u16string& uri, const std::u16string& name,
                  const std::u16string& qualified) override {
    Record("end " + Ascii(uri) + Ascii(name) + Ascii(qualified));
  }
  void EndPrefixMapping(const std::u16string&) override { Record("end prefix"); }
  void IgnorableWhitespace(const char16_t*, uint32_t, uint32_t) override { Record("whitespace"); }
  void ProcessingInstruction(const std::u16string& target, const CFENKString& data) override {
    Record("pi " + Ascii(target) + "|" + Ascii(data));
  }
  void SkippedEntity(const std::u16string& text) override { Record("skipped " + Ascii(text)); }
  void StartDocument() override { Record("start document"); }
  void StartElement(const std::u16string& uri, const std::u16string& name,
                    const std::u16string& qualified,
                    const fenk::FENKXMLAttributes& attributes) override {
    std::string text = "start " + Ascii(uri) + Ascii(name) + Ascii(qualified);
    for (const auto& [attribute, value] : attributes) {
      text += " " + Ascii(attribute) + "=" + Ascii(value);
    }
    Record(text);
  }
  void StartPrefixMapping(const std::u16string&, const std::u16string&) override {
    Record("start prefix");
  }
  // Record reads its positions through this pointer, so the locator has to arrive before the other
  // events. It is logged without a position for that reason.
  void SetDocumentLocator(fenk::IFENKSAXStreamLocator* locator) override {
    m_locator = locator;
    events.push_back("locator");
  }

 private:
  void Record(const std::string& event) {
    events.push_back(event + " @" + std::to_string(m_locator->GetEventStart()) + "-" +
                     std::to_string(m_locator->GetEventEnd()));
  }

  fenk::IFENKSAXStreamLocator* m_locator = nullptr;
};

std::vector<std::string> Events(std::string_view ascii) {
  CRecordingHandler handler;
  fenk::CFENKSAXParser parser;
  EXPECT_EQ(parser.Parse(FENKXMLText(ascii), handler), 0);
  return handler.events;
}

// A code takes two bytes. The start tag has 9 codes and covers 0-18, the text has 10 codes as
// written and covers 18-38, and the end tag adds 8 bytes up to 46. The text is reported as 't &
// u': the entity is decoded, and the line break with the space after it becomes one space.
TEST(FENKSAXParser, ReportsEventsWithTheirBytePositions) {
  // Positions count bytes of the text as written, entities and line
  // breaks included.
  EXPECT_THAT(
      Events("<a x=\"1\">t &amp;\n u</a>"),
      testing::ElementsAre("locator", "start a x=1 @0-18", "chars 't & u' @18-38", "end a @38-46"));
  // The data of the instruction keeps its closing question mark. An empty element gives a start
  // and an end event, the latter with an empty range behind the tag.
  EXPECT_THAT(Events("<?fenk-xml v?><!-- c --><b/>"),
              testing::ElementsAre("locator", "pi fenk-xml|v? @0-28", "skipped -- c -- @28-48",
                                   "start b @48-56", "end b @56-56"));
}

TEST(FENKSAXParser, PassesMarkupOnAsWritten) {
  // The parser does not match end tags with start tags, so "<a></b>" passes and an open element at
  // the end is accepted. In "<?pi?>" the question mark belongs to the target, and after a space it
  // is data. An attribute without a value gets an empty one. A "<!" section ends at the first ">",
  // so "b>" is text.
  const struct {
    const char* text;
    std::vector<std::string> events;
  } cases[] = {
      {"", {"locator"}},
      {" \n ", {"locator", "chars ' ' @0-6"}},
      {"<a></b>", {"locator", "start a @0-6", "end b @6-14"}},
      {"<?pi?>", {"locator", "pi pi?| @0-12"}},
      {"<?pi ?>", {"locator", "pi pi|? @0-14"}},
      {"<a x y = 'v' />", {"locator", "start a x= y=v @0-30", "end a @30-30"}},
      {"<a x=\"'\" y='\"'>", {"locator", "start a x=' y=\" @0-30"}},
      {"<!a>b>", {"locator", "skipped a @0-8", "chars 'b>' @8-12"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.text);
    EXPECT_EQ(Events(test.text), test.events);
  }
}

TEST(FENKSAXParser, RefusesMalformedMarkupAfterTheEventsBeforeIt) {
  // The leading x shows that text before the bad markup is reported before the exception. The
  // cases cover markup cut off at various points, an unquoted value, a slash apart from its ">"
  // and an end tag without a name.
  for (const char* text : {"x<a", "x<a x", "x<a x=", "x<a x=1>", "x<a x='1", "x<a/ >", "x</>",
                           "x</a", "x<", "x<?a", "x<!a", "x<a x='1'"}) {
    SCOPED_TRACE(text);
    CRecordingHandler handler;
    fenk::CFENKSAXParser parser;
    EXPECT_THROW(parser.Parse(FENKXMLText(text), handler), sgutil::CException);
    EXPECT_THAT(handler.events, testing::ElementsAre("locator", "chars 'x' @0-2"));
  }
  CRecordingHandler handler;
  EXPECT_THROW(fenk::CFENKSAXParser().Parse(FENKXMLText("<a>&bad;</a>"), handler),
               sgutil::CException);
}

// The end of the text must come from its length and not from a zero code.
TEST(FENKSAXParser, TakesTheCodeZeroForAnOrdinaryCode) {
  CRecordingHandler handler;
  fenk::CFENKSAXParser parser;
  CFENKString text = FENKXMLText("<a>");
  text.push_back(0);
  text += FENKXMLText("</a>");
  parser.Parse(text, handler);
  ASSERT_EQ(handler.events.size(), 4u);
  // Three codes of the start tag and the zero code make 4 codes or 8 bytes before the end tag.
  EXPECT_EQ(handler.events[3], "end a @8-16");
  // A parser parses one text after another.
  EXPECT_EQ(parser.Parse(FENKXMLText("<b/>"), handler), 0);
  // Positions start again at 0 for the next text, so "<b/>" ends at byte 8.
  EXPECT_EQ(handler.events.back(), "end b @8-8");
}

}  // namespace fenksaxparser_test

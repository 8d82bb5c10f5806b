// Attribute codes and style markup of a paragraph as adornments over a
// wrapped model: which codes each covers, clipping to the asked range,
// malformed and cut-short input, and the one-paragraph cache.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/xml/fenkxmlutil.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "fenkboimp/scripts/scriptsinfo.h"
#include "fenkbrowser/model/additionalstylebrowsermodeladaptor.h"
#include "fenkbrowser/model/styleelementhandler.h"
#include "fenkdocument/fenkxmltext.h"
#include "fenksystem/sessionunit.h"
#include "fenksystem/testfenksystem.h"
#include "printfixture/printfixture.h"

namespace fenk {
namespace {

constexpr char16_t kStyleSegmentStart = 0xFBE4;
constexpr char16_t kStyleSegmentEnd = 0xFBE5;
const sggui::CColor kStyleRed(255, 0, 0);

std::u16string StyleText(std::string_view ascii) { return fenkdocument::FENKXMLText(ascii); }

// Markup in the parser's form (angle brackets 393 and 394), or with
// document set in the document form (2164 and 2165).
std::u16string StyleMarkup(const std::u16string& markup, bool document) {
  std::u16string codes = FENKXMLUtil::UnicodeToFENKXML(markup);
  // The conversion gives the parser's brackets; the document form differs only in these two codes,
  // so they are swapped afterwards.
  if (document) {
    std::replace(codes.begin(), codes.end(), kMarkupOpen, kDocumentMarkupOpen);
    std::replace(codes.begin(), codes.end(), kMarkupClose, kDocumentMarkupClose);
  }
  return codes;
}

// "#FF" followed by four codes that are no hex digits: red 255, green and
// blue 0.
std::u16string StyleRedValue() { return std::u16string{384, 2053, 2053} + StyleText("xxxx"); }

// A segment holding one style element around the content.
std::u16string StyleSegment(const std::u16string& attributes, const std::u16string& content,
                            bool document) {
  // Only the tags' own brackets follow the document flag. Attributes and content go in as given,
  // so a case can put a parser bracket inside a document-form segment.
  return kStyleSegmentStart + StyleMarkup(u"<pml:style ", document) + attributes +
         StyleMarkup(u">", document) + content + StyleMarkup(u"</pml:style>", document) +
         kStyleSegmentEnd;
}

std::u16string StyleAttribute(const std::u16string& name, const std::u16string& value) {
  // The value is inserted as raw codes, without conversion, so that it may hold codes chosen by
  // number. The blank at the end lets attributes be joined by plain concatenation.
  return FENKXMLUtil::UnicodeToFENKXML(name + u"=\"") + value +
         FENKXMLUtil::UnicodeToFENKXML(u"\" ");
}

class AdditionalStyle : public ::testing::Test {
 protected:
  // The adaptor over a model of the codes, the model's own adornments added.
  void Show(const std::u16string& codes) {
    // The pointer is kept only to ask for the read count; the managed pointer handed to the model
    // below takes the document over, and the next Show replaces both.
    document = printfixture::CTextDocument::FromCodes(codes);
    inner = sgutil::TMngPointer<IBrowserModel>(new CBrowserModel(
        sgutil::TMngPointer<IBrowserDocument>(document), printfixture::NoLinks()));
    adaptor = std::make_unique<CAdditionalStyleBrowserModelAdaptor>(inner);
  }
  std::vector<CTextAdornment> Query(uint32_t start, uint32_t length) {
    std::vector<CTextAdornment> out;
    adaptor->GetTextAdornmentsInRange(start, length, out);
    return out;
  }
  // Where the code first occurs, as a position.
  static uint32_t At(const std::u16string& codes, const std::u16string& what) {
    // Two bytes a code: a match at index 3 gives 6. The text must occur in the codes, as a failed
    // search would give 0xFFFFFFFE.
    return static_cast<uint32_t>(2 * codes.find(what));
  }

  // Declared first, so it is built before the model and the adaptor and destroyed after them.
  printfixture::CPrintSession session{fenksystem::kTestSessionName};
  printfixture::CTextDocument* document = nullptr;
  sgutil::TMngPointer<IBrowserModel> inner;
  std::unique_ptr<CAdditionalStyleBrowserModelAdaptor> adaptor;
};

// Ranges are in bytes. In the first case a is [0, 2), the colour code [2, 4) and b [4, 6); code
// and b form one character, so the adornment is [2, 6). The grey span covers its two marks as
// well, [2, 8), and without an end mark it runs through the line end, [2, 10).
TEST_F(AdditionalStyle, AttributeCodesColourTheirCharacters) {
  IScriptsInfo* scripts = CFENKSystemObjectsProvider::GetScriptsInfo();
  // The expected ranges rest on these three facts, so they are checked first: the colour code
  // joins the character after it, while the two span marks are characters of their own.
  ASSERT_FALSE(scripts->IsCharacterEnd(0xFBD5)) << "a colour code stands in front of its character";
  ASSERT_TRUE(scripts->IsCharacterEnd(0xFBDE));
  ASSERT_TRUE(scripts->IsCharacterEnd(0xFBDF));
  const sggui::CColor grey(8);
  const struct {
    const char* name;
    std::u16string codes;
    std::vector<std::pair<uint32_t, uint32_t>> ranges;
    sggui::CColor color;
  } cases[] = {
      {"a red character",
       StyleText("a") + u"\xFBD5" + StyleText("bc\n"),
       {{2, 6}},
       sggui::CColor(9)},
      {"a grey span",
       StyleText("a") + u"\xFBDE" + StyleText("b") + u"\xFBDF" + StyleText("c\n"),
       {{2, 8}},
       grey},
      {"a grey span to the end", StyleText("a") + u"\xFBDE" + StyleText("bc\n"), {{2, 10}}, grey},
      {"a span end with nothing open", StyleText("a") + u"\xFBDF" + StyleText("c\n"), {}, grey},
      {"codes that end no character",
       u"\xFBD4\xFBD4\xFBD4",
       {{0, 2}, {2, 4}, {4, 6}},
       sggui::CColor(12)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Show(c.codes);
    const auto found = Query(0, static_cast<uint32_t>(2 * c.codes.size()));
    // Must stop the test on a mismatch, since the loop indexes the expected ranges by what was
    // found.
    ASSERT_EQ(found.size(), c.ranges.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].start, c.ranges[i].first);
      EXPECT_EQ(found[i].end, c.ranges[i].second);
      // 1 goes with a foreground colour alone; the background case further down expects 2.
      EXPECT_EQ(found[i].colors.GetFlags(), 1);
      EXPECT_EQ(found[i].colors.GetForeground(), c.color);
    }
  }
}

// An escape such as &lt; takes four codes in the paragraph but one in the parser's form. After
// a&lt;b, a start counted in the parser's codes would lie 3 codes, or 6 bytes, too early; after
// two escapes it would be 12 bytes.
TEST_F(AdditionalStyle, StyleElementsColourTheirContentCountedInTheParagraphsOwnCodes) {
  const std::u16string color = StyleAttribute(u"color", StyleRedValue());
  // Before the segment: nothing, an escaped bracket (four codes the
  // parser's form turns into one), a literal bracket of the parser's form.
  const struct {
    const char* name;
    std::u16string before;
    bool document;
  } cases[] = {
      {"document form", StyleText("ab"), true},
      {"document form after an escape", StyleText("a&lt;b"), true},
      {"document form after two escapes", StyleText("&gt;a&lt;"), true},
      {"parser form after a bracket", StyleText("a") + kMarkupOpen + StyleText("&lt;b"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string content = StyleText("red");
    const std::u16string codes =
        c.before + StyleSegment(color, content, c.document) + StyleText("z\n");
    Show(codes);
    const auto found = Query(0, static_cast<uint32_t>(2 * codes.size()));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].start, At(codes, content));
    // The content is three codes long, hence 6 bytes.
    EXPECT_EQ(found[0].end, At(codes, content) + 6);
    EXPECT_EQ(found[0].colors.GetFlags(), 1);
    EXPECT_EQ(found[0].colors.GetForeground(), kStyleRed);
  }
}

TEST_F(AdditionalStyle, CodesInsideASegmentThatConvertToAnotherLengthKeepTheContentsEnds) {
  // In the document form an escape becomes one code for the parser and a
  // bracket of the parser's form becomes an escape: the adornment is still
  // counted in the paragraph's own codes.
  const std::u16string color = StyleAttribute(u"color", StyleRedValue());
  const struct {
    const char* name;
    std::u16string attributes;
    std::u16string content;
  } cases[] = {
      {"an escape in the content", color, StyleText("r&lt;d")},
      {"a bracket in the content", color, StyleText("r") + kMarkupOpen + StyleText("d")},
      {"escapes in the content", color, StyleText("&gt;&lt;")},
      {"an escape in an attribute", StyleAttribute(u"title", StyleText("a&lt;b")) + color,
       StyleText("red")},
      {"a bracket in an attribute", StyleAttribute(u"title", StyleText("a") + kMarkupOpen) + color,
       StyleText("red")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::u16string codes =
        StyleText("ab") + StyleSegment(c.attributes, c.content, true) + StyleText("z\n");
    Show(codes);
    const auto found = Query(0, static_cast<uint32_t>(2 * codes.size()));
    ASSERT_EQ(found.size(), 1u);
    // Searched together with the bracket that ends the start tag, so that the match is the content
    // and not the same codes in front of it; 2 bytes then step over the bracket.
    const uint32_t content = At(codes, StyleMarkup(u">", true) + c.content) + 2;
    EXPECT_EQ(found[0].start, content);
    // The escape counts in full: r&lt;d is 6 codes, so the adornment is 12 bytes long, though the
    // parser sees three codes.
    EXPECT_EQ(found[0].end, content + 2 * static_cast<uint32_t>(c.content.size()));
    EXPECT_EQ(found[0].colors.GetForeground(), kStyleRed);
  }
}

// The system's scripts information, but every character it is asked about
// is as long as it is told to answer.
class CFixedLengthScripts : public CScriptsInfo {
 public:
  CFixedLengthScripts(sgutil::CSession* session, uint32_t extra, bool none)
      : CScriptsInfo(session), m_extra(extra), m_none(none) {}
  uint32_t GetFirstCharacterLength(const char16_t*, uint32_t count) override {
    // With the largest extra, a count of 5 gives 0x80000004, which still fits the unsigned type
    // but would be negative in an int32_t.
    return m_none ? 0 : count + m_extra;
  }

 private:
  uint32_t m_extra;
  bool m_none;
};

// The paragraph is 5 codes, so end is 10. A length of 0 must count as one code, which leaves the
// colour code alone at [2, 4); a length beyond the text must be cut to it, which gives [0, 10).
TEST_F(AdditionalStyle, CharacterLengthsOfNothingOrPastTheTextStayInsideIt) {
  const std::u16string codes = StyleText("a") + u"\xFBD5" + StyleText("bc\n");
  const uint32_t end = static_cast<uint32_t>(2 * codes.size());
  const struct {
    const char* name;
    bool none;
    uint32_t extra;
    std::pair<uint32_t, uint32_t> range;
  } cases[] = {
      // Each code is a character of its own: the colour code colours itself.
      {"no length", true, 0, {2, 4}},
      // The first character takes the whole paragraph, and no more.
      {"just the rest", false, 0, {0, end}},
      {"past the end", false, 5, {0, end}},
      {"far past the end", false, 0x7FFFFFFF, {0, end}},
  };
  // Remembered before the test system is installed, so that the callback in place can be put back.
  IFENKSystemCallback* const system = CFENKSystemObjectsProvider::GetSystemCallback();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CFixedLengthScripts scripts(CFENKSystemObjectsProvider::GetDefaultSession(), c.extra, c.none);
    // Restores in its destructor, so it also works when the ASSERT below leaves the test early.
    // Being declared after scripts, it is destroyed first, and the system lets go of scripts while
    // that object still exists.
    struct SRestore {
      IFENKSystemCallback* system;
      ~SRestore() {
        fenksystem::CTestFENKSystem::Install().SetScriptsInfo(nullptr);
        CFENKSystemObjectsProvider::SetSystemCallback(system);
      }
    } restore{system};
    fenksystem::CTestFENKSystem::Install().SetScriptsInfo(&scripts);
    // Comes after the replacement is installed, so each case analyses its paragraph anew with its
    // own character lengths.
    Show(codes);
    const auto found = Query(0, end);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].start, c.range.first);
    EXPECT_EQ(found[0].end, c.range.second);
    EXPECT_EQ(found[0].colors.GetForeground(), sggui::CColor(9));
  }
}

TEST_F(AdditionalStyle, ElementsSpanSegmentsAndNestAndMalformedSegmentsEndAlone) {
  // The start tag has a segment to itself and its end tag sits in another, so the element has to
  // stay open across the plain text between them.
  const std::u16string open = kStyleSegmentStart + StyleMarkup(u"<pml:style ", true) +
                              StyleAttribute(u"bkcolor", StyleText("blue")) +
                              StyleMarkup(u">", true) + kStyleSegmentEnd;
  const std::u16string close =
      kStyleSegmentStart + StyleMarkup(u"</pml:style>", true) + kStyleSegmentEnd;
  const std::u16string plain =
      kStyleSegmentStart + StyleMarkup(u"<pml:style>", true) + kStyleSegmentEnd;
  // The attribute's quote is never closed, so this segment cannot be parsed to its end.
  const std::u16string broken =
      kStyleSegmentStart + StyleMarkup(u"<pml:style color=\"", true) + kStyleSegmentEnd;
  // The first close ends the plain element and the second the coloured one. Behind them stand a
  // start code with no end code of its own and a third close with nothing left open, and neither
  // may add an adornment.
  const std::u16string codes = StyleText("a") + open + StyleText("bc") + plain + StyleText("d") +
                               close + broken + StyleText("e") + close + u"\xFBE4" +
                               StyleText("f") + close + StyleText("\n");
  Show(codes);
  const auto found = Query(0, static_cast<uint32_t>(2 * codes.size()));
  // The element without colours adds nothing and its end pops only itself;
  // the broken segment is passed; the end tag after it closes "bkcolor".
  ASSERT_EQ(found.size(), 1u);
  // The content begins right after the start tag, so it takes in the segment's end code, the last
  // code of open.
  EXPECT_EQ(found[0].start, At(codes, open) + 2 * static_cast<uint32_t>(open.size()) - 2);
  // Searched from the broken segment on, since a search from the beginning would find the end tag
  // of the plain element.
  const uint32_t secondClose = static_cast<uint32_t>(2 * codes.find(close, codes.find(broken)));
  EXPECT_EQ(found[0].end, secondClose + 2)
      << "where the end tag begins, after its segment's start code";
  EXPECT_EQ(found[0].colors.GetFlags(), 2);
  EXPECT_EQ(found[0].colors.GetBackground(), sggui::CColor(12));
}

TEST_F(AdditionalStyle, RangesClipAndKeepOrderAndTheParagraphIsAnalysedOnce) {
  const std::u16string codes =
      StyleText("abcd") +
      StyleSegment(StyleAttribute(u"color", StyleRedValue()), StyleText("efgh"), false) +
      StyleText("ij\nkl\n");
  Show(codes);
  const uint32_t content = At(codes, StyleText("efgh"));
  inner->AddTextAdornment(sggui::CColorPair(sggui::CColor(12), false), 0, 4);
  inner->AddTextAdornment(sggui::CColorPair(sggui::CColor(12), false), content + 2, 2);
  // The range runs from 2 to content + 6. The style's 8 bytes lose their last 2, while the model's
  // adornment [0, 4) keeps the part before 2. The results of both sources come merged by start.
  const auto found = Query(2, content + 4);
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].start, 0u) << "the wrapped model's adornments come whole";
  EXPECT_EQ(found[0].end, 4u);
  EXPECT_EQ(found[1].start, content);
  EXPECT_EQ(found[1].end, content + 6) << "clipped to the range";
  EXPECT_EQ(found[1].colors.GetForeground(), kStyleRed);
  EXPECT_EQ(found[2].start, content + 2);
  EXPECT_EQ(found[2].end, content + 4);
  // Taken after the first query, which had to read the paragraph. The two queries that follow
  // start in the same paragraph, and even the one reaching far past its end must cause no further
  // read.
  const uint32_t reads = document->GetReadCount();
  Query(content, 2);
  Query(0, 0xFFFFFFF0);
  EXPECT_EQ(document->GetReadCount(), reads) << "the same paragraph is not read again";
  EXPECT_TRUE(Query(content, 0).empty()) << "an empty range has nothing";
  // In 32 bits content + 2 + 0xFFFFFFFF would wrap to content + 1, an end before the start. The
  // style is cut at the front to content + 2, where the model's own adornment also starts, and
  // then comes second.
  const auto wide = Query(content + 2, 0xFFFFFFFF);
  ASSERT_EQ(wide.size(), 2u) << "an end past 32 bits saturates";
  EXPECT_EQ(wide[1].start, content + 2);
  EXPECT_EQ(wide[1].end, content + 8);
  // The next paragraph has nothing of the first.
  const uint32_t next = At(codes, StyleText("kl"));
  // A start in another paragraph replaces the cached one, which the higher read count below
  // confirms.
  EXPECT_TRUE(Query(next, 4).empty());
  EXPECT_GT(document->GetReadCount(), reads);
}

// Digits fill from the left and missing or invalid ones count as 0, so a single F gives F00000 and
// a red of 0xF0, not 0x0F. In the six-digit case 2074 and 2048 both stand for the digit A. An
// unknown name and an empty value both give CColor(0).
TEST(StyleElementHandler, ColourValues) {
  printfixture::CPrintSession session{fenksystem::kTestSessionName};
  const struct {
    const char* name;
    std::u16string value;
    sggui::CColor color;
  } cases[] = {
      {"six digits", std::u16string{384, 2100, 2101, 2074, 2079, 2048, 0x083D},
       sggui::CColor(0x12, 0xAF, 0xA0)},
      {"two digits and four others", StyleRedValue(), kStyleRed},
      {"one digit: the rest read as 0", std::u16string{384, 2053}, sggui::CColor(0xF0, 0, 0)},
      {"the mark alone", std::u16string{384}, sggui::CColor(0, 0, 0)},
      {"blanks around", u"\xFB61" + std::u16string{384, 2053, 2053} + u"\xFB61", kStyleRed},
      {"a name", StyleText("skyblue"), sggui::CColor(17)},
      {"names are case-sensitive", StyleText("Red"), sggui::CColor(0)},
      {"empty", u"", sggui::CColor(0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CStyleElementHandler::ParseColor(c.value), c.color);
  }
}

}  // namespace
}  // namespace fenk

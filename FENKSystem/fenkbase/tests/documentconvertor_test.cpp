// The export walks over small documents with a paragraph table and styles,
// recorded by processors that write each call as a line of text.

#include "fenkbase/document/documentconvertor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "documenttestutil.h"
#include "fenkbase/document/document.h"
#include "fenkbase/document/itextpresentation.h"
#include "fenkdocument/areabuilders.h"
#include "fenkdocument/documentwriter.h"
#include "fenkdocument/stylebuilders.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/systemfiles.h"

namespace fenk {
namespace documentconvertor_test {

using fenkunit::LatinCodes;

// Closes a run in the Unicode walk. In both walks the codes behind it decide which style follows.
constexpr char16_t kBreak = 0xFB93;
constexpr char16_t kEnd = 0xFB68;
// Takes a position of its own in the text. The code page walk turns it into the bold flag of a
// character, while the Unicode walk leaves it among the codes of the run.
constexpr char16_t kBold = 0xFC41;
constexpr uint32_t kParagraphArea = 0;
constexpr uint32_t kStyleArea = 11;

std::string Hex(char16_t code) {
  // A char16_t needs at most four hexadecimal digits, so the digits and the terminator fit.
  char text[8];
  std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(code));
  return text;
}

std::string Codes(const char16_t* codes, uint32_t count) {
  std::string text;
  for (uint32_t i = 0; i < count; ++i) text += (i == 0 ? "" : ",") + Hex(codes[i]);
  return text;
}

int32_t Number(const CDocumentStyle& style) { return style.GetStyleData().GetStyleNumber(); }

// Logs one line per call, so a single string comparison checks the calls, their order and their
// arguments. Of the attributes only bold is recorded.
class CRecordingProcesser : public CDocumentConvertor::IConvertProcesser {
 public:
  void Begin() override { log += "begin\n"; }
  void BeginParagraph(const CDocumentStyle& style) override {
    log += "paragraph " + std::to_string(Number(style)) + "\n";
  }
  void BreakStyle(const CDocumentStyle& style) override {
    log += "break " + std::to_string(Number(style)) + "\n";
  }
  void PutCharacter(const SCharacterAttributes& attributes, const char16_t* codes,
                    uint32_t count) override {
    log += Codes(codes, count) + (attributes.bold ? " bold" : "") + "\n";
  }
  void End() override { log += "end\n"; }

  std::string log;
};

// Logs a whole run on one line, with the style number before the codes. The words "first" and
// "run" keep the two callbacks apart.
class CRecordingProcesser2 : public CDocumentConvertor::IConvertProcesser2 {
 public:
  void Begin() override { log += "begin\n"; }
  void PutFirstRun(const CDocumentStyle& style, const char16_t* codes, uint32_t count) override {
    log += "first " + std::to_string(Number(style)) + ": " + Codes(codes, count) + "\n";
  }
  void PutRun(const CDocumentStyle& style, const char16_t* codes, uint32_t count) override {
    log += "run " + std::to_string(Number(style)) + ": " + Codes(codes, count) + "\n";
  }
  void End() override { log += "end\n"; }

  std::string log;
};

// Shows every code but those given; counts its resets.
class CRejectingFilter : public ITextPresentation {
 public:
  explicit CRejectingFilter(std::set<char16_t> rejected) : m_rejected(std::move(rejected)) {}
  char16_t GetDisplayCode(char16_t code) override { return code; }
  bool IsVisible(char16_t code) override { return !m_rejected.contains(code); }
  // Both directions give the same answer, so a result does not depend on which of the two a walk
  // asks.
  bool IsVisibleBackward(char16_t code) override { return IsVisible(code); }
  bool IsBlank(char16_t) override { return false; }
  void Reset() override { ++resets; }

  int resets = 0;

 private:
  std::set<char16_t> m_rejected;
};

struct SParagraph {
  std::u16string text;
  uint8_t style;
};

// Builds a document in memory and returns the log of a walk over it. A test calls Open first,
// since the walks dereference the document and stream made there.
class DocumentConvertor : public ::testing::Test {
 protected:
  // The paragraphs one after another, with styles 27, 30, 33, 40 and 53.
  void Open(const std::vector<SParagraph>& paragraphs) {
    std::u16string text;
    std::vector<fenkdocument::SParagraph> table;
    for (const SParagraph& paragraph : paragraphs) {
      text += paragraph.text;
      // The table holds 16-bit lengths, so the text of one paragraph must stay below 65536 codes
      // for this cast to keep its value.
      table.push_back(
          {.length = static_cast<uint16_t>(paragraph.text.size()), .style = paragraph.style});
    }
    stored = std::make_unique<documenttest::SOpenDocument>(
        fenkdocument::CDocumentWriter()
            .SetArea(kParagraphArea, fenkdocument::ParagraphTable(table))
            .SetArea(kStyleArea, fenkdocument::StyleArea({{27}, {30}, {33}, {40}, {53}}))
            .SetText(text)
            .Build());
    document = std::make_unique<CDocument>(stored->stream.get());
    length = static_cast<uint32_t>(text.size());
  }

  // The start counts bytes and the count counts codes. With the codes a, b, end, bold, c, end,
  // CodePage(2, 4) skips one code of two bytes and covers b, end, bold and c. Each call uses a new
  // processor, so the log holds one walk only.
  std::string CodePage(uint32_t start, uint32_t count,
                       const sgutil::TMngPointer<ITextPresentation>& filter = {}) {
    CRecordingProcesser processor;
    WalkDocumentForCodePage(*document, *stored->stream, start, count, processor, filter);
    return processor.log;
  }

  std::string Unicode(uint32_t start, uint32_t count,
                      const sgutil::TMngPointer<ITextPresentation>& filter = {}) {
    CRecordingProcesser2 processor;
    WalkDocumentForUnicode(*document, *stored->stream, start, count, processor, filter);
    return processor.log;
  }

  // Members are destroyed in reverse order: the document goes before the stream whose pointer it
  // was given, and the system outlives both.
  fenksystem::CStandardFENKSystem system;
  std::unique_ptr<documenttest::SOpenDocument> stored;
  std::unique_ptr<CDocument> document;
  uint32_t length = 0;
};

TEST_F(DocumentConvertor, WalksParagraphsCharacterByCharacterForCodePages) {
  Open({{LatinCodes("ab") + kEnd, 30}, {kBold + LatinCodes("c") + kEnd, 33}});
  // The range reaches the end of the document, so after the last 0xFB68 the walk opens one more
  // paragraph, with style 27. The bold code has no line of its own and shows only as the flag on
  // 081C.
  EXPECT_EQ(CodePage(0, length),
            "begin\nparagraph 30\n081A\n081B\nFB68\n"
            "paragraph 33\n081C bold\nFB68\nparagraph 27\nend\n");
  // A range that ends inside a paragraph stops there, without the closing
  // paragraph.
  EXPECT_EQ(CodePage(2, 4), "begin\nparagraph 30\n081B\nFB68\nparagraph 33\n081C bold\nend\n");
  // An empty range still gives the begin and end calls, but opens no paragraph.
  EXPECT_EQ(CodePage(0, 0), "begin\nend\n");
}

TEST_F(DocumentConvertor, CombinesThePrefixWithTheCharacterAfterIt) {
  const struct {
    std::u16string text;
    // Codes to walk, leaving out the paragraph end that the loop appends. With 1, the walk stops
    // at the prefix although a code that could combine follows it in the document.
    uint32_t count;
    // The character lines alone. In the third case 0x0701 does not combine and gets no line
    // either, so only the prefix is logged. In the last, 0x0789 and 0x0708 become 07F7, and 0x0700
    // follows separately.
    const char* expected;
  } cases[] = {
      {u"\x0789\x0704", 2, "07F5\n"},
      {u"\x0789\x0717", 2, "07FA\n"},
      {u"\x0789\x0701", 2, "0789\n"},
      {u"\x0789\x0704", 1, "0789\n"},  // last character of the range
      {kBold + std::u16string(u"\x0789\x0708\x0700"), 4, "07F7\n0700\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Codes(c.text.data(), static_cast<uint32_t>(c.text.size())));
    Open({{c.text + kEnd, 30}});
    EXPECT_EQ(CodePage(0, c.count), std::string("begin\nparagraph 30\n") + c.expected + "end\n");
  }
}

TEST_F(DocumentConvertor, AStyleBreakTakesTheStyleOfTheMarkerAfterIt) {
  // Paragraph style 40.
  const struct {
    // What stands behind the break. For the markers from 0xFA90 to 0xFAB5 used here, the code less
    // 0xFA80 is the style number: 0xFAA1 gives 33 and 0xFAB5 gives 53. 0xFB40 stands apart and
    // gives 27.
    std::u16string after;
    int expected;
  } cases[] = {
      {u"\xFAA1", 33},
      {u"\xFAB5\xFA9E", 30},  // a later marker replaces 0xFAB4-0xFAB7
      {u"\xFAB5", 53},
      {u"\xFB40", 27},
      {LatinCodes("x") + u"\xFAA1", 33},
      {u"\xFB93\xFAA1", 40},  // the search ends at the next break
      {u"\xFB68\xFAA1", 40},  // and at a paragraph end
      {u"", 40},
      {u"\xFAB4", 40},  // style 52 is not in the document: the paragraph's
      {u"\xFA90", 40},  // nor is style 16
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Codes(c.after.data(), static_cast<uint32_t>(c.after.size())));
    Open({{LatinCodes("a") + kBreak + c.after, 40}});
    const std::string log = CodePage(0, length);
    // Looks for the two lines together, because the codes behind the break are logged as well and
    // differ from case to case.
    EXPECT_NE(log.find("FB93\nbreak " + std::to_string(c.expected) + "\n"), std::string::npos)
        << log;
  }
  // Ten characters are looked at, no more.
  Open({{kBreak + LatinCodes("abcdefghi") + u"\xFAA1", 40},
        {kBreak + LatinCodes("abcdefghij") + u"\xFAA1", 30}});
  const std::string log = CodePage(0, length);
  // Nine letters make the marker the tenth character after the break, which is still found. In the
  // next paragraph ten letters push it to the eleventh, so the break falls back to that
  // paragraph's own style 30.
  EXPECT_NE(log.find("paragraph 40\nFB93\nbreak 33\n"), std::string::npos) << log;
  EXPECT_NE(log.find("paragraph 30\nFB93\nbreak 30\n"), std::string::npos) << log;
}

TEST_F(DocumentConvertor, AFilterDropsCharactersButNotStyleBreaks) {
  Open({{LatinCodes("ab") + kBreak + u"\xFAA1" + LatinCodes("c") + kEnd, 30}});
  // The plain pointer stays at hand to read the reset count after the walks, which take the
  // managed one.
  auto* filter = new CRejectingFilter({0x081B, kBreak});
  const sgutil::TMngPointer<ITextPresentation> owned(filter);
  EXPECT_EQ(CodePage(0, length, owned),
            "begin\nparagraph 30\n081A\nbreak 33\nFAA1\n081C\nFB68\nparagraph 27\nend\n");
  // A walk resets its filter once, so the count rises by one here and by one more after the
  // Unicode walk.
  EXPECT_EQ(filter->resets, 1);
  // The letter 0x081B is dropped from the run, but the rejected break stays in it. In the code
  // page walk above, the line FB93 is missing and only the call for the break remains.
  EXPECT_EQ(Unicode(0, length, owned), "begin\nfirst 30: 081A,FB93\nrun 33: FAA1,081C,FB68\nend\n");
  EXPECT_EQ(filter->resets, 2);
}

TEST_F(DocumentConvertor, HandsRunsThatEndAfterBreaksForUnicode) {
  Open({{kBold + LatinCodes("a") + kBreak + u"\xFAA1" + LatinCodes("b") + kEnd, 30},
        {LatinCodes("c") + kBreak + kBreak + LatinCodes("d") + kEnd, 40}});
  // A break directly after a break forms a run of its own, here with the paragraph's style 40 as
  // no marker follows. Unlike the code page walk, this one adds nothing for style 27 at the end of
  // the document.
  EXPECT_EQ(Unicode(0, length),
            "begin\n"
            "first 30: FC41,081A,FB93\nrun 33: FAA1,081B,FB68\n"
            "first 40: 081C,FB93\nrun 40: FB93\nrun 40: 081D,FB68\n"
            "end\n");
  // Cut inside the second paragraph.
  // A range that starts after a break starts with the paragraph's style.
  EXPECT_EQ(Unicode(6, 3), "begin\nfirst 30: FAA1,081B,FB68\nend\n");
}

}  // namespace documentconvertor_test
}  // namespace fenk

/*
 * Checks the two ways linked or copied text leaves the browser: as an RTF hyperlink and as a
 * document assembled from a caption, literal text and pieces of other documents. The hyperlink
 * tests parse the provider's RTF with a small reader and, where unrtf is installed, also have that
 * program convert it. The document tests build sources from in-memory fixtures, whose byte
 * positions are twice the code index, and compare the text read back with a literal or a model
 * string. The last groups feed damaged records and fixed fuzz seeds to the same code, to show that
 * its walks end and its clamping holds.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "compositefixtures/compositefixtures.h"
#include "fenksystem/sessionunit.h"
#include "printfixture/printfixture.h"
#include "sggui/nativewindow/win32dataflavor.h"
#include "ureappframework/browser/captioneddocument.h"
#include "ureappframework/browser/fenkcompositedocument.h"
#include "ureappframework/browser/rtfhyperlinkdataprovider.h"
#include "ureappframework/tests/appendedcompositefuzzing.h"
#include "ureappframework/tests/captionedcopyfuzzing.h"

namespace ureappframework {
namespace captioned_data_test {
namespace {

using compositefixtures::CMemoryDocument;

// GetTextLength counts bytes while ReadText counts codes, hence the halving. Cutting the string to
// the count returned makes a short read show up as a shorter text rather than as trailing zeros.
std::u16string TextOf(fenk::IDocument& document) {
  std::u16string codes(document.GetTextLength() / 2, u'\0');
  codes.resize(document.ReadText(codes.data(), static_cast<uint32_t>(codes.size()), 0));
  return codes;
}

// The field instruction of an RTF text as a reader sees it: the group after
// \fldinst with its escapes undone; the groups must balance. Throws when
// they do not.
std::string FieldInstruction(const std::string& rtf, int& paragraphs) {
  int depth = 0;
  // -1 means no \fldinst met yet, a value from 0 up is the depth of the group holding it, and -2
  // means that group has closed, so plain characters after it are not collected.
  int instructionDepth = -1;
  std::string instruction;
  paragraphs = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    const char c = rtf[i];
    if (c == '\\' && i + 1 < rtf.size() &&
        (rtf[i + 1] == '\\' || rtf[i + 1] == '{' || rtf[i + 1] == '}')) {
      if (instructionDepth != -1) instruction += rtf[i + 1];
      ++i;
    } else if (c == '\\') {
      // Only the letters of a control word are consumed. A numeric parameter or delimiting space
      // is then handled as an ordinary character, so inside the instruction it would be collected
      // too.
      size_t j = i + 1;
      while (j < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[j]))) ++j;
      const std::string word = rtf.substr(i + 1, j - i - 1);
      if (word == "fldinst") instructionDepth = depth;
      if (word == "par") ++paragraphs;
      i = j - 1;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      // Compared before the decrement, so depth is still that of the group being closed. In
      // {\*\fldinst{A}} the word is met at depth 1: the inner brace closes depth 2 and changes
      // nothing, the outer one ends the instruction.
      if (depth == instructionDepth) instructionDepth = -2;
      // Must be caught at once: a text such as "}{" gets back to depth 0 and would pass the check
      // after the loop.
      if (--depth < 0) throw std::runtime_error("unbalanced");
    } else if (instructionDepth >= 0) {
      instruction += c;
    }
  }
  if (depth != 0) throw std::runtime_error("unbalanced");
  return instruction;
}

// Returns the HTML that unrtf prints for the text. If the file or the process cannot be opened, a
// marker in parentheses comes back instead, which fails the caller's searches and appears in their
// messages.
std::string ReadBackWithUnrtf(const std::string& rtf) {
  const std::string path = testing::TempDir() + "hyperlink.rtf";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return "(not written)";
  std::fwrite(rtf.data(), 1, rtf.size(), file);
  std::fclose(file);
  FILE* pipe = popen(("unrtf --html --nopict '" + path + "' 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return "(not run)";
  std::string html;
  char buffer[256];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) html.append(buffer, n);
  pclose(pipe);
  std::remove(path.c_str());
  return html;
}

TEST(RTFHyperLink, TheTextIsEscapedUnitByUnitAfterItsDirection) {
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  const struct {
    std::u16string text;
    uint16_t language;
    std::string expected;
  } rows[] = {
      {u"\u00E9", 0, "\\ltrch\\u233?"},
      {u"\uFFFF", 0, "\\ltrch\\u-1?"},
      {u"ab", 0, "\\ltrch\\u97?\\u98?"},
      {u"\u05D0", 82, "\\rtlch\\u1488?"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.expected);
    CRTFHyperLinkDataProvider provider(row.language, row.text, u"http://example.org/");
    // The closing braces are part of the search, so anything extra after the last unit fails the
    // row.
    EXPECT_NE(provider.GetText().find("{\\fldrslt{\\cf1\\ul " + row.expected + "}}"),
              std::string::npos)
        << provider.GetText();
  }
}

// A URL cannot end the field or add control words: backslashes and braces
// are escaped, quotes, controls and other scripts percent-encoded.
TEST(RTFHyperLink, TheURLStaysOneFieldInstruction) {
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  // The expected strings are what remains once FieldInstruction has undone the RTF escapes, so
  // backslashes and braces appear as in the URL. A quote becomes %22, é its UTF-8 bytes %C3%A9 and
  // a newline %0A, while a space stays.
  const std::vector<std::pair<std::u16string, std::string>> rows = {
      {u"http://x/a\\1\"}{\\par", "http://x/a\\1%22}{\\par"},
      {u"http://x/\u00E9 b\n", "http://x/%C3%A9 b%0A"},
      {u"http://x/\\&\\0", "http://x/\\&\\0"},
  };
  for (const auto& [url, expected] : rows) {
    SCOPED_TRACE(expected);
    CRTFHyperLinkDataProvider provider(0, u"\u00E9", url);
    // FieldInstruction resets the count, so a 0 below proves it ran to that point. Had the
    // backslash of the first URL been left unescaped, its \par would be counted here.
    int paragraphs = -1;
    EXPECT_EQ(FieldInstruction(provider.GetText(), paragraphs), "HYPERLINK \"" + expected + "\"");
    EXPECT_EQ(paragraphs, 0);
  }
  // The rows above need no external tool and have already been checked; only the reading by unrtf
  // is skipped.
  if (std::system("unrtf --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "unrtf is missing";
  CRTFHyperLinkDataProvider provider(0, u"\u00E9", u"http://example.org/page");
  const std::string html = ReadBackWithUnrtf(provider.GetText());
  EXPECT_NE(html.find("<a href="), std::string::npos) << html;
  EXPECT_NE(html.find("http://example.org/page"), std::string::npos) << html;
}

TEST(RTFHyperLink, OffersTheRTFFlavourAlone) {
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  CRTFHyperLinkDataProvider provider(0, u"x", u"http://example.org/");
  std::vector<sggui::IDataFlavor*> flavors;
  // An assertion, because the next line indexes the vector.
  ASSERT_EQ(provider.GetFlavors(flavors), 1);
  EXPECT_TRUE(flavors[0]->Equals(sggui::win32::GetRTFFlavor()));
  const int32_t size = provider.GetDataSize(sggui::win32::GetRTFFlavor());
  // The size includes the terminating null. The buffer is prefilled with 'x' so that a null in its
  // last place must have been written by the provider.
  EXPECT_EQ(size, static_cast<int32_t>(provider.GetText().size() + 1));
  EXPECT_EQ(provider.GetDataSize(sggui::win32::GetUnicodeTextFlavor()), 0);
  std::string buffer(static_cast<size_t>(size), 'x');
  EXPECT_EQ(
      provider.GetData(sggui::win32::GetRTFFlavor(), buffer.data(), static_cast<uint32_t>(size)),
      size);
  EXPECT_EQ(buffer.back(), '\0');
  // A short buffer is filled, never overrun.
  std::string small(10, 'x');
  EXPECT_EQ(provider.GetData(sggui::win32::GetRTFFlavor(), small.data(), 4), 4);
  EXPECT_EQ(small.substr(4), std::string(6, 'x'));
  EXPECT_EQ(provider.GetData(sggui::win32::GetTextFlavor(), small.data(), 10), 0);
}

TEST(CaptionedDocument, APlainCopyIsTheCaptionThenTheRange) {
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  // The literals are split because a hex escape takes every hex digit that follows: the "a" of
  // "abcdef" would otherwise become part of \xFA83.
  const std::u16string source =
      u"\xFA83"
      u"abcdef\xFB68"
      u"ghij\xFB6A";
  const std::u16string caption = u"CAP";
  struct SRow {
    std::u16string caption;
    int32_t first, last;
    std::u16string expected;
  };
  // Ranges are in bytes. 4 to 10 covers codes 2 to 4, "bcd", and the copy puts the style code of
  // the paragraph, 0xFA83, before them. An empty range still yields caption, separator and style
  // code. 16 starts at "g" in the second paragraph, which has no style code, so 0xFA80 is
  // expected; the end of 200 is cut to the text's 26 bytes.
  const std::vector<SRow> rows = {
      {caption, 4, 10,
       u"CAP\xFB68\xFA83"
       u"bcd"},
      {u"", 4, 10,
       u"\xFA83"
       u"bcd"},
      {caption, 6, 6, u"CAP\xFB68\xFA83"},
      {caption, 16, 200,
       u"CAP\xFB68\xFA80"
       u"ghij\xFB6A"},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.first);
    sgutil::TMngPointer<fenk::IDocument> document(new CMemoryDocument(source, 0));
    CCaptionedDocument captioned(document, {}, {}, {}, row.first, row.last, row.caption, 0, {});
    // The copy holds its source: the text stays when everybody else let go.
    document.Reset();
    EXPECT_EQ(TextOf(captioned), row.expected);
  }
}

// Many small appends, literal and from documents, read back as the model
// of them says; text-unit queries see the whole text after the last one.
TEST(AppendedCompositeDocument, ManyAppendsReadBackWhole) {
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  sgutil::TMngPointer<fenk::IDocument> source(new CMemoryDocument(u"0123456789"));
  fenk::CCompositeDocument composite(0);
  std::u16string model;
  for (int i = 0; i < 10000; ++i) {
    // The count is in codes but the offset in bytes: 5 codes from byte 4 are "23456".
    if (i % 3 == 0) {
      composite.AppendDocument(source, 5, 4);
      model += u"23456";
    } else {
      const std::u16string piece(10, static_cast<char16_t>(u'a' + i % 26));
      composite.AppendText(piece);
      model += piece;
    }
  }
  // This is the only paragraph end in the text, so the paragraph starting at 0 must reach the very
  // end.
  composite.AppendCode(0xFB6A);
  model += u'\xFB6A';
  EXPECT_EQ(TextOf(composite), model);
  EXPECT_EQ(composite.GetParagraphEnd(0), composite.GetTextLength());
  // Reads past the end give nothing; a read that runs over it is cut.
  char16_t codes[4] = {};
  EXPECT_EQ(composite.ReadText(codes, 4, composite.GetTextLength()), 0u);
  EXPECT_EQ(composite.ReadText(codes, 4, composite.GetTextLength() - 2), 1u);
}

// A piece longer than its source, or starting inside a code or past the
// source's end, is cut to what the source holds: the pieces after it keep
// their places.
TEST(AppendedCompositeDocument, PiecesAreCutToWhatTheirSourceHolds) {
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  sgutil::TMngPointer<fenk::IDocument> source(new CMemoryDocument(u"0123456789"));
  // Passed by reference rather than through a managed pointer, and declared before the composite
  // so that it outlives it.
  CMemoryDocument borrowed(u"abc");
  fenk::CCompositeDocument composite(0);
  // Byte 16 is code 8, so 2 of the 8 codes asked for exist: "89". Byte 3 lies inside code 1 and is
  // rounded down, giving "123". Byte 40 is past the end and adds nothing. With "bc" and "x" that
  // makes 8 codes, 16 bytes, and "x" stands at byte 14.
  composite.AppendDocument(source, 8, 16);
  composite.AppendDocument(source, 3, 3);
  composite.AppendDocument(source, 5, 40);
  composite.AppendDocument(borrowed, 100, 2);
  composite.AppendText(u"x");
  EXPECT_EQ(composite.GetTextLength(), 16u);
  EXPECT_EQ(TextOf(composite), u"89123bcx");
  char16_t code = 0;
  ASSERT_EQ(composite.ReadText(&code, 1, 14), 1u);
  EXPECT_EQ(code, u'x');
  EXPECT_EQ(composite.GetParagraphEnd(0), composite.GetTextLength());
}

TEST(AppendedCompositeDocument, FuzzBodyRunsOverItsSeeds) {
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  const std::vector<std::vector<uint8_t>> seeds = {
      {3, 'a', 0, 'b', 0, 0x68, 0xFB, 2, 1, 2, 3, 0, 200, 0, 5, 4, 4, 9, 9},
      {0},
      {1, 'z', 0, 4, 255, 255, 2, 0, 255, 1, 7, 0, 0, 3, 1},
  };
  for (const std::vector<uint8_t>& seed : seeds)
    fuzzing::FuzzAppendedComposite(seed.data(), seed.size());
}

// Damaged verse records and a document whose characters do not move: the
// walks still end, and move forward by a code at least.
TEST(CaptionedDocument, VerseNumberAndTrimWalksEndOnDamagedData) {
  class CStuckVerses : public compositefixtures::CMemoryIndex {
   public:
    CStuckVerses() : CMemoryIndex({}) {}
    bool FindVerse(int32_t position, bool, bool& exact, CVerseInfo& verse) override {
      exact = true;
      // Verse numbers at 4..8; elsewhere a record of length 0.
      verse = position >= 4 && position < 8 ? CVerseInfo(0, 1, 0, 0, 100, 4, 4)
                                            : CVerseInfo(0, 1, 0, 0, 100, position, 0);
      return true;
    }
  } index;
  CMemoryDocument text(u"ab12cd\xFB6A");
  EXPECT_EQ(CCaptionedDocument::ReadWithoutVerseNumbers(text, index, 0, 12), u"abcd");

  class CStuckDocument : public CMemoryDocument {
   public:
    using CMemoryDocument::CMemoryDocument;
    // Reports a blank of zero width at whatever position is asked, in both directions. A trim that
    // loops while it sees blanks would never finish unless it also checks that the position moved.
    bool GetPreviousCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                              char16_t& code) override {
      start = position;
      end = position;
      code = 0xFB61;
      return true;
    }
    bool GetNextCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                          char16_t& code) override {
      start = position;
      end = position;
      code = 0xFB61;
      return true;
    }
  } stuck(u"  ab  ");
  class CBlanksHidden : public fenk::ITextPresentation {
   public:
    char16_t GetDisplayCode(char16_t code) override { return code; }
    bool IsVisible(char16_t) override { return true; }
    bool IsVisibleBackward(char16_t) override { return true; }
    bool IsBlank(char16_t code) override { return code == 0xFB61; }
    void Reset() override {}
  } presentation;
  int64_t first = 0;
  int64_t last = 12;
  // Both bounds are byte positions, passed in and changed in place. Characters without width trim
  // nothing, so the range stays whole.
  CCaptionedDocument::TrimRange(stuck, &presentation, first, last);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 12);
  // A well-behaved document loses its blanks at both ends.
  CMemoryDocument blanks(
      u"\xFB61\xFB61"
      u"ab\xFB61\xFB61");
  // Set again because a failed expectation above does not stop the test, and the second trim must
  // start from the whole range.
  first = 0;
  last = 12;
  CCaptionedDocument::TrimRange(blanks, &presentation, first, last);
  EXPECT_EQ(first, 4);
  EXPECT_EQ(last, 8);
}

TEST(CaptionedDocument, FuzzBodyRunsOverItsSeeds) {
  // The first seed asks for bytes 1 to 7 of four codes after the caption "ccc"; halving gives
  // codes 0 to 2. The second runs from -16 to the largest int32 with no caption, clamped to the
  // whole text, its style code replaced by "x". The third has first 9 after last 2 and returns
  // before a copy is made.
  const std::vector<std::vector<uint8_t>> seeds = {
      {1, 0, 0, 0, 7, 0, 0, 0, 3, 'a', 0, 'b', 0, 0x68, 0xFB, 'c', 0},
      {0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0x85, 0xFA, 'x', 0},
      {9, 0, 0, 0, 2, 0, 0, 0, 1, 'a', 0},
  };
  for (const std::vector<uint8_t>& seed : seeds)
    fuzzing::FuzzCaptionedCopy(seed.data(), seed.size());
}

}  // namespace
}  // namespace captioned_data_test
}  // namespace ureappframework

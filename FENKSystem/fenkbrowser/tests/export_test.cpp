// Copying a document range: the plain-text and RTF forms and the providers
// that offer them, over small documents on the sample unit.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/document/documentstream.h"
#include "fenkbase/document/itextpresentation.h"
#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkboimp/languages/languageutilities.h"
#include "fenkbrowser/export/dataproviders.h"
#include "fenkbrowser/export/plaintextexport.h"
#include "fenkbrowser/export/rtfexport.h"
#include "fenkdocument/areabuilders.h"
#include "fenkdocument/documentwriter.h"
#include "fenkdocument/stylebuilders.h"
#include "fenksystem/sessionunit.h"
#include "fenkunit/fenkunit.h"
#include "platform/windows/clipboard.h"
#include "sampleunit/sampleunit.h"
#include "sgutil/sessions/sessionmanager.h"
#include "sgutil/streams/memstream.h"

namespace fenk {
namespace export_test {

using fenksystem::kTestSessionName;
using sggui::win32::GetLocaleFlavor;
using sggui::win32::GetRTFFlavor;
using sggui::win32::GetTextFlavor;
using sggui::win32::GetUnicodeTextFlavor;

// Builds small documents in memory and compares what a copy of them gives in each clipboard
// flavour. The fixture's Open writes the paragraphs into a memory stream and puts a document
// stream and a document on top of it; Provider then covers that whole document and Data fetches
// one flavour from it. Both RTF writers are also called directly, and where the unrtf program is
// installed their output is read back by it. Document positions are bytes, while the RTF functions
// take codes, hence the halved end. Each layer has to go before the one it reads from, and all of
// them before the session is shut down.
constexpr uint16_t kEnglish = 0;
constexpr uint16_t kGreek = 72;
constexpr uint16_t kHebrew = 82;
constexpr char16_t kParagraphEnd = 0xFB68;
constexpr char16_t kLineEnd = 0xFB6A;

// Shows every code but those given.
class CHidingPresentation : public ITextPresentation {
 public:
  // Hides nothing by default, and display codes are the stored ones, so expected results can be
  // written with the codes the document was opened with.
  explicit CHidingPresentation(std::set<char16_t> hidden = {}) : m_hidden(std::move(hidden)) {}
  char16_t GetDisplayCode(char16_t code) override { return code; }
  bool IsVisible(char16_t code) override { return !m_hidden.contains(code); }
  bool IsVisibleBackward(char16_t code) override { return IsVisible(code); }
  bool IsBlank(char16_t) override { return false; }
  void Reset() override {}

 private:
  std::set<char16_t> m_hidden;
};

// A document whose character lookup gives empty characters, as damaged
// text may.
class CEmptyCharacterDocument : public CDocument {
 public:
  using CDocument::CDocument;
  bool GetNextCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                        char16_t& lastCode) override {
    // Reports success with an end equal to the position. A walk that simply went on to the end
    // would stay here for ever, so the caller has to check that it moved.
    start = end = position;
    lastCode = 0x0041;
    return true;
  }
};

// A document whose character lookup gives, between whole codes, blanks
// one byte long (half a code), as damaged text may.
class CHalfCodeDocument : public CDocument {
 public:
  using CDocument::CDocument;
  bool GetNextCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                        char16_t& lastCode) override {
    // Whole codes lie at multiples of 4, with two one-byte blanks between them: 0 to 2 is whole, 2
    // to 3 and 3 to 4 are halves, 4 to 6 is whole again. Of a text of five codes, the whole
    // characters are therefore the first, third and fifth.
    const bool whole = position % 4 == 0;
    start = position;
    end = position + (whole ? 2 : 1);
    lastCode = whole ? 0x0041 : 0xFB59;
    return true;
  }
};

using CStream = TDocumentStream<IDocumentStream>;

class Export : public ::testing::Test {
 protected:
  Export() {
    // The unit is installed under the session's name before the system is started and that session
    // opened.
    fenkunit::InstallSampleUnit(unit, kTestSessionName);
    InitializeFENKSystem();
    holder.Open(kTestSessionName);
  }
  ~Export() override {
    // Reset by hand because members are destroyed only after this body, which would be after the
    // session's shutdown. The document goes first, as it was built on the stream.
    document.reset();
    stream.reset();
    sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetSession(kTestSessionName);
    if (IsSessionInitialized(session)) ShutDownSession(session, false);
  }

  static CFENKString Codes(const std::u16string& text, uint16_t language = kEnglish) {
    return WStringToFENK(text, language, 0);
  }

  // The paragraphs, in style 30, in a document of the language.
  template <class Document = CDocument>
  void Open(const std::vector<CFENKString>& paragraphs, uint16_t language = kEnglish) {
    // Joins the paragraphs into one text and notes each length in codes, including a paragraph end
    // if the caller put one. The table holds the length in 16 bits, so a paragraph can have at
    // most 65535 codes.
    std::u16string text;
    std::vector<fenkdocument::SParagraph> table;
    for (const CFENKString& paragraph : paragraphs) {
      text += paragraph;
      table.push_back({.length = static_cast<uint16_t>(paragraph.size()), .style = 30});
    }
    // Style 30 has to be in the style area because each paragraph in the table refers to it.
    const std::string bytes = fenkdocument::CDocumentWriter()
                                  .SetArea(0, fenkdocument::ParagraphTable(table))
                                  .SetArea(11, fenkdocument::StyleArea({{27}, {30}}))
                                  .SetArea(34, fenkdocument::U16(language))
                                  .SetText(text)
                                  .Build();
    // A test may open several documents in turn. The old document and stream go before the storage
    // beneath them is replaced.
    document.reset();
    stream.reset();
    storage = std::make_unique<sgutil::TMemStream<char>>();
    storage->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Writing leaves the position behind the last byte, so it goes back to the start before
    // anything reads.
    storage->SeekToBegin();
    stream = std::make_unique<CStream>(*storage, 512, true, 0);
    document = std::make_unique<Document>(stream.get());
    // In bytes, so five codes give 10.
    end = static_cast<uint32_t>(text.size() * 2);
  }

  std::unique_ptr<CDefaultFENKDataProvider> Provider(const SDataProviderFlags& flags = kCopyFlags) {
    // Covers the document of the latest Open with the presentation set at this moment, so a test
    // that changes either asks for a new provider.
    return std::make_unique<CDefaultFENKDataProvider>(*document, *stream, 0, end, presentation,
                                                      flags);
  }

  // The flavour's data in a block of the size it asks for.
  static std::string Data(sggui::IFlavoredDataProvider& provider,
                          const sggui::IDataFlavor& flavor) {
    // Filled with 0xCC so that bytes counted as written but never set show up in the comparison.
    // The block is then cut to the count returned.
    std::string block(static_cast<std::size_t>(provider.GetDataSize(flavor)), '\xCC');
    block.resize(static_cast<std::size_t>(
        provider.GetData(flavor, block.data(), static_cast<uint32_t>(block.size()))));
    return block;
  }
  static std::u16string Wide(const std::string& bytes) {
    // An odd last byte is dropped.
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    return text;
  }

  std::string RTF() {
    std::string rtf;
    ConvertToRTF(*document, *stream, 0, end / 2, {}, rtf);
    return rtf;
  }
  std::string CodePageRTF(uint16_t language) {
    // The writer appends to this string while the walk feeds it the document's runs.
    std::string rtf;
    CANSIBasedRTFConvertProcessor writer(language, true, false, rtf);
    WalkDocumentForCodePage(*document, *stream, 0, end / 2, writer, {});
    return rtf;
  }

  fenkunit::CFENKUnit unit;
  CFENKSystemSession holder;
  // Declared below the stream's source order: storage, stream, document, so that destruction runs
  // from the document down.
  std::unique_ptr<sgutil::TMemStream<char>> storage;
  std::unique_ptr<CStream> stream;
  std::unique_ptr<CDocument> document;
  uint32_t end = 0;
  sgutil::TMngPointer<ITextPresentation> presentation{new CHidingPresentation()};
};

TEST_F(Export, ACopyOffersEveryFlavourInOrder) {
  Open({Codes(u"ab") + kParagraphEnd, Codes(u"cd")});
  auto provider = Provider();
  std::vector<sggui::IDataFlavor*> flavors;
  ASSERT_EQ(provider->GetFlavors(flavors), 5);
  EXPECT_TRUE(flavors[0]->Equals(GetFENKCodeFlavor()));
  EXPECT_TRUE(flavors[1]->Equals(GetRTFFlavor()));
  EXPECT_TRUE(flavors[2]->Equals(GetUnicodeTextFlavor()));
  EXPECT_TRUE(flavors[3]->Equals(GetTextFlavor()));
  EXPECT_TRUE(flavors[4]->Equals(GetLocaleFlavor()));

  // The length 9 makes the closing 0 part of the expected string: two letters and \r\n, twice,
  // then the 0. The second paragraph has no paragraph end, yet its text closes with \r\n too.
  EXPECT_EQ(Wide(Data(*provider, GetUnicodeTextFlavor())), std::u16string(u"ab\r\ncd\r\n\0", 9));
  // In this flavour the paragraph end gives two line breaks and the last paragraph none, which
  // again makes 9: 2 + 4 + 2 + 1.
  EXPECT_EQ(Data(*provider, GetTextFlavor()), std::string("ab\r\n\r\ncd\0", 9));
  const auto id = static_cast<uint16_t>(GetLanguageWindowsLangID(kEnglish));
  // The locale is the bare two-byte Windows language id, with no 0 after it.
  EXPECT_EQ(Data(*provider, GetLocaleFlavor()), std::string(reinterpret_cast<const char*>(&id), 2));
  EXPECT_EQ(Wide(Data(*provider, GetFENKCodeFlavor())),
            Codes(u"ab") + kParagraphEnd + Codes(u"cd") + u'\0');
  const std::string rtf = Data(*provider, GetRTFFlavor());
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\deff0\n", 0), 0u) << rtf;
  EXPECT_NE(rtf.find("\nab\n\\par}\n"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\ncd\n\\par}\n}"), std::string::npos) << rtf;

  // Without flags nothing is offered.
  auto none = Provider({});
  EXPECT_EQ(none->GetFlavors(flavors), 0);
  EXPECT_FALSE(none->SupportsFlavor(GetTextFlavor()));
  EXPECT_EQ(none->GetDataSize(GetTextFlavor()), 0);
}

TEST_F(Export, ACopyPutsEveryFlavourOnTheClipboard) {
  Open({Codes(u"ab") + kParagraphEnd, Codes(u"cd")});
  auto provider = Provider();
  ASSERT_TRUE(sggui::win32::ClearClipboard());
  EXPECT_EQ(sggui::win32::CopyToClipboard(*provider), 5);
  ASSERT_TRUE(platform::OpenClipboard(platform::kNoWindow));
  const auto unicode = platform::GetClipboardData(platform::kCfUnicodeText);
  const auto rtf = platform::GetClipboardData(GetRTFFlavor().GetFormat());
  const auto codes = platform::GetClipboardData(GetFENKCodeFlavor().GetFormat());
  platform::EmptyClipboard();
  platform::CloseClipboard();
  // Checked only after the clipboard is closed, because a failed assertion leaves the test at once
  // and would keep it open.
  ASSERT_TRUE(unicode && rtf && codes);
  EXPECT_EQ(Wide(std::string(unicode->begin(), unicode->end())),
            std::u16string(u"ab\r\ncd\r\n\0", 9));
  EXPECT_EQ(std::string(rtf->begin(), rtf->end()), Data(*provider, GetRTFFlavor()));
  // Five codes are 10 bytes, and the 0 code adds 2.
  EXPECT_EQ(codes->size(), static_cast<std::size_t>(end + 2));
}

TEST_F(Export, DataNeverRunsPastTheBlock) {
  Open({Codes(u"abcdefghij")});
  auto provider = Provider();
  std::vector<sggui::IDataFlavor*> flavors;
  provider->GetFlavors(flavors);
  for (sggui::IDataFlavor* flavor : flavors) {
    // None of these holds the ten letters: 0 and 1 are too small for a single code, 3 has room for
    // one and 7 for three, each with a byte left over.
    for (const uint32_t size : {0u, 1u, 3u, 7u}) {
      // A block of exactly that size, so that ASan sees any write past it.
      auto block = std::make_unique<char[]>(std::max(size, 1u));
      const int32_t written = provider->GetData(*flavor, block.get(), size);
      EXPECT_LE(written, static_cast<int32_t>(size));
      // Left are the two flavours made of 16-bit codes. However short the block, what they write
      // has to be whole codes with a 0 code at the end.
      if (written >= 2 && !flavor->Equals(GetLocaleFlavor()) && !flavor->Equals(GetRTFFlavor()) &&
          !flavor->Equals(GetTextFlavor())) {
        EXPECT_EQ(written % 2, 0);
        EXPECT_EQ(block[written - 1], 0);
        EXPECT_EQ(block[written - 2], 0);
      }
    }
  }
  // The locale wants exactly two bytes.
  char four[4] = {};
  // A block that is too large is refused as well: the result is 0, not 2.
  EXPECT_EQ(provider->GetData(GetLocaleFlavor(), four, 4), 0);
  // The stored codes into 6 bytes: two codes and the 0 code.
  CSourceFENKDataProvider source(*document, 0, end);
  // Ten codes and the 0 code, 11 times 2 bytes.
  EXPECT_EQ(source.GetDataSize(GetFENKCodeFlavor()), 22);
  char six[6];
  ASSERT_EQ(source.GetData(GetFENKCodeFlavor(), six, 6), 6);
  EXPECT_EQ(Wide(std::string(six, 6)), Codes(u"ab") + u'\0');
}

TEST_F(Export, ShownCodesFollowThePresentation) {
  const CFENKString text = Codes(u"ab cd");
  Open({text});
  // Hiding a letter leaves it out; a range of hidden text gives only the 0
  // code.
  presentation = sgutil::TMngPointer<ITextPresentation>(new CHidingPresentation({text[1]}));
  // Only b is hidden, so the blank and the other letters close up and keep their order.
  EXPECT_EQ(Wide(Data(*Provider(), GetFENKCodeFlavor())),
            CFENKString(u"") + text[0] + text[2] + text[3] + text[4] + u'\0');
  presentation = sgutil::TMngPointer<ITextPresentation>(
      new CHidingPresentation({text[0], text[1], text[2], text[3], text[4]}));
  EXPECT_EQ(Provider()->GetDataSize(GetFENKCodeFlavor()), 2);
  // Without a presentation the stored codes are offered.
  presentation = {};
  EXPECT_EQ(Wide(Data(*Provider(), GetFENKCodeFlavor())), text + u'\0');
  // Characters that do not advance do not stop the walk.
  Open<CEmptyCharacterDocument>({text});
  CHidingPresentation all;
  CFENKDataProvider damaged(*document, 0, end, all);
  // The empty characters add nothing and the walk still ends, which leaves the 0 code alone.
  EXPECT_EQ(damaged.GetDataSize(GetFENKCodeFlavor()), 2);
  char block[12];
  EXPECT_EQ(damaged.GetData(GetFENKCodeFlavor(), block, sizeof block), 2);
  // Half codes add nothing, and leave the whole codes before them alone.
  Open<CHalfCodeDocument>({text});
  CFENKDataProvider halves(*document, 0, end, all);
  // The 12-byte block would hold all five codes and the 0 code. Only the three whole characters at
  // 0, 4 and 8 are copied, and with the 0 code that makes 8 bytes.
  ASSERT_EQ(halves.GetData(GetFENKCodeFlavor(), block, sizeof block), 8);
  EXPECT_EQ(Wide(std::string(block, 8)), CFENKString(u"") + text[0] + text[2] + text[4] + u'\0');
}

TEST_F(Export, ALineEndInsideARunKeepsTheTextAfterIt) {
  Open({Codes(u"ab") + kLineEnd + Codes(u"cd") + kParagraphEnd});
  auto provider = Provider();
  // In the Unicode text a line end looks just like a paragraph end, one \r\n; the RTF below tells
  // them apart by using \line.
  EXPECT_EQ(Wide(Data(*provider, GetUnicodeTextFlavor())), std::u16string(u"ab\r\ncd\r\n\0", 9));
  const std::string rtf = Data(*provider, GetRTFFlavor());
  EXPECT_NE(rtf.find("ab\\line cd"), std::string::npos) << rtf;
}

// The paragraph of a style whose map gives the language's script a system
// font.
std::string OneParagraphRTF(const CFENKString& codes, uint16_t language) {
  auto map = sgutil::TMngPointer<CFontScriptMap>(new CFontScriptMap());
  CFontInfo face;
  face.SetFontByName(u"DejaVu Sans", 0);
  // The same face goes to all 44 scripts, so the language's script finds it whichever of them it
  // is.
  for (uint32_t script = 0; script < 44; ++script) map->SetFontInfo(script, 0, face);
  SDocumentStyleValues values;
  values.styleNumber = 30;
  const CDocumentStyle style(values, sggui::CColor(sggui::kStockBlack), map);
  std::string rtf;
  // Drives the writer by hand, without a document: Begin, one run that brings its style, End. The
  // string is taken after End, since the expected text runs to the last closing brace.
  CUnicodeBasedRTFConvertProcessor writer(language, true, false, rtf);
  writer.Begin();
  writer.PutFirstRun(style, codes.data(), static_cast<uint32_t>(codes.size()));
  writer.End();
  return rtf;
}

// Punctuation has a script of its own, so its font gets a number of its
// own and switches around it.
std::string WithoutFontSwitches(std::string rtf) {
  // A digit has to follow the f and a blank the digits, so switches such as "\f2 " go, while
  // \fs24, \fi0 and the font table's "\f0\fnil" stay.
  return std::regex_replace(rtf, std::regex(R"(\\f[0-9]+ )"), "");
}

TEST_F(Export, RTFOfOneParagraph) {
  // The first two fonts stand in the table although the text uses neither, so the style's own font
  // gets number 2. RTF counts font sizes in half points, which makes \fs24 12 points.
  EXPECT_EQ(OneParagraphRTF(Codes(u"Hi"), kEnglish),
            "{\\rtf1\\ansi\\deff0\n{\\fonttbl\n{\\f0\\fnil Times New Roman;}\n"
            "{\\f1\\fnil FENK Bookman Universal;}\n{\\f2\\fnil\\fcharset0 DejaVu Sans;}\n}\n"
            "{\\pard\n\\ltrpar\\ql\\fi0\\li0\\ri0\\sb0\\sa0\\f2\\fs24\n"
            "Hi\n}\n}");
  const struct {
    std::u16string text;
    uint16_t language;
    const char* expected;
  } cases[] = {
      {u"\u00E9", kEnglish, "\n\\u233?\n"}, {u"a\\b", kEnglish, "\na\\\\b\n"},
      {u"{x}", kEnglish, "\n\\{x\\}\n"},    {u"\u03B1\u03B2", kGreek, "\n\\u945?\\u946?\n"},
      {u"\u05D0", kHebrew, "\n\\u1488?\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    const std::string rtf =
        WithoutFontSwitches(OneParagraphRTF(Codes(c.text, c.language), c.language));
    EXPECT_NE(rtf.find(c.expected), std::string::npos) << rtf;
    // Compares two truth values, so the right-to-left mark has to be there for Hebrew and absent
    // for the other languages.
    EXPECT_EQ(rtf.find("\\rtlpar") != std::string::npos, c.language == kHebrew) << rtf;
  }
  // A bold letter is a group of its own.
  const std::string bold = OneParagraphRTF(u"\xFC41" + Codes(u"a") + Codes(u"b"), kEnglish);
  // The closing brace ends the bold, so b follows as plain text with no command to switch it off.
  EXPECT_NE(bold.find("\n{\\b a}b\n"), std::string::npos) << bold;
}

// What an independent RTF reader makes of the text, as plain text (ASCII
// only) or as HTML (other characters as entities).
std::string ReadBackRTF(const std::string& rtf, const std::string& format) {
  const std::string path = ::testing::TempDir() + "export_test.rtf";
  FILE* file = std::fopen(path.c_str(), "wb");
  // Failures come back as text in brackets. The callers search the result and print it on a
  // mismatch, so the reason appears in the test's message.
  if (file == nullptr) return "(not written)";
  std::fwrite(rtf.data(), 1, rtf.size(), file);
  std::fclose(file);
  FILE* pipe = popen(("unrtf --" + format + " --nopict '" + path + "' 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return "(not run)";
  std::string text;
  char buffer[256];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  // Waits for the reader to finish before its input file is removed.
  pclose(pipe);
  std::remove(path.c_str());
  return text;
}

TEST_F(Export, AnRTFReaderReadsTheTextBack) {
  // The shell gives a nonzero status when the program cannot be run, and the test is then skipped,
  // not failed.
  if (std::system("unrtf --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "unrtf is missing";
  Open({Codes(u"ab") + kParagraphEnd, Codes(u"cd")});
  const std::string latin = ReadBackRTF(RTF(), "text");
  EXPECT_NE(latin.find("ab\ncd"), std::string::npos) << latin;
  const struct {
    std::u16string text;
    uint16_t language;
    const char* expected;
  } cases[] = {
      {u"{x}\\\u00E9", kEnglish, "{x}\\&eacute;"},
      {u"\u03B1\u03B2\u03B3", kGreek, "&alpha;&beta;&gamma;"},
      {u"\u05D0\u05D1", kHebrew, "&#1488;&#1489;"},
  };
  for (const auto& c : cases) {
    // Each case needs a document of its own, because the language belongs to the document and not
    // to the text.
    Open({Codes(c.text, c.language) + kParagraphEnd}, c.language);
    const std::string text = ReadBackRTF(RTF(), "html");
    EXPECT_NE(text.find(c.expected), std::string::npos) << text;
  }
}

// The RTF escapes of a text as the writer puts them, in the text's order.
std::string Escaped(const std::u16string& text) {
  std::string out;
  for (const char16_t unit : text) {
    // RTF takes this number as a signed 16-bit value, so units from 0x8000 on become negative:
    // 0xFB1D is written as -1251. Braces and backslashes are not escaped here, so texts passed in
    // must contain none.
    out += unit > 127 ? "\\u" + std::to_string(static_cast<int16_t>(unit)) + "?"
                      : std::string(1, char(unit));
  }
  return out;
}

// Copied text is the document's own text in logical order, code for code,
// in every flavour: a right-to-left paragraph inside a left-to-right
// document (and the other way round) with its points on their letters.
TEST_F(Export, ACopyGivesTheLogicalTextWithEveryPointOnItsLetter) {
  const struct {
    std::u16string text;
    uint16_t language;
  } cases[] = {
      {u"The earth, \u05D4\u05B8\u05D0\u05B8\u05E8\u05B6\u05E5, was", kEnglish},
      {u"\u05D1\u05B0\u05BC\u05E8\u05B5\u05D0\u05E9\u05B4\u05C1\u05D9\u05EA "
       u"\u05D1\u05B8\u05BC\u05E8\u05B8\u05D0",
       kEnglish},
      {u"\u05D1\u05B0\u05BC\u05E8\u05B5\u05D0\u05E9\u05B4\u05C1\u05D9\u05EA Genesis "
       u"\u05D1\u05B8\u05BC\u05E8\u05B8\u05D0",
       kHebrew},
      // A number after a word of the opposite direction belongs to its run.
      {u"\u05D1\u05E8\u05D0\u05E9\u05D9\u05EA Genesis 1:1 \u05D1\u05E8\u05D0", kHebrew},
      {u"\u05E8\u05D0\u05D4 Gen 1:1, 2:4 \u05D5\u05E2\u05D5\u05D3", kHebrew},
      {u"The verse \u05D1\u05E8\u05D0\u05E9\u05D9\u05EA 1:1 reads", kEnglish},
      {u"Psalm 23 \u05DE\u05D6\u05DE\u05D5\u05E8 \u05DC\u05D3\u05D5\u05D3 1-6.", kEnglish},
      // Numbers and words of the paragraph's own direction stay as they are.
      {u"\u05E4\u05E8\u05E7 12 \u05E4\u05E1\u05D5\u05E7 3", kHebrew},
      {u"Chapter 12, verse 3 (of 31)", kEnglish},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.language));
    const CFENKString codes = Codes(c.text, c.language);
    Open({codes + kParagraphEnd}, c.language);
    auto provider = Provider();
    // The input itself is the expected result, so a run put in display order or a point moved off
    // its letter makes the comparison fail.
    EXPECT_EQ(Wide(Data(*provider, GetUnicodeTextFlavor())), c.text + u"\r\n" + u'\0');
    EXPECT_EQ(Wide(Data(*provider, GetFENKCodeFlavor())), codes + kParagraphEnd + u'\0');
    const std::string rtf = WithoutFontSwitches(Data(*provider, GetRTFFlavor()));
    // The line feeds on both sides ask for the whole paragraph in one stretch, with nothing
    // between the runs of different direction. Font switches would break it up, so they are taken
    // out first.
    EXPECT_NE(rtf.find("\n" + Escaped(c.text) + "\n"), std::string::npos) << rtf;
  }
}

TEST_F(Export, TheCodePageWriterWritesEveryParagraphAndRightToLeftRunsBackwards) {
  Open({Codes(u"ab") + kParagraphEnd, Codes(u"{x}\\")});
  const std::string latin = CodePageRTF(kEnglish);
  // This writer's head has no line feeds, unlike the other one's, and is compared only up to the
  // first paragraph's settings.
  EXPECT_EQ(
      latin.rfind(
          "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Times New Roman;}"
          "{\\f1\\fnil FENK Bookman Universal;}}\\pard\\ltrpar\\ql\\fi0\\li0\\ri0\\sb0\\sa0\\fs24 ",
          0),
      0u)
      << latin;
  EXPECT_NE(latin.find("ab\\par\\pard\\ltrpar"), std::string::npos) << latin;
  // Braces are escaped with a backslash, but the backslash itself is written as its hexadecimal
  // byte, 5c.
  EXPECT_NE(latin.find("\\{x\\}\\'5c"), std::string::npos) << latin;
  // The reader is an extra here: without it the test goes on, as the Hebrew part below does not
  // need it.
  if (std::system("unrtf --version >/dev/null 2>&1") == 0) {
    const std::string text = ReadBackRTF(latin, "text");
    EXPECT_NE(text.find("ab\n{x}\\"), std::string::npos) << text;
  }

  // Hebrew in its code page, the run stored last letter first.
  Open({Codes(u"\u05D0\u05D1", kHebrew) + kParagraphEnd}, kHebrew);
  const std::string hebrew = CodePageRTF(kHebrew);
  EXPECT_NE(hebrew.find("\\pard\\rtlpar"), std::string::npos) << hebrew;
  // In the Hebrew code page alef is E0 and bet E1. The text is alef, bet, so finding E1 before E0
  // shows the run reversed, and as raw bytes, not as escapes.
  EXPECT_NE(hebrew.find("\xE1\xE0"), std::string::npos) << hebrew;
}

}  // namespace export_test
}  // namespace fenk

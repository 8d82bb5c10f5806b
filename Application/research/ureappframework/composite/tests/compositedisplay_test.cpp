// On a real display: three citations of a King James library (one a
// chapter whose long verse stays in its book document) composed by the
// Bible-citation builder, opened as a composite document and shown in a
// FENK browser window scrolled into the text read from the book.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "compositefixtures/compositefixtures.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/emptyfenkdocument.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "fenkbrowser/text/textpresentations.h"
#include "fenkctls/browserwnd.h"
#include "fenkctls/tests/samplefonts.h"
#include "guiwindow/testdisplay.h"
#include "platform/windows/window.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/versesource.h"
#include "sgcodec/sgcodec.h"
#include "sgutil/streams/memstream.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/collections/library.h"
#include "ureappframework/composite/biblecitationdocumentbuilder.h"
#include "ureappframework/composite/compositedocumentindex.h"
#include "ureappframework/composite/compositeindexeddocumentbuilder.h"
#include "ureformats/publication/languagesymbol.h"
#include "ureformats/publication/parsekeys.h"

namespace compositedisplay_test {

using namespace ureappframework;

// Takes a composite document all the way from a small sample library to pixels on a display. The
// fixture writes a five-verse Bible into a research data folder and opens it as a library. The
// test runs three citations through the citation builder into a stream in memory, writes the table
// of contents, and reopens that stream as a document with an index. It then compares the text with
// the book's and shows the document at two positions in a browser window. The order matters: the
// table of contents must be in the stream before it is reopened, and the library must stay open
// while the long verse is read from its book.
class CompositeDisplay : public fenkctls::testing_support::SampleFontsTest {
 protected:
  CompositeDisplay() {
    // Parse keys and clue files are kept outside the fixture, so what an earlier test loaded is
    // dropped here, before this test's data is set up, and again in the destructor for the tests
    // that follow.
    ure::internal::UnloadParseKeys();
    fenk::internal::ForgetClueFiles();
    m_codecServices = sgcodec::InitializeCodecServices(u"", Session());
    m_research = std::make_unique<testenvironment::CResearchDataAccess>(Session());
  }
  // The library is let go first, since its files lie in the folder m_research provides and its
  // members would otherwise outlive the codec services. Those are released only if their
  // initialization succeeded.
  ~CompositeDisplay() override {
    m_library.Reset();
    m_research.reset();
    fenk::internal::ForgetClueFiles();
    if (m_codecServices) sgcodec::ReleaseCodecServices(Session());
    ure::internal::UnloadParseKeys();
  }
  static sgutil::CSession* Session() {
    return sgutil::CSessionManager::GetInstance().GetSession(fenksystem::kTestSessionName);
  }

  // Genesis 1 holds a verse of some 2,300 letters, longer than the
  // builder copies.
  void BuildLibrary() {
    std::string longVerse = "And God said, Let the waters under the heaven be gathered together.";
    // The opening sentence has 67 characters and each addition 82, so the loop runs 28 times and
    // ends at 67 + 28 * 82 = 2,363.
    while (longVerse.size() < 2300) {
      longVerse +=
          " And the evening and the morning were the third day, and God saw that it was good.";
    }
    // Book number, name, chapter, verse, text. The two verses outside Genesis are the ones the
    // test cites singly; the three of Genesis 1 come in through the chapter citation.
    samplelibrary::CVerseList verses(
        {{1, "Genesis", 1, 1, "In the beginning God created the heaven and the earth."},
         {1, "Genesis", 1, 2, longVerse},
         {1, "Genesis", 1, 3, "And God said, Let there be light: and there was light."},
         {19, "Psalms", 23, 1, "The LORD is my shepherd; I shall not want."},
         {43, "John", 3, 16, "For God so loved the world, that he gave his only begotten Son."}});
    samplelibrary::SLibraryContext context;
    context.session = Session();
    context.collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(0);
    // Captures nothing: Session is static and looks the session up by name at each call, so the
    // function does not depend on the fixture object.
    context.toCodes = [](const std::u16string& text, uint16_t language) {
      return fenk::ConvertWStringToFENK(Session(), text, language, 0);
    };
    context.languageSymbol = ure::GetLanguageSymbol(0);
    const auto files =
        samplelibrary::LibraryFiles({{"KJV", "King James Version", &verses}}, context);
    // The files go into the folder before the library is made from it, under the path that ends in
    // "Sample".
    for (const auto& [name, bytes] : files) m_research->Put("RESEARCH", name, bytes);
    m_library = sgutil::TMngPointer<ure::CLibrary>(new ure::CLibrary(
        Session(), m_research->Folder("RESEARCH") + u"\\Sample", u"Sample", 7, u"", u""));
  }

  bool m_codecServices = false;
  std::unique_ptr<testenvironment::CResearchDataAccess> m_research;
  sgutil::TMngPointer<ure::CLibrary> m_library;
};

TEST_F(CompositeDisplay, ThreeCitationsShowWithTheLongVerseReadFromItsBook) {
  testsupport::CTestDisplay display;
  // Without a configured display the test is skipped, but a display that is named and cannot be
  // opened is a failure.
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  BuildLibrary();
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  m_library->GetBiblePublication(bible, 0);
  ASSERT_NE(bible, nullptr);

  sgutil::TMngPointer<sgutil::TIStream<char>> storage(new sgutil::TMemStream<char>());
  fenk::WriteEmptyFENKDocument(*storage, 90, 0);
  sgutil::TMngPointer<CCompositeDocumentStream> stream(
      new CCompositeDocumentStream(storage, 512, true, 0));
  CCompositeIndexedDocumentBuilder builder(stream);
  // Not in Bible order, and verse 0 asks for the whole chapter. With Genesis 1 in the middle, the
  // external range has composed text both before and after it.
  const std::vector<fenk::CBibleCitation> citations{fenk::CBibleCitation(43, 3, 16),
                                                    fenk::CBibleCitation(1, 1, 0),
                                                    fenk::CBibleCitation(19, 23, 1)};
  {
    // The processor lives only in this block. The starts must be fetched inside it, while the
    // builder and its stream go on to be used below.
    CBibleCitationDocumentBuilder processor(
        bible, m_library.DynamicCast<ure::ILibrary>(), 0, &builder,
        CBibleCitationDocumentBuilder::kHeadingFirstOwnLine |
            CBibleCitationDocumentBuilder::kSeparateCitations,
        false, CBibleCitationDocumentBuilder::kNoMaximum, nullptr);
    bible->ProcessScriptureText(citations, processor);
    std::vector<uint32_t> starts;
    processor.GetCitationStarts(starts);
    EXPECT_EQ(starts.size(), 3u);
  }
  // Puts the records into the stream itself; opening the composite document below has nothing but
  // that stream to learn the segments from.
  builder.WriteTableOfContents();
  const auto& segments = builder.GetTableOfContents().segments;
  const auto external = std::find_if(segments.begin(), segments.end(),
                                     [](const SCompositeSegment& s) { return s.IsExternal(); });
  ASSERT_NE(external, segments.end());
  // A byte position in the composite text, used for reading and for scrolling. The 3,000 added for
  // the second picture is about 1,500 two-byte codes, well inside a verse of 2,363 letters.
  const uint32_t externalStart = external->compositeStart;

  sgutil::TMngPointer<compositefixtures::CFakeResearchConfiguration> configuration(
      new compositefixtures::CFakeResearchConfiguration);
  // Collection 1 is the sample library and also the current one, so the document ID of the
  // external segment can be traced back to the book that holds its text.
  configuration->collections[1] = m_library.DynamicCast<ure::IPublicationCollection>();
  configuration->currentLibrary = 1;
  configuration->libraries = {1};
  sgutil::TMngPointer<fenk::IDocument> document;
  sgutil::TMngPointer<ure::IDocumentIndex> index;
  ASSERT_TRUE(OpenCompositeIndexedDocument(
      configuration, stream, ure::CResearchDocumentProperties(), document, index, nullptr));
  ASSERT_EQ(index->GetBibleCitationGroupCount(), 3u);
  // The long verse reads as its book has it.
  std::u16string shown(40, u'\0');
  // The same 40 codes are read twice: here at the composite position, then from the Bible's
  // document 0 at the segment's source position. Equal text shows that the one position is mapped
  // to the other.
  document->ReadText(shown.data(), 40, externalStart);
  std::u16string source(40, u'\0');
  bible->GetDocument(0)->ReadText(source.data(), 40, external->sourceStart);
  EXPECT_EQ(shown, source);
  // Every verse is there, the chapter's first one included.
  const std::u16string all = [&] {
    // GetTextLength counts bytes and ReadText codes, hence the halving for the buffer.
    std::u16string codes(document->GetTextLength() / 2, u'\0');
    document->ReadText(codes.data(), static_cast<uint32_t>(codes.size()), 0);
    return codes;
  }();
  for (const char16_t* verse : {u"For God so loved the world", u"In the beginning God created",
                                u"there be light", u"The LORD is my shepherd"}) {
    // The document holds FENK codes, not Unicode, so each phrase is converted the same way as the
    // library's text was before it is searched for.
    EXPECT_NE(all.find(fenk::ConvertWStringToFENK(Session(), verse, 0, 0)), std::u16string::npos);
  }

  auto map = sgutil::TMngPointer<fenk::CFontScriptMap>(new fenk::CFontScriptMap());
  fenk::CFontInfo font;
  // Both scripts get the font in all four variants, and every style made below shares this one
  // map.
  for (int32_t variant = 0; variant < 4; ++variant) {
    font.SetFontByName(u"DejaVu Sans", variant);
    for (const uint32_t script : {9u, 26u}) map->SetFontInfo(script, variant, font);
  }
  std::vector<fenk::CDocumentStyle> styles;
  // Styles are numbered from 0 without gaps, so a style's number is also its index in the vector.
  for (int32_t number = 0; number < 62; ++number) {
    styles.push_back(printfixture::MakeStyle(number, {}, map));
  }
  // The parent is a visible popup of the same 900 by 500 size as the browser window, and it is the
  // parent that is captured.
  const platform::WindowHandle parent =
      platform::CreateWindowEx(0, u"Static", u"", platform::kWsPopup | platform::kWsVisible, 40, 40,
                               900, 500, platform::kNoWindow, 0, 0, nullptr);
  {
    // The browser window lives in this block so that it is gone before its parent is destroyed.
    fenkctls::CBrowserWnd window(false);
    window.Create(0, 0, sggui::CRect(0, 0, 900, 500), parent, 7, sggui::CRect(0, 4, 0, 4));
    // Opens the document anew at the given position, waits for the painted window, saves the
    // picture under the name and returns the number of dark pixels.
    auto show = [&](int32_t position, const std::string& name) {
      window.OpenDocument(
          document, printfixture::NoLinks(),
          sgutil::TMngPointer<fenk::IDocumentStyleInfo>(new printfixture::CStyleSource(styles)),
          sgutil::TMngPointer<fenk::ITextLinkStyleInfo>(), Decider(),
          sgutil::TMngPointer<fenk::ISuggestedLineBreakInfo>(), position, 0, 0, false, 1,
          sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CFENKPreviewTextPresentation()));
      platform::SetForegroundWindow(parent);
      const platform::Image shot = testsupport::ReadDisplayedWindowWhenPainted(parent);
      testsupport::SaveSurface(name, shot);
      // Text is drawn: dark pixels on the white page.
      uint32_t dark = 0;
      for (uint32_t pixel : shot.pixels) {
        // A pixel counts when its two lowest bytes are both below 0x60; the third colour byte is
        // not looked at. 0x202020 counts and white, 0xFFFFFF, does not.
        if ((pixel & 0xFF) < 0x60 && ((pixel >> 8) & 0xFF) < 0x60) ++dark;
      }
      return dark;
    };
    // The window has 900 * 500 = 450,000 pixels, so 500 is a low bar: it tells drawn text from an
    // empty page without depending on exact glyph shapes.
    EXPECT_GT(show(0, "composite-bible-citations-top"), 500u);
    // Scrolled into the verse read from its book.
    EXPECT_GT(
        show(static_cast<int32_t>(externalStart + 3000), "composite-bible-citations-external"),
        500u);
  }
  platform::DestroyWindow(parent);
}

}  // namespace compositedisplay_test

// On the test display: a favorite of John 3:16 in a King James library,
// made by the favorites folder manager, opens in a document editor with the
// verse selected.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "fenkbrowser/text/textpresentations.h"
#include "fenkctls/tests/samplefonts.h"
#include "guiwindow/testdisplay.h"
#include "platform/windows/window.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/versesource.h"
#include "sgcodec/sgcodec.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/researchdataaccess.h"
#include "testenvironment/temporaryfolder.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/collections/library.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/library/ilibrarian.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ureappframework/browser/researchannotationmodel.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/browserwindows/researchdocumentbrowser.h"
#include "ureappframework/favorites/favoritesmanager.h"
#include "ureappframework/favorites/favoritesuimanager.h"
#include "ureappframework/tests/workbencheditors.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/descriptions/idocumentdescriptionsupplier.h"
#include "ureapputil/favorites/favoritefile.h"
#include "ureformats/publication/languagesymbol.h"
#include "ureformats/publication/parsekeys.h"

namespace ureappframework::favorites {
namespace favoritesdisplay_test {
namespace {

// Serves documents out of one library. Besides GetDocument only GetLibrary and GetLibraryId give a
// real answer; the rest return empty values or 0.
class CLibraryObjects : public ureapputil::IResearchObjectsProvider {
 public:
  explicit CLibraryObjects(sgutil::TMngPointer<ure::ILibrary> library)
      : m_library(std::move(library)) {}
  sgutil::TMngPointer<ure::IResearchConfiguration> GetResearchConfiguration() override {
    return {};
  }
  std::u16string GetResearchConfigurationId() override { return {}; }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override { return m_library; }
  uint32_t GetLibraryId() override { return 1; }
  sgutil::TMngPointer<ure::IBibleCollection> GetBibleCollection() override { return {}; }
  uint32_t GetBibleCollectionId() override { return 0; }
  sgutil::TMngPointer<ure::IReferenceWorkCollection> GetReferenceWorkCollection() override {
    return {};
  }
  uint32_t GetReferenceWorkCollectionId() override { return 0; }
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> GetMultimediaManagerCollection() override {
    return {};
  }
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager(const fenk::CFENKString&,
                                                                    int32_t) override {
    return {};
  }
  sgutil::TMngPointer<ure::IMultimediaManager> FindMultimediaManager(
      const fenk::CFENKString&, const fenk::CFENKString&) override {
    return {};
  }
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override { return {}; }
  std::vector<sgutil::TMngPointer<ure::IBiblePublication>> GetBibles() override { return {}; }
  std::vector<ure::CPublicationReference> GetBibleReferences() override { return {}; }
  sgutil::TMngPointer<ure::IReferenceWorkPublication> GetPreferredReferenceWork() override {
    return {};
  }
  std::vector<sgutil::TMngPointer<ure::IReferenceWorkPublication>> GetReferenceWorks() override {
    return {};
  }
  std::vector<ure::CPublicationReference> GetReferenceWorkReferences() override { return {}; }
  std::vector<ureapputil::CMultimediaManagerInfo> GetMultimediaManagers() override { return {}; }
  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> GetCollectionObjectsProvider(
      uint32_t) override {
    return {};
  }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(
      const ure::CDocumentReference&) override {
    return {};
  }
  sgutil::TMngPointer<fenk::IDocument> GetDocument(
      const ure::CDocumentReference& reference) override {
    sgutil::TMngPointer<ure::IPublication> publication;
    m_library->GetPublication(publication, static_cast<uint32_t>(reference.GetPublication()));
    // GetPublication fills its first argument and its result is not used, so a pointer that is
    // still empty is the sign of an unknown publication. The caller then gets an empty document.
    if (publication == nullptr) return {};
    return publication->GetDocument(static_cast<uint32_t>(reference.GetDocument()));
  }
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetThemeStyle(
      const ure::CDocumentReference&) override {
    return {};
  }
  sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier> GetDocumentDescriptionSupplier(
      const ure::CDocumentReference&) override {
    return {};
  }

 private:
  sgutil::TMngPointer<ure::ILibrary> m_library;
};

// The document editor: a frame whose research browser shows the input's
// document, opened at the input's start with its marked stretch selected.
class CDocumentEditor : public appframework::IAdaptable {
 public:
  // Builds from the outside in: the frame, the browser as its child, the content, and last the
  // selection, which needs the text to be in the view already.
  CDocumentEditor(sgutil::TMngPointer<appframework::IEditorInput> input,
                  const sgutil::TMngPointer<fenk::CFontScriptMap>& map,
                  const std::vector<fenk::CDocumentStyle>& styles)
      : m_input(std::move(input)) {
    // The input has to be an annotated document reference, since the provider, the document, the
    // start position and the marked stretch are all taken from it.
    auto* reference = dynamic_cast<CAnnotatedResearchDocumentReferenceEditorInput*>(m_input.Get());
    m_frame =
        platform::CreateWindowEx(0, u"Static", u"John", platform::kWsPopup | platform::kWsVisible,
                                 40, 40, 760, 360, platform::kNoWindow, 0, 0, nullptr);
    m_browser = std::make_unique<CResearchDocumentBrowser>(false);
    // The browser covers the frame's whole 760 by 360, so a picture of the frame is a picture of
    // the document's rows.
    m_browser->Create(3, m_frame, {}, 10, false, platform::kWsVisible, 0,
                      sggui::CRect(0, 0, 760, 360), sggui::CRect(10, 8, 10, 8));
    CResearchDocumentBrowser::SContent content;
    content.document =
        reference->GetResearchObjectsProvider()->GetDocument(reference->GetDocumentReference());
    content.styles =
        sgutil::TMngPointer<fenk::IDocumentStyleInfo>(new printfixture::CStyleSource(styles));
    content.decider = sgutil::TMngPointer<fenk::IFontInfoDecider>(
        new fenk::CFontInfoDecider(sgutil::TMngPointer<fenk::IFontScriptMap>(map), 0));
    content.presentation =
        sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CFENKPreviewTextPresentation());
    // Opens at the place the reference names, so the marked verse is in sight without scrolling by
    // the test.
    content.initialPosition = reference->GetDocumentReference().GetTextStart();
    m_browser->SetContent(content);
    const auto model = reference->GetAnnotationModel();
    // The stretch to select comes from the annotations, as an offset and a length: offset 240 and
    // length 294 select 240 to 534. With several annotations the last one stays in m_selection;
    // with none it keeps its -1 pair. The pair is worked out from the annotation, not read back
    // from the view.
    for (auto it = model->GetAnnotationsBegin(); it != model->GetAnnotationsEnd(); ++it) {
      const int32_t start = it->second.second->GetOffset();
      m_selection = {start, start + it->second.second->GetLength()};
      m_browser->GetView()->SetSelection(start, start + it->second.second->GetLength(), true,
                                         false);
    }
  }
  ~CDocumentEditor() override {
    // The browser is a child window of the frame. It goes first, since destroying the frame takes
    // its children along and would leave the browser object with a window that no longer exists.
    m_browser.reset();
    platform::DestroyWindow(m_frame);
  }
  // Offers no adapters; the test reaches the editor's own type through BodyAs.
  void* GetAdapter(const std::type_info&) override { return nullptr; }
  platform::WindowHandle Frame() const { return m_frame; }
  std::pair<int32_t, int32_t> Selection() const { return m_selection; }

 private:
  sgutil::TMngPointer<appframework::IEditorInput> m_input;
  platform::WindowHandle m_frame = platform::kNoWindow;
  std::unique_ptr<CResearchDocumentBrowser> m_browser;
  std::pair<int32_t, int32_t> m_selection{-1, -1};
};

// Brings up the codec services and the research data folder for a test and takes them down again.
// The library is not made here but by BuildLibrary, which a test calls once it knows that it will
// run.
class FavoritesDisplay : public fenkctls::testing_support::SampleFontsTest {
 protected:
  FavoritesDisplay() {
    // Parse keys and clue files are held for the whole process, so what an earlier test loaded is
    // dropped before this test's data comes into play.
    ure::internal::UnloadParseKeys();
    fenk::internal::ForgetClueFiles();
    // The result is kept so that the destructor releases the services only if they were really
    // initialized here.
    m_codecServices = sgcodec::InitializeCodecServices(u"", Session());
    m_research = std::make_unique<testenvironment::CResearchDataAccess>(Session());
  }
  ~FavoritesDisplay() override {
    // Takes down in the reverse order of the set-up: the library, then the data folder its files
    // were put in, then the codec services. Without the explicit resets the members would be
    // destroyed after this body, when the services are already released.
    m_library.Reset();
    m_research.reset();
    fenk::internal::ForgetClueFiles();
    if (m_codecServices) sgcodec::ReleaseCodecServices(Session());
    ure::internal::UnloadParseKeys();
  }
  static sgutil::CSession* Session() {
    return sgutil::CSessionManager::GetInstance().GetSession(fenksystem::kTestSessionName);
  }
  // Turns plain text into the codes used in documents, so that a phrase can be searched for in
  // text read from the library.
  static std::u16string Codes(const std::u16string& text) {
    return fenk::ConvertWStringToFENK(Session(), text, 0, 0);
  }
  void BuildLibrary() {
    // Verse 16 is the one marked. Verse 15 before it keeps the verse from opening the passage, and
    // verse 17 after it supplies the unmarked text that the screen check looks for. The search
    // phrases fit verse 16 alone: 17 begins "For God sent" and 15 ends with "eternal life", not
    // "everlasting life".
    samplelibrary::CVerseList verses(
        {{43, "John", 3, 15,
          "That whosoever believeth in him should not perish, but have eternal life."},
         {43, "John", 3, 16,
          "For God so loved the world, that he gave his only begotten Son, that whosoever "
          "believeth in him "
          "should not perish, but have everlasting life."},
         {43, "John", 3, 17,
          "For God sent not his Son into the world to condemn the world; but that the world "
          "through him "
          "might be saved."}});
    samplelibrary::SLibraryContext context;
    context.session = Session();
    context.collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(0);
    // The builder gets its text encoded by the same conversion as Codes, but with the language it
    // passes in. No capture is needed, as Session is static.
    context.toCodes = [](const std::u16string& text, uint16_t language) {
      return fenk::ConvertWStringToFENK(Session(), text, language, 0);
    };
    context.languageSymbol = ure::GetLanguageSymbol(0);
    for (const auto& [name, bytes] :
         samplelibrary::LibraryFiles({{"KJV", "King James Version", &verses}}, context)) {
      // The files have to be in the folder before the library below is made from it.
      m_research->Put("RESEARCH", name, bytes);
    }
    m_library = sgutil::TMngPointer<ure::CLibrary>(new ure::CLibrary(
        Session(), m_research->Folder("RESEARCH") + u"\\Sample", u"Sample", 7, u"", u""));
  }

  bool m_codecServices = false;
  std::unique_ptr<testenvironment::CResearchDataAccess> m_research;
  sgutil::TMngPointer<ure::CLibrary> m_library;
};

// Goes the whole way of a favorite: find the verse in the built book, write a favorite for its
// stretch, open the file through the user-interface manager, then check the selection first by
// numbers and next by the pixels on screen. A favorite that must be refused comes last, so that
// the editor count shows nothing more was opened.
TEST_F(FavoritesDisplay, AFavoriteOfJohn316OpensWithTheVerseSelected) {
  testsupport::CTestDisplay display;
  // Without a named test display the test is skipped; a display that is named but does not open is
  // a failure.
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  BuildLibrary();
  const sgutil::TMngPointer<ure::ILibrary> library = m_library.DynamicCast<ure::ILibrary>();
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  m_library->GetBiblePublication(bible, 0);
  ASSERT_NE(bible, nullptr);

  // The book document that holds the verse, and the verse's stretch.
  const std::u16string verse = Codes(u"For God so loved the world");
  const std::u16string verseEnd = Codes(u"everlasting life.");
  int32_t number = -1;
  uint32_t start = 0;
  uint32_t end = 0;
  // Reads document after document until one holds the verse's opening words. The number doubles as
  // the found mark: it ends the loop once set and is still -1 if no document matches.
  for (uint32_t d = 0; d < bible->GetDocumentCount() && number < 0; ++d) {
    const auto document = bible->GetDocument(d);
    // The text length is in bytes and a code takes two, so 600 bytes need a buffer of 300 codes.
    std::u16string codes(document->GetTextLength() / 2, u'\0');
    document->ReadText(codes.data(), static_cast<uint32_t>(codes.size()), 0);
    const std::size_t at = codes.find(verse);
    if (at == std::u16string::npos) continue;
    number = static_cast<int32_t>(d);
    // Positions in a favorite count bytes, while find counts codes, hence the doubling. If the
    // verse begins at code 120, start is 240; if its closing words of 17 codes begin at code 250,
    // end is 2 * (250 + 17) = 534, just behind the last one. The closing words are searched from
    // the verse onwards, so nothing earlier can match.
    start = static_cast<uint32_t>(2 * at);
    end = static_cast<uint32_t>(2 * (codes.find(verseEnd, at) + verseEnd.size()));
  }
  ASSERT_GE(number, 0);
  // A favorite names its document by the librarian's id, not by number and publication, so the
  // number found above is translated first.
  uint32_t documentId = 0;
  ASSERT_TRUE(
      library->GetLibrarian()->GetDocumentID(ure::CDocumentReference(number, 0), documentId));

  testenvironment::CTemporaryFolder folder;
  win32::CFavoritesManager& manager = win32::CFavoritesManager::GetInstance();
  // The folder is new and empty, so the name is free and the file becomes "John 3.sgfav".
  const std::u16string path =
      win32::CFavoritesManager::MakeUniqueFavoritePath(folder.Windows(), u"John 3", u".sgfav");
  // Takes a start and a length, not a start and an end.
  ASSERT_TRUE(
      manager.CreateFavorite(path, documentId, start, end - start, *library, platform::kNoWindow));

  auto map = sgutil::TMngPointer<fenk::CFontScriptMap>(new fenk::CFontScriptMap());
  fenk::CFontInfo font;
  // Both scripts get the same font in all four variants. The map is filled before the styles are
  // made from it, and the editor's font decider uses it again.
  for (int32_t variant = 0; variant < 4; ++variant) {
    font.SetFontByName(u"DejaVu Sans", variant);
    for (const uint32_t script : {9u, 26u}) map->SetFontInfo(script, variant, font);
  }
  std::vector<fenk::CDocumentStyle> styles;
  for (int32_t style = 0; style < 62; ++style)
    styles.push_back(printfixture::MakeStyle(style, {}, map));
  workbencheditors::CTestWorkbench workbench;
  // The name "doc" links this factory to the OpenFavoriteFile calls below. The lambda holds map
  // and styles by reference, so both must live as long as editors can still be opened.
  workbencheditors::RegisterTestEditor(
      u"doc", [&](const sgutil::TMngPointer<appframework::IEditorInput>& input) {
        return workbencheditors::Body(new CDocumentEditor(input, map, styles));
      });
  std::vector<std::u16string> bar;
  // Collects what the information bar would show; opening the first favorite has to leave the list
  // empty.
  SetFavoritesInfoBar([&](const std::u16string& text) { bar.push_back(text); });
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects(
      new CLibraryObjects(library));

  // The language handed over is the library's own, which the favorite was written with. The
  // refused case at the end differs in just this point.
  ASSERT_TRUE(CFavoritesUIManager::GetInstance().OpenFavoriteFile(path, library->GetLanguage(),
                                                                  objects, u"doc"));
  // The sink refers to the local list, so it is taken out again as soon as the call is over.
  SetFavoritesInfoBar({});
  EXPECT_TRUE(bar.empty());
  ASSERT_EQ(workbencheditors::OpenTestEditors().size(), 1u);
  auto* editor = workbencheditors::OpenTestEditors()[0]->BodyAs<CDocumentEditor>();
  // Selection ends snap past the separator after the verse's last word.
  EXPECT_EQ(editor->Selection().first, static_cast<int32_t>(start));
  EXPECT_GE(editor->Selection().second, static_cast<int32_t>(end));
  // Brought to the front because the picture is read from the display, where another window could
  // cover the frame.
  platform::SetForegroundWindow(editor->Frame());
  const platform::Image shot = testsupport::ReadDisplayedWindowWhenPainted(editor->Frame());
  std::cout << testsupport::SaveSurface("favorite-john-3-16", shot) << "\n";
  // The verse is marked on screen: its rows are mostly dark ground, and
  // the unmarked verse after it is dark text on a light ground.
  ASSERT_GT(shot.width, 100u);
  // For each row of the picture, the share of its pixels that are dark. The 40 columns at the
  // right edge are left out: a picture 760 wide is judged by 720 pixels a row.
  std::vector<double> darkShare;
  for (uint32_t y = 0; y < shot.height; ++y) {
    uint32_t dark = 0;
    for (uint32_t x = 0; x < shot.width - 40; ++x) {
      const uint32_t pixel = shot.At(x, y);
      // Brightness from 0 to 255, with the three color bytes weighted 3, 6 and 1 from the highest
      // to the lowest. White gives 2550 / 10 = 255, and a pixel with only 128 in the lowest byte
      // gives 12, which counts as dark.
      const uint32_t luma =
          ((pixel >> 16 & 0xFF) * 3 + (pixel >> 8 & 0xFF) * 6 + (pixel & 0xFF)) / 10;
      if (luma < 96) ++dark;
    }
    darkShare.push_back(static_cast<double>(dark) / (shot.width - 40));
  }
  // The first row that is more than half dark is taken as the top of the marked verse. Ordinary
  // lines of text stay far below that share, as letters cover little of a row.
  const auto firstMarked =
      std::find_if(darkShare.begin(), darkShare.end(), [](double share) { return share > 0.5; });
  ASSERT_NE(firstMarked, darkShare.end());
  // The first lighter row after the mark's top. If there is none, the range checked next is empty
  // and the expectation fails, as it should for a window that is dark to the bottom.
  const auto afterMarks =
      std::find_if(firstMarked, darkShare.end(), [](double share) { return share < 0.5; });
  // Rows of plain text are wanted here: more than 1 percent dark, so blank rows do not count, and
  // less than 30 percent, so rows of the selection do not either.
  EXPECT_TRUE(std::any_of(afterMarks, darkShare.end(),
                          [](double share) { return share > 0.01 && share < 0.3; }));
  // Marked rows must stay under a quarter of the height, 90 of 360, which rules out a selection
  // that runs over the whole document.
  EXPECT_LT(std::count_if(darkShare.begin(), darkShare.end(), [](double s) { return s > 0.5; }),
            static_cast<std::ptrdiff_t>(shot.height / 4));

  // A favorite of another library language is not opened, and says so.
  ureapputil::CFavoriteFile other;
  // "John 3.sgfav" exists by now, so this path gets the name "John 3 (2).sgfav".
  const std::u16string otherPath =
      win32::CFavoritesManager::MakeUniqueFavoritePath(folder.Windows(), u"John 3", u".sgfav");
  // Written directly through the file class, because this way the language can be chosen. It is
  // one above the library's; document and stretch are those of the first favorite, so only the
  // language can be the reason for the refusal.
  other.Create(otherPath, *library, static_cast<uint16_t>(library->GetLanguage() + 1), documentId,
               start, end - start, {});
  SetFavoritesInfoBar([&](const std::u16string& text) { bar.push_back(text); });
  EXPECT_FALSE(CFavoritesUIManager::GetInstance().OpenFavoriteFile(
      otherPath, library->GetLanguage(), objects, u"doc"));
  SetFavoritesInfoBar({});
  // Exactly one message, naming the favorite by its file name without the extension. The list was
  // still empty before this call.
  EXPECT_EQ(bar, std::vector<std::u16string>{u"Favorit konnte nicht geöffnet werden: John 3 (2)"});
  EXPECT_EQ(workbencheditors::OpenTestEditors().size(), 1u);
}

}  // namespace
}  // namespace favoritesdisplay_test
}  // namespace ureappframework::favorites

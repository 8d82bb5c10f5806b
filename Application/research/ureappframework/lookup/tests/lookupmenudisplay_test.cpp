// On a real display, over a sample library of King James verses and a
// topical reference work: a double click on "light" in Genesis, as the
// browser takes it, offers the topic LIGHT in the look-up menu shown by
// the editor's frame, and choosing it opens the topic.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "appframework/nativewindow/win32shell.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "fenkctls/tests/samplefonts.h"
#include "guiwindow/testdisplay.h"
#include "guiwindow/windowdriver.h"
#include "platform/windows/display.h"
#include "platform/windows/screen.h"
#include "samplelibrary/librarybuilder.h"
#include "samplelibrary/topicreader.h"
#include "samplelibrary/versesource.h"
#include "sgcodec/sgcodec.h"
#include "sgctls/controls/edit.h"
#include "sgctls/controls/popupmenu.h"
#include "surfacecheck/surfacecheck.h"
#include "testenvironment/researchdataaccess.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/collections/library.h"
#include "ure/config/collectionidprovider.h"
#include "ure/config/researchconfiguration.h"
#include "ure/publication/ipublication.h"
#include "ureappframework/browser/researchbrowsereditor.h"
#include "ureappframework/browser/researchdocumenteditoropenhandler.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/browserwindows/researchdocumentbrowser.h"
#include "ureappframework/tests/contentproviderfakes.h"
#include "ureappframework/tests/workbencheditors.h"
#include "ureformats/internal/languagesymbol.h"
#include "ureformats/publication/parsekeys.h"

#include <sstream>

namespace ureappframework::lookup_menu_display_test {
namespace {

namespace controls = sgctls::controls;

// The sample library's Bible by document number, and the topical work's
// documents in its reference-work collection.
class CTopicObjects : public content_fakes::CObjects {
 public:
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(const ure::CDocumentReference& reference) override {
    const auto number = static_cast<uint32_t>(reference.GetDocument());
    return reference.GetCollection() == worksId ? nave->GetDocumentIndex(number) : bible->GetDocumentIndex(number);
  }
  sgutil::TMngPointer<fenk::IDocument> GetDocument(const ure::CDocumentReference& reference) override {
    const auto number = static_cast<uint32_t>(reference.GetDocument());
    return reference.GetCollection() == worksId ? nave->GetDocument(number) : bible->GetDocument(number);
  }
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override { return bible; }
  sgutil::TMngPointer<ure::IReferenceWorkCollection> GetReferenceWorkCollection() override { return works; }
  uint32_t GetReferenceWorkCollectionId() override { return worksId; }
  std::vector<sgutil::TMngPointer<ure::IReferenceWorkPublication>> GetReferenceWorks() override { return {nave}; }
  std::vector<ure::CPublicationReference> GetReferenceWorkReferences() override {
    return {ure::CPublicationReference(0, worksId)};
  }

  std::vector<ureapputil::CMultimediaManagerInfo> GetMultimediaManagers() override { return managers; }

  std::vector<ureapputil::CMultimediaManagerInfo> managers;
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  sgutil::TMngPointer<ure::IReferenceWorkCollection> works;
  sgutil::TMngPointer<ure::IReferenceWorkPublication> nave;
  uint32_t worksId = 0;
};

// The menu as it waited for input; then its first entry is chosen.
std::string g_menuShot;
platform::Image g_menuPicture;
bool ShootAndChooseFirst(uint32_t, platform::WindowHandle window, uint32_t message, platform::WParam,
                         platform::LParam lParam, platform::LResult*) {
  if (message != controls::kWmEnterIdle || g_menuShot.empty()) return false;
  g_menuPicture = testsupport::ReadDisplayedWindowWhenPainted(static_cast<platform::WindowHandle>(lParam));
  testsupport::SaveSurface(g_menuShot, g_menuPicture);
  g_menuShot.clear();
  platform::PostMessage(window, platform::kWmKeyDown, controls::kVkDown, 0);
  platform::PostMessage(window, platform::kWmKeyDown, controls::kVkReturn, 0);
  return false;
}

class LookupMenuDisplay : public fenkctls::testing_support::SampleFontsTest {
 protected:
  LookupMenuDisplay() {
    ure::internal::UnloadParseKeys();
    fenk::internal::ForgetClueFiles();
    m_codecServices = sgcodec::InitializeCodecServices(u"", Session());
    m_research = std::make_unique<testenvironment::CResearchDataAccess>(Session());
  }
  ~LookupMenuDisplay() override {
    m_workbench.reset();
    m_objects.Reset();
    m_configuration.reset();
    m_library.Reset();
    m_research.reset();
    fenk::internal::ForgetClueFiles();
    if (m_codecServices) sgcodec::ReleaseCodecServices(Session());
    ure::internal::UnloadParseKeys();
  }
  static sgutil::CSession* Session() {
    return sgutil::CSessionManager::GetInstance().GetSession(fenksystem::kTestSessionName);
  }

  void BuildLibrary() {
    samplelibrary::CVerseList verses(
        {{1, "Genesis", 1, 1, "In the beginning God created the heaven and the earth."},
         {1, "Genesis", 1, 3, "And God said, Let there be light: and there was light."},
         {43, "John", 1, 5, "And the light shineth in darkness; and the darkness comprehended it not."}});
    std::istringstream topicsText(
        "$$$AARON\n<entryFree n=\"AARON\"> <def> Brother of Moses</def> </entryFree>\n"
        "$$$LIGHT\n<entryFree n=\"LIGHT\"> <def> Created <ref osisRef=\"Gen.1.3\">Ge 1:3</ref></def> "
        "</entryFree>\n"
        "$$$LOVE\n<entryFree n=\"LOVE\"> <def> Of God</def> </entryFree>\n");
    samplelibrary::CTopicReader topics(topicsText);
    samplelibrary::SLibraryContext context;
    context.session = Session();
    context.collation = fenk::CFENKSystemObjectsProvider::GetStringCompare(0);
    context.toCodes = [](const std::u16string& text, uint16_t language) {
      return fenk::ConvertWStringToFENK(Session(), text, language, 0);
    };
    context.languageSymbol = ure::internal::GetLanguageSymbol(0);
    for (const auto& [name, bytes] : samplelibrary::LibraryFiles({{"KJV", "King James Version", &verses}}, context,
                                                                 {{"NAVE", "Nave's Topical Bible", &topics}})) {
      m_research->Put("RESEARCH", name, bytes);
    }
    m_library = sgutil::TMngPointer<ure::CLibrary>(
        new ure::CLibrary(Session(), m_research->Folder("RESEARCH") + u"\\Sample", u"Sample", 7, u"", u""));
    m_objects.Reset(new CTopicObjects);
    m_objects->library = m_library.DynamicCast<ure::ILibrary>();
    m_objects->configuration->collections[1] = m_library.DynamicCast<ure::IPublicationCollection>();
    m_library->GetBiblePublication(m_objects->bible, 0);
    m_configuration = std::make_unique<ure::CResearchConfiguration>(Session(), true, false);
    ASSERT_TRUE(m_configuration->Open(sgutil::TMngPointer<ure::ICollectionIDProvider>(new ure::CCollectionIDProvider())));
    ASSERT_EQ(m_configuration->GetReferenceWorkCollectionCount(), 1u);
    m_objects->worksId = m_configuration->GetReferenceWorkCollectionID(0);
    m_objects->works = m_configuration->GetReferenceWorkCollection(m_objects->worksId);
    ASSERT_NE(m_objects->works, nullptr);
    m_objects->configuration->collections[m_objects->worksId + 1] = m_library.DynamicCast<ure::IPublicationCollection>();
    m_objects->works->GetReferenceWorkPublication(m_objects->nave, 0);
    ASSERT_NE(m_objects->nave, nullptr);
  }

  sgutil::TMngPointer<fenk::CFontScriptMap> Fonts() const {
    sgutil::TMngPointer<fenk::CFontScriptMap> map(new fenk::CFontScriptMap());
    fenk::CFontInfo font;
    for (int32_t variant = 0; variant < 4; ++variant) {
      font.SetFontByName(u"DejaVu Sans", variant);
      for (const uint32_t script : {9u, 26u, 7u, 8u}) map->SetFontInfo(script, variant, font);
    }
    return map;
  }

  bool m_codecServices = false;
  std::unique_ptr<testenvironment::CResearchDataAccess> m_research;
  sgutil::TMngPointer<ure::CLibrary> m_library;
  std::unique_ptr<ure::CResearchConfiguration> m_configuration;
  sgutil::TMngPointer<CTopicObjects> m_objects;
  std::unique_ptr<CResearchDocumentEditorOpenHandler> m_handler;
  // Ends before the handler its editors' links open through.
  std::unique_ptr<workbencheditors::CTestWorkbench> m_workbench;
};

TEST_F(LookupMenuDisplay, ADoubleClickOnLightInGenesisOffersTheTopicWhichOpens) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  BuildLibrary();
  ASSERT_NE(m_objects->bible, nullptr);

  m_workbench = std::make_unique<workbencheditors::CTestWorkbench>();
  // Held by the fixture, so that the editors it opened close before it goes.
  m_handler = std::make_unique<CResearchDocumentEditorOpenHandler>(u"doc", u"image", u"html",
                                                                   sgutil::TMngPointer<sgmmutil::CWaveOutDevice>(),
                                                                   false, platform::kNoWindow);
  CResearchDocumentEditorOpenHandler& handler = *m_handler;
  workbencheditors::RegisterReadingWindows(u"doc", &handler, Fonts(), {780, 40, 600, 300});
  CResearchBrowserEditor genesis(sgutil::TMngPointer<appframework::IEditorInput>(
                                     new CResearchDocumentReferenceEditorInput(
                                         m_objects, {0, 0, m_objects->worksId + 1, -1, -1})),
                                 &handler, Fonts(), {40, 40, 700, 300});
  CResearchDocumentBrowser& browser = genesis.GetBrowser();
  // The editor's frame shows the menu.
  genesis.GetShell().SetMessageHook(&ShootAndChooseFirst);
  std::cout << testsupport::SaveSurface("lookup-menu-genesis",
                                        testsupport::ReadDisplayedWindowWhenPainted(genesis.GetFrame()))
            << "\n";

  // "light" of verse 3, double-clicked.
  const sgutil::TMngPointer<fenk::IDocument> book = browser.GetDocument();
  std::u16string text(book->GetTextLength() / 2, u'\0');
  book->ReadText(text.data(), static_cast<uint32_t>(text.size()), 0);
  const size_t at = text.find(Codes(u"light:"));
  ASSERT_NE(at, std::u16string::npos);
  const sggui::CRect caret = browser.GetView()->GetCaretRect(static_cast<int32_t>(2 * at + 4));
  platform::Point point{caret.x + 1, caret.y + caret.height / 2};
  platform::ClientToScreen(browser.GetHookedWindow(), point);
  g_menuShot = "lookup-menu-offered";
  platform::SynthesizePointerMove(point.x, point.y);
  for (int click = 0; click < 2; ++click) {
    platform::SynthesizeButton(1, true);
    platform::SynthesizeButton(1, false);
  }
  ASSERT_TRUE(testsupport::PumpUntil([&] { return workbencheditors::OpenTestEditors().size() == 1; }));
  genesis.GetShell().SetMessageHook(nullptr);
  // The browser looked up the word it selected.
  int32_t selectionAnchor = 0;
  int32_t selectionCaret = 0;
  browser.GetView()->GetSelection(selectionAnchor, selectionCaret);
  EXPECT_EQ(std::min(selectionAnchor, selectionCaret), static_cast<int32_t>(2 * at));
  EXPECT_EQ(std::max(selectionAnchor, selectionCaret), static_cast<int32_t>(2 * (at + 5)));
  EXPECT_TRUE(g_menuShot.empty()) << "the menu was shown";
  ASSERT_GT(g_menuPicture.width, 0u);

  // The topic LIGHT, document 1 of the reference work.
  CResearchBrowserEditor* opened = workbencheditors::ReadingWindow(0);
  ASSERT_NE(opened, nullptr);
  auto* input = dynamic_cast<CResearchDocumentReferenceEditorInput*>(opened->GetEditorInput().Get());
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->GetDocumentReference().GetDocument(), 1);
  EXPECT_EQ(input->GetDocumentReference().GetCollection(), m_objects->worksId);
  std::cout << testsupport::SaveSurface("lookup-menu-topic-opened",
                                        testsupport::ReadDisplayedWindowWhenPainted(opened->GetFrame()))
            << "\n";
}

}  // namespace
}  // namespace ureappframework::lookup_menu_display_test
#include "fenkappframework/systemfonttext.h"
#include "lookupmenufakes.h"
#include "ureappframework/lookup/lookupcontextmenu.h"
#include "sgctls/publicationgroupsctrl.h"
#include "ureappframework/lookup/lookupdlg.h"

namespace ureappframework::lookup_menu_display_test {
namespace {

// No display needed: over the sample library, a topic is offered as its
// work's citations are written (the work's title, then the topic's), as
// the style of the work's volume writes them.
TEST_F(LookupMenuDisplay, ATopicOfTheSampleLibraryIsLabelledAsItsVolumeWritesCitations) {
  BuildLibrary();
  lookupmenufakes::CRecordingShell shell;
  lookupmenufakes::CRecordingHandler handler;
  const sgutil::TMngPointer<ure::IDocumentIndex> noIndex;
  ShowLookupContextMenu(Codes(u"light"), nullptr, noIndex, m_objects->works, m_objects, {}, {}, nullptr,
                        platform::kNoWindow, &shell, &handler, {});
  ASSERT_EQ(shell.shown, 1);
  ASSERT_FALSE(shell.entries.empty());
  EXPECT_EQ(shell.entries.front(), fenkappframework::ToMenuFontText(Codes(u"Nave's Topical Bible LIGHT"), 0, 0));
}

// The look-up dialog over the sample library and a multimedia set, "lig"
// typed: LIGHT selected and shown, and the set shown with LIGHTHOUSE
// selected. Then, back in the topics, a double click on LOVE chooses it
// when the button is released: the dialog ends with the topic's document.
TEST_F(LookupMenuDisplay, TheLookUpDialogFindsLightAndADoubleClickChoosesLove) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  BuildLibrary();
  sgutil::TMngPointer<lookupmenufakes::CNamedManager> pictures(new lookupmenufakes::CNamedManager);
  pictures->title = Codes(u"Pictures and Sounds");
  pictures->data->items = {{Codes(u"lighthouse"), 1, 0}, {Codes(u"lily"), 1, 0}, {Codes(u"roar"), 0, 0}};
  // The stand-in dictionary sorts by code, as lower-case titles agree.
  pictures->dictionary->words = {{Codes(u"lighthouse"), {{0, 0}}},
                                 {Codes(u"lily"), {{1, 0}}},
                                 {Codes(u"lion"), {{1, 0}, {2, 0}}},
                                 {Codes(u"roar"), {{2, 0}}}};
  ureapputil::CMultimediaManagerInfo info;
  info.included = true;
  info.collectionName = u"Pictures";
  info.manager = pictures;
  m_objects->managers.push_back(info);
  CLookupDlg dialog(m_objects, u"Stichwortliste der Nachschlagewerke", u"OK", u"Abbrechen", {}, false);
  int32_t selected = -1, selectedTitle = -1;
  bool okEnabled = false;
  const testsupport::CWindowDriver driver(u"Stichwortliste der Nachschlagewerke", [&](platform::WindowHandle window) {
    sgctls::controls::CEdit* field = dialog.GetFindField();
    ASSERT_NE(field, nullptr);
    platform::SetFocus(field->GetHandle());
    field->TypeText(u"lig");
    sgctls::CSGVirtualListCtrl& list = dialog.GetList();
    selected = list.GetNextItem(-1, controls::kLvniSelected);
    okEnabled = platform::IsWindowEnabled(dialog.GetDlgItem(controls::kIdOk));
    std::cout << testsupport::SaveSurface("lookup-dialog-lig", testsupport::ReadDisplayedWindowWhenPainted(window))
              << "\n";
    dialog.GetSourcesBar().Select(2);
    selectedTitle = list.GetNextItem(-1, controls::kLvniSelected);
    std::cout << testsupport::SaveSurface("lookup-dialog-lig-multimedia",
                                          testsupport::ReadDisplayedWindowWhenPainted(window))
              << "\n";
    dialog.GetSourcesBar().Select(0);
    platform::Rect row;
    ASSERT_TRUE(list.GetItemRect(2, row, controls::kLvirBounds));
    platform::Point point{row.left + 20, (row.top + row.bottom) / 2};
    platform::ClientToScreen(list.GetHandle(), point);
    platform::SynthesizePointerMove(point.x, point.y);
    for (int click = 0; click < 2; ++click) {
      platform::SynthesizeButton(1, true);
      platform::SynthesizeButton(1, false);
    }
  });
  ASSERT_EQ(dialog.DoModal(platform::kNoWindow), controls::kIdOk);
  EXPECT_EQ(selected, 1) << "LIGHT";
  EXPECT_EQ(selectedTitle, 0) << "lighthouse";
  EXPECT_TRUE(okEnabled);
  const CLookupDlg::LookupTarget& target = dialog.GetTarget();
  ASSERT_EQ(target.references.size(), 1u);
  EXPECT_EQ(target.references[0].GetDocument(), 2) << "LOVE";
  EXPECT_EQ(target.references[0].GetCollection(), m_objects->worksId);
}

}  // namespace
}  // namespace ureappframework::lookup_menu_display_test

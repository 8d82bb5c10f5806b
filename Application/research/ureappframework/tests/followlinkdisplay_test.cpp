// On the test display: a click on a publication citation of one research
// document browser opens the cited document in a second window.

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "appframework/widgets/display.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "librarystubs.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "surfacecheck/surfacecheck.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ure/publication/ipublication.h"
#include "ure/records/documentindexcitations.h"
#include "ureappframework/browser/researchdocumenteditoropenhandler.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/browserwindows/researchdocumentbrowser.h"
#include "ureappframework/tests/workbencheditors.h"
#include "ureapputil/descriptions/idocumentdescriptionsupplier.h"

namespace ureappframework {
namespace follow_link_display_test {
namespace {

// The frames are 520 wide and the second is placed 560 further right, at 600. The first ends at
// 560, so the opened window does not cover it.
constexpr int32_t kLeft = 40;
constexpr int32_t kTop = 40;
// The link offsets below are counted in this text; a change to the words before "Watch 1" moves
// them.
const std::u16string kCiting = u"Read the account in Watch 1 for the whole story of it.";
const std::u16string kCited = u"The cited article: its first paragraph opens here.";
// Twenty codes stand before the link and each takes two offsets, so it runs from 40 up to, but not
// including, 54. The link provider, the index and the click all count from these two values.
constexpr uint32_t kLinkStart = 2 * 20;  // "Watch 1"
constexpr uint32_t kLinkEnd = 2 * 27;

// The library answers only what the link's way needs: it has neither
// librarian nor card catalogue, since the citation carries its place.
class CQuietLibrary : public stubs::CStubLibrary {
 public:
  uint16_t GetLanguage() override { return 0; }
  ure::ILibrarian* GetLibrarian() override { return nullptr; }
  ure::ICardCatalog* GetCardCatalog() override { return nullptr; }
};

// The citing document's index: one publication citation with its place.
class CCitationIndex : public stubs::CStubDocumentIndex {
 public:
  // Of the kinds answered here only publication citations are present, so that the link has a
  // single source for its target.
  bool HasDivisionOfKind6() override { return false; }
  bool HasChapters() override { return false; }
  bool HasPublicationCitations() override { return true; }
  uint16_t GetLanguage() override { return 0; }
  uint32_t GetPublicationCitationBlockCount() override { return 0; }
  // The position is ignored and the one citation is given for any place; keeping the link to its
  // range is left to CCitationLink.
  void GetPublicationCitationsAt(
      int32_t, bool, std::vector<ure::CDocumentIndexPublicationCitationInfo>& out) override {
    ure::CPublicationCitationInfo citation;
    citation.SetTitle(u"Watch 1");
    // The 4 is the document number that CObjects::GetDocument answers for and that the test
    // expects in the opened input; the 9 equals CObjects::GetLibraryId. Keep them in step.
    citation.GetTextReferences().emplace_back(4, 2, 9, 0, 26);
    // The last argument is a length, not an end: 54 - 40 = 14. The assignment replaces whatever
    // `out` held.
    out = {ure::CDocumentIndexPublicationCitationInfo(citation, kLinkStart, kLinkEnd - kLinkStart)};
  }
  bool HasBibleCitations() override { return false; }
  bool HasFootnotes() override { return false; }
  bool HasReferenceFootnotes() override { return false; }
  bool HasQuestionTexts() override { return false; }
  bool HasRangeLinks() override { return false; }
  bool HasTextCitations() override { return false; }
  bool HasGeneralLinks() override { return false; }
};

// Gives out a library, its id and one document, and otherwise answers with null pointers, empty
// values or 0. The citing browser gets it as part of its content, and the opened editor reaches it
// again through its input to fetch the cited text.
class CObjects : public ureapputil::IResearchObjectsProvider {
 public:
  sgutil::TMngPointer<ure::IResearchConfiguration> GetResearchConfiguration() override {
    return {};
  }
  std::u16string GetResearchConfigurationId() override { return {}; }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override { return library; }
  uint32_t GetLibraryId() override { return 9; }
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
    // Any other number gets a null pointer, so the cited text shows up only if the citation's
    // document number came through the whole way unchanged.
    if (reference.GetDocument() != 4) return {};
    return sgutil::TMngPointer<fenk::IDocument>(new printfixture::CTextDocument({kCited}));
  }
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetThemeStyle(
      const ure::CDocumentReference&) override {
    return {};
  }
  sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier> GetDocumentDescriptionSupplier(
      const ure::CDocumentReference&) override {
    return {};
  }
  // Made together with the provider and shared by the callers of GetLibrary.
  sgutil::TMngPointer<ure::ILibrary> library{new CQuietLibrary};
};

// One link of kind 3 over the citation.
class CCitationLink : public fenk::ITextLinkProvider {
 public:
  // Two ranges overlap when each starts before the other ends: 48 to 50 lies inside the link and
  // gets it, 54 to 60 starts at its end and does not. The list is cleared first, so a range
  // outside the link leaves it empty.
  void GetLinksOverlappingRange(uint32_t start, uint32_t end,
                                std::vector<fenk::CTextLink>& links) override {
    links.clear();
    if (start < kLinkEnd && end > kLinkStart) links.emplace_back(kLinkStart, kLinkEnd, 3, 0);
  }
  void MarkLink(const fenk::CTextLink&) override {}
};

// What the server shows of the window once it and its children painted.
platform::Image Shown(platform::WindowHandle window) {
  // Runs the event loop while waiting, since the windows paint only when their events are handled.
  testsupport::PumpUntil([&] { return testsupport::HasPaintedAll(window); });
  // Drawing may still be on its way to the server; without this step the picture could be read too
  // early.
  platform::SyncDisplay();
  return platform::ReadDisplayedWindow(window);
}

// A top-level window holding a research document browser.
class CBrowserFrame {
 public:
  // The frame comes first because the browser is created with it as parent. The map is kept for
  // Content, which builds new styles and a new decider from it on each call.
  CBrowserFrame(const std::u16string& title, int32_t left, int32_t top,
                const sgutil::TMngPointer<fenk::CFontScriptMap>& map)
      : m_map(map) {
    m_frame =
        platform::CreateWindowEx(0, u"Static", title, platform::kWsPopup | platform::kWsVisible,
                                 left, top, 520, 220, platform::kNoWindow, 0, 0, nullptr);
    m_browser = std::make_unique<CResearchDocumentBrowser>(false);
    m_browser->Create(3, m_frame, {}, 10, false, platform::kWsVisible, 0,
                      sggui::CRect(0, 0, 520, 220), sggui::CRect(8, 6, 8, 6));
  }
  // The browser is reset by hand because members are destroyed only after this body, when the
  // frame would already be gone.
  ~CBrowserFrame() {
    m_browser.reset();
    platform::DestroyWindow(m_frame);
  }
  // Sets only what showing a text takes: the document, its style and the font decider. A caller
  // that wants working links adds the links, index, research objects and open handler before
  // SetContent.
  CResearchDocumentBrowser::SContent Content(const std::u16string& text) {
    CResearchDocumentBrowser::SContent content;
    content.document.Reset(new printfixture::CTextDocument({text}));
    content.styles = sgutil::TMngPointer<fenk::IDocumentStyleInfo>(new printfixture::CStyleSource(
        std::vector<fenk::CDocumentStyle>{printfixture::MakeStyle(27, {}, m_map)}));
    content.decider = sgutil::TMngPointer<fenk::IFontInfoDecider>(
        new fenk::CFontInfoDecider(sgutil::TMngPointer<fenk::IFontScriptMap>(m_map), 0));
    return content;
  }
  CResearchDocumentBrowser& Browser() { return *m_browser; }
  platform::WindowHandle Frame() const { return m_frame; }

 private:
  sgutil::TMngPointer<fenk::CFontScriptMap> m_map;
  platform::WindowHandle m_frame = platform::kNoWindow;
  std::unique_ptr<CResearchDocumentBrowser> m_browser;
};

// The document editor's body: a frame showing the input's document.
class CFrameEditor : public appframework::IAdaptable {
 public:
  // Keeps the input for the editor's lifetime. It has to be a
  // CResearchDocumentReferenceEditorInput, since its name, provider and document reference are
  // read at once.
  CFrameEditor(sgutil::TMngPointer<appframework::IEditorInput> input,
               const sgutil::TMngPointer<fenk::CFontScriptMap>& map)
      : m_input(std::move(input)) {
    auto* reference = dynamic_cast<CResearchDocumentReferenceEditorInput*>(m_input.Get());
    m_frame = std::make_unique<CBrowserFrame>(reference->GetName(), kLeft + 560, kTop, map);
    CResearchDocumentBrowser::SContent content = m_frame->Content(kCited);
    // Replaces the document that Content just made from kCited with the one the provider returns
    // for the input's reference. The window thus shows what the link led to, not a text fixed
    // beforehand.
    content.document =
        reference->GetResearchObjectsProvider()->GetDocument(reference->GetDocumentReference());
    m_frame->Browser().SetContent(content);
  }
  void* GetAdapter(const std::type_info&) override { return nullptr; }
  CBrowserFrame& Frame() { return *m_frame; }

 private:
  // Declared before the frame, so the frame with its browser is destroyed first.
  sgutil::TMngPointer<appframework::IEditorInput> m_input;
  std::unique_ptr<CBrowserFrame> m_frame;
};

// The way from click to window: CCitationLink says where the link lies, CCitationIndex which place
// it cites, and the handler opens the editor registered as "doc". That editor's body, a
// CFrameEditor, asks CObjects for the document and shows it in a second frame.
TEST(FollowLinkDisplay, AClickOnAPublicationCitationOpensTheCitedDocumentInASecondWindow) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  sgutil::TMngPointer<fenk::CFontScriptMap> map(new fenk::CFontScriptMap());
  fenk::CFontInfo font;
  for (int32_t variant = 0; variant < 4; ++variant) {
    font.SetFontByName(u"DejaVu Sans", variant);
    map->SetFontInfo(9, variant, font);
  }
  // Its editor windows go with this scope, also when an assertion ends it
  // early, and never after the display.
  workbencheditors::CTestWorkbench workbench;
  // The id has to be the one the handler below gets as its first argument. The lambda holds its
  // own copy of the map pointer and so does not depend on the local variable.
  workbencheditors::RegisterTestEditor(
      u"doc", [map](const sgutil::TMngPointer<appframework::IEditorInput>& input) {
        return workbencheditors::Body(new CFrameEditor(input, map));
      });
  // Stands outside the inner scope because the content takes its plain address: the citing browser
  // is gone before the handler is.
  CResearchDocumentEditorOpenHandler handler(u"doc", u"image", u"html", {}, false,
                                             platform::kNoWindow);
  {
    CBrowserFrame citing(u"Citing", kLeft, kTop, map);
    CResearchDocumentBrowser::SContent content = citing.Content(kCiting);
    content.links.Reset(new CCitationLink());
    content.index.Reset(new CCitationIndex());
    content.researchObjects.Reset(new CObjects());
    content.openHandler = &handler;
    citing.Browser().SetContent(content);
    // The picture is not used; the call waits until the window is painted, so that the click meets
    // a text already laid out and shown.
    Shown(citing.Frame());

    // Offset 44 is code 22, the "t" of "Watch". Two pixels right of its edge and half its height
    // down, the pointer is well inside the link.
    const sggui::CRect caret = citing.Browser().GetView()->GetCaretRect(kLinkStart + 4);
    platform::Point point{caret.x + 2, caret.y + caret.height / 2};
    // The caret rectangle is relative to the browser's window, while the pointer is moved in
    // screen coordinates.
    platform::ClientToScreen(citing.Browser().GetHookedWindow(), point);
    platform::SynthesizePointerMove(point.x, point.y);
    platform::SynthesizeButton(1, true);
    platform::SynthesizeButton(1, false);
    // The editor opens only as events are handled, so the test waits for it. The check is an
    // ASSERT because the lines below take the first editor without looking.
    ASSERT_TRUE(
        testsupport::PumpUntil([&] { return workbencheditors::OpenTestEditors().size() == 1; }));

    auto* editor = workbencheditors::OpenTestEditors()[0]->BodyAs<CFrameEditor>();
    // Asks for more than the editor's own cast does: the input must be the annotated kind, the one
    // that carries an annotation model.
    auto* input = dynamic_cast<CAnnotatedResearchDocumentReferenceEditorInput*>(
        workbencheditors::OpenTestEditors()[0]->GetEditorInput().Get());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetDocumentReference().GetDocument(), 4);
    EXPECT_EQ(input->GetAnnotationModel()->GetAnnotationCount(), 1u);
    // The citing text with its link, and beside it the cited article.
    std::cout << testsupport::SaveSurface("follow-link-citing", Shown(citing.Frame())) << "\n";
    // Waits for the second window's own painting, which the wait for the editor to open does not
    // cover.
    std::cout << testsupport::SaveSurface("follow-link-opened", Shown(editor->Frame().Frame()))
              << "\n";
  }
}

}  // namespace
}  // namespace follow_link_display_test
}  // namespace ureappframework

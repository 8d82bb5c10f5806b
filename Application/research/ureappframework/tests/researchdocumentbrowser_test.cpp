/*
 * Drives the research document browser through its methods and through window messages, with fakes
 * in place of the library, the Bibles, the document index, the menu and the open handler. A test
 * builds content from these fakes, hands it to the browser, then follows a link, clicks or presses
 * a key, and compares what the recording handler received. Positions are byte offsets, two bytes
 * to a code. Several tests destroy or refill the browser from inside a callback, since the real
 * dialogs and menus run a message loop in which this can happen. The later groups call the link,
 * citation, look-up and sound helpers without a browser.
 */
#include "ureappframework/browserwindows/researchdocumentbrowser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "appframework/actions/basicaction.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/widgets/display.h"
#include "biblebookfixture.h"
#include "compositefixtures/compositefixtures.h"
#include "fenkappframework/systemfonttext.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbrowser/text/textpresentations.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "librarystubs.h"
#include "occurrencefakes.h"
#include "platform/windows/dragdrop.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "sgctls/controls/popupmenu.h"
#include "sggui/inputevent.h"
#include "sggui/stringdataprovider.h"
#include "sgutil/core/exception.h"
#include "sgutil/threads/timer.h"
#include "surfacecheck/surfacecheck.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ipublicationcard.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ure/publication/ipublication.h"
#include "ure/records/documentindexcitations.h"
#include "ure/references/documenttextreference.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/ureexceptions.h"
#include "ureappframework/browser/imenuadjuster.h"
#include "ureappframework/browser/linkcontextproviders.h"
#include "ureappframework/browser/linkresolution.h"
#include "ureappframework/browser/publicationcitationtargets.h"
#include "ureappframework/browser/researchannotationmodel.h"
#include "ureappframework/browser/researchdocumenteditoropenhandler.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/tests/workbencheditors.h"
#include "ureapputil/descriptions/idocumentdescriptionsupplier.h"
#include "ureapputil/imagelinks/multimediamaplinkinfo.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediadictionary.h"
#include "ureformats/multimedia/multimediaindex.h"
#include "workbenchfixture.h"

namespace ureappframework {
namespace research_browser_test {
namespace {

// The active editor of the tests: adapts to its annotation model.
class CAnnotatedEditor : public appframework::IAdaptable {
 public:
  // The cast to the interface comes before the conversion to void*, because the caller gets an
  // untyped pointer and takes it for exactly that interface. A type other than the annotation
  // model's interface gives null.
  void* GetAdapter(const std::type_info& type) override {
    if (type == typeid(IResearchAnnotationModel))
      return static_cast<IResearchAnnotationModel*>(&model);
    return nullptr;
  }
  CResearchAnnotationModel model;
};

// A deleter that does nothing, for managed pointers to objects owned elsewhere, such as the
// fixture's editor or a handler on the stack. With the ordinary deleter the last pointer to go
// would delete an object it does not own.
void KeepEditor(void*) {}

// Records what it was asked to open.
class CRecordingOpenHandler : public IResearchDocumentOpenHandler {
 public:
  bool IsAccessibleMode() override { return false; }
  void OpenDocumentReference(const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>&,
                             const ure::CDocumentTextReference&, int32_t, int32_t, bool) override {
    ++opened;
  }
  // Forwards to the long form with -1, -1 as the range. The call is virtual, so a derived recorder
  // that overrides the long form alone still sees both kinds of request.
  void OpenDocumentReference(const ObjectsPointer& provider,
                             const ure::CDocumentTextReference& reference) override {
    OpenDocumentReference(provider, reference, -1, -1, false);
  }
  void PlayAudioItem(const sgutil::TMngPointer<ure::IMultimediaManager>&, int32_t) override {
    ++opened;
  }
  void OpenImageMapLink(const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>&,
                        const ureapputil::CMultimediaMapLinkInfo&,
                        const sgutil::TMngPointer<ure::IMultimediaManager>&) override {
    ++opened;
  }
  void OpenMultimedia(const ObjectsPointer&, const std::u16string&, const std::u16string&, int32_t,
                      int32_t) override {
    ++opened;
  }
  void OpenMultipleTargets(const ObjectsPointer&, const std::u16string&) override { ++opened; }
  void OpenUrlInput(const ObjectsPointer&, const std::u16string&, const std::u16string&) override {
    ++opened;
  }
  void OpenUrlInput(const std::u16string&, const std::u16string&) override { ++opened; }
  // Symbols of citations and titles of publications go into one list, so an expected list shows
  // the order of the reports but not which of the two methods made them.
  void ReportCitationNotAvailable(const sgutil::TMngPointer<ure::ILibrary>&,
                                  const ure::CPublicationCitationInfo& citation) override {
    reported.push_back(citation.GetSymbol());
  }
  void ReportPublicationNotAvailable(uint16_t, const std::u16string& title) override {
    reported.push_back(title);
  }
  // One counter for the opening methods of this class, whatever they open. A test that expects 0
  // thereby rules out documents, sounds, pictures, look-ups and addresses together.
  int opened = 0;
  std::vector<std::u16string> reported;
};

// Two text citations over every range.
class CTwoCitationsIndex : public stubs::CStubDocumentIndex {
 public:
  bool HasDivisionOfKind6() override { return false; }
  bool HasChapters() override { return false; }
  void GetTextCitations(int32_t, int32_t,
                        std::vector<ure::CDocumentIndexTextCitationInfo>& citations) override {
    // The output is emptied first and the range ignored. The ids matter to CTextCitationLibrarian
    // further down, which takes 4700 off: they become documents 11 and 12.
    citations.clear();
    citations.emplace_back(0, ure::CDocumentTextCitationInfo(4711), 0, 0);
    citations.emplace_back(0, ure::CDocumentTextCitationInfo(4712), 0, 0);
  }
};

// Audio items only: every item is a wave file with no content.
class CAudioData : public ure::IMultimediaData {
 public:
  // Public, as is the minor type below, so that a test can change the items of a manager already
  // built. The sound tests set the minor type to 3 for items that go to the MP3 player and to 0
  // for one that does not.
  uint32_t count = 2;
  uint8_t minor = 0;
  uint16_t GetLanguage() override { return 0; }
  void GetItemHeader(uint32_t index, uint32_t& storageKind, uint8_t& majorType, uint8_t& minorType,
                     uint8_t& thirdType, std::u16string& firstText, std::u16string& secondText,
                     uint32_t& id) override {
    // An index past the end throws instead of returning an empty header, so a caller that
    // miscounts the items fails loudly. The id given out equals the index, which is what
    // FindItemById relies on.
    if (index >= count) throw std::out_of_range("item");
    storageKind = 0;
    majorType = thirdType = 0;
    minorType = minor;
    firstText.clear();
    secondText.clear();
    id = index;
  }
  std::u16string GetItemLocation(uint32_t) override { return {}; }
  uint32_t GetItemDataSize(uint32_t) override { return 4; }
  uint32_t GetItemTaggedDataSize(uint32_t) override { return 0; }
  uint32_t ReadItemData(uint32_t, uint32_t offset, uint32_t count, void* buffer) override {
    static const char kRiff[] = "RIFF";
    // This test has to come before the subtraction: the numbers are unsigned, and 4 - offset would
    // wrap to a huge length for an offset above 4. With offset 1 and a count of 10, three bytes
    // are copied. The parameter count hides the member of the same name.
    if (offset >= 4) return 0;
    const uint32_t n = std::min<uint32_t>(count, 4 - offset);
    std::copy_n(kRiff + offset, n, static_cast<char*>(buffer));
    return n;
  }
  uint32_t ReadItemTaggedData(uint32_t, uint32_t, uint32_t, void*) override { return 0; }
  uint32_t GetItemCount() override { return count; }
  bool GetFirstItem(uint32_t& index) override {
    index = 0;
    return count > 0;
  }
  bool GetNextItem(uint32_t index, uint32_t& next) override {
    // The next index is written even when the answer is false: with two items, index 1 gives 2 and
    // false. A caller has to go by the return value.
    next = index + 1;
    return next < count;
  }
  int32_t FindItemById(uint32_t id) override { return id < count ? int32_t(id) : -1; }
};

class CAudioIndex : public ure::IMultimediaIndex {
 public:
  std::vector<ure::CMultimediaIndexEntry> entries;
  uint16_t GetLanguage() override { return 0; }
  uint32_t GetEntries(uint32_t, std::vector<ure::CMultimediaIndexEntry>& out) override {
    // Appends to what the caller already has and returns the number of entries added, not the size
    // of the list. The id asked for plays no part.
    out.insert(out.end(), entries.begin(), entries.end());
    return uint32_t(entries.size());
  }
  uint32_t GetRecordCount() override { return 1; }
  bool GetFirstId(uint32_t&) override { return false; }
  bool GetNextId(uint32_t, uint32_t&) override { return false; }
};

class CAudioManager : public ure::IMultimediaManager {
 public:
  // Kept under their concrete types, so that tests can reach the fields behind the interface, for
  // instance to set the entries or the minor type after the manager has been made.
  sgutil::TMngPointer<CAudioData> data{new CAudioData};
  sgutil::TMngPointer<CAudioIndex> index{new CAudioIndex};
  int32_t GetKind() override { return 1; }
  void GetRestrictions(fenk::CFENKString&, fenk::CFENKString&, int32_t&) override {}
  fenk::CFENKString GetTitle() override { return {}; }
  fenk::CFENKString GetSymbol() override { return {}; }
  bool HasData() override { return true; }
  bool HasIndex() override { return true; }
  sgutil::TMngPointer<ure::IMultimediaIndex> GetIndex() override { return index; }
  bool HasDictionary() override { return false; }
  sgutil::TMngPointer<ure::IMultimediaDictionary> GetDictionary() override { return {}; }
  sgutil::TMngPointer<ure::IMultimediaData> GetData() override { return data; }
};

// One paragraph, number 1, over the whole text.
class COneParagraphIndex : public CTwoCitationsIndex {
 public:
  explicit COneParagraphIndex(int32_t length) : m_length(length) {}
  uint32_t GetParagraphCount() override { return 1; }
  void GetParagraph(CTextRange& paragraph, uint32_t index) override {
    // Index 0 is the one paragraph there is; another index throws, so a walk that runs past the
    // paragraph count shows up as a failure.
    if (index != 0) throw std::out_of_range("paragraph");
    paragraph = CTextRange(0, 0, m_length, 1);
  }
  bool FindParagraphByNumber(int32_t number, CTextRange& paragraph) override {
    if (number != 1) return false;
    GetParagraph(paragraph, 0);
    return true;
  }
  // Ignores the position and answers with the one paragraph, even for a position behind the text.
  bool FindParagraph(CTextRange& paragraph, int32_t) override {
    GetParagraph(paragraph, 0);
    return true;
  }

 private:
  int32_t m_length;
};

// The number 1 is the number of the paragraph in COneParagraphIndex, which is how the entry finds
// its place in the text. The item passed in is the one the open handler is later asked to play.
ure::CMultimediaIndexEntry AudioAtFirstParagraph(uint32_t item) {
  ure::CMultimediaIndexEntry entry;
  entry.marker = 0;
  entry.kind = 4;
  entry.itemIndex = item;
  entry.number = 1;
  entry.value = 0;
  return entry;
}

class CRecordingAudioHandler : public CRecordingOpenHandler {
 public:
  // Replaces the counting version of the base, so a played sound does not raise the opened count.
  // The manager is kept as a bare pointer, good for comparing identity but not for keeping the
  // manager alive.
  void PlayAudioItem(const sgutil::TMngPointer<ure::IMultimediaManager>& manager,
                     int32_t item) override {
    played.push_back(item);
    playedManager = manager.Get();
  }
  std::vector<int32_t> played;
  ure::IMultimediaManager* playedManager = nullptr;
};

// A Bible collection that holds document 500 of language 1 as document 4
// of publication 2.
class COneBible : public stubs::TStubCollection<ure::IBibleCollection> {
 public:
  bool FindDocument(uint16_t language, uint32_t documentId,
                    ure::CDocumentReference& reference) override {
    // A miss returns before the reference is touched, so the caller's reference keeps its old
    // value.
    if (language != 1 || documentId != 500) return false;
    reference = ure::CDocumentReference(4, 2);
    return true;
  }
  void GetBibleTitle(fenk::CFENKString&, uint32_t) override { stubs::Unused(); }
  void GetBibleShortTitle(fenk::CFENKString&, uint32_t) override { stubs::Unused(); }
  void GetBibleSymbol(fenk::CFENKString&, uint32_t) override { stubs::Unused(); }
  // Without a return statement, this relies on Unused not coming back. The tests are not expected
  // to ask the collection for titles, symbols or languages.
  uint16_t GetBibleLanguage(uint32_t) override { stubs::Unused(); }
};

// Research objects with no library and that Bible collection.
class CBibleOnlyObjects : public ureapputil::IResearchObjectsProvider {
 public:
  // Base of several fakes below. The getters answer with empty pointers, lists or zero, except for
  // the Bible collection, so a look-up that goes elsewhere finds nothing; a derived class
  // overrides just the getters its tests need.
  sgutil::TMngPointer<ure::IResearchConfiguration> GetResearchConfiguration() override {
    return {};
  }
  std::u16string GetResearchConfigurationId() override { return {}; }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override { return {}; }
  // The tests in which the browser ends during a call ask for this 0 afterwards. It differs from
  // their marker 99, so it proves that the object was still there to answer.
  uint32_t GetLibraryId() override { return 0; }
  sgutil::TMngPointer<ure::IBibleCollection> GetBibleCollection() override { return bibles; }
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
  sgutil::TMngPointer<fenk::IDocument> GetDocument(const ure::CDocumentReference&) override {
    return {};
  }
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetThemeStyle(
      const ure::CDocumentReference&) override {
    return {};
  }
  sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier> GetDocumentDescriptionSupplier(
      const ure::CDocumentReference&) override {
    return {};
  }
  sgutil::TMngPointer<ure::IBibleCollection> bibles{new COneBible};
};

// Records the references it opens; in accessible mode when asked.
class CReferenceHandler : public CRecordingOpenHandler {
 public:
  bool IsAccessibleMode() override { return accessible; }
  using CRecordingOpenHandler::OpenDocumentReference;
  void OpenDocumentReference(const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>&,
                             const ure::CDocumentTextReference& reference, int32_t start,
                             int32_t end, bool) override {
    // Start and end are kept as they arrive, and the end is a position, not a length: a target at
    // 30 with length 8 is recorded as 30, 38. The -1, -1 of a request without a range is kept too.
    opened.push_back({reference.GetDocument(), reference.GetPublication(), start, end});
  }
  bool accessible = false;
  // Hides the counter of the same name in the base. What the base still counts, such as look-ups
  // or addresses, does not show up in this list.
  std::vector<std::array<int32_t, 4>> opened;
};

// A library whose index cannot be opened: asking for its librarian fails.
class CBrokenLibrary : public stubs::CStubLibrary {
 public:
  uint16_t GetLanguage() override { return 0; }
  // Thrown while a menu's items are being described, this must not stop the menu; see the test
  // with CBrokenLibraryObjects.
  ure::ILibrarian* GetLibrarian() override { throw sgutil::CException(u"library", 1); }
};

class CBrokenLibraryObjects : public CBibleOnlyObjects {
 public:
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override { return library; }
  sgutil::TMngPointer<ure::ILibrary> library{new CBrokenLibrary};
};

class CMenuShell : public ITargetMenuShell {
 public:
  int32_t TrackTargetMenu(const std::vector<std::u16string>& shown, platform::Point) override {
    // The labels are stored before the callback runs, because the callback may refill or destroy
    // the browser while the menu counts as open. After it the shell touches its own members alone,
    // so it has to outlive the call but the browser need not.
    items = shown;
    if (whileOpen) whileOpen();
    return choice;
  }
  // Zero-based index of the chosen item. Tests use -1 for a dismissed menu, and also a number past
  // the last item.
  int32_t choice = 0;
  std::function<void()> whileOpen;
  std::vector<std::u16string> items;
};

class CFixedText : public fenkapputil::IContextTextProvider {
 public:
  fenk::CFENKString GetText() override { return u"note"; }
  int32_t GetLanguage() override { return 0; }
  bool IsSingleBlock() override { return false; }
};

class CCountingFactory : public ILinkContextProviderFactory {
 public:
  sgutil::TMngPointer<fenkapputil::IContextTextProvider> CreateProvider(
      const fenk::CTextLink&, const sgutil::TMngPointer<fenk::IDocument>&,
      const sgutil::TMngPointer<ure::IDocumentIndex>&,
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>&) override {
    // Counts the requests for a tip's text. The tooltip test reads it to tell whether entering a
    // link led to a tip at all.
    ++made;
    return sgutil::TMngPointer<fenkapputil::IContextTextProvider>(new CFixedText());
  }
  int made = 0;
};

class ResearchDocumentBrowser : public appframework::workbenchtest::WorkbenchTest {
 protected:
  ResearchDocumentBrowser()
      : session(fenksystem::kTestSessionName), map(new fenk::CFontScriptMap()) {
    fenk::CFontInfo font;
    for (int32_t variant = 0; variant < 4; ++variant) {
      // The same face for the four variants of both scripts, so that text laid out by a test does
      // not depend on further fonts.
      font.SetFontByName(u"DejaVu Sans", variant);
      for (const uint32_t script : {9u, 26u}) map->SetFontInfo(script, variant, font);
    }
    parent = platform::CreateWindowEx(0, u"Static", u"", platform::kWsPopup | platform::kWsVisible,
                                      0, 0, 600, 400, platform::kNoWindow, 0, 0, nullptr);
    browser = std::make_unique<CResearchDocumentBrowser>(false);
    // Must be EXPECT and not ASSERT: a fatal gtest assertion returns from the function, which a
    // constructor does not allow.
    EXPECT_TRUE(browser->Create(3, parent, {}, 10, false, 0, 0, sggui::CRect(0, 0, 600, 400),
                                sggui::CRect(8, 6, 8, 6)));
  }
  ~ResearchDocumentBrowser() override {
    // The browser goes before its parent, so that it is taken down while the parent window still
    // exists. Tests that have already destroyed the browser rely on a reset of an empty pointer
    // doing nothing.
    browser.reset();
    platform::DestroyWindow(parent);
  }

  // Makes a new document and new styles at each call, while the font map is the fixture's.
  // Presentation and data source stay unset, so a test that needs one of them sets it on the
  // result before handing it over.
  CResearchDocumentBrowser::SSimpleContent Content(const std::vector<std::u16string>& paragraphs) {
    CResearchDocumentBrowser::SSimpleContent content;
    content.document =
        sgutil::TMngPointer<fenk::IDocument>(new printfixture::CTextDocument(paragraphs));
    content.links = printfixture::NoLinks();
    content.styles = sgutil::TMngPointer<fenk::IDocumentStyleInfo>(new printfixture::CStyleSource(
        std::vector<fenk::CDocumentStyle>{printfixture::MakeStyle(27, {}, map)}));
    content.decider = sgutil::TMngPointer<fenk::IFontInfoDecider>(
        new fenk::CFontInfoDecider(sgutil::TMngPointer<fenk::IFontScriptMap>(map), 0));
    return content;
  }
  void ShowThreeParagraphs() {
    browser->SetSimpleContent(
        Content({u"The first paragraph of the fixture document.",
                 u"A second one, somewhat longer than the first of them.", u"And the third."}));
  }
  int32_t Caret() { return browser->GetView()->GetSelectionCaret(); }
  // The workbench starts with the annotated editor active on its page.
  void ShowEditor() {
    // The assertion below returns from this helper alone, not from the test that called it. The
    // editor is passed with the empty deleter, since it is a member of the fixture.
    workbencheditors::StartWorkbench(advisor);
    ASSERT_NE(workbencheditors::ShowActiveEditor(
                  sgutil::TMngPointer<appframework::IAdaptable>(&editor, &KeepEditor)),
              nullptr);
  }

  // Members are built in this order and destroyed in reverse, so the session exists before the
  // font map and the map is gone before the session ends.
  printfixture::CPrintSession session;
  sgutil::TMngPointer<fenk::CFontScriptMap> map;
  platform::WindowHandle parent = platform::kNoWindow;
  std::unique_ptr<CResearchDocumentBrowser> browser;
  CAnnotatedEditor editor;
};

SLinkTarget Internal(int32_t position, int32_t length) {
  SLinkTarget target;
  target.position = position;
  target.length = length;
  // Marks the target as lying in the shown document: the browser moves its caret there and needs
  // neither an open handler nor research objects.
  target.internal = true;
  return target;
}

TEST_F(ResearchDocumentBrowser, AnInternalTargetMovesTheCaretAndLeavesOneCitationMark) {
  ShowEditor();
  ShowThreeParagraphs();
  // A mark left from earlier. After the jump the model holds one annotation and it is a citation,
  // so the jump has to clear the search mark as well as set its own.
  editor.model.AddAnnotation(CreateSearchAnnotation(),
                             PositionPointer(new appframework::CPosition(2, 2)));
  EXPECT_FALSE(browser->OpenTargets({Internal(40, 10)})) << "nothing was opened";
  EXPECT_EQ(Caret(), 40);
  ASSERT_EQ(editor.model.GetAnnotationCount(), 1u);
  const auto mark = editor.model.GetAnnotationsBegin();
  EXPECT_EQ(mark->second.first->GetType(), kCitationAnnotationType);
  EXPECT_EQ(mark->second.second->GetOffset(), 40);
  EXPECT_EQ(mark->second.second->GetLength(), 10);
}

TEST_F(ResearchDocumentBrowser, TargetsOutsideTheDocumentAndEmptyListsChangeNothing) {
  ShowEditor();
  ShowThreeParagraphs();
  // Puts the caret at a place none of the bad targets names, so that a caret moved by mistake is
  // noticed.
  browser->GetView()->SetSelection(12, 12, false, false);
  const int32_t length = static_cast<int32_t>(browser->GetDocument()->GetTextLength());
  // In turn: a start behind the text, a negative length, a start and length whose sum overflows 32
  // bits (0x7FFFFFF0 + 0x40), a negative start, and a range that ends 2 bytes past the text. A
  // bounds check that adds first and compares afterwards would let the third one through.
  const std::vector<SLinkTarget> bad = {Internal(length + 10, 2), Internal(0, -4),
                                        Internal(0x7FFFFFF0, 0x40), Internal(-2, 2),
                                        Internal(length - 2, 4)};
  for (const SLinkTarget& target : bad) {
    SCOPED_TRACE(target.position);
    EXPECT_FALSE(browser->OpenTargets({target}));
    EXPECT_EQ(Caret(), 12);
    EXPECT_EQ(editor.model.GetAnnotationCount(), 0u);
  }
  EXPECT_FALSE(browser->OpenTargets({}));
  // The whole text is a valid target.
  EXPECT_FALSE(browser->OpenTargets({Internal(0, length)}));
  EXPECT_EQ(editor.model.GetAnnotationCount(), 1u);
}

TEST_F(ResearchDocumentBrowser, WithoutAnOpenHandlerNothingOpensAndExternalTargetsAnswerFalse) {
  ShowThreeParagraphs();
  EXPECT_EQ(browser->GetOpenHandler(), nullptr);
  ureapputil::CMultimediaMapLinkInfo region;
  browser->LinkSelected(0, region);
  // Not internal, so the browser would have to find a document with id 99 somewhere; its position
  // alone leads nowhere.
  SLinkTarget external;
  external.position = 4;
  external.documentId = 99;
  EXPECT_FALSE(browser->OpenTargets({external}));
  // With a handler but no research objects, an external target resolves to
  // nothing.
  CRecordingOpenHandler handler;
  CResearchDocumentBrowser::SContent content;
  // The cast fills just the simple part of the content; index, research objects and handler remain
  // as they are.
  static_cast<CResearchDocumentBrowser::SSimpleContent&>(content) = Content({u"One paragraph."});
  content.openHandler = &handler;
  browser->SetContent(content);
  EXPECT_NE(browser->GetOpenHandler(), nullptr);
  EXPECT_FALSE(browser->OpenTargets({external}));
  browser->LinkSelected(0, region);
  EXPECT_EQ(handler.opened, 0);
  browser->CloseDocument();
  EXPECT_EQ(browser->GetOpenHandler(), nullptr) << "the handler goes with the content";
}

TEST_F(ResearchDocumentBrowser, AnOpeningThatEndsTheBrowserLeavesTheHandlerItsResearchObjects) {
  // Opening runs the messages, in which the browser may go; the handler
  // still uses the research objects it was given.
  class CEnding : public CReferenceHandler {
   public:
    explicit CEnding(std::unique_ptr<CResearchDocumentBrowser>& owner) : m_owner(owner) {}
    using CReferenceHandler::OpenDocumentReference;
    void OpenDocumentReference(
        const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
        const ure::CDocumentTextReference& reference, int32_t start, int32_t end,
        bool accessibleMode) override {
      // The browser ends first, and only then are the arguments read. Both are references, so they
      // remain valid only if the browser holds its own copies for the duration of the call.
      m_owner.reset();
      CReferenceHandler::OpenDocumentReference(provider, reference, start, end, accessibleMode);
      library = provider != nullptr ? provider->GetLibraryId() : 99;
    }
    uint32_t library = 99;

   private:
    // A reference to the fixture's pointer, so that resetting it here is seen by the test and by
    // the fixture's destructor.
    std::unique_ptr<CResearchDocumentBrowser>& m_owner;
  } handler(browser);
  CResearchDocumentBrowser::SContent content;
  static_cast<CResearchDocumentBrowser::SSimpleContent&>(content) =
      Content({u"See the other place."});
  content.researchObjects =
      sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CBibleOnlyObjects);
  content.openHandler = &handler;
  browser->SetContent(content);
  // Drops the test's own hold on the research objects. From here on the browser is what keeps them
  // alive, so the check after the reset is a real one.
  content = {};
  SLinkTarget other;
  other.language = 1;
  other.documentId = 500;
  other.position = 30;
  other.length = 8;
  EXPECT_TRUE(browser->OpenTargets({other}));
  EXPECT_EQ(browser, nullptr);
  // COneBible knows language 1, id 500 as document 4 of publication 2; the end is 30 + 8 = 38.
  EXPECT_EQ(handler.opened, (std::vector<std::array<int32_t, 4>>{{4, 2, 30, 38}}));
  // 99 would mean that no provider was passed, or that the handler was not reached.
  EXPECT_EQ(handler.library, 0u);
}

TEST_F(ResearchDocumentBrowser,
       AnotherDocumentsTargetOpensThroughTheHandlerWhenACollectionResolvesIt) {
  ShowEditor();
  CReferenceHandler handler;
  CResearchDocumentBrowser::SContent content;
  static_cast<CResearchDocumentBrowser::SSimpleContent&>(content) =
      Content({u"See the other place."});
  content.researchObjects =
      sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CBibleOnlyObjects);
  content.openHandler = &handler;
  browser->SetContent(content);

  SLinkTarget other;
  other.language = 1;
  // The id and the language have to match what COneBible holds. Without a library the Bible
  // collection is what resolves the target.
  other.documentId = 500;
  other.position = 30;
  other.length = 8;
  EXPECT_TRUE(browser->OpenTargets({other}));
  ASSERT_EQ(handler.opened.size(), 1u);
  EXPECT_EQ(handler.opened[0], (std::array<int32_t, 4>{4, 2, 30, 38}));
  other.documentId = 501;
  EXPECT_FALSE(browser->OpenTargets({other})) << "no collection holds it";
  EXPECT_EQ(handler.opened.size(), 1u);
  // A resolvable document with a range no document has opens nothing.
  other.documentId = 500;
  // Both ranges fail on their own account: the length -4 is negative, and 0x7FFFFFF0 + 0x40
  // exceeds the largest 32-bit number. The document itself can be resolved, so nothing but the
  // range can stop the opening.
  for (const std::array<int32_t, 2> range :
       {std::array<int32_t, 2>{30, -4}, std::array<int32_t, 2>{0x7FFFFFF0, 0x40}}) {
    SCOPED_TRACE(range[1]);
    other.position = range[0];
    other.length = range[1];
    EXPECT_FALSE(browser->OpenTargets({other}));
  }
  EXPECT_EQ(handler.opened.size(), 1u);

  // In accessible mode an internal target is opened like another one, and
  // this one resolves to nothing: the caret stays.
  handler.accessible = true;
  browser->GetView()->SetSelection(6, 6, false, false);
  EXPECT_FALSE(browser->OpenTargets({Internal(20, 4)}));
  EXPECT_EQ(Caret(), 6);
  EXPECT_EQ(editor.model.GetAnnotationCount(), 0u);
}

TEST_F(ResearchDocumentBrowser,
       AnAudioMarkerPlaysThroughTheOpenHandlerAndWithoutOneNothingHappens) {
  sgutil::TMngPointer<CAudioManager> manager(new CAudioManager);
  // Item 1 rather than 0, so that a handler given a default item number would be noticed below.
  manager->index->entries = {AudioAtFirstParagraph(1)};
  CResearchDocumentBrowser::SContent content;
  static_cast<CResearchDocumentBrowser::SSimpleContent&>(content) = Content({u"Listen to this."});
  // The index takes its paragraph's length from the document, so the document has to be in the
  // content by now.
  content.index = sgutil::TMngPointer<ure::IDocumentIndex>(
      new COneParagraphIndex(static_cast<int32_t>(content.document->GetTextLength())));
  content.firstSource = manager;
  content.documentId = 3;
  browser->SetContent(content);
  // One index entry gives one graphic, and the links selected below refer to it as graphic 0.
  ASSERT_EQ(browser->GetMultimediaModel()->GetGraphicCount(), 1);
  ASSERT_EQ(browser->GetGraphicRecord(0).kind, 0);
  ureapputil::CMultimediaMapLinkInfo region;
  browser->LinkSelected(0, region);  // no handler: nothing, and no crash

  CRecordingAudioHandler handler;
  content.openHandler = &handler;
  // The same content again, this time with a handler. The handler travels with the content, so the
  // content has to be set anew for it to count.
  browser->SetContent(content);
  browser->LinkSelected(0, region);
  EXPECT_EQ(handler.played, (std::vector<int32_t>{1}));
  EXPECT_EQ(handler.playedManager, manager.Get());
}

// A librarian that places a text citation of document id n at
// (document n - 4700, publication 3) from byte 2 × n - 9400, 6 bytes long;
// ids of 4800 and above it cannot place.
class CTextCitationLibrarian : public ureapputil_occurrencefakes::CFakeSearchLibrarian {
 public:
  bool ResolveTextCitation(ure::CDocumentTextCitationInfo& citation,
                           ure::IPublicationCollectionObjectsProvider*) override {
    const int32_t id = citation.GetDocumentId();
    // Returns before touching the citation. For 4712 the result is document 12 of publication 3
    // from byte 24, the place the tests below expect.
    if (id >= 4800) return false;
    citation.SetTextReference(ure::CDocumentTextReference(id - 4700, 3, 2 * (id - 4700), 6));
    return true;
  }
  bool GetDocumentReference(uint32_t, ure::CDocumentReference&) override { return false; }
};

class CTextCitationLibrary : public stubs::CStubLibrary {
 public:
  uint16_t GetLanguage() override { return 0; }
  // A pointer into the library itself: it is good for as long as the library lives, and nobody has
  // to delete it.
  ure::ILibrarian* GetLibrarian() override { return &librarian; }
  CTextCitationLibrarian librarian;
};

class CTextCitationObjects : public CBibleOnlyObjects {
 public:
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override { return library; }
  sgutil::TMngPointer<ure::ILibrary> library{new CTextCitationLibrary};
};

TEST_F(ResearchDocumentBrowser, AMenuThatReplacesTheContentOrDestroysTheBrowserChoosesNothing) {
  CResearchDocumentBrowser::SContent content;
  static_cast<CResearchDocumentBrowser::SSimpleContent&>(content) = Content({u"Cited twice here."});
  content.index = sgutil::TMngPointer<ure::IDocumentIndex>(new CTwoCitationsIndex());
  content.researchObjects =
      sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CTextCitationObjects);
  CMenuShell shell;
  // Set once. The shell belongs to the browser and not to the content, so it stays in use through
  // the changes of content below.
  browser->SetTargetMenuShell(&shell);
  browser->SetContent(content);

  ure::CDocumentTextReference reference;
  bool cancelled = false;
  // The second item stands for id 4712. The first would give document 11, so the expected document
  // 12 shows that the index of the choice is carried over correctly.
  shell.choice = 1;
  EXPECT_TRUE(browser->ChooseTextCitationTarget(browser->GetIndex(), 0, 10, reference, cancelled));
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(reference, ure::CDocumentTextReference(12, 3, 24, 6))
      << "the second citation, placed by the librarian";
  // Documents the library does not hold keep their items, labelled so.
  EXPECT_EQ(shell.items,
            (std::vector<std::u16string>{u"Unavailable document", u"Unavailable document"}));
  // So do the items of a library that fails while they are described; a
  // citation no librarian places is not chosen.
  content.researchObjects =
      sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CBrokenLibraryObjects);
  browser->SetContent(content);
  shell.items.clear();
  // The menu was shown, but the chosen citation could not be placed. That is a failure and not a
  // cancellation, so the flag has to be false.
  EXPECT_FALSE(browser->ChooseTextCitationTarget(browser->GetIndex(), 0, 10, reference, cancelled));
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(shell.items,
            (std::vector<std::u16string>{u"Unavailable document", u"Unavailable document"}));
  EXPECT_FALSE(browser->ChooseTextCitationTarget({}, 0, 10, reference, cancelled))
      << "no index, no citation";

  content.researchObjects =
      sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CTextCitationObjects);
  browser->SetContent(content);
  // The shell still returns the choice 1 afterwards. It has to be dropped, because it refers to
  // citations of content that is no longer shown.
  shell.whileOpen = [&] { browser->SetSimpleContent(Content({u"Other content."})); };
  EXPECT_FALSE(browser->ChooseTextCitationTarget(browser->GetIndex(), 0, 10, reference, cancelled));
  EXPECT_TRUE(cancelled);

  browser->SetContent(content);
  shell.whileOpen = [&] { browser.reset(); };
  // The call goes through a plain pointer because the owner is emptied while the method runs.
  // After the menu returns, the method may write to the caller's reference and flag, which belong
  // to the test, but not to its own members.
  CResearchDocumentBrowser* gone = browser.get();
  EXPECT_FALSE(gone->ChooseTextCitationTarget(gone->GetIndex(), 0, 10, reference, cancelled));
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(browser, nullptr);
}

// The text citations of a link of kind 8 over the first word.
class CTextCitationLinkIndex : public CTwoCitationsIndex {
 public:
  bool HasTextCitations() override { return true; }
};

// Records the place it was asked to open.
class CPlaceRecorder : public CRecordingOpenHandler {
 public:
  // Keeps the whole reference, since the test compares its text start and length apart from the
  // range passed beside it. A call of the short form still arrives here through the base.
  void OpenDocumentReference(const ObjectsPointer&, const ure::CDocumentTextReference& reference,
                             int32_t start, int32_t end, bool) override {
    places.push_back({reference, start, end});
  }
  struct SPlace {
    ure::CDocumentTextReference reference;
    int32_t start;
    int32_t end;
  };
  std::vector<SPlace> places;
};

// The frame's menu as it waits for input (saved once); then its second
// entry is chosen.
std::string g_targetMenuShot;
// The hook is a plain function, so what it needs lives in globals. The test sets the name and
// resets the count just before it opens the menu.
int g_targetMenusShown = 0;
bool ShootAndChooseSecond(uint32_t, platform::WindowHandle window, uint32_t message,
                          platform::WParam, platform::LParam lParam, platform::LResult*) {
  // The name doubles as a switch: it is emptied after the first picture, so later idle messages of
  // the same menu neither take another picture nor press the keys again.
  if (message != sgctls::controls::kWmEnterIdle || g_targetMenuShot.empty()) return false;
  ++g_targetMenusShown;
  std::cout << testsupport::SaveSurface(g_targetMenuShot,
                                        testsupport::ReadDisplayedWindowWhenPainted(
                                            static_cast<platform::WindowHandle>(lParam)))
            << "\n";
  g_targetMenuShot.clear();
  // The first Down reaches the first entry, the second Down the second, and Return takes it. The
  // keys are posted, not sent, so the menu's own loop picks them up after this hook has returned.
  for (const int32_t key :
       {sgctls::controls::kVkDown, sgctls::controls::kVkDown, sgctls::controls::kVkReturn}) {
    platform::PostMessage(window, platform::kWmKeyDown, static_cast<platform::WParam>(key), 0);
  }
  return false;
}

// On the test display, in the program's way: with no shell set, a text
// citation's menu shows through the shell of the browser's frame, and the
// place of the entry chosen there opens with its range.
TEST(TargetMenuDisplay, TheFramesShellShowsTheTextCitationMenuAndTheChoiceOpens) {
  testsupport::CTestDisplay display;
  // Without a named display there is no real menu to show, so the test is skipped and not failed.
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  sgutil::TMngPointer<fenk::CFontScriptMap> map(new fenk::CFontScriptMap());
  fenk::CFontInfo font;
  for (int32_t variant = 0; variant < 4; ++variant) {
    font.SetFontByName(u"DejaVu Sans", variant);
    map->SetFontInfo(9, variant, font);
  }
  appframework::ext::win32::CWin32Shell frame;
  frame.Create(u"Citations", platform::kWsPopup | platform::kWsVisible, {40, 40, 600, 240},
               platform::kNoWindow);
  frame.SetMessageHook(&ShootAndChooseSecond);
  CPlaceRecorder handler;
  {
    // In a block of its own, so that the browser ends before the frame that is its parent, and
    // before the hook is taken off.
    CResearchDocumentBrowser browser(false);
    browser.Create(1, frame.GetHandle(), {}, 10, false, platform::kWsVisible, 0,
                   sggui::CRect(0, 0, 560, 200), sggui::CRect(8, 6, 8, 6));
    CResearchDocumentBrowser::SContent content;
    content.document.Reset(
        new printfixture::CTextDocument({u"Cited twice here, and more text after it."}));
    content.links = printfixture::NoLinks();
    content.styles = sgutil::TMngPointer<fenk::IDocumentStyleInfo>(new printfixture::CStyleSource(
        std::vector<fenk::CDocumentStyle>{printfixture::MakeStyle(27, {}, map)}));
    content.decider = sgutil::TMngPointer<fenk::IFontInfoDecider>(
        new fenk::CFontInfoDecider(sgutil::TMngPointer<fenk::IFontScriptMap>(map), 0));
    content.index.Reset(new CTextCitationLinkIndex());
    content.researchObjects.Reset(new CTextCitationObjects);
    content.openHandler = &handler;
    browser.SetContent(content);
    // Lets the frame finish painting before the menu opens over it, so that the picture taken by
    // the hook shows a finished window.
    testsupport::ReadDisplayedWindowWhenPainted(frame.GetHandle());

    g_targetMenuShot = "text-citation-menu-of-the-frame";
    g_targetMenusShown = 0;
    EXPECT_TRUE(browser.OpenTextCitationLink(fenk::CTextLink(0, 10, 8, 0)));
    EXPECT_EQ(g_targetMenusShown, 1) << "the frame's shell showed the menu";
    ASSERT_EQ(handler.places.size(), 1u);
    // The second entry is id 4712: document 12, start 24. The reference carries length 0 while the
    // range goes separately as 24 to 24 + 6 = 30.
    EXPECT_EQ(handler.places[0].reference, ure::CDocumentTextReference(12, 3, 24, 0));
    EXPECT_EQ(handler.places[0].start, 24);
    EXPECT_EQ(handler.places[0].end, 30);
  }
  frame.SetMessageHook(nullptr);
}

// A link of kind 42 over the first word, heard by listeners that may drop
// one another.
class CWordLink : public fenk::CTextLinkProviderAdapter {
 public:
  // Gives the same link for whatever range is asked about, replacing the caller's list.
  void GetLinksOverlappingRange(uint32_t, uint32_t, std::vector<fenk::CTextLink>& links) override {
    links.assign(1, fenk::CTextLink(0, 8, 42, 0));
  }
};

class CDroppingListener : public fenk::ITextLinkEventListener {
 public:
  void LinkEntered(const fenk::CTextLink&, const sggui::CPoint&) override {}
  void LinkExited(const fenk::CTextLink&, const sggui::CPoint&) override {}
  void LinkSelected(const fenk::CTextLink&) override {
    // Counted before the callback, which may delete another listener or replace the content under
    // the caller.
    ++heard;
    if (onSelected) onSelected();
  }
  void LinkMouseMoved(const fenk::CTextLink&, const sggui::CPoint&) override {}
  void LinkMouseDown(const fenk::CTextLink&, const sggui::CPoint&) override {}
  std::function<void()> onSelected;
  int heard = 0;
};

TEST_F(ResearchDocumentBrowser, AListenerDroppedOrContentReplacedByAnEarlierListenerHearsNothing) {
  CResearchDocumentBrowser::SSimpleContent content = Content({u"Linked words here."});
  content.links.Reset(new CWordLink());
  browser->SetSimpleContent(content);
  fenk::IBrowserController* controller = browser->GetController();

  // The first listener removes and deletes the second.
  CDroppingListener first;
  // On the heap so that the first listener can delete it in the middle of the notification. A
  // browser that went on with a copied list without checking it would call a deleted object here.
  auto* second = new CDroppingListener();
  controller->AddListenerFor(42, &first);
  controller->AddListenerFor(42, second);
  first.onSelected = [&] {
    // Removed before it is deleted, so that the controller holds no pointer to it when the memory
    // goes.
    controller->RemoveListenerFor(42, second);
    delete second;
    second = nullptr;
  };
  // Position 2 lies inside the link's range of 0 to 8. The answer is true because a link was found
  // there, even though a listener dropped out while it was being told.
  EXPECT_TRUE(browser->OpenLinkAtSelection(2));
  EXPECT_EQ(first.heard, 1);
  controller->RemoveListenerFor(42, &first);

  // The first listener replaces the content: the second hears nothing.
  CDroppingListener replacing;
  CDroppingListener after;
  controller->AddListenerFor(42, &replacing);
  controller->AddListenerFor(42, &after);
  // Shows the same content once more, but that still counts as a replacement: the link being
  // reported belongs to the former showing, so the listener after this one must not hear of it.
  replacing.onSelected = [&] { browser->SetSimpleContent(content); };
  EXPECT_TRUE(browser->OpenLinkAtSelection(2));
  EXPECT_EQ(replacing.heard, 1);
  EXPECT_EQ(after.heard, 0);
  // Asked for again, since the content was replaced in between. Both listeners are locals and have
  // to come off the list before they go out of scope, because the browser outlives them.
  controller = browser->GetController();
  controller->RemoveListenerFor(42, &replacing);
  controller->RemoveListenerFor(42, &after);
}

// Dark pixels of the browser's picture in a band of the line that holds
// the position, from its caret on to the right.
int DarkPixelsAfter(CResearchDocumentBrowser& browser, int32_t position, int32_t width,
                    const char* name) {
  const platform::WindowHandle window = browser.GetHookedWindow();
  platform::ShowWindow(window, platform::kSwShow);
  platform::InvalidateRect(window, nullptr, true);
  // Forces the painting to happen now, so that the capture below shows the current content and not
  // what was on screen before.
  platform::UpdateWindow(window);
  const platform::Image shown = platform::CaptureWindow(window);
  testsupport::SaveSurface(name, shown);
  const sggui::CRect caret = browser.GetView()->GetCaretRect(position);
  int dark = 0;
  // Both loops are clamped to the picture, so a caret rectangle partly outside it is counted as
  // far as it is visible. The band starts 2 pixels right of the caret's x and is as wide as asked:
  // with a width of 14 it covers x + 2 to x + 15.
  for (int32_t y = std::max(caret.y, 0);
       y < caret.y + caret.height && y < static_cast<int32_t>(shown.height); ++y) {
    for (int32_t x = std::max(caret.x + 2, 0);
         x < caret.x + 2 + width && x < static_cast<int32_t>(shown.width); ++x) {
      const uint32_t pixel = shown.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
      // Dark means that the three colour bytes add up to less than 384, an average below 128 each.
      if (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 3 * 128) ++dark;
    }
  }
  return dark;
}

TEST_F(ResearchDocumentBrowser, AParagraphEndIsNotDrawnUnlessThePresentationShowsEveryCode) {
  const std::u16string first = u"First paragraph.";
  // Sixteen characters of two bytes each: the paragraph's end stands at byte 32.
  const int32_t paragraphEnd = static_cast<int32_t>(2 * first.size());
  CResearchDocumentBrowser::SSimpleContent content = Content({first, u"Second."});
  // Without a presentation of its own: as on screen, nothing behind the text.
  browser->SetSimpleContent(content);
  // Byte 34 is the start of the second paragraph. The caret stands there so that it is not drawn
  // into the band measured on the first line.
  browser->GetView()->SetSelection(paragraphEnd + 2, paragraphEnd + 2, false, false);
  EXPECT_EQ(DarkPixelsAfter(*browser, paragraphEnd, 14, "research-browser-paragraph-end"), 0);
  // The text itself is seen where it is, and a presentation that shows
  // every code draws the paragraph end's missing glyph there.
  EXPECT_GT(DarkPixelsAfter(*browser, paragraphEnd - 2, 6, "research-browser-paragraph-end"), 0);
  content.presentation.Reset(new fenk::CShowAllTextPresentation());
  browser->SetSimpleContent(content);
  // The caret has to be set again after the new content, so that both pictures are taken with it
  // in the same place.
  browser->GetView()->SetSelection(paragraphEnd + 2, paragraphEnd + 2, false, false);
  EXPECT_GT(DarkPixelsAfter(*browser, paragraphEnd, 14, "research-browser-paragraph-end-shown"), 0);
}

TEST_F(ResearchDocumentBrowser, TheWordAtTheCaretAndWordStarts) {
  browser->SetSimpleContent(Content({u"alpha beta"}));
  browser->GetView()->SetSelection(14, 14, false, false);
  // The caret in "beta": the word starts after "alpha " (six codes).
  EXPECT_EQ(browser->GetWordAtCaret().size(), 4u);
  EXPECT_EQ(browser->WordStartAt(14), 12);
  EXPECT_EQ(browser->WordStartAt(12), 12);
  EXPECT_EQ(browser->WordStartAt(4), 0);
  // Bytes 0 to 10 hold "alpha", 10 to 12 the blank and 12 to 20 "beta". A caret on the blank
  // therefore belongs to the word that starts at 0.
  EXPECT_EQ(browser->WordStartAt(10), 0) << "a blank joins, and belongs to the word before it";
  const int32_t end = static_cast<int32_t>(browser->GetDocument()->GetTextLength());
  // At the end of the text and behind it there is no word to go back to, and the position comes
  // back unchanged, even 40 bytes past the end.
  EXPECT_EQ(browser->WordStartAt(end), end);
  EXPECT_EQ(browser->WordStartAt(end + 40), end + 40);
  browser->GetView()->SetSelection(0, 6, false, false);
  // The word at the caret is defined for a bare caret alone. With bytes 0 to 6 selected the method
  // throws, so a caller has to check the selection first.
  EXPECT_THROW(browser->GetWordAtCaret(), sgutil::CException);
}

TEST_F(ResearchDocumentBrowser, WordRangesAroundAPosition) {
  browser->SetSimpleContent(Content({u"alpha beta"}));
  struct SRow {
    int32_t position;
    bool found;
    int32_t start;
    int32_t end;
  };
  // "alpha beta" and the last paragraph's end (bytes 20 to 22); the blank
  // joins, and belongs to the word before it.
  const std::vector<SRow> rows = {
      {0, true, 0, 12},   {8, true, 0, 12},    {10, true, 0, 12},   {12, true, 12, 20},
      {18, true, 12, 20}, {20, false, -1, -1}, {40, false, -1, -1}, {-2, false, -1, -1},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.position);
    // Both look-ups have to agree on this text, since it has no word made of joined parts that
    // could tell them apart.
    for (const bool compound : {true, false}) {
      // Starts from -1 so that the rows without a word can show that the outputs were left alone.
      int32_t start = -1;
      int32_t end = -1;
      const bool found = compound ? browser->GetCompoundWordAt(row.position, start, end)
                                  : browser->GetWordAt(row.position, start, end);
      // Nothing found leaves the range as it was.
      EXPECT_EQ(std::make_tuple(found, start, end), std::make_tuple(row.found, row.start, row.end));
    }
  }
}

TEST_F(ResearchDocumentBrowser, TheCaretLimitIsTheLastPlaceTheCaretCanTake) {
  // Without a document the limit is -1, both before the first content and after closing, so a
  // caller has to allow for a negative answer.
  EXPECT_EQ(browser->GetCaretLimit(), -1);
  browser->SetSimpleContent(Content({u"alpha beta"}));
  // "alpha beta" and the last paragraph's end: the caret stops before it.
  EXPECT_EQ(browser->GetCaretLimit(), 20);
  browser->CloseDocument();
  EXPECT_EQ(browser->GetCaretLimit(), -1);
}

TEST_F(ResearchDocumentBrowser, ALinkOfAKindWithAFactoryGetsItsContextTipUnlessJustFollowed) {
  CCountingFactory footnotes;
  // Factories are registered by link kind outside the browser, so this one stays in force until
  // the end of the test takes it out again.
  SetLinkContextProviderFactory(1, &footnotes);
  CResearchDocumentBrowser::SContent content;
  static_cast<CResearchDocumentBrowser::SSimpleContent&>(content) = Content({u"A footnote here."});
  content.index = sgutil::TMngPointer<ure::IDocumentIndex>(new CTwoCitationsIndex());
  browser->SetContent(content);
  // A reference into the browser's own tooltip listener: its state tells whether a tip is pending
  // without having to wait for the delay.
  sgutil::CTimer& timer = browser->GetToolTipListener()->m_timer;

  browser->LinkEntered(fenk::CTextLink(4, 12, 1, 0), sggui::CPoint(30, 10));
  EXPECT_EQ(footnotes.made, 1);
  EXPECT_TRUE(timer.IsRunning()) << "the tip waits for its delay";
  // Stopped by hand, so that the next check starts from a timer that is not running and sees just
  // the effect of the next link.
  timer.Stop();
  browser->LinkEntered(fenk::CTextLink(4, 12, 5, 0), sggui::CPoint(30, 10));
  EXPECT_FALSE(timer.IsRunning()) << "an internal reference has no tip";

  browser->SetLinkJustFollowed();
  // This entry uses up the flag: no provider is made and the count stays 1. The same entry once
  // more makes one, so the flag suppresses a single tip.
  browser->LinkEntered(fenk::CTextLink(4, 12, 1, 0), sggui::CPoint(30, 10));
  EXPECT_EQ(footnotes.made, 1);
  browser->LinkEntered(fenk::CTextLink(4, 12, 1, 0), sggui::CPoint(30, 10));
  EXPECT_EQ(footnotes.made, 2) << "the flag lasts for one entry";
  timer.Stop();

  // Without an index (a plain document) no tip is asked for.
  browser->SetSimpleContent(Content({u"Plain."}));
  browser->LinkEntered(fenk::CTextLink(0, 4, 1, 0), sggui::CPoint(30, 10));
  EXPECT_EQ(footnotes.made, 2);
  // The factory is a local of this test; leaving it registered would keep a dangling pointer for
  // the tests that follow.
  SetLinkContextProviderFactory(1, nullptr);
}

TEST_F(ResearchDocumentBrowser, DestroyingTheWindowFirstLeavesTheObjectSafeToDelete) {
  ShowThreeParagraphs();
  // The window is destroyed behind the object's back, as happens when a parent window takes its
  // children along. The object has to notice it and give up its document and its tooltip window.
  platform::DestroyWindow(browser->GetHookedWindow());
  EXPECT_FALSE(browser->IsDocumentOpen());
  EXPECT_EQ(browser->GetStandardToolTip().GetHandle(), platform::kNoWindow);
  // The destructor runs with the window already gone and must not try to take it down a second
  // time.
  browser.reset();
}

class CScrollCounter : public CResearchDocumentBrowser::IViewScrolledListener {
 public:
  void ViewScrolled() override { ++scrolled; }
  int scrolled = 0;
};

class CSpeechCounter : public sgctls::accessibility::ITextToSpeechListener {
 public:
  void SpeakingStarted() override { ++events; }
  void SpeakingEnded() override { ++events; }
  void SpeakingPaused() override {}
  void SpeakingResumed() override {}
  void TextRangeReached(int32_t, int32_t) override {}
  void SpeakRequested() override {}
  void BookmarkReached(int32_t, const std::u16string&) override {}
  int events = 0;
};

TEST_F(ResearchDocumentBrowser,
       ScrollsAndKeysReachTheViewScrolledListenerAndAJumpHidesTheTrackedTip) {
  ShowThreeParagraphs();
  CScrollCounter counter;
  browser->SetViewScrolledListener(&counter);
  int32_t moved = 0;
  // The scroll counts even though the call goes to a method and not through a scroll bar; together
  // with the key below this makes 2.
  browser->ScrollIncrement(0, moved);
  browser->KeyTyped(sggui::CKeyEvent(0, u'a', 0));
  EXPECT_EQ(counter.scrolled, 2);

  browser->SetToolTipText(u"Genesis 1:1");
  // Makes the tip appear directly, without waiting for a mouse pause, so that the jump below has a
  // visible tip to hide.
  browser->GetStandardToolTip().TrackActivate(CResearchDocumentBrowser::kStandardToolId, true);
  ASSERT_TRUE(browser->GetStandardToolTip().IsTipVisible());
  browser->ScrollTo(40, moved);
  EXPECT_FALSE(browser->GetStandardToolTip().IsTipVisible());
  EXPECT_EQ(counter.scrolled, 3);
  // Called with null, this detaches the listener that is set. The speech listener further down
  // behaves differently and has to be named for its removal.
  browser->ClearViewScrolledListener(nullptr);
  browser->ScrollIncrement(0, moved);
  EXPECT_EQ(counter.scrolled, 3);

  // The speech listener is removed only by itself.
  CSpeechCounter speech;
  CSpeechCounter other;
  browser->SetTextToSpeechListener(&speech);
  // The pointer given is not the one that is set, so the call changes nothing and the event below
  // still arrives.
  browser->RemoveTextToSpeechListener(&other);
  browser->SpeakingStarted();
  EXPECT_EQ(speech.events, 1);
  browser->RemoveTextToSpeechListener(&speech);
  browser->SpeakingEnded();
  EXPECT_EQ(speech.events, 1);
}

TEST_F(ResearchDocumentBrowser, TheStandardTooltipAsksForItsTextAndTakesAtMost79Units) {
  ShowThreeParagraphs();
  sgctls::controls::CToolTipCtrl& tip = browser->GetStandardToolTip();
  ASSERT_NE(tip.GetHandle(), platform::kNoWindow);
  // Longer than the tip takes: 200 characters go in and the first 79 are shown. The cut must leave
  // a text that is still properly ended.
  browser->SetToolTipText(std::u16string(200, u'x'));
  tip.TrackPosition({100, 100});
  tip.TrackActivate(CResearchDocumentBrowser::kStandardToolId, true);
  EXPECT_EQ(tip.GetShownText(), std::u16string(79, u'x'));
  EXPECT_TRUE(tip.IsTipVisible());
  browser->SetToolTipText(u"Genesis 1:1");
  // Setting a new text does not by itself change a tip on screen; the update makes the control ask
  // for its text again.
  tip.Update();
  EXPECT_EQ(tip.GetShownText(), u"Genesis 1:1");
  tip.TrackActivate(CResearchDocumentBrowser::kStandardToolId, false);
  EXPECT_FALSE(tip.IsTipVisible());
  // Losing the focus takes the tip away.
  tip.TrackActivate(CResearchDocumentBrowser::kStandardToolId, true);
  ASSERT_TRUE(tip.IsTipVisible());
  platform::SendMessage(browser->GetHookedWindow(), 0x0008, 0, 0);
  EXPECT_FALSE(tip.IsTipVisible());
}

// --- Clicks outside links: the look-up ---

// Records the look-up texts it is asked to show.
class CLookupRecorder : public CRecordingOpenHandler {
 public:
  void OpenMultipleTargets(const ObjectsPointer&, const std::u16string& text) override {
    // Records instead of counting, so the opened counter of the base stays 0 for look-ups in these
    // tests.
    texts.push_back(text);
  }
  std::vector<std::u16string> texts;
};

// Hears every click outside links, and takes them while asked to.
class CClickHook : public CResearchDocumentBrowser::ILinkEventHook {
 public:
  // Declines links, so the browser handles them itself. The answer true to a click outside links
  // means the hook has dealt with it and the browser looks nothing up.
  bool LinkSelected(const fenk::CTextLink&) override { return false; }
  bool NonLinkInvoked(uint32_t position, const sggui::CPoint& point) override {
    heard.push_back({static_cast<int32_t>(position), point.x, point.y});
    return take;
  }
  bool take = false;
  std::vector<std::array<int32_t, 3>> heard;
};

// An index whose paragraphs end at a given place.
class CIndexedUpTo : public CTwoCitationsIndex {
 public:
  explicit CIndexedUpTo(int32_t end) : m_end(end) {}
  // In bytes, like the positions. The look-up stops a selection's text at this place.
  int32_t GetIndexedTextLength() override { return m_end; }

 private:
  int32_t m_end;
};

// Look-up texts reach the handler in FENK codes, so expected texts written in Unicode are
// converted before they are compared.
std::u16string Units(const char16_t* text) { return fenk::UnicodeToFENK(text, 0xFFFF, 0); }

class ResearchBrowserLookup : public ResearchDocumentBrowser {
 protected:
  // "The first paragraph of the fixture document." with an index whose text
  // ends after "The first paragraph " (byte 40).
  void ShowWithHandler() {
    // Byte ranges of the first paragraph that the tests below count with: "The " 0 to 8, "first "
    // 8 to 20, "paragraph " 20 to 40, "of " 40 to 46. The paragraph's end stands at 88, the second
    // paragraph begins at 90, and the last paragraph's end stands at 116.
    CResearchDocumentBrowser::SContent content;
    static_cast<CResearchDocumentBrowser::SSimpleContent&>(content) =
        Content({u"The first paragraph of the fixture document.", u"A second one."});
    content.index.Reset(new CIndexedUpTo(40));
    content.researchObjects.Reset(new CBibleOnlyObjects);
    content.openHandler = &handler;
    browser->SetContent(content);
  }
  std::pair<int32_t, int32_t> Selection() {
    int32_t anchor = 0;
    int32_t caret = 0;
    browser->GetView()->GetSelection(anchor, caret);
    // Ordered, because a selection made backwards has its anchor behind its caret; the tests
    // compare the range and not the direction.
    return {std::min(anchor, caret), std::max(anchor, caret)};
  }
  // The window's client point in the middle of the character at the position.
  platform::LParam PointAt(int32_t position) {
    const sggui::CRect caret = browser->GetView()->GetCaretRect(position);
    const int32_t x = caret.x + 3;
    const int32_t y = caret.y + caret.height / 2;
    // Packs the point the way mouse messages carry it, y in the high word and x in the low one.
    // Both must be non-negative and fit 16 bits, or x would spill into y.
    return static_cast<platform::LParam>((static_cast<uint32_t>(y) << 16) |
                                         static_cast<uint32_t>(x));
  }

  CLookupRecorder handler;
};

TEST_F(ResearchBrowserLookup, ADoubleClickOrEnterLooksUpTheWordOrTheSelection) {
  ShowWithHandler();
  // A double click in "first" selects it and looks it up (a blank joins the
  // word before it).
  const platform::WindowHandle window = browser->GetHookedWindow();
  const platform::LParam point = PointAt(12);
  // The four messages a double click consists of. The first press and release alone look nothing
  // up, so exactly one text is expected after the whole sequence.
  platform::SendMessage(window, platform::kWmLButtonDown, 1, point);
  platform::SendMessage(window, platform::kWmLButtonUp, 0, point);
  platform::SendMessage(window, platform::kWmLButtonDblClk, 1, point);
  platform::SendMessage(window, platform::kWmLButtonUp, 0, point);
  ASSERT_EQ(handler.texts.size(), 1u);
  EXPECT_EQ(handler.texts[0], Units(u"first "));
  EXPECT_EQ(Selection(), std::make_pair(8, 20));

  // Enter (its key and its character, as the display sends them) on a
  // selection looks up the selection; at a bare caret, the word there.
  const auto enter = [&] {
    // Both messages reach the window for one key press. The count going up by one at a time shows
    // that they do not cause two look-ups.
    platform::SendMessage(window, platform::kWmKeyDown, 0x0D, 1);
    platform::SendMessage(window, platform::kWmChar, 0x0D, 1);
  };
  // Selected backwards, from 20 to 6. The text still comes out in reading order and keeps the
  // blank at byte 6, since a selection from the keyboard is taken as it is.
  browser->GetView()->SetSelection(20, 6, false, false);
  enter();
  ASSERT_EQ(handler.texts.size(), 2u);
  EXPECT_EQ(handler.texts[1], Units(u" first "));
  // Byte 22 lies inside "paragraph " (20 to 40), and with nothing selected the whole word is
  // looked up.
  browser->GetView()->SetSelection(22, 22, false, false);
  enter();
  ASSERT_EQ(handler.texts.size(), 3u);
  EXPECT_EQ(handler.texts[2], Units(u"paragraph "));
}

TEST_F(ResearchBrowserLookup, DraggingTheSelectionCarriesTheContentsDataToTheDropTarget) {
  class CTextSource : public sggui::IFlavoredDataProviderFactory {
   public:
    sgutil::TMngPointer<sggui::IFlavoredDataProvider> CreateDataProvider() override {
      return sgutil::TMngPointer<sggui::IFlavoredDataProvider>(
          new sggui::CStringDataProvider("the dragged text"));
    }
  };
  std::vector<std::string> dropped;
  platform::SetProcessDropTarget([&dropped](platform::IDragSource& source,
                                            uint32_t allowed) -> uint32_t {
    // Takes the first format that can be rendered and keeps the text up to the first zero byte.
    // The returned effect is masked with what the source allows, so a source that forbids copying
    // gets none.
    for (const uint32_t format : source.GetDragFormats()) {
      std::optional<std::vector<uint8_t>> block;
      if (source.RenderDragFormat(format, block) && block.has_value()) {
        dropped.emplace_back(block->begin(), std::find(block->begin(), block->end(), uint8_t{0}));
        return allowed & platform::kDropEffectCopy;
      }
    }
    return platform::kDropEffectNone;
  });
  struct SRemoveTarget {
    // Takes the drop target off again even when an assertion leaves the test early. The target is
    // set for the whole process and refers to a local list, so it must not outlive this test.
    ~SRemoveTarget() { platform::SetProcessDropTarget({}); }
  } removeTarget;
  const platform::WindowHandle window = browser->GetHookedWindow();
  // A press inside "first " (8 to 20) and a move well past the drag
  // distance, the button held.
  const auto drag = [&] {
    // Set anew at each run, because a run without a drag changes the selection.
    browser->GetView()->SetSelection(8, 20, false, false);
    const platform::LParam press = PointAt(12);
    // The x of the press plus the system's drag threshold and 12 more pixels, so the move counts
    // as a drag and not as a shaky click. The next statement replaces just the low 16 bits and
    // keeps y.
    const int32_t x = static_cast<int32_t>(press & 0xFFFF) + platform::GetDragThreshold() + 12;
    const platform::LParam moved =
        (press & ~platform::LParam{0xFFFF}) | static_cast<platform::LParam>(x);
    platform::SendMessage(window, platform::kWmLButtonDown, 1, press);
    platform::SendMessage(window, platform::kWmMouseMove, 1, moved);
    platform::SendMessage(window, platform::kWmLButtonUp, 0, moved);
  };

  CResearchDocumentBrowser::SSimpleContent content =
      Content({u"The first paragraph of the fixture document."});
  // Handing over a source is what makes a drag possible; the browser's own text is not used, as
  // the different string in the result shows.
  content.dataSource.Reset(new CTextSource);
  browser->SetSimpleContent(content);
  ASSERT_TRUE(browser->IsSelectionDragEnabled());
  ASSERT_NE(browser->GetDataProviderHandler(), nullptr);
  drag();
  EXPECT_EQ(dropped, (std::vector<std::string>{"the dragged text"}));
  // A drag must not disturb the selection it carries: the press inside it neither collapses nor
  // restarts it.
  EXPECT_EQ(Selection(), std::make_pair(8, 20));

  // With the switch off the press starts a new selection instead.
  browser->SetSelectionDragEnabled(false);
  drag();
  EXPECT_EQ(dropped.size(), 1u);
  // From the press inside "r" (its start or end, as the point rounds).
  EXPECT_GE(Selection().first, 12);
  EXPECT_LE(Selection().first, 14);
  EXPECT_GT(Selection().second, Selection().first);
  // Switched on again, so that the last case depends on the missing data source and not on the
  // switch.
  browser->SetSelectionDragEnabled(true);

  // Content without a data source has nothing to drag out.
  browser->SetSimpleContent(Content({u"The first paragraph of the fixture document."}));
  EXPECT_EQ(browser->GetDataProviderHandler(), nullptr);
  drag();
  EXPECT_EQ(dropped.size(), 1u);
}

TEST_F(ResearchBrowserLookup, KeysReachTheViewThroughTheBrowsersKeyMapper) {
  ShowWithHandler();
  ASSERT_NE(browser->GetKeyMapper(), nullptr);
  // A bare caret, so the start of the selection is the caret itself and shows where the keys have
  // moved it.
  browser->GetView()->SetSelection(12, 12, false, false);
  platform::SendMessage(browser->GetHookedWindow(), platform::kWmKeyDown, 0x23, 1);  // End
  EXPECT_GT(Selection().first, 12);
  platform::SendMessage(browser->GetHookedWindow(), platform::kWmKeyDown, 0x24, 1);  // Home
  EXPECT_EQ(Selection().first, 0);
}

TEST_F(ResearchBrowserLookup, TheLookedUpTextByKindOfClick) {
  ShowWithHandler();
  // A row sets a selection, makes a click at a position and names the expected text and the
  // selection afterwards. The selection afterwards matters because a pointer click on a word start
  // narrows it.
  struct SRow {
    const char* what;
    std::pair<int32_t, int32_t> selection;
    int32_t position;
    bool fromPointer;
    const char16_t* text;
    std::pair<int32_t, int32_t> selectionAfter;
  };
  // With the bytes counted out: 8 to 30 from the keyboard gives "first " and the first five
  // letters of "paragraph". 10 to 30 starts behind the "f" and loses it. 20 to 70 is cut at 40 and
  // leaves "paragraph ". 60 to 70 lies wholly behind 40, so nothing is left. Byte 44 is the blank
  // after "of".
  const std::vector<SRow> rows = {
      // A click's selection that starts a word: the compound word there,
      // selected.
      {"word start, pointer", {8, 30}, 12, true, u"first ", {8, 20}},
      {"word start, reversed", {30, 8}, 12, true, u"first ", {8, 20}},
      // From the keyboard, or starting inside a word: the whole selection.
      {"keyboard", {8, 30}, 30, false, u"first parag", {8, 30}},
      {"inside a word, pointer", {10, 30}, 12, true, u"irst parag", {10, 30}},
      // Only as far as the indexed text reaches (byte 40).
      {"past the indexed text", {20, 70}, 70, false, u"paragraph ", {20, 70}},
      {"wholly past it", {60, 70}, 70, false, u"", {60, 70}},
      // Nothing selected: the word at the position, or nothing.
      {"caret in a word", {44, 44}, 44, true, u"of ", {44, 44}},
      {"the last paragraph end", {116, 116}, 116, false, u"", {116, 116}},
      {"past the text", {0, 0}, 4000, true, u"", {0, 0}},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.what);
    browser->GetView()->SetSelection(row.selection.first, row.selection.second, false, false);
    // Emptied for each row, so that the count of 1 below means one look-up for this click.
    handler.texts.clear();
    // The point tells where the click came from: (-1, -1) stands for the keyboard, a real point
    // for the mouse. The same selection is treated differently by that alone.
    browser->NonLinkInvoked(static_cast<uint32_t>(row.position),
                            row.fromPointer ? sggui::CPoint(5, 5) : sggui::CPoint(-1, -1));
    // The look-up dialog opens also where no word stands, with an empty text.
    ASSERT_EQ(handler.texts.size(), 1u);
    EXPECT_EQ(handler.texts[0], Units(row.text));
    EXPECT_EQ(Selection(), row.selectionAfter);
  }
}

TEST_F(ResearchBrowserLookup, TheHookHearsEveryClickFirstAndMayTakeIt) {
  ShowWithHandler();
  CClickHook hook;
  browser->SetLinkEventHook(&hook);
  // Starts on a word, so a pointer click narrows it to that word, 8 to 20, before the hook is
  // asked.
  browser->GetView()->SetSelection(8, 30, false, false);
  hook.take = true;
  browser->NonLinkInvoked(12, sggui::CPoint(5, 6));
  EXPECT_TRUE(handler.texts.empty()) << "the hook took it";
  // The browser chose its text before asking: the word is selected.
  EXPECT_EQ(Selection(), std::make_pair(8, 20));
  hook.take = false;
  browser->NonLinkInvoked(44, sggui::CPoint(-1, -1));
  EXPECT_EQ(handler.texts.size(), 1u);
  // The hook was asked both times, whether or not it took the click, and got the point unchanged,
  // including the -1, -1 of the keyboard.
  EXPECT_EQ(hook.heard, (std::vector<std::array<int32_t, 3>>{{12, 5, 6}, {44, -1, -1}}));

  // A hook that ends the browser: nothing is looked up, nothing is touched.
  CResearchDocumentBrowser* gone = browser.get();
  class CEnding : public CClickHook {
   public:
    explicit CEnding(std::unique_ptr<CResearchDocumentBrowser>& owner) : m_owner(owner) {}
    bool NonLinkInvoked(uint32_t, const sggui::CPoint&) override {
      // Ends the browser and then declines. The browser would go on to its own look-up at this
      // point, so it has to notice that it no longer exists before reading a member.
      m_owner.reset();
      return false;
    }

   private:
    std::unique_ptr<CResearchDocumentBrowser>& m_owner;
  } ending(browser);
  gone->SetLinkEventHook(&ending);
  // Through the plain pointer, as the owner is emptied during the call. The count staying at 1
  // shows that the declined click was not carried on.
  gone->NonLinkInvoked(44, sggui::CPoint(-1, -1));
  EXPECT_EQ(browser, nullptr);
  EXPECT_EQ(handler.texts.size(), 1u);
}

TEST_F(ResearchBrowserLookup, ALookUpThatEndsTheBrowserKeepsItsResearchObjects) {
  // The look-up dialog runs the messages, in which the browser may go; the
  // handler then still opens the chosen targets over the research objects.
  class CEndingLookup : public CLookupRecorder {
   public:
    explicit CEndingLookup(std::unique_ptr<CResearchDocumentBrowser>& owner) : m_owner(owner) {}
    void OpenMultipleTargets(const ObjectsPointer& provider, const std::u16string& text) override {
      // The text and the provider arrive as references and are read after the reset, so both have
      // to be held outside the browser for the length of the call.
      m_owner.reset();
      texts.push_back(text);
      objects = provider.Get();
      library = provider != nullptr ? provider->GetLibraryId() : 99;
    }
    ureapputil::IResearchObjectsProvider* objects = nullptr;
    uint32_t library = 99;

   private:
    std::unique_ptr<CResearchDocumentBrowser>& m_owner;
  } ending(browser);
  CResearchDocumentBrowser::SContent content;
  static_cast<CResearchDocumentBrowser::SSimpleContent&>(content) =
      Content({u"The first paragraph."});
  content.index.Reset(new CIndexedUpTo(40));
  // Kept as a plain pointer for comparison; the content below takes over the ownership.
  auto* shown = new CBibleOnlyObjects;
  content.researchObjects.Reset(shown);
  content.openHandler = &ending;
  browser->SetContent(content);
  // The test gives up its hold on the research objects, so that the browser's hold is the one
  // being tested.
  content = {};
  browser->NonLinkInvoked(12, sggui::CPoint(-1, -1));
  EXPECT_EQ(browser, nullptr);
  EXPECT_EQ(ending.texts, std::vector<std::u16string>{Units(u"first ")});
  // The same object, and not a replacement made after the browser had gone.
  EXPECT_EQ(ending.objects, shown);
  EXPECT_EQ(ending.library, 0u);
}

TEST_F(ResearchBrowserLookup, AnOpenHandlerTheHookGivesTakesTheContentsPlace) {
  ShowWithHandler();
  class CHandingHook : public CClickHook {
   public:
    // Asked each time the browser needs its handler, so a change of the member takes effect
    // without setting the hook again.
    sgutil::TMngPointer<IResearchDocumentOpenHandler> GetOpenHandler() override { return handler; }
    sgutil::TMngPointer<IResearchDocumentOpenHandler> handler;
  } hook;
  CLookupRecorder other;
  // The handler lives on the stack, hence the deleter that does nothing.
  hook.handler = sgutil::TMngPointer<IResearchDocumentOpenHandler>(&other, &KeepEditor);
  browser->SetLinkEventHook(&hook);
  EXPECT_EQ(browser->GetOpenHandler().Get(), &other);
  browser->NonLinkInvoked(44, sggui::CPoint(-1, -1));
  EXPECT_EQ(other.texts, std::vector<std::u16string>{Units(u"of ")});
  EXPECT_TRUE(handler.texts.empty());
  // A hook without one leaves the content's.
  hook.handler = {};
  EXPECT_EQ(browser->GetOpenHandler().Get(), &handler);
  browser->SetLinkEventHook(nullptr);
}

TEST_F(ResearchBrowserLookup, WithoutAnOpenHandlerAClickOpensNothing) {
  // Simple content has no open handler; a hook declines the click.
  ShowThreeParagraphs();
  CClickHook hook;
  browser->SetLinkEventHook(&hook);
  browser->GetView()->SetSelection(4, 4, false, false);
  browser->NonLinkInvoked(4, sggui::CPoint(2, 2));
  // The hook is asked although there is no handler to fall back on; what is missing is only the
  // opening after it.
  EXPECT_EQ(hook.heard.size(), 1u);
  EXPECT_EQ(browser->GetOpenHandler(), nullptr);
  EXPECT_EQ(handler.texts.size(), 0u);
}

TEST_F(ResearchBrowserLookup, TheBrowserModelIsTheWindowsModelUntilTheDocumentCloses) {
  EXPECT_EQ(browser->GetBrowserModel(), nullptr);
  ShowWithHandler();
  ASSERT_NE(browser->GetBrowserModel(), nullptr);
  // The browser has one model seen through two interfaces. Comparing after the cast is necessary,
  // since the two pointers may differ in type.
  EXPECT_EQ(browser->GetBrowserModel().Get(),
            static_cast<fenk::IBrowserModel*>(browser->GetMultimediaModel()));
  EXPECT_EQ(browser->GetLibrary(), nullptr) << "the research objects have no library";
  // Closing lets the model, and with it the document, go.
  const fenk::IDocument* shown = browser->GetDocument().Get();
  ASSERT_NE(shown, nullptr);
  browser->CloseDocument();
  EXPECT_EQ(browser->GetBrowserModel(), nullptr);
  // A click after the close looks nothing up.
  browser->NonLinkInvoked(4, sggui::CPoint(-1, -1));
  EXPECT_TRUE(handler.texts.empty());
}

}  // namespace
}  // namespace research_browser_test
}  // namespace ureappframework

namespace ureappframework {
namespace research_browser_links_test {
namespace {

using research_browser_test::CAudioData;
using research_browser_test::CAudioManager;
using research_browser_test::CBibleOnlyObjects;
using research_browser_test::CMenuShell;
using research_browser_test::CRecordingOpenHandler;
using research_browser_test::CReferenceHandler;
using research_browser_test::CTwoCitationsIndex;
using research_browser_test::ResearchDocumentBrowser;

// A card of a display title, with a title of its own, whose publication's
// documents the library index may give ids to.
class CTitleCard : public stubs::CStubPublicationCard {
 public:
  // The display title is what a card is found by, the title what a menu shows. The flag tells
  // whether the library index gives ids to the publication's documents, and with them access to
  // descriptions.
  CTitleCard(fenk::CFENKString display, fenk::CFENKString title, bool indexed)
      : display(std::move(display)), title(std::move(title)), indexed(indexed) {}
  fenk::CFENKString GetTitle() override { return title; }
  bool QueryLibraryIndex() override { return indexed; }
  fenk::CFENKString display;
  fenk::CFENKString title;
  bool indexed;
};

// Finds cards by display title alone, and records what it was asked.
class CTitleCatalog : public stubs::CStubCardCatalog {
 public:
  using stubs::CStubCardCatalog::FindCard;
  bool FindCard(const fenk::CFENKString& title, uint32_t document, uint32_t& card) override {
    // Noted before the search, so failed look-ups are in the list as well. The document number is
    // recorded but plays no part in finding a card.
    asked.emplace_back(title, document);
    for (size_t i = 0; i < cards.size(); ++i) {
      if (cards[i].display != title) continue;
      card = static_cast<uint32_t>(i);
      return true;
    }
    return false;
  }
  // An invalid card number throws, so a caller that ignores a failed look-up is noticed.
  ure::IPublicationCard* GetCard(uint32_t card) override { return &cards.at(card); }
  std::vector<CTitleCard> cards;
  std::vector<std::pair<fenk::CFENKString, uint32_t>> asked;
};

// The label a menu shows for a FENK text.
std::u16string MenuText(const fenk::CFENKString& text) {
  return fenkappframework::ToMenuFontText(text, 0, 1);
}
// A card's title or a description as the menu shows it: after a bullet.
std::u16string Bulleted(const fenk::CFENKString& text) {
  return MenuText(fenk::CFENKString{0xC996, 0xFB61} + text);
}

// A title with an ampersand, in FENK codes.
fenk::CFENKString SaltAndLight() { return fenk::UnicodeToFENK(u"Salt & Light", 0, 0); }

// A library of two citing publications, A (entry 1) and B (entry 2),
// without librarian; its catalogue has cards, none of whose publications
// the library index gives ids to, for the titles the tests cite.
class CCitingLibrary : public stubs::CStubLibrary {
 public:
  CCitingLibrary() {
    // These titles have to match those the tests put into their citations: a citation whose title
    // has no card here gets no menu item.
    for (const char16_t* title : {u"One", u"Two", u"Two %n\\1", u"Third", u"Place"}) {
      catalog.cards.emplace_back(title, title, false);
    }
    catalog.cards.emplace_back(SaltAndLight(), SaltAndLight(), false);
  }
  uint16_t GetLanguage() override { return 0; }
  ure::ILibrarian* GetLibrarian() override { return nullptr; }
  ure::ICardCatalog* GetCardCatalog() override { return &catalog; }
  CTitleCatalog catalog;
  ure::CDocumentReference& MakeDocumentReference(ure::CDocumentReference& reference, uint32_t entry,
                                                 int32_t document) override {
    // The entry becomes the publication number and 9 the collection: document 4 of entry 1 is (4,
    // 1, 9).
    reference = ure::CDocumentReference(document, static_cast<int32_t>(entry), 9);
    return reference;
  }
  void GetEntrySymbol(fenk::CFENKString& symbol, uint32_t entry) override {
    // The symbols start the labels of the citers' menus, so a test can tell entry 1 from entry 2
    // by the first letter, A or B.
    symbol = fenk::UnicodeToFENK(entry == 1 ? u"A" : u"B", 0xFFFF, 0);
  }
  fenk::CFENKString& ApplyLinkUrlPrefixOverride(fenk::CFENKString& result,
                                                const fenk::CFENKString& link,
                                                bool& replaced) override {
    // Hands the address back as it came, so the web link test sees what the index holds and not a
    // rewritten address.
    replaced = false;
    result = link;
    return result;
  }
};

// Every cited document is the same text: "abcdefghij" four times over
// (80 bytes) and the last paragraph's end, 82 bytes in all.
class CLibraryObjects : public CBibleOnlyObjects {
 public:
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override { return library; }
  sgutil::TMngPointer<fenk::IDocument> GetDocument(const ure::CDocumentReference&) override {
    return cited;
  }
  sgutil::TMngPointer<ure::ILibrary> library{new CCitingLibrary};
  // Codes and not plain text, with the paragraph end written out as the last code: 41 codes, 82
  // bytes. The range test depends on this length.
  sgutil::TMngPointer<fenk::IDocument> cited{
      printfixture::CTextDocument::FromCodes(u"abcdefghijabcdefghijabcdefghijabcdefghij\xFB6A")};
};

// Index tables that have no record for any link, web links with fixed
// addresses and publication citations of a fixed list.
class CEmptyTablesIndex : public bible_fixture::CBookIndex {
 public:
  CEmptyTablesIndex() : CBookIndex(bible_fixture::MakeBook(1, 3)) {}
  uint16_t GetLanguage() override { return 0; }
  // The tables claim to exist while their lists come back empty. A link therefore gets as far as
  // the look-up and fails there, which is the case the test of links without records needs.
  bool HasFootnotes() override { return true; }
  void GetFootnotesAnchoredIn(int32_t, int32_t, std::vector<CElementInfo>& notes) override {
    notes.clear();
  }
  bool HasRangeLinks() override { return true; }
  void GetRangeLinksAt(int32_t, std::vector<CElementInfo>& links) override { links.clear(); }
  bool HasQuestionTexts() override { return true; }
  void GetQuestionTextsAt(int32_t, std::vector<CElementInfo>& questions) override {
    questions.clear();
  }
  bool HasGeneralLinks() override { return true; }
  void GetGeneralLinksAt(int32_t position, std::vector<CGeneralLinkInfo>& links) override {
    links.clear();
    // The position serves as the index into the addresses: a link starting at byte 2 gets the
    // third one. A position outside the list leaves the output empty.
    if (position >= 0 && static_cast<size_t>(position) < urls.size()) {
      links.emplace_back(0, position, 2, 0, 0,
                         fenk::UnicodeToFENK(urls[static_cast<size_t>(position)], 0xFFFF, 0));
    }
  }
  bool HasPublicationCitations() override { return true; }
  void GetPublicationCitationsAt(
      int32_t, bool, std::vector<ure::CDocumentIndexPublicationCitationInfo>& out) override {
    // The same list for whatever position is asked. It is read at each request, so a test may add
    // citations after the content has been set.
    out = citations;
  }
  std::vector<std::u16string> urls;
  std::vector<ure::CDocumentIndexPublicationCitationInfo> citations;
};

class ResearchBrowserLinks : public ResearchDocumentBrowser {
 protected:
  CResearchDocumentBrowser::SContent BookContent(
      const sgutil::TMngPointer<ure::IDocumentIndex>& index,
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
      IResearchDocumentOpenHandler* handler) {
    CResearchDocumentBrowser::SContent content;
    // The text is a placeholder: the base part supplies styles and fonts, and the document is
    // swapped for the book's codes just below.
    static_cast<CResearchDocumentBrowser::SSimpleContent&>(content) = Content({u"unused"});
    content.document.Reset(printfixture::CTextDocument::FromCodes(book.codes));
    // No link provider is passed in. The verse links that later tests read from the model come
    // from the index and the verse citations.
    content.links = {};
    content.index = index;
    content.researchObjects = objects;
    content.openHandler = handler;
    return content;
  }
  // The tests change it, for example its number, before they build an index from it; an index
  // already built has its own book.
  bible_fixture::SBook book = bible_fixture::MakeBook(1, 3);
};

// The book's text, then from byte 20 on a part of kind 6 (an appendix).
class CAppendixIndex : public bible_fixture::CBookIndex {
 public:
  CAppendixIndex() : CBookIndex(bible_fixture::MakeBook(1, 3)) {}
  bool HasDivisionOfKind6() override { return true; }
  uint32_t GetDivisionCount() override { return 2; }
  void GetDivision(CDivisionInfo& division, uint32_t index) override {
    division = index == 0 ? CDivisionInfo(0, 0, 1) : CDivisionInfo(1, 20, 6);
  }
};

TEST_F(ResearchBrowserLinks, TheLibraryIsTheOneOfTheContentsResearchObjects) {
  CRecordingOpenHandler handler;
  auto* objects = new CLibraryObjects;
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> held(objects);
  browser->SetContent(BookContent(sgutil::TMngPointer<ure::IDocumentIndex>(new CEmptyTablesIndex()),
                                  held, &handler));
  EXPECT_EQ(browser->GetLibrary().Get(), objects->library.Get());
  browser->SetSimpleContent(Content({u"Plain text."}));
  // Plain content brings no research objects, so the library of the former content must not
  // linger.
  EXPECT_EQ(browser->GetLibrary(), nullptr);
}

TEST_F(ResearchBrowserLinks, ContentShownToTheEndStopsBeforeThePartOfKind6) {
  CRecordingOpenHandler handler;
  CResearchDocumentBrowser::SContent content = BookContent(
      sgutil::TMngPointer<ure::IDocumentIndex>(new CAppendixIndex()),
      sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CBibleOnlyObjects), &handler);
  // Behind the point where the text is cut. The caret has to be brought back into the shown part,
  // which the bound of 20 below checks.
  content.initialPosition = 30;
  browser->SetContent(content);
  EXPECT_EQ(browser->GetModel()->GetBrowserDocument()->GetEndPosition(), 20u);
  EXPECT_LE(browser->GetView()->GetSelectionCaret(), 20);
  // A given end is kept.
  content.end = 24;
  browser->SetContent(content);
  EXPECT_EQ(browser->GetModel()->GetBrowserDocument()->GetEndPosition(), 24u);
}

// A Bible whose every book is document 30 + book, with verses of 20
// bytes (chapter c, verse v at 1000 c + 20 v) and chapters of 1000.
class CVersesIndex : public stubs::CStubDocumentIndex {
 public:
  bool FindVersesByNumber(int32_t chapter, int32_t verse,
                          std::vector<CVerseInfo>& verses) override {
    // The list is filled even for a verse outside 0 to 39, so the return value decides. John 3:16
    // starts at 3000 + 320 = 3320 and is 20 bytes long.
    verses.assign(1, CVerseInfo(verse, verse, 0, 1000 * chapter + 20 * verse, 20, 0, 0));
    return verse >= 0 && verse < 40;
  }
  bool FindChapterByNumber(int32_t number, CChapterInfo& chapter) override {
    // Chapter 1 runs from 1000 to 2000 and chapter 2 to 3000. A citation of Genesis 1-2 thereby
    // covers 1000 to 3000.
    chapter = CChapterInfo(number, number, 0, 40, 1000 * number, 1000, 0, 0, 0, 0);
    return number > 0;
  }
};

class CVersesBible : public compositefixtures::CFakeBibleWalk {
 public:
  bool FindBookDocument(uint32_t book, uint32_t& document) override {
    // John, book 43, becomes document 73 and Genesis document 31. Book 2 is the one this Bible
    // lacks: the number is still written, but the answer is false.
    document = 30 + book;
    return book != 2;
  }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(uint32_t) override {
    return sgutil::TMngPointer<ure::IDocumentIndex>(new CVersesIndex());
  }
};

// A collection whose entries are Bibles of the listed symbols (an empty
// symbol: no Bible), in language 0; opening one gives the Bible kept for it.
class CBibleEntries : public stubs::CStubObjectsProvider {
 public:
  uint32_t GetEntryCount() override { return static_cast<uint32_t>(symbols.size()); }
  bool IsEntryOfKind(uint32_t entry, uint32_t mask) override {
    // The bounds test comes first, since the next condition indexes the list. An entry with an
    // empty symbol is not reported as a Bible.
    return entry < symbols.size() && !symbols[entry].empty() &&
           (mask & ure::IPublicationCollection::kBible) != 0;
  }
  void GetEntrySymbol(fenk::CFENKString& symbol, uint32_t entry) override {
    symbol = symbols.at(entry);
  }
  uint16_t GetEntryLanguage(uint32_t) override { return 0; }
  void GetBiblePublication(sgutil::TMngPointer<ure::IBiblePublication>& bible,
                           uint32_t entry) override {
    const auto found = bibles.find(entry);
    // An entry that is listed but not kept here behaves like a publication that cannot be opened.
    // Code that chooses a Bible has to get past such an entry or avoid opening it.
    if (found == bibles.end()) throw ure::CPublicationNotAvailableException(u"test", 1);
    bible = found->second;
  }
  std::vector<fenk::CFENKString> symbols;
  std::map<uint32_t, sgutil::TMngPointer<ure::IBiblePublication>> bibles;
};

// The preferred Bible "KJ" is entry 7 of collection 3.
class CBibleObjects : public CBibleOnlyObjects {
 public:
  CBibleObjects() {
    auto* kept = new CVersesBible();
    kept->symbol = u"KJ";
    bible.Reset(kept);
    // Eight entries, of which the last, index 7, has the symbol. That agrees with the reference
    // (7, 3) given out below.
    entries->symbols = {u"", u"", u"", u"", u"", u"", u"", u"KJ"};
  }
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override { return bible; }
  std::vector<sgutil::TMngPointer<ure::IBiblePublication>> GetBibles() override { return {bible}; }
  std::vector<ure::CPublicationReference> GetBibleReferences() override { return {{7, 3}}; }
  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> GetCollectionObjectsProvider(
      uint32_t id) override {
    if (id != 3) return {};
    return entries;
  }
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  sgutil::TMngPointer<CBibleEntries> entries{new CBibleEntries};
};

// Two Bible citations at every position: John 3:16-17 and Genesis 1-2.
class CTwoBibleCitationsIndex : public CTwoCitationsIndex {
 public:
  bool HasBibleCitations() override { return true; }
  ure::CDocumentTextReference MakeTextReference(int32_t start, int32_t length) override {
    // The shown document lies in collection 9, which this provider does not know, so the Bible has
    // to come from the preferred one.
    return ure::CDocumentTextReference(5, 2, 9, start, length);
  }
  void GetBibleCitationsAt(int32_t, std::vector<ure::CDocumentIndexBibleCitation>& out) override {
    out = {ure::CDocumentIndexBibleCitation(43, 3, 16, 3, 17, 0, 0, 0),
           ure::CDocumentIndexBibleCitation(1, 1, 0, 2, 0, 0, 0, 0)};
  }
};

// Adds an entry of its own, itself a numbered action (number 0), and
// records what it was asked.
class CRecordingAdjuster : public IMenuAdjuster {
 public:
  explicit CRecordingAdjuster(const char16_t* name) : m_name(name) {}
  void AdjustMenu(const sgutil::TMngPointer<appframework::CMenuManager>& menu) override {
    // Runs after the targets have been put into the menu, so the entry added here lands behind
    // them.
    calls.push_back(std::u16string(u"adjust ") + m_name);
    menu->Add(sgutil::TMngPointer<appframework::IAction>(
        new appframework::ext::CBasicAction(u"Extract all", {}, 0)));
  }
  bool PrepareToShow(const sgutil::TMngPointer<appframework::CMenuManager>& menu) override {
    calls.push_back(std::u16string(u"prepare ") + m_name);
    // Counted when the menu is complete, the adjuster's own entry included. The answer false lets
    // the menu go on to be shown, as the labels recorded by the shell prove.
    entries = menu->GetItems().size();
    return false;
  }
  std::vector<std::u16string> calls;
  size_t entries = 0;

 private:
  const char16_t* m_name;
};

TEST_F(ResearchBrowserLinks, EachCitationMenuPassesItsOwnAdjusterWhoseEntriesAreNoTargets) {
  CReferenceHandler handler;
  CMenuShell shell;
  browser->SetTargetMenuShell(&shell);
  auto* tables = new CEmptyTablesIndex();
  ure::CPublicationCitationInfo one;
  one.SetTitle(u"One");
  one.GetTextReferences().emplace_back(4, 2, 9, 10, 6);
  ure::CPublicationCitationInfo two;
  two.SetTitle(u"Two");
  two.GetTextReferences().emplace_back(8, 3, 9, 20, 4);
  // Two citations, since a single target would open at once without a menu. Index 0 is "One",
  // index 1 is "Two" and index 2 the adjuster's entry.
  tables->citations = {{one, 0, 2}, {two, 0, 2}};
  CRecordingAdjuster publications(u"publications");
  CRecordingAdjuster bibles(u"bibles");
  CResearchDocumentBrowser::SContent content = BookContent(
      sgutil::TMngPointer<ure::IDocumentIndex>(tables),
      sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CLibraryObjects), &handler);
  content.publicationMenuAdjuster = &publications;
  content.bibleMenuAdjuster = &bibles;
  browser->SetContent(content);
  // The adjuster's entry follows the targets; choosing it opens nothing,
  // although its number is that of the first target.
  shell.choice = 2;
  browser->LinkSelected(fenk::CTextLink(0, 4, 3, 0));
  EXPECT_EQ(shell.items,
            (std::vector<std::u16string>{Bulleted(u"One"), Bulleted(u"Two"), u"Extract all"}));
  EXPECT_TRUE(handler.opened.empty());
  shell.choice = 1;
  browser->LinkSelected(fenk::CTextLink(0, 4, 3, 0));
  // "Two" starts at 20 with length 4, so the range ends at 24. The earlier choice of the
  // adjuster's entry has left nothing in the list.
  EXPECT_EQ(handler.opened, (std::vector<std::array<int32_t, 4>>{{8, 3, 20, 24}}));
  EXPECT_EQ(publications.calls,
            (std::vector<std::u16string>{u"adjust publications", u"prepare publications",
                                         u"adjust publications", u"prepare publications"}));
  // Two targets and the entry of the adjuster.
  EXPECT_EQ(publications.entries, 3u);
  EXPECT_TRUE(bibles.calls.empty());

  // The Bible citation menu gets the other one; plain content none.
  content.index.Reset(new CTwoBibleCitationsIndex());
  content.researchObjects.Reset(new CBibleObjects);
  browser->SetContent(content);
  // The first verse citation; what it opens is not checked here, only which adjuster was called.
  shell.choice = 0;
  browser->LinkSelected(fenk::CTextLink(0, 4, 0, 0));
  EXPECT_EQ(bibles.calls, (std::vector<std::u16string>{u"adjust bibles", u"prepare bibles"}));
  EXPECT_EQ(shell.items.size(), 3u);
  browser->SetSimpleContent(Content({u"Plain."}));
  // Still 4 from the two clicks above, so neither the Bible menu nor the plain content reached
  // this adjuster.
  EXPECT_EQ(publications.calls.size(), 4u);
}

TEST_F(ResearchBrowserLinks, AnAmpersandInACitationsLabelIsShownAsItStands) {
  CReferenceHandler handler;
  CMenuShell shell;
  browser->SetTargetMenuShell(&shell);
  auto* tables = new CEmptyTablesIndex();
  ure::CPublicationCitationInfo one;
  one.SetTitle(SaltAndLight());
  one.GetTextReferences().emplace_back(4, 2, 9, 10, 6);
  ure::CPublicationCitationInfo two;
  two.SetTitle(u"Two");
  two.GetTextReferences().emplace_back(8, 3, 9, 20, 4);
  tables->citations = {{one, 0, 2}, {two, 0, 2}};
  browser->SetContent(BookContent(
      sgutil::TMngPointer<ure::IDocumentIndex>(tables),
      sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CLibraryObjects), &handler));
  shell.choice = 0;
  browser->LinkSelected(fenk::CTextLink(0, 4, 3, 0));
  ASSERT_EQ(shell.items.size(), 2u);
  // A single ampersand in a menu label marks the next character as its access key and is not
  // shown. Doubled, it appears as one ampersand, which is why the label differs from the title
  // here.
  EXPECT_EQ(shell.items[0], Bulleted(fenk::UnicodeToFENK(u"Salt && Light", 0, 0)));
  EXPECT_EQ(handler.opened, (std::vector<std::array<int32_t, 4>>{{4, 2, 10, 16}}));
}

TEST_F(ResearchBrowserLinks, ABibleCitationMenuNamesTheBooksAndTheChoiceOpensItsVersesOnly) {
  CReferenceHandler handler;
  CMenuShell shell;
  browser->SetTargetMenuShell(&shell);
  browser->SetContent(BookContent(
      sgutil::TMngPointer<ure::IDocumentIndex>(new CTwoBibleCitationsIndex()),
      sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CBibleObjects), &handler));
  // The last round dismisses the menu, so three clicks lead to two openings.
  for (const int32_t choice : {0, 1, -1}) {
    shell.choice = choice;
    browser->LinkSelected(fenk::CTextLink(0, 4, 0, 0));
  }
  ASSERT_EQ(shell.items.size(), 2u);
  // The books by name, not by number.
  EXPECT_EQ(shell.items[0].rfind(u"43", 0), std::u16string::npos)
      << std::string(shell.items[0].begin(), shell.items[0].end());
  EXPECT_NE(shell.items[0].find(u"3:16"), std::u16string::npos);
  EXPECT_EQ(shell.items[1].rfind(u"1 ", 0), std::u16string::npos);
  // John 3:16-17 in document 73; Genesis 1-2 in document 31, both chapters.
  EXPECT_EQ(handler.opened,
            (std::vector<std::array<int32_t, 4>>{{73, 7, 3320, 3360}, {31, 7, 1000, 3000}}));
}

TEST_F(ResearchBrowserLinks, ResolvingABibleCitationGivesTheCitedVersesWithoutOpeningThem) {
  CReferenceHandler handler;
  CMenuShell shell;
  browser->SetTargetMenuShell(&shell);
  const sgutil::TMngPointer<ure::IDocumentIndex> index(new CTwoBibleCitationsIndex());
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects(new CBibleObjects);
  browser->SetContent(BookContent(index, objects, &handler));

  struct SCase {
    int32_t choice;
    std::array<int32_t, 4> place;  // document, publication, text start, text length
  };
  // John 3:16-17 and Genesis 1-2, each in its book with the verses' length.
  for (const SCase& each : {SCase{0, {73, 7, 3320, 40}}, SCase{1, {31, 7, 1000, 2000}}}) {
    SCOPED_TRACE(each.choice);
    shell.choice = each.choice;
    ure::CDocumentTextReference reference;
    // Starts as true, so the check below proves that the method sets the flag and does not merely
    // leave it alone.
    bool cancelled = true;
    ASSERT_TRUE(
        browser->ResolveBibleCitationLinkAt(objects, index, 0, false, reference, cancelled));
    EXPECT_FALSE(cancelled);
    EXPECT_EQ((std::array<int32_t, 4>{reference.GetDocument(), reference.GetPublication(),
                                      reference.GetTextStart(), reference.GetTextLength()}),
              each.place);
  }
  shell.choice = 0;
  ure::CDocumentTextReference reference;
  int32_t start = -1;
  int32_t end = -1;
  bool cancelled = true;
  ASSERT_TRUE(
      browser->ResolveBibleCitationLink(0, 4, index, false, start, end, reference, cancelled));
  EXPECT_EQ(start, 3320);
  EXPECT_EQ(end, 3360);

  shell.choice = -1;  // the menu dismissed
  EXPECT_FALSE(browser->ResolveBibleCitationLinkAt(objects, index, 0, false, reference, cancelled));
  EXPECT_TRUE(cancelled);
  // An index without Bible citations: nothing to choose from.
  const sgutil::TMngPointer<ure::IDocumentIndex> plain(new CEmptyTablesIndex());
  // No citation is a different outcome from a dismissed menu: false in both cases, but the flag
  // stays false here.
  EXPECT_FALSE(browser->ResolveBibleCitationLinkAt(objects, plain, 0, false, reference, cancelled));
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(shell.items.size(), 2u);  // only the resolvers' menus were shown
  EXPECT_TRUE(handler.opened.empty());
}

// A library without index, and two publication collections of which the
// second holds the document of id 4711.
class CNoIndexLibrary : public stubs::CStubLibrary {
 public:
  uint16_t GetLanguage() override { return 0; }
  ure::ILibrarian* GetLibrarian() override { return nullptr; }
};

class CFindingCollection : public stubs::TStubCollection<ure::IPublicationCollection> {
 public:
  explicit CFindingCollection(bool holds) : m_holds(holds) {}
  bool FindDocument(uint16_t, uint32_t id, ure::CDocumentReference& reference) override {
    if (!m_holds || id != 4711) return false;
    // The assignment keeps just the document part, document 12 of publication 3 in collection 6;
    // the text range is cut off, so a document found by id has no range.
    reference = ure::CDocumentTextReference(12, 3, 6, 0, 0);
    return true;
  }

 private:
  bool m_holds;
};

class CTwoCollectionsConfiguration : public compositefixtures::CFakeResearchConfiguration {
 public:
  uint32_t GetPublicationCollectionCount() override { return 2; }
  // The indexes 0 and 1 become the ids 5 and 6, which are the keys of the collections below.
  uint32_t GetPublicationCollectionID(uint32_t index) override { return index + 5; }
};

class CCollectionObjects : public CBibleOnlyObjects {
 public:
  CCollectionObjects() {
    // Collection 5 comes first and holds nothing, so a search that stopped at the first collection
    // would fail.
    configuration->collections = {
        {5, sgutil::TMngPointer<ure::IPublicationCollection>(new CFindingCollection(false))},
        {6, sgutil::TMngPointer<ure::IPublicationCollection>(new CFindingCollection(true))}};
  }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override { return library; }
  sgutil::TMngPointer<ure::IResearchConfiguration> GetResearchConfiguration() override {
    return configuration;
  }
  sgutil::TMngPointer<ure::ILibrary> library{new CNoIndexLibrary};
  sgutil::TMngPointer<CTwoCollectionsConfiguration> configuration{new CTwoCollectionsConfiguration};
};

// Items of one major type, a manager of a kind and a publication, the
// research objects' multimedia collection "Pictures" that may hold it, and
// a library that may list and open its publication.
class CTypedItems : public CAudioData {
 public:
  uint8_t major = 1;
  void GetItemHeader(uint32_t index, uint32_t& storageKind, uint8_t& majorType, uint8_t& minorType,
                     uint8_t& thirdType, std::u16string& firstText, std::u16string& secondText,
                     uint32_t& id) override {
    // The base does the range check and fills the header; only the major type is changed
    // afterwards.
    CAudioData::GetItemHeader(index, storageKind, majorType, minorType, thirdType, firstText,
                              secondText, id);
    majorType = major;
  }
};

class CPublicationManager : public CAudioManager {
 public:
  // This data member hides the one of the base, which stays behind unused. Together with the
  // overridden GetData the typed items are what callers see, while tests can set the major type
  // directly.
  CPublicationManager() { data.Reset(new CTypedItems); }
  int32_t GetKind() override { return kind; }
  void GetRestrictions(fenk::CFENKString& library, fenk::CFENKString& publication,
                       int32_t& year) override {
    // The symbol and year have to match an entry of CPublicationsLibrary for the publication to
    // count as listed: "pub" of 2001 is entry 1 there.
    library = u"lib";
    publication = u"pub";
    year = 2001;
  }
  fenk::CFENKString GetTitle() override { return fenk::UnicodeToFENK(u"Own", 0xFFFF, 0); }
  fenk::CFENKString GetSymbol() override { return u"mm1"; }
  sgutil::TMngPointer<ure::IMultimediaData> GetData() override { return data; }
  int32_t kind = 1;
  sgutil::TMngPointer<CTypedItems> data;
};

class CPicturesCollection : public ure::IMultimediaManagerCollection {
 public:
  // Switches between an empty collection and one that knows the symbol "mm1". The manager itself
  // is not given out either way, so a title taken from this collection comes from the look-up by
  // symbol or from the restrictions.
  bool holds = false;
  fenk::CFENKString GetTitle() override { return fenk::UnicodeToFENK(u"Pictures", 0xFFFF, 0); }
  fenk::CFENKString GetSymbol() override { return u"pictures"; }
  uint32_t GetCount() override { return holds ? 1 : 0; }
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager(uint32_t) override {
    return {};
  }
  bool FindMultimediaManager(const fenk::CFENKString& symbol, uint32_t& index) override {
    // Written on a miss as well, so the index means something only when the answer is true.
    index = 0;
    return holds && symbol == u"mm1";
  }
  void GetRestriction(uint32_t, fenk::CFENKString&, uint16_t&, fenk::CFENKString&,
                      int32_t&) override {}
  bool IsForLibrary(uint32_t, const fenk::CFENKString&) override { return true; }
  bool MatchesRestriction(uint32_t, const fenk::CFENKString&, uint16_t, const fenk::CFENKString&,
                          int32_t) override {
    return true;
  }
  bool IsLibraryEntry(uint32_t, const fenk::CFENKString&) override { return true; }
  bool IsPublicationEntry(uint32_t, const fenk::CFENKString&, uint16_t, const fenk::CFENKString&,
                          int32_t) override {
    return false;
  }
  bool AddMultimediaManager(const sgutil::TMngPointer<ure::IMultimediaManager>&) override {
    return false;
  }
  bool AddMultimediaManager(const fenk::CFENKString&,
                            const sgutil::TMngPointer<ure::IMultimediaManager>&) override {
    return false;
  }
  bool AddMultimediaManager(const fenk::CFENKString&, uint16_t, const fenk::CFENKString&, int32_t,
                            const sgutil::TMngPointer<ure::IMultimediaManager>&) override {
    return false;
  }
  bool RemoveLibraryMultimediaManagers(const fenk::CFENKString&) override { return false; }
  bool RemovePublicationMultimediaManagers(const fenk::CFENKString&, uint16_t,
                                           const fenk::CFENKString&, int32_t) override {
    return false;
  }
  void RemoveAllLibraryMultimediaManagers() override {}
  void RemoveAllPublicationMultimediaManagers() override {}
};

// Entry 0 "old" of 1990; entry 1 "pub", of the year given, open or not.
class CPublicationsLibrary : public stubs::CStubLibrary {
 public:
  uint16_t GetLanguage() override { return 0; }
  uint32_t GetEntryCount() override { return 2; }
  void GetEntrySymbol(fenk::CFENKString& symbol, uint32_t entry) override {
    // Entry 0 is there so that the wanted publication is not the first one; a search has to
    // compare symbol and year to reach entry 1.
    symbol = entry == 0 ? u"old" : u"pub";
  }
  int32_t GetEntryYear(uint32_t entry) override { return entry == 0 ? 1990 : year; }
  bool IsEntryAvailable(uint32_t) override { return available; }
  int32_t year = 2001;
  bool available = true;
};

class CPicturesObjects : public CBibleOnlyObjects {
 public:
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override { return library; }
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> GetMultimediaManagerCollection() override {
    return collection;
  }
  sgutil::TMngPointer<CPublicationsLibrary> library{new CPublicationsLibrary};
  sgutil::TMngPointer<CPicturesCollection> collection{new CPicturesCollection};
};

TEST(ImageMapLinks,
     AMultimediaItemOpensUnderItsCollectionsTitleWhenItsManagerAndPublicationAllowIt) {
  // Titles are converted for the caption font.
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  class CKeepingHandler : public CResearchDocumentEditorOpenHandler {
   public:
    CKeepingHandler()
        : CResearchDocumentEditorOpenHandler(u"doc", u"image", u"html", {}, false,
                                             platform::kNoWindow) {}
    // Catches the editor input where an editor would be opened, so the test needs neither a
    // workbench nor a window.
    void OpenEditor(const sgutil::TMngPointer<appframework::IEditorInput>& input,
                    const std::u16string& id) override {
      opened.emplace_back(input, id);
    }
    std::vector<std::pair<sgutil::TMngPointer<appframework::IEditorInput>, std::u16string>> opened;
  };
  struct SRow {
    const char* what;
    uint8_t major;
    int32_t kind;
    bool held;
    int32_t year;
    bool available;
    std::u16string editor;  // empty: nothing opens
    std::u16string title;
  };
  // What the rows establish: a picture of kind 1 opens whatever the library says, titled by the
  // collection if that holds it and by the manager otherwise. A picture of kind 2 needs its
  // publication listed with the right year and open. Major type 3 goes to the HTML editor and
  // needs the open publication even with kind 1. Kind 0 and major type 0 open no editor.
  const SRow rows[] = {
      {"library picture in the collection", 1, 1, true, 2001, true, u"image", u"Pictures"},
      {"library picture elsewhere", 1, 1, false, 2001, true, u"image", u"Own"},
      {"library picture, publication not listed", 1, 1, false, 1999, false, u"image", u"Own"},
      {"publication picture", 1, 2, false, 2001, true, u"image", u"Pictures"},
      {"publication picture, publication closed", 1, 2, false, 2001, false, u"", u""},
      {"publication picture, other year", 1, 2, true, 1999, true, u"", u""},
      {"picture of a manager of kind 0", 1, 0, true, 2001, true, u"", u""},
      {"HTML item", 3, 1, true, 2001, true, u"html", u"Pictures"},
      {"HTML item, publication closed", 3, 1, true, 2001, false, u"", u""},
      {"audio item", 0, 1, true, 2001, true, u"", u""},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.what);
    CKeepingHandler handler;
    sgutil::TMngPointer<CPicturesObjects> objects(new CPicturesObjects);
    objects->collection->holds = row.held;
    objects->library->year = row.year;
    objects->library->available = row.available;
    sgutil::TMngPointer<CPublicationManager> manager(new CPublicationManager);
    manager->kind = row.kind;
    manager->data->major = row.major;
    ure::CContentLinkTarget target;
    target.kind = ureapputil::CMultimediaMapLinkInfo::kMultimediaItem;
    // The second of the two items, so that the item number passed on can be told from a default of
    // 0.
    target.number = 1;
    handler.OpenImageMapLink(objects, ureapputil::CMultimediaMapLinkInfo(0, target), manager);
    ASSERT_EQ(handler.opened.size(), row.editor.empty() ? 0u : 1u);
    // A row that opens nothing has no input to look at.
    if (handler.opened.empty()) continue;
    EXPECT_EQ(handler.opened[0].second, row.editor);
    auto* input = dynamic_cast<CMultimediaEditorInput*>(handler.opened[0].first.Get());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetName(), row.title);
    EXPECT_EQ(input->GetManagerName(), u"mm1");
    EXPECT_EQ(input->GetItem(), 1);
  }
}

// A publication's own set lies in another collection of the
// configuration than the research objects' current one: the input names
// that collection, so that the viewer finds the manager there.
TEST(ImageMapLinks, AnItemOfASetOutsideTheCurrentCollectionNamesTheCollectionThatHoldsIt) {
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  class CKeepingHandler : public CResearchDocumentEditorOpenHandler {
   public:
    CKeepingHandler()
        : CResearchDocumentEditorOpenHandler(u"doc", u"image", u"html", {}, false,
                                             platform::kNoWindow) {}
    void OpenEditor(const sgutil::TMngPointer<appframework::IEditorInput>& input,
                    const std::u16string&) override {
      opened.push_back(input);
    }
    std::vector<sgutil::TMngPointer<appframework::IEditorInput>> opened;
  };
  class CMediaConfiguration : public compositefixtures::CFakeResearchConfiguration {
   public:
    uint32_t GetMultimediaCollectionCount() override { return 2; }
    sgutil::TMngPointer<ure::IMultimediaManagerCollection> GetMultimediaCollection(
        uint32_t index) override {
      // The first configured collection holds nothing in any row, so the search has to go on to
      // the second.
      return index == 0 ? other : holding;
    }
    sgutil::TMngPointer<CPicturesCollection> other{new CPicturesCollection};
    sgutil::TMngPointer<CPicturesCollection> holding{new CPicturesCollection};
  };
  class CObjects : public CPicturesObjects {
   public:
    sgutil::TMngPointer<ure::IResearchConfiguration> GetResearchConfiguration() override {
      return configuration;
    }
    sgutil::TMngPointer<CMediaConfiguration> configuration{new CMediaConfiguration};
  };
  struct SRow {
    const char* what;
    bool current;
    bool configured;
    std::u16string collection;
    std::u16string title;
  };
  // The collection is named in the middle row alone. In the first the current collection holds the
  // set, and an empty name is enough; in the last no collection has it and the title falls back to
  // the manager's own.
  const SRow rows[] = {
      {"in the current collection", true, true, u"", u"Pictures"},
      {"in a configured collection only", false, true, u"pictures", u"Pictures"},
      {"in none", false, false, u"", u"Own"},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.what);
    CKeepingHandler handler;
    sgutil::TMngPointer<CObjects> objects(new CObjects);
    objects->collection->holds = row.current;
    objects->configuration->holding->holds = row.configured;
    sgutil::TMngPointer<CPublicationManager> manager(new CPublicationManager);
    ure::CContentLinkTarget target;
    target.kind = ureapputil::CMultimediaMapLinkInfo::kMultimediaItem;
    target.number = 1;
    handler.OpenImageMapLink(objects, ureapputil::CMultimediaMapLinkInfo(0, target), manager);
    ASSERT_EQ(handler.opened.size(), 1u);
    auto* input = dynamic_cast<CMultimediaEditorInput*>(handler.opened[0].Get());
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->GetCollectionName(), row.collection);
    EXPECT_EQ(input->GetName(), row.title);
    // The key stays the manager's symbol whether or not a collection was found, so a viewer can
    // look it up by that.
    EXPECT_EQ(input->GetManagerKey(), u"mm1");
  }
}

TEST(ImageMapLinks, APublicationCitationTheLibraryLacksOpensInTheFirstCollectionHoldingIt) {
  class CKeepingHandler : public CResearchDocumentEditorOpenHandler {
   public:
    CKeepingHandler()
        : CResearchDocumentEditorOpenHandler(u"doc", u"image", u"html", {}, false,
                                             platform::kNoWindow) {}
    void OpenEditor(const sgutil::TMngPointer<appframework::IEditorInput>& input,
                    const std::u16string&) override {
      opened.push_back(input);
    }
    std::vector<sgutil::TMngPointer<appframework::IEditorInput>> opened;
  };
  CKeepingHandler handler;
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects(new CCollectionObjects);
  ure::CContentLinkTarget target;
  target.kind = ureapputil::CMultimediaMapLinkInfo::kPublicationCitation;
  target.number32 = 4711;
  // No multimedia manager is passed, as a citation of a publication does not need one.
  handler.OpenImageMapLink(objects, ureapputil::CMultimediaMapLinkInfo(1, target), {});
  target.number32 = 4712;  // held nowhere
  handler.OpenImageMapLink(objects, ureapputil::CMultimediaMapLinkInfo(1, target), {});
  // One input from two requests: the id 4712 is held by neither collection and opens nothing.
  ASSERT_EQ(handler.opened.size(), 1u);
  auto* input =
      dynamic_cast<CAnnotatedResearchDocumentReferenceEditorInput*>(handler.opened[0].Get());
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->GetDocumentReference().GetDocument(), 12);
  // The collection in which the document was found, not the first one asked.
  EXPECT_EQ(input->GetDocumentReference().GetCollection(), 6u);
  // A document found by its id alone has no text range, so there is nothing to mark.
  EXPECT_EQ(input->GetAnnotationModel()->GetAnnotationCount(), 0u);
}

TEST(ImageMapLinks, BibleCitationsOpenTheFirstOnesVersesAndTargetTextsOpenNothing) {
  class CKeepingHandler : public CResearchDocumentEditorOpenHandler {
   public:
    CKeepingHandler()
        : CResearchDocumentEditorOpenHandler(u"doc", u"image", u"html", {}, false,
                                             platform::kNoWindow) {}
    void OpenEditor(const sgutil::TMngPointer<appframework::IEditorInput>& input,
                    const std::u16string& id) override {
      opened.emplace_back(input, id);
    }
    std::vector<std::pair<sgutil::TMngPointer<appframework::IEditorInput>, std::u16string>> opened;
  };
  CKeepingHandler handler;
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects(new CBibleObjects);
  ure::CContentLinkTarget bibleTarget;
  bibleTarget.kind = 3;
  // Two citations in one target, but one editor: the first is opened, the second ignored.
  bibleTarget.citations = {fenk::CBibleCitation(43, 3, 16), fenk::CBibleCitation(1, 1, 1)};
  handler.OpenImageMapLink(objects, ureapputil::CMultimediaMapLinkInfo(0, bibleTarget), {});
  ASSERT_EQ(handler.opened.size(), 1u);
  EXPECT_EQ(handler.opened[0].second, u"doc");
  auto* input =
      dynamic_cast<CAnnotatedResearchDocumentReferenceEditorInput*>(handler.opened[0].first.Get());
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->GetDocumentReference().GetDocument(), 73);
  const auto model = input->GetAnnotationModel();
  ASSERT_EQ(model->GetAnnotationCount(), 1u);
  const auto position = model->GetPosition(model->GetAnnotationsBegin()->second.first);
  // Verse 16 of chapter 3 by the rule of CVersesIndex: 3000 + 16 x 20. The length is that of the
  // single verse.
  EXPECT_EQ(position->GetOffset(), 3320);
  EXPECT_EQ(position->GetLength(), 20);
  // A book the Bible lacks, and a plain target text: nothing.
  bibleTarget.citations = {fenk::CBibleCitation(2, 1, 1)};
  handler.OpenImageMapLink(objects, ureapputil::CMultimediaMapLinkInfo(0, bibleTarget), {});
  ure::CContentLinkTarget textTarget;
  textTarget.kind = 1;
  textTarget.text = u"somewhere";
  handler.OpenImageMapLink(objects, ureapputil::CMultimediaMapLinkInfo(0, textTarget), {});
  EXPECT_EQ(handler.opened.size(), 1u);
}

TEST_F(ResearchBrowserLinks, LinksWhoseIndexTablesHoldNoRecordOpenNothingAndStillCountAsFollowed) {
  CRecordingOpenHandler handler;
  sgutil::TMngPointer<ure::IDocumentIndex> index(new CEmptyTablesIndex());
  browser->SetContent(BookContent(
      index, sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CBibleOnlyObjects),
      &handler));
  for (const int32_t kind : {1, 5, 6, 42, 150}) {
    SCOPED_TRACE(kind);
    // Entering a link clears the flag set by the previous round; without that the check after the
    // click would prove nothing.
    browser->LinkEntered(fenk::CTextLink(4, 6, kind, 0), sggui::CPoint(1, 1));
    EXPECT_FALSE(browser->IsLinkJustFollowed());
    browser->LinkSelected(fenk::CTextLink(4, 6, kind, 0));
    // The flag means that a link was clicked, not that something opened. It keeps the tip from
    // popping up over the link just followed.
    EXPECT_TRUE(browser->IsLinkJustFollowed());
  }
  EXPECT_EQ(handler.opened, 0);
}

TEST_F(ResearchBrowserLinks, AnUnavailablePublicationIsReportedByItsCitationOrAsUnknown) {
  CRecordingOpenHandler handler;
  auto* tables = new CEmptyTablesIndex();
  sgutil::TMngPointer<ure::IDocumentIndex> index(tables);
  browser->SetContent(BookContent(
      index, sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CBibleOnlyObjects),
      &handler));
  // The table is still empty, so there is no citation to name and the report carries an empty
  // text.
  browser->LinkSelected(fenk::CTextLink(4, 6, 4, 0));
  ure::CPublicationCitationInfo citation;
  citation.SetSymbol(u"xyz");
  // Added after the content was set; the index hands out its list afresh, so the next click finds
  // the citation.
  tables->citations.emplace_back(citation, 4, 2);
  browser->LinkSelected(fenk::CTextLink(4, 6, 4, 0));
  EXPECT_EQ(handler.reported, (std::vector<std::u16string>{u"", u"xyz"}));
  EXPECT_EQ(handler.opened, 0);
}

TEST_F(ResearchBrowserLinks, OnlyWebAddressesOfTheAllowedSchemesReachTheOpenerEachAsOneArgument) {
  CRecordingOpenHandler handler;
  auto* tables = new CEmptyTablesIndex();
  // Two web addresses among three others: a file address, a bare path and a script. The first
  // contains a blank and has to arrive unsplit; the last shows that the case of the scheme does
  // not matter.
  tables->urls = {u"https://example.org/a b", u"file:///usr/bin/xterm", u"/bin/sh", u"javascript:x",
                  u"HTTP://X"};
  sgutil::TMngPointer<ure::IDocumentIndex> index(tables);
  browser->SetContent(BookContent(
      index, sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CLibraryObjects),
      &handler));
  std::vector<std::u16string> opened;
  browser->SetWebLinkOpener([&opened](const std::u16string& url) {
    opened.push_back(url);
    return true;
  });
  for (uint32_t position = 0; position < tables->urls.size(); ++position) {
    // The start of the link picks the address, since the index uses the position as an index into
    // its list.
    browser->LinkSelected(fenk::CTextLink(position, position + 2, 9, 0));
  }
  EXPECT_EQ(opened, (std::vector<std::u16string>{u"https://example.org/a b", u"HTTP://X"}));
}

TEST_F(ResearchBrowserLinks, EachMenuItemOfAPublicationCitationOpensItsOwnPlace) {
  CReferenceHandler handler;
  auto* tables = new CEmptyTablesIndex();
  ure::CPublicationCitationInfo none;  // names a document the library lacks: no item
  none.SetTitle(u"Gone");
  // The library here has no librarian, so an id alone cannot be turned into a document.
  none.GetNumberList() = {999};
  ure::CPublicationCitationInfo two;
  two.SetTitle(u"Two %n\\1");
  two.GetTextReferences().emplace_back(4, 2, 9, 10, 6);
  two.GetTextReferences().emplace_back(5, 2, 9, 0, 0);
  ure::CPublicationCitationInfo third;
  third.SetTitle(u"Third");
  third.GetTextReferences().emplace_back(8, 3, 9, 20, 4);
  // Three citations but three menu items all the same: the first gives none, the second gives two
  // and the third one.
  tables->citations = {{none, 0, 2}, {two, 0, 2}, {third, 0, 2}};
  sgutil::TMngPointer<ure::IDocumentIndex> index(tables);
  CMenuShell shell;
  browser->SetTargetMenuShell(&shell);
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects(new CLibraryObjects);
  browser->SetContent(BookContent(index, objects, &handler));
  std::vector<std::u16string> warned;
  SetCitationWarningSink(
      [&warned](const std::u16string& title, const std::u16string&) { warned.push_back(title); });
  // Choice 7 is no item of the menu, so it must open nothing. Four clicks therefore lead to three
  // openings but four warnings.
  for (const int32_t choice : {0, 1, 2, 7}) {
    shell.choice = choice;
    browser->LinkSelected(fenk::CTextLink(0, 4, 3, 0));
  }
  // The citation that names nothing is reported at each click.
  EXPECT_EQ(warned.size(), 4u);
  // Each place labelled by its citation's card, numbered within its
  // citation, the title's own "%n" kept.
  EXPECT_EQ(shell.items,
            (std::vector<std::u16string>{Bulleted(u"Two %n\\1") + u" (1)",
                                         Bulleted(u"Two %n\\1") + u" (2)", Bulleted(u"Third")}));
  // Start plus length gives the end: 10 + 6 = 16 and 20 + 4 = 24. The second place has length 0
  // and opens as 0, 0.
  EXPECT_EQ(handler.opened,
            (std::vector<std::array<int32_t, 4>>{{4, 2, 10, 16}, {5, 2, 0, 0}, {8, 3, 20, 24}}));
  // Each card was looked for with the document of its citation's first place.
  auto& asked = dynamic_cast<CCitingLibrary&>(*dynamic_cast<CLibraryObjects&>(*objects).library)
                    .catalog.asked;
  ASSERT_GE(asked.size(), 2u);
  // The first question to the catalogue is for the second citation: one that names no place is
  // left out before any card is looked for.
  EXPECT_EQ(asked[0], std::make_pair(fenk::CFENKString(u"Two %n\\1"), 4u));
  EXPECT_EQ(asked[1], std::make_pair(fenk::CFENKString(u"Third"), 8u));

  // Without opening: the chosen place as the citation names it, or
  // cancelled when the menu is dismissed.
  ure::CDocumentTextReference resolved;
  bool cancelled = false;
  shell.choice = 2;
  EXPECT_TRUE(browser->ResolvePublicationCitationLink(0, false, resolved, cancelled));
  // Unlike the openings above, the resolved reference is the citation's own, with collection 9 and
  // its length of 4.
  EXPECT_EQ(resolved, ure::CDocumentTextReference(8, 3, 9, 20, 4));
  EXPECT_FALSE(cancelled);
  shell.choice = -1;
  EXPECT_FALSE(browser->ResolvePublicationCitationLink(0, false, resolved, cancelled));
  EXPECT_TRUE(cancelled);

  // Places none of which a card labels: no menu, the first place opens.
  two.SetTitle(u"Unknown");
  third.SetTitle(u"");
  tables->citations = {{two, 0, 2}, {third, 0, 2}};
  shell.items.clear();
  handler.opened.clear();
  browser->LinkSelected(fenk::CTextLink(0, 4, 3, 0));
  // Taken off here, as the sink refers to the local list of warnings.
  SetCitationWarningSink({});
  EXPECT_TRUE(shell.items.empty());
  EXPECT_EQ(handler.opened, (std::vector<std::array<int32_t, 4>>{{4, 2, 10, 16}}));
}

// Citations at the link, each with the places it resolved to (document d
// of publication 2 for place d, id 1000 + d), labelled through a catalogue
// and a librarian that completes a citation's title from its symbol.
TEST_F(ResearchBrowserLinks, PlacesAreLabelledByTheirCitationsCardDescriptionOrSubEntry) {
  CTitleCatalog catalog;
  // The last value of a card says whether its documents have ids in the library index.
  // Descriptions and sub-entries are looked for by such ids.
  catalog.cards = {{u"Plain", u"Plain card", false},
                   {u"Described", u"Described card", true},
                   {u"Bare", u"Bare card", true},
                   {u"Subs", u"Subs card", true},
                   {u"More", u"More card", true}};
  const auto place = [](int32_t document) {
    return ure::CDocumentTextReference(document, 2, 9, 0, 0);
  };
  const auto citation = [](const char16_t* title, const char16_t* symbol = u"") {
    ure::CPublicationCitationInfo info;
    info.SetTitle(title);
    info.SetSymbol(symbol);
    return ure::CDocumentIndexPublicationCitationInfo(info, 0, 2);
  };
  std::vector<SCitationPlaces> citations;
  citations.push_back({citation(u"Nowhere"), {place(1)}});     // no card: no item
  citations.push_back({citation(u"", u"Plain"), {place(2)}});  // titled by completion
  citations.push_back({citation(u"Described"), {place(3), place(4)}});
  citations.push_back({citation(u"Bare"), {place(5)}});  // no description
  citations.push_back({citation(u"Described"), {}});     // no place: no item
  SCitationPlaces subs{citation(u"Subs"), {place(7), place(8), place(6)}};
  // Ids and sub-entries run in parallel: 1006 belongs to "Sub six" and 1007 to "Sub seven".
  // Document 7 has the id 1007 and gets the second name, document 8 has 1008, which is not listed,
  // and falls back to the card.
  subs.citation.GetNumberList() = {1006, 1007};
  subs.citation.GetSubEntries() = {u"Sub six", u"Sub seven"};
  citations.push_back(subs);
  SCitationPlaces more{citation(u"More"), {place(6)}};
  more.citation.GetNumberList() = {1006};
  more.citation.GetSubEntries() = {u"More six"};
  citations.push_back(more);

  SCitationLabelling labelling;
  labelling.catalog = &catalog;
  labelling.language = 0;
  // %t stands for the label and %n for its number in a run. Labels may themselves contain "%n", so
  // what has been put in must not be expanded again.
  labelling.runFormat = u"%t (%n)";
  labelling.complete = [](ure::CPublicationCitationInfo& info) {
    if (info.GetTitle().empty()) info.SetTitle(info.GetSymbol());
    // A completion that drops what it does not know changes no place.
    info.GetTextReferences().clear();
  };
  labelling.describe = [](const ure::CPublicationCitationInfo& info) {
    // An empty description means that there is none, and the title of the card is shown instead.
    return info.GetTitle() == u"Described" ? fenk::CFENKString(u"x%n\\1") : fenk::CFENKString();
  };
  labelling.documentId = [](const ure::CDocumentReference& reference, uint32_t& id) {
    // The made-up rule by which document 6 has the id 1006, matching the number lists above.
    id = 1000 + static_cast<uint32_t>(reference.GetDocument());
    return true;
  };
  const std::vector<SCitationChoice> choices = LabelCitationPlaces(citations, labelling);
  const std::vector<std::pair<std::u16string, int32_t>> expected = {
      {Bulleted(u"Plain card"), 2},
      // One citation's places, numbered; the description's own "%n" and
      // backslash kept.
      {Bulleted(u"x%n\\1") + u" (1)", 3},
      {Bulleted(u"x%n\\1") + u" (2)", 4},
      {Bulleted(u"Bare card"), 5},
      // Sub-entries label the places of their documents, a place without
      // one keeps its citation's label; document 6 named by sub-entries
      // of two citations in a row forms a run.
      {MenuText(u"Sub seven"), 7},
      {Bulleted(u"Subs card"), 8},
      {MenuText(u"Sub six") + u" (1)", 6},
      {MenuText(u"More six") + u" (2)", 6},
  };
  ASSERT_EQ(choices.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(choices[i].label, expected[i].first);
    EXPECT_EQ(choices[i].place.GetDocument(), expected[i].second);
  }
  // Cards were looked for with the completed title and the first place's
  // document.
  EXPECT_EQ(catalog.asked[1], std::make_pair(fenk::CFENKString(u"Plain"), 2u));

  // A single item keeps its text.
  const std::vector<SCitationChoice> one = LabelCitationPlaces({more}, labelling);
  ASSERT_EQ(one.size(), 1u);
  // The number " (2)" it had above came from standing next to another place of document 6; alone
  // it has none.
  EXPECT_EQ(one[0].label, MenuText(u"More six"));
}

// The shown document's own reference names collection `own`; it is in
// language 1, not the library's, and its citations name documents by id
// only, so none of them is reachable through the library.
class COwnCollectionIndex : public CEmptyTablesIndex {
 public:
  explicit COwnCollectionIndex(uint32_t own) : m_own(own) {}
  uint16_t GetLanguage() override { return 1; }
  ure::CDocumentTextReference MakeTextReference(int32_t start, int32_t length) override {
    // The collection comes from the constructor and marks where the shown document lies; this is
    // what the fallback goes by.
    return ure::CDocumentTextReference(1, 1, m_own, start, length);
  }

 private:
  uint32_t m_own;
};

class CShowingCollectionObjects : public CCollectionObjects {
 public:
  sgutil::TMngPointer<fenk::IDocument> GetDocument(const ure::CDocumentReference&) override {
    return shown;
  }
  sgutil::TMngPointer<fenk::IDocument> shown{
      printfixture::CTextDocument::FromCodes(u"abcdefghij\xFB6A")};
};

TEST_F(ResearchBrowserLinks, WhenNoCitationIsReachableTheFirstOpensInTheShownDocumentsCollection) {
  CReferenceHandler handler;
  ure::CPublicationCitationInfo byId;
  // The first id is held by no collection, so the search has to go on to the second id of the same
  // citation.
  byId.GetNumberList() = {17, 4711};
  ure::CPublicationCitationInfo other;
  other.GetNumberList() = {4711};
  struct SRow {
    uint32_t own;
    std::vector<std::array<int32_t, 4>> opened;
  };
  // Collection 6 holds id 4711 as document 12 of publication 3, collection
  // 5 holds neither id: the shown document's collection decides.
  const std::vector<SRow> rows = {{6, {{12, 3, -1, -1}}}, {5, {}}};
  int warnings = 0;
  SetCitationWarningSink([&warnings](const std::u16string&, const std::u16string&) { ++warnings; });
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.own);
    auto* tables = new COwnCollectionIndex(row.own);
    tables->citations = {{byId, 0, 2}, {other, 0, 2}};
    // The handler is shared by the rows, so its list is emptied before each click.
    handler.opened.clear();
    browser->SetContent(BookContent(
        sgutil::TMngPointer<ure::IDocumentIndex>(tables),
        sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CShowingCollectionObjects),
        &handler));
    browser->LinkSelected(fenk::CTextLink(0, 4, 3, 0));
    EXPECT_EQ(handler.opened, row.opened);
  }
  SetCitationWarningSink({});
  // Unreachable citations are filed apart, not reported.
  EXPECT_EQ(warnings, 0);
}

// A shown text with or without chapters and verses, of document 40 of
// publication 2 in collection 3.
class CShownIndex : public stubs::CStubDocumentIndex {
 public:
  explicit CShownIndex(bool verses) : m_verses(verses) {}
  bool HasChapters() override { return m_verses; }
  bool HasVerses() override { return m_verses; }
  ure::CDocumentTextReference MakeTextReference(int32_t start, int32_t length) override {
    // Document 40 of publication 2 in collection 3, which makes entry 2 of that collection the
    // candidate for the shown Bible.
    return ure::CDocumentTextReference(40, 2, 3, start, length);
  }

 private:
  bool m_verses;
};

// The preferred Bible is made afresh at every request; the configuration
// may choose an entry, and the listed Bibles are given.
class CFreshBibleObjects : public CBibleObjects {
 public:
  class CChoosingConfiguration : public compositefixtures::CFakeResearchConfiguration {
   public:
    ure::CPublicationReference GetPreferredBible(uint32_t) override { return choice; }
    ure::CPublicationReference choice;
  };
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override {
    // A new object at each request, so the preferred Bible cannot be recognised by its address. It
    // has to be matched with an entry by symbol and language.
    auto* fresh = new CVersesBible();
    fresh->symbol = u"KJ";
    return sgutil::TMngPointer<ure::IBiblePublication>(fresh);
  }
  std::vector<ure::CPublicationReference> GetBibleReferences() override { return listed; }
  sgutil::TMngPointer<ure::IResearchConfiguration> GetResearchConfiguration() override {
    return configuration;
  }
  std::vector<ure::CPublicationReference> listed;
  sgutil::TMngPointer<CChoosingConfiguration> configuration{new CChoosingConfiguration};
};

TEST(CitationBible, TheShownBibleElseThePreferredOneNamedBySymbolAndLanguage) {
  const sgutil::TMngPointer<ure::IBiblePublication> shownBible(new CVersesBible());
  struct SRow {
    const char* what;
    bool shownVerses;
    std::vector<fenk::CFENKString> symbols;  // of collection 3's entries
    ure::CPublicationReference choice;
    std::vector<ure::CPublicationReference> listed;
    bool found;
    ure::CPublicationReference expected;
    bool expectShown;
  };
  // The order the rows establish: the shown text's own entry if it is a Bible, then the configured
  // choice, then the listed entry whose symbol is that of the preferred Bible. In the second row
  // the entries 6 and 7 both have the symbol and the configured 6 wins.
  const std::vector<SRow> rows = {
      // The listed Bibles leave out entry 5, which cannot be opened: the
      // preferred Bible is the second listed, whatever place it has.
      {"listed",
       false,
       {u"", u"", u"", u"", u"", u"XX", u"", u"KJ"},
       {},
       {{5, 3}, {7, 3}},
       true,
       {7, 3},
       false},
      {"configuration first",
       false,
       {u"", u"", u"", u"", u"", u"", u"KJ", u"KJ"},
       {6, 3},
       {{7, 3}},
       true,
       {6, 3},
       false},
      {"no entry names it",
       false,
       {u"", u"", u"", u"", u"", u"", u"", u"XX"},
       {},
       {{7, 3}},
       false,
       {},
       false},
      {"a shown Bible",
       true,
       {u"", u"", u"SH", u"", u"", u"", u"", u"KJ"},
       {},
       {{7, 3}},
       true,
       {2, 3},
       true},
      // Chapters and verses, but the collection holds no Bible there.
      {"a shown text with verses",
       true,
       {u"", u"", u"", u"", u"", u"", u"", u"KJ"},
       {},
       {{7, 3}},
       true,
       {7, 3},
       false},
      {"no shown text",
       false,
       {u"", u"", u"", u"", u"", u"", u"", u"KJ"},
       {},
       {{7, 3}},
       true,
       {7, 3},
       false},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.what);
    CFreshBibleObjects objects;
    objects.entries->symbols = row.symbols;
    // The one entry that can be opened. Opening another throws, so choosing the preferred Bible
    // must work without opening its entry.
    objects.entries->bibles[2] = shownBible;
    objects.configuration->choice = row.choice;
    objects.listed = row.listed;
    CShownIndex shown(row.shownVerses);
    SCitationBible chosen;
    // The last row passes no index at all, as when no document is shown, and must end with the
    // preferred Bible.
    const bool found = ChooseCitationBible(
        objects, std::string(row.what) == "no shown text" ? nullptr : &shown, chosen);
    ASSERT_EQ(found, row.found);
    if (!found) continue;
    EXPECT_EQ(chosen.publication, row.expected);
    // The shown Bible has to be the very object kept for entry 2, and in the other rows it must
    // not be.
    EXPECT_EQ(chosen.bible.Get() == shownBible.Get(), row.expectShown);
    ASSERT_NE(chosen.bible, nullptr);
    // The citation is placed in that Bible's entry.
    ure::CDocumentTextReference reference;
    int32_t start = 0;
    int32_t end = 0;
    ASSERT_TRUE(
        LocateBibleCitation(chosen, fenk::CBibleCitation(43, 3, 16), reference, start, end));
    // The reference names the entry the choice was made for and not some number of the Bible
    // object, which knows nothing of its entry.
    EXPECT_EQ(reference.GetPublication(), row.expected.GetPublication());
    EXPECT_EQ(reference.GetCollection(), row.expected.GetCollection());
    EXPECT_EQ(reference.GetDocument(), 73);
    EXPECT_EQ(start, 3320);
  }
}

TEST_F(ResearchBrowserLinks, AWarningBoxOrAHookThatEndsTheBrowserOrItsContentEndsTheClick) {
  CReferenceHandler handler;
  auto* tables = new CEmptyTablesIndex();
  // Two citations that name nothing, each worth a warning, then one place.
  ure::CPublicationCitationInfo gone;
  gone.SetTitle(u"Gone");
  gone.GetNumberList() = {999};
  ure::CPublicationCitationInfo place;
  place.SetTitle(u"Place");
  place.GetTextReferences().emplace_back(8, 3, 9, 20, 4);
  // Two citations that warn, so that a click which goes on after the first box would show a second
  // one.
  tables->citations = {{gone, 0, 2}, {gone, 0, 2}, {place, 0, 2}};
  sgutil::TMngPointer<ure::IDocumentIndex> index(tables);
  CMenuShell shell;
  browser->SetTargetMenuShell(&shell);
  const CResearchDocumentBrowser::SContent content = BookContent(
      index, sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CLibraryObjects),
      &handler);
  browser->SetContent(content);
  int warnings = 0;
  std::function<void()> whileWarned;
  SetCitationWarningSink([&](const std::u16string&, const std::u16string&) {
    ++warnings;
    // The callback stands for what may happen while a message box runs its loop.
    if (whileWarned) whileWarned();
  });
  // The box's message loop shows other content: no second box, nothing opens.
  whileWarned = [&] { browser->SetSimpleContent(Content({u"Other content."})); };
  browser->LinkSelected(fenk::CTextLink(0, 4, 3, 0));
  EXPECT_EQ(warnings, 1);
  // The box's message loop destroys the browser: the same, clean under ASan.
  browser->SetContent(content);
  whileWarned = [&] { browser.reset(); };
  CResearchDocumentBrowser* gone1 = browser.get();
  // One warning from the first click and one from this one make 2. Both the second citation and
  // the place behind it have to be left alone.
  gone1->LinkSelected(fenk::CTextLink(0, 4, 3, 0));
  // Taken off at once, since the sink refers to locals and the next part is not about warnings.
  SetCitationWarningSink({});
  EXPECT_EQ(warnings, 2);
  EXPECT_EQ(browser, nullptr);
  EXPECT_TRUE(handler.opened.empty());

  // A hook that destroys the browser and leaves the link to it.
  class CDestroyingHook : public CResearchDocumentBrowser::ILinkEventHook {
   public:
    explicit CDestroyingHook(std::unique_ptr<CResearchDocumentBrowser>& owner) : m_owner(owner) {}
    bool LinkSelected(const fenk::CTextLink&) override {
      m_owner.reset();
      return false;
    }

   private:
    std::unique_ptr<CResearchDocumentBrowser>& m_owner;
  };
  // The fixture's browser was destroyed above, so a new one is made with the same settings for the
  // hook.
  browser = std::make_unique<CResearchDocumentBrowser>(false);
  ASSERT_TRUE(browser->Create(3, parent, {}, 10, false, 0, 0, sggui::CRect(0, 0, 600, 400),
                              sggui::CRect(8, 6, 8, 6)));
  browser->SetContent(content);
  CDestroyingHook hook(browser);
  browser->SetLinkEventHook(&hook);
  CResearchDocumentBrowser* gone2 = browser.get();
  gone2->LinkSelected(fenk::CTextLink(0, 4, 3, 0));
  EXPECT_EQ(browser, nullptr);
  // The hook declined the link, but there is no browser left to follow it, so the place behind it
  // must not open.
  EXPECT_TRUE(handler.opened.empty());
}

TEST_F(ResearchBrowserLinks, APublicationCitationSelectsItsRangeUnlessItCoversTheWholeText) {
  CReferenceHandler handler;
  auto* tables = new CEmptyTablesIndex();
  sgutil::TMngPointer<ure::IDocumentIndex> index(tables);
  browser->SetContent(BookContent(
      index, sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CLibraryObjects),
      &handler));
  struct SRow {
    int32_t start;
    int32_t length;
    int32_t selectedStart;
    int32_t selectedEnd;
  };
  // The cited text is 82 bytes long; its last caret stop lies before the
  // closing paragraph end.
  const std::vector<SRow> rows = {
      {10, 20, 10, 30},    // inside: selected
      {0, 82, -1, -1},     // the whole text
      {0, 80, -1, -1},     // every caret stop: the whole text too
      {0, 40, 0, 40},      // the first half
      {-1, -1, -1, -1},    // no range
      {200, 4, -1, -1},    // outside the text: no selection
      {10, 1000, -1, -1},  // runs past the text's end: no selection
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.start);
    ure::CPublicationCitationInfo citation;
    citation.SetTitle(u"One");
    citation.GetTextReferences().emplace_back(4, 2, 9, row.start, row.length);
    tables->citations = {{citation, 0, 2}};
    handler.opened.clear();
    // A single citation with a single place opens straight away, so no menu shell is needed here.
    browser->LinkSelected(fenk::CTextLink(0, 4, 3, 0));
    ASSERT_EQ(handler.opened.size(), 1u);
    EXPECT_EQ(handler.opened[0][2], row.selectedStart);
    EXPECT_EQ(handler.opened[0][3], row.selectedEnd);
  }
}

TEST_F(ResearchBrowserLinks,
       AVerseOneLinkOffersTheChaptersCitersThenTheVersesAndOpensTheChoiceOnce) {
  sgutil::TMngPointer<bible_fixture::CFakeVerseCitations> citations(
      new bible_fixture::CFakeVerseCitations());
  // The key is chapter and verse, with verse 0 for the chapter as a whole. The values begin with
  // the entry, the document and the text start, so the second citer is document 20 of entry 2 at
  // byte 6.
  citations->cited[{1, 0}] = {{1, 10, 0, 0}};
  citations->cited[{1, 1}] = {{2, 20, 6, 1}};
  workbencheditors::StartWorkbench(advisor);
  workbencheditors::RegisterTestEditor(u"doc", workbencheditors::PlainBody);
  CResearchDocumentEditorOpenHandler handler(u"doc", u"image", u"html", {}, false,
                                             platform::kNoWindow);
  CMenuShell shell;
  // The second item, which is the citer of the verse; the citers of the chapter come first in the
  // menu.
  shell.choice = 1;
  browser->SetTargetMenuShell(&shell);
  CResearchDocumentBrowser::SContent content = BookContent(
      sgutil::TMngPointer<ure::IDocumentIndex>(new bible_fixture::CBookIndex(book)),
      sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CLibraryObjects), &handler);
  content.bibleBook = 43;
  content.verseCitations = citations;
  browser->SetContent(content);

  const uint32_t verse1 = static_cast<uint32_t>(book.verses[0][0].GetTextStart());
  std::vector<fenk::CTextLink> links;
  browser->GetModel()->GetTextLinkProvider()->GetLinksOverlappingRange(verse1, verse1 + 2, links);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].GetKind(), 7);
  // Twice the same choice. The check after the loop finds one editor, so the second click goes to
  // the one already open.
  for (int round = 0; round < 2; ++round) {
    browser->LinkSelected(links[0]);
    ASSERT_EQ(shell.items.size(), 2u);
    EXPECT_EQ(shell.items[0].substr(0, 1), u"A");
    EXPECT_EQ(shell.items[1].substr(0, 1), u"B");
    // Runs what the opening has put off, so that the editor exists before the next round asks for
    // the same document.
    appframework::CDisplay::GetDefault()->DispatchPending();
  }
  ASSERT_EQ(workbencheditors::OpenTestEditors().size(), 1u);
  auto* input = dynamic_cast<CAnnotatedResearchDocumentReferenceEditorInput*>(
      workbencheditors::OpenTestEditors()[0]->GetEditorInput().Get());
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->GetDocumentReference().GetPublication(), 2);
  EXPECT_EQ(input->GetDocumentReference().GetDocument(), 20);
  EXPECT_EQ(input->GetDocumentReference().GetTextStart(), 6);
}

// A library whose index holds no citation lists; its catalogue is not
// for the browser to walk.
class CListlessLibrary : public CCitingLibrary {
 public:
  sgutil::TMngPointer<ure::ILibraryIndex> GetLibraryIndex() override { return {}; }
  bool FindCategory(const fenk::CFENKString&, uint32_t&) override {
    // Makes a walk through the catalogue fail the test instead of merely taking time.
    throw std::logic_error("the catalogue was walked");
  }
};

// Bible text names its book in its own index: cited numbers are links
// although the caller names no book, and a library without citation lists
// gives none, without a question to its catalogue.
TEST_F(ResearchBrowserLinks, BibleTextLinksTheNumbersItsBooksCitersCiteUnlessTheLibraryListsNone) {
  CRecordingOpenHandler handler;
  const uint32_t verse2 = static_cast<uint32_t>(book.verses[0][1].GetTextStart());
  const uint32_t textEnd = static_cast<uint32_t>(2 * book.codes.size());
  const auto kindSevenLinks = [&] {
    std::vector<fenk::CTextLink> links;
    browser->GetModel()->GetTextLinkProvider()->GetLinksOverlappingRange(0, textEnd, links);
    std::vector<uint32_t> starts;
    for (const fenk::CTextLink& link : links) {
      // Other links in the text are skipped; kind 7 is that of the cited numbers.
      if (link.GetKind() == 7) starts.push_back(link.GetStart());
    }
    return starts;
  };
  sgutil::TMngPointer<bible_fixture::CFakeVerseCitations> citations(
      new bible_fixture::CFakeVerseCitations());
  citations->cited[{1, 2}] = {{1, 10, 0, 2}};
  // Has to be set before the index copies the book. The caller leaves the content's own book
  // number unset, so 19 can reach the citations only through the index.
  book.number = 19;
  CResearchDocumentBrowser::SContent content = BookContent(
      sgutil::TMngPointer<ure::IDocumentIndex>(new bible_fixture::CBookIndex(book)),
      sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CLibraryObjects), &handler);
  content.verseCitations = citations;
  browser->SetContent(content);
  EXPECT_EQ(kindSevenLinks(), std::vector<uint32_t>{verse2});
  EXPECT_EQ(citations->lastBook, 19);

  auto* objects = new CLibraryObjects;
  objects->library.Reset(new CListlessLibrary);
  content.researchObjects.Reset(objects);
  // Without a given source the browser has to ask the library, which has no lists here.
  content.verseCitations = {};
  browser->SetContent(content);
  EXPECT_TRUE(kindSevenLinks().empty());
  // Following a number there finds nothing to offer and opens nothing.
  ure::CDocumentTextReference reference;
  bool cancelled = true;
  EXPECT_FALSE(
      browser->ResolvePublicationIndexLink(static_cast<int32_t>(verse2), reference, cancelled));
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(handler.opened, 0);
}

TEST_F(ResearchBrowserLinks, NewContentWhileTheTargetMenuIsOpenDropsTheChoice) {
  sgutil::TMngPointer<bible_fixture::CFakeVerseCitations> citations(
      new bible_fixture::CFakeVerseCitations());
  citations->cited[{1, 2}] = {{1, 10, 0, 2}, {2, 20, 6, 2}};
  CRecordingOpenHandler handler;
  CMenuShell shell;
  CResearchDocumentBrowser::SContent content = BookContent(
      sgutil::TMngPointer<ure::IDocumentIndex>(new bible_fixture::CBookIndex(book)),
      sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CLibraryObjects), &handler);
  content.bibleBook = 43;
  content.verseCitations = citations;
  // Sets the same content again while the menu is open. Even so the choice belongs to the earlier
  // showing and has to be dropped, although item 0 would be valid in the new one.
  shell.whileOpen = [&] { browser->SetContent(content); };
  browser->SetTargetMenuShell(&shell);
  browser->SetContent(content);
  const uint32_t verse2 = static_cast<uint32_t>(book.verses[0][1].GetTextStart());
  browser->LinkSelected(fenk::CTextLink(verse2, verse2 + 2, 7, 0));
  EXPECT_EQ(shell.items.size(), 2u);
  EXPECT_EQ(handler.opened, 0);
}

TEST_F(ResearchBrowserLinks, APublicationIndexLinkResolvesToTheChosenCiterWithoutOpeningIt) {
  sgutil::TMngPointer<bible_fixture::CFakeVerseCitations> citations(
      new bible_fixture::CFakeVerseCitations());
  // Two citers of verse 2, so that there is something to choose from; the second is document 20 of
  // entry 2, at byte 6.
  citations->cited[{1, 2}] = {{1, 10, 0, 2}, {2, 20, 6, 2}};
  CRecordingOpenHandler handler;
  CMenuShell shell;
  CResearchDocumentBrowser::SContent content = BookContent(
      sgutil::TMngPointer<ure::IDocumentIndex>(new bible_fixture::CBookIndex(book)),
      sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(new CLibraryObjects), &handler);
  content.bibleBook = 43;
  content.verseCitations = citations;
  browser->SetTargetMenuShell(&shell);
  browser->SetContent(content);
  const int32_t verse2 = book.verses[0][1].GetTextStart();
  ure::CDocumentTextReference reference;
  bool cancelled = true;
  shell.choice = 1;
  ASSERT_TRUE(browser->ResolvePublicationIndexLink(verse2, reference, cancelled));
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(reference.GetPublication(), 2);
  EXPECT_EQ(reference.GetDocument(), 20);
  EXPECT_EQ(reference.GetTextStart(), 6);
  EXPECT_EQ(reference.GetTextLength(), 0);
  shell.choice = -1;
  EXPECT_FALSE(browser->ResolvePublicationIndexLink(verse2, reference, cancelled));
  EXPECT_TRUE(cancelled);
  // On a dismissed menu the reference is reset and does not keep document 20 from the choice
  // before.
  EXPECT_EQ(reference.GetDocument(), -1);
  // Verse 3 has no citer: nothing to choose, nothing cancelled.
  EXPECT_FALSE(
      browser->ResolvePublicationIndexLink(book.verses[0][2].GetTextStart(), reference, cancelled));
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(handler.opened, 0);
}

}  // namespace
}  // namespace research_browser_links_test
}  // namespace ureappframework

namespace ureappframework {
namespace footnote_link_test {
namespace {

using Note = ure::IDocumentIndex::CElementInfo;

// Footnotes of document (7, 3): at 10 a note of its own text; reference
// notes at 20 (a document of the Bible collection), 30 (an id nobody
// holds) and 40 (no library-wide id).
class CNotesIndex : public stubs::CStubDocumentIndex {
 public:
  bool HasFootnotes() override { return true; }
  bool HasReferenceFootnotes() override { return true; }
  bool IsFootnoteAnchorAt(int32_t position) override { return position == 10; }
  void GetFootnotesAnchoredAt(int32_t, std::vector<Note>& notes) override {
    // The note's text lies at 100 and is 20 bytes long, in the document that anchors it.
    notes.assign(1, Note(10, 0, 0, 0, 0, 100, 20, 0, 0));
  }
  bool IsReferenceFootnoteAnchorAt(int32_t position) override {
    return position >= 20 && position <= 40;
  }
  void GetReferenceFootnotesAnchoredAt(int32_t position, std::vector<Note>& notes) override {
    // 500 is the id COneBible holds, 999 is held nowhere, and -1 stands for no id, in which case
    // the note is taken from the shown document.
    const int32_t id = position == 20 ? 500 : position == 30 ? 999 : -1;
    notes.assign(1, Note(position, 1, id, 0, 0, 30, 5, 0, 0));
  }
  ure::CDocumentTextReference MakeTextReference(int32_t start, int32_t length) override {
    return ure::CDocumentTextReference(ure::CDocumentReference(7, 3), start, length);
  }
};

TEST(FootnoteLink, ResolvesToTheNotesDocumentOrAnswersFalse) {
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects(
      new research_browser_test::CBibleOnlyObjects);
  CNotesIndex index;
  struct SCase {
    int32_t position;
    bool found;
    std::array<int32_t, 4> reference;  // document, publication, start, length
  };
  const SCase cases[] = {
      {10, true, {7, 3, 100, 20}}, {20, true, {4, 2, 30, 5}},     {30, false, {-1, -1, -1, -1}},
      {40, true, {7, 3, 30, 5}},   {50, false, {-1, -1, -1, -1}},
  };
  for (const SCase& c : cases) {
    // Filled with values that occur in no expected row, so a failed look-up has to reset the
    // document and publication to -1 and may not simply leave them.
    ure::CDocumentTextReference reference(ure::CDocumentReference(9, 9), 1, 1);
    EXPECT_EQ(ResolveFootnoteLink(objects, index, c.position, reference), c.found) << c.position;
    const std::array<int32_t, 4> got{reference.GetDocument(), reference.GetPublication(),
                                     c.found ? reference.GetTextStart() : -1,
                                     c.found ? reference.GetTextLength() : -1};
    EXPECT_EQ(got, c.reference) << c.position;
  }
}

}  // namespace
}  // namespace footnote_link_test
}  // namespace ureappframework

namespace ureappframework {
namespace citation_access_test {
namespace {

// Two entries of one symbol, volumes of 1990 (entry 0, not open) and 2001
// (entry 1, open).
class CVolumesLibrary : public stubs::CStubLibrary {
 public:
  uint16_t GetLanguage() override { return 0; }
  uint32_t GetEntryCount() override { return 2; }
  void GetEntrySymbol(fenk::CFENKString& symbol, uint32_t) override {
    symbol = fenk::UnicodeToFENK(u"vol", 0, 0);
  }
  int32_t GetEntryYear(uint32_t entry) override { return entry == 0 ? 1990 : 2001; }
  void GetEntryTitle(fenk::CFENKString& title, uint32_t entry) override {
    // The title tells which of the two entries was found, as their symbol is the same.
    title = fenk::UnicodeToFENK(entry == 0 ? u"Volume 1990" : u"Volume 2001", 0, 0);
  }
  bool IsEntryAvailable(uint32_t entry) override { return entry == 1; }
};

// A citation naming its publication by symbol alone is looked for by its
// year too (none: the first entry of the symbol).
TEST(CitationAccess, ASymbolIsLookedForWithTheCitationsYear) {
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  CVolumesLibrary library;
  const struct {
    int32_t year;
    bool accessible;
    std::u16string title;
  } rows[] = {{2001, true, u""},
              {1990, false, u"Volume 1990"},
              {-1, false, u"Volume 1990"},
              {1995, false, u""}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.year);
    ure::CPublicationCitationInfo citation;
    citation.SetSymbol(u"vol");
    citation.SetNumber(0, row.year);
    std::u16string title;
    EXPECT_EQ(IsCitationAccessible(library, citation, title), row.accessible);
    EXPECT_EQ(title, row.title);
  }
}

}  // namespace
}  // namespace citation_access_test
}  // namespace ureappframework

namespace ureappframework {
namespace mp3_sound_test {
namespace {

// Kept apart from the player, because the handler owns the player and may drop it; the counts have
// to survive that.
struct SSounds {
  int started = 0;
  int stopped = 0;
  bool playing = false;
};

class CFakeSound : public ISoundPlayer {
 public:
  explicit CFakeSound(SSounds& sounds) : m_sounds(sounds) {}
  bool IsPlaying() override { return m_sounds.playing; }
  void Stop() override {
    ++m_sounds.stopped;
    // A stopped sound no longer counts as playing, so the next request starts a sound instead of
    // stopping one again.
    m_sounds.playing = false;
  }

 private:
  SSounds& m_sounds;
};

class CMp3Handler : public CResearchDocumentEditorOpenHandler {
 public:
  CMp3Handler()
      : CResearchDocumentEditorOpenHandler(u"doc", u"image", u"html", {}, false,
                                           platform::kNoWindow) {}
  // Replaces the real playback: it notes the start and marks the sound as playing until a test or
  // a stop says otherwise.
  std::unique_ptr<ISoundPlayer> StartMp3(const sgutil::TMngPointer<ure::IMultimediaData>&, uint32_t,
                                         uint32_t) override {
    ++sounds.started;
    sounds.playing = true;
    return std::make_unique<CFakeSound>(sounds);
  }
  SSounds sounds;
};

class CScriptedLookup : public ILookupDialog {
 public:
  bool Show(platform::WindowHandle,
            const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>&, const std::u16string&,
            const std::u16string&, const std::u16string&, const std::u16string& text, bool,
            SLookupSelection& chosen) override {
    shownText = text;
    // The selection is handed over even when the dialog is cancelled, so the handler has to go by
    // the return value and not by whether something is chosen.
    chosen = selection;
    return ok;
  }
  bool ok = true;
  SLookupSelection selection;
  std::u16string shownText;
};

class CEditorRecorder : public CMp3Handler {
 public:
  void OpenEditor(const sgutil::TMngPointer<appframework::IEditorInput>& input,
                  const std::u16string&) override {
    inputs.push_back(input);
  }
  std::vector<sgutil::TMngPointer<appframework::IEditorInput>> inputs;
};

class CManagerObjects : public research_browser_test::CBibleOnlyObjects {
 public:
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager(const fenk::CFENKString&,
                                                                    int32_t) override {
    return manager;
  }
  sgutil::TMngPointer<research_browser_test::CAudioManager> manager{
      new research_browser_test::CAudioManager};
};

TEST(LookupTargets, TheChosenDocumentsOpenAsOneEditorAndASingleSoundPlays) {
  CScriptedLookup lookup;
  CEditorRecorder handler;
  sgutil::TMngPointer<CManagerObjects> objects(new CManagerObjects);
  // Type 3 makes the single sound go to the MP3 player, where the start is counted.
  objects->manager->data->minor = 3;
  handler.OpenMultipleTargets(objects, u"light");  // no dialog yet: nothing
  handler.SetLookupDialog(&lookup);
  const ure::CDocumentTextReference a(ure::CDocumentReference(1, 2), 0, 0);
  const ure::CDocumentTextReference b(ure::CDocumentReference(3, 2), 0, 0);
  struct SCase {
    bool ok;
    int32_t kind;
    std::vector<ure::CDocumentTextReference> references;
    std::vector<int32_t> items;
    // Both counts run on through the cases, since the handler is shared: the editors go 0, 0, 0,
    // 1, 2, 2, 3 and the sounds reach 1 with the sixth case.
    size_t editors;  // after the case
    int sounds;
  };
  const SCase cases[] = {
      {false, 0, {a}, {}, 0, 0},                              // cancelled
      {true, 0, {}, {}, 0, 0},                                // OK with nothing chosen
      {true, 1, {}, {}, 0, 0},     {true, 0, {a}, {}, 1, 0},  // one document
      {true, 0, {a, b}, {}, 2, 0},                            // two: one multiple-document editor
      {true, 1, {}, {1}, 2, 1},     // one MP3 item plays as from a document
      {true, 1, {}, {1, 0}, 3, 1},  // two items: one generated list
  };
  for (const SCase& c : cases) {
    lookup.ok = c.ok;
    // In the table kind 0 goes with documents and kind 1 with items; an empty choice of either
    // kind opens nothing.
    lookup.selection.kind = c.kind;
    lookup.selection.references = c.references;
    lookup.selection.items = c.items;
    handler.OpenMultipleTargets(objects, u"light");
    EXPECT_EQ(handler.inputs.size(), c.editors);
    EXPECT_EQ(handler.sounds.started, c.sounds);
  }
  EXPECT_EQ(lookup.shownText, u"light");
  ASSERT_EQ(handler.inputs.size(), 3u);
  EXPECT_NE(dynamic_cast<CAnnotatedResearchDocumentReferenceEditorInput*>(handler.inputs[0].Get()),
            nullptr);
  auto* multiple = dynamic_cast<CResearchMultipleDocumentEditorInput*>(handler.inputs[1].Get());
  ASSERT_NE(multiple, nullptr);
  EXPECT_EQ(multiple->GetDocumentReferences().size(), 2u);
  auto* media = dynamic_cast<CMultimediaMultipleDocumentEditorInput*>(handler.inputs[2].Get());
  ASSERT_NE(media, nullptr);
  // In the order they were chosen, 1 before 0, and without a further number (-1) beside the item.
  EXPECT_EQ(media->GetItems(),
            (std::vector<CMultimediaMultipleDocumentEditorInput::Item>{{1, -1}, {0, -1}}));
}

TEST(Mp3Sound, ARequestWhileTheSoundPlaysStopsItAndOneAfterItEndedStartsTheNext) {
  sgutil::TMngPointer<research_browser_test::CAudioManager> manager(
      new research_browser_test::CAudioManager);
  manager->data->minor = 3;
  CMp3Handler handler;
  handler.PlayAudioItem(manager, 0);
  EXPECT_EQ(handler.sounds.started, 1);
  // Another item than the one playing, but the request is still taken as a stop: item 1 needs a
  // second request to start.
  handler.PlayAudioItem(manager, 1);  // while it plays: stops, starts nothing
  EXPECT_EQ(handler.sounds.started, 1);
  EXPECT_EQ(handler.sounds.stopped, 1);
  handler.PlayAudioItem(manager, 1);
  EXPECT_EQ(handler.sounds.started, 2);
  // Ends without a call to Stop, so the handler has to ask the player whether it still plays. The
  // next request then starts a sound and the stop count remains 1.
  handler.sounds.playing = false;  // the sound ends by itself
  handler.PlayAudioItem(manager, 0);
  EXPECT_EQ(handler.sounds.started, 3);
  EXPECT_EQ(handler.sounds.stopped, 1);
  // A WAV item never reaches the MP3 player.
  manager->data->minor = 0;
  handler.PlayAudioItem(manager, 0);
  EXPECT_EQ(handler.sounds.started, 3);
}

}  // namespace
}  // namespace mp3_sound_test
}  // namespace ureappframework

// The look-up commands and the Reference Works menu over a page whose
// research area view records what it is asked, and an editor that shows
// "Jerusalem" with reference works and a multimedia set built in memory:
// the menu's entries, their ids and actions, the second fill replacing the
// first; the look-up commands' ranges, and what they do without a page,
// view, editor or adapters.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/search/lookupactions.h"
#include "app/search/referenceworksmenu.h"
#include "app/search/wordlistdlg.h"
#include "app/shell/activeworkbenchpage.h"
#include "app/tests/facadefixture.h"
#include "app/tests/fakeresearchareaview.h"
#include "appframework/actions/actioncontributionitem.h"
#include "appframework/nativewindow/menuitemtocontributionitemmapper.h"
#include "appframework/parts/workbenchpart.h"
#include "appframework/plugins/extensionregistries.h"
#include "appframework/preferences/dynamicinstantiator.h"
#include "appframework/tests/nullpage.h"
#include "appframework/tests/partfakes.h"
#include "appframework/tests/workbenchfixture.h"
#include "appframework/widgets/display.h"
#include "appframework/workbench/platformui.h"
#include "fenkappframework/systemfonttext.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemsession.h"
#include "fenkbrowser/model/browserdocument.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/view/browserviewproxy.h"
#include "fenkdocument/textdocument.h"
#include "fenkunit/fenkunit.h"
#include "lookupmenufakes.h"
#include "platform/windows/menu.h"
#include "sampleunit/sampleunit.h"
#include "sgutil/sessions/sessionmanager.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/browser/researchpartinterfaces.h"
#include "ureappframework/lookup/lookupcontextmenu.h"
#include "ureformats/publication/parsekeys.h"

namespace lookupcommands_test {
namespace {

// The reading windows' session: a process knows the sessions of the first
// unit it installs only.
constexpr char16_t kSessionName[] = u"ReadingWindowsTest";
constexpr char16_t kLabelSpace = 0xFB61;

fenk::CFENKString Codes(const std::u16string& text) { return fenk::WStringToFENK(text, 0, 0); }

// The research area view as a view part, recording the look-ups and word
// lists it is asked for.
class CRecordingView : public appframework::partfakes::CFakeView, public CFakeResearchAreaView {
 public:
  void Lookup(fenk::IBrowserDocument&, int32_t start, int32_t end) override {
    log.push_back("lookup " + std::to_string(start) + " " + std::to_string(end));
  }
  void OpenWordList() override { log.push_back("word list"); }
  std::vector<std::string> log;
};

class CSelectionView : public fenk::CBrowserViewProxy {
 public:
  void GetSelection(int32_t& a, int32_t& c) override {
    a = anchor;
    c = caret;
  }
  int32_t anchor = 0;
  int32_t caret = 0;
};

// A research document editor over a text; adapters can be taken away.
class CBrowserEditor : public appframework::partfakes::CFakeEditorPart,
                       public ureappframework::IResearchBrowserModel {
 public:
  CBrowserEditor(const std::u16string& text, sgutil::TMngPointer<appframework::IEditorInput> input)
      : CFakeEditorPart(u"editor"),
        m_input(std::move(input)),
        model(
            sgutil::TMngPointer<fenk::IBrowserDocument>(new fenk::CBrowserDocument(
                sgutil::TMngPointer<fenk::IDocument>(new fenkdocument::CTextDocument(Codes(text))),
                0, 0)),
            {}) {}
  void* GetAdapter(const std::type_info& type) override {
    if (!adapters) return nullptr;
    if (type == typeid(fenk::IBrowserView)) return static_cast<fenk::IBrowserView*>(&view);
    if (type == typeid(fenk::IBrowserModel)) return static_cast<fenk::IBrowserModel*>(&model);
    if (type == typeid(ureappframework::IResearchBrowserModel)) {
      return static_cast<ureappframework::IResearchBrowserModel*>(this);
    }
    return nullptr;
  }
  sgutil::TMngPointer<appframework::IEditorInput> GetEditorInput() override { return m_input; }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex() override { return {}; }

  bool adapters = true;
  CSelectionView view;

 private:
  sgutil::TMngPointer<appframework::IEditorInput> m_input;

 public:
  fenk::CBrowserModel model;
};

class CPage : public appframework::testpages::CNullWorkbenchPage {
 public:
  sgutil::TMngPointer<appframework::IViewPart> FindView(const std::u16string& id) override {
    return id == u"ResearchAreaView" ? view : sgutil::TMngPointer<appframework::IViewPart>();
  }
  sgutil::TMngPointer<appframework::IEditorPart> GetActiveEditor() override { return editor; }
  sgutil::TMngPointer<appframework::IViewPart> view;
  sgutil::TMngPointer<appframework::IEditorPart> editor;
};

class LookupCommands : public testing::Test {
 protected:
  LookupCommands() {
    ure::internal::UnloadParseKeys();
    fenkunit::InstallSampleUnit(m_unit, kSessionName);
    fenk::InitializeFENKSystem();
    m_holder.Open(kSessionName);
    SetActiveWorkbenchPageForTests([this] { return m_page; });
    m_view.Reset(new CRecordingView);

    auto* work = new lookupmenufakes::CTitledWork;
    work->symbol = Codes(u"LEX");
    work->titles = {Codes(u"Jerusalem & Umgebung"), Codes(u"Jerusalem, Tempel")};
    work->topics = {{Codes(u"JERUSALEM"), {0, 1}}};
    m_objects->works->works.emplace_back(work);
    sgutil::TMngPointer<lookupmenufakes::CNamedManager> manager(new lookupmenufakes::CNamedManager);
    manager->data->items = {{Codes(u"Karte"), 0, 0}};
    manager->dictionary->words = {{Codes(u"Jerusalem"), {{0, 0}}}};
    ureapputil::CMultimediaManagerInfo info;
    info.included = true;
    info.manager = manager;
    m_objects->managers.push_back(info);
  }
  ~LookupCommands() override {
    SetActiveWorkbenchPageForTests({});
    m_page = {};
    ure::internal::UnloadParseKeys();
    sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetSession(kSessionName);
    if (fenk::IsSessionInitialized(session)) fenk::ShutDownSession(session, false);
  }

  // An editor showing the text over a document of publication 3, on a page
  // with the view.
  sgutil::TMngPointer<CBrowserEditor> OpenEditor(const std::u16string& text) {
    const sgutil::TMngPointer<appframework::IEditorInput> input(
        new ureappframework::CResearchDocumentReferenceEditorInput(
            m_objects, ure::CDocumentTextReference(5, 3, 1, 0, 0)));
    sgutil::TMngPointer<CBrowserEditor> editor(new CBrowserEditor(text, input));
    sgutil::TMngPointer<CPage> page(new CPage);
    page->view = m_view;
    page->editor = editor;
    m_page = page;
    return editor;
  }

  // A topic's entry: the work's symbol, a space code and the title; a
  // multimedia item's: its name.
  static std::u16string MenuText(const std::u16string& symbol, const std::u16string& title = {}) {
    fenk::CFENKString label = Codes(symbol);
    if (!title.empty()) {
      label += kLabelSpace;
      label += Codes(title);
    }
    std::u16string text = fenkappframework::ToMenuFontText(label, 0, 0);
    ureappframework::EscapeMenuAmpersands(text);
    return text;
  }

  fenkunit::CFENKUnit m_unit;
  fenk::CFENKSystemSession m_holder;
  sgutil::TMngPointer<lookupmenufakes::CMenuObjects> m_objects{new lookupmenufakes::CMenuObjects};
  sgutil::TMngPointer<CRecordingView> m_view;
  sgutil::TMngPointer<appframework::IWorkbenchPage> m_page;
};

std::vector<std::u16string> Ids(
    const std::vector<sgutil::TMngPointer<appframework::IContributionItem>>& items) {
  std::vector<std::u16string> ids;
  for (const auto& item : items) {
    auto* contribution = dynamic_cast<appframework::CActionContributionItem*>(item.Get());
    ids.push_back(contribution == nullptr ? u"-" : contribution->GetAction()->GetId());
  }
  return ids;
}

// The caret in "Jerusalem": two topic entries ("&" doubled), the sound the
// finder picks, a separator and the Lookup entry, with their commands and
// ids; each entry its own action, bound by position.
TEST_F(LookupCommands, TheMenuOffersTopicsAndTheSoundThenTheLookupEntry) {
  const auto editor = OpenEditor(u"in Jerusalem wohnen");
  editor->view.anchor = editor->view.caret = 8;
  CReferenceWorksCompoundContributionItem menu;
  const auto items = menu.GetContributionItems();
  using Entry = CReferenceWorksCompoundContributionItem::CMenuEntry;
  const std::vector<std::pair<std::u16string, uint32_t>> expected = {
      {MenuText(u"LEX", u"Jerusalem & Umgebung"), 32999},
      {MenuText(u"LEX", u"Jerusalem, Tempel"), 32999},
      {MenuText(u"Karte"), 32876},
      {u"", 0},
      {u"&Stichwortliste...\tStrg+U", 32095}};
  std::vector<std::pair<std::u16string, uint32_t>> entries;
  for (const Entry& entry : menu.GetEntries()) entries.emplace_back(entry.text, entry.commandId);
  EXPECT_EQ(entries, expected);
  ASSERT_FALSE(entries.empty());
  EXPECT_NE(entries[0].first.find(u"&&"), std::u16string::npos)
      << "the ampersand shows, no accelerator";
  EXPECT_EQ(Ids(items), (std::vector<std::u16string>{u"dynamicItem0", u"dynamicItem1",
                                                     u"dynamicItem2", u"-", u""}));
  // The second topic opens the second document of the work.
  auto* second = dynamic_cast<CReferenceTopicItemAction*>(
      dynamic_cast<appframework::CActionContributionItem*>(items[1].Get())->GetAction().Get());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetTextReference().GetDocument(), 1);
  EXPECT_EQ(second->GetTextReference().GetPublication(), 0);
  EXPECT_EQ(second->GetTextReference().GetCollection(), 2u);
  auto* sound = dynamic_cast<CMultimediaTopicItemAction*>(
      dynamic_cast<appframework::CActionContributionItem*>(items[2].Get())->GetAction().Get());
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->GetKind(), CMultimediaTopicItemAction::kSound);
  EXPECT_EQ(sound->GetItem(), 0);
  EXPECT_EQ(sound->GetKeptValue(), -1) << "a library manager keeps no publication";
}

// Ends that are missing count as absent: (-1, 5) looks up the word at 5,
// (-1, -1) leaves only the Lookup entry; a selection right to left gives
// the same entries as left to right; an editor that is no research
// browser gives an empty menu.
TEST_F(LookupCommands, TheLookupTextComesFromTheSelectionsEnds) {
  const auto editor = OpenEditor(u"Jerusalem liegt hoch");
  struct SCase {
    int32_t anchor;
    int32_t caret;
    size_t entries;
  };
  // "Jerusalem" is positions 0 to 18 (two per code).
  for (const SCase& each :
       {SCase{-1, 5, 5}, SCase{-1, -1, 1}, SCase{0, 18, 5}, SCase{18, 0, 5}, SCase{22, 22, 1}}) {
    SCOPED_TRACE(std::to_string(each.anchor) + " " + std::to_string(each.caret));
    editor->view.anchor = each.anchor;
    editor->view.caret = each.caret;
    CReferenceWorksCompoundContributionItem menu;
    const auto items = menu.GetContributionItems();
    EXPECT_EQ(items.size(), each.entries);
    EXPECT_EQ(menu.GetEntries().size(), items.size());
    EXPECT_EQ(menu.GetEntries().back().commandId, 32095u);
  }
  editor->adapters = false;
  CReferenceWorksCompoundContributionItem menu;
  EXPECT_TRUE(menu.GetContributionItems().empty());
  m_page = {};
  EXPECT_TRUE(menu.GetContributionItems().empty());
}

// Filled twice into the same menu: the second fill's entries lead to its
// own actions, and no entry of the first fill leads to an item any more,
// though the menu still holds them.
TEST_F(LookupCommands, ASecondFillReplacesTheFirstsBindings) {
  const auto editor = OpenEditor(u"Jerusalem ist alt");
  editor->view.anchor = editor->view.caret = 4;
  auto& records = appframework::ext::win32::CMenuItemToContributionItemMapper::GetInstance();
  CReferenceWorksCompoundContributionItem menu;
  const platform::MenuHandle native = platform::CreatePopupMenu();
  menu.Fill(native, -1);
  ASSERT_EQ(menu.GetItems().size(), 5u);
  EXPECT_EQ(records.Lookup(native, 1), menu.GetItems()[1].Get());
  menu.Fill(native, -1);
  ASSERT_EQ(platform::GetMenuItemCount(native), 10);
  for (int32_t position = 0; position < 5; ++position) {
    SCOPED_TRACE(position);
    EXPECT_EQ(records.Lookup(native, position), nullptr);
    EXPECT_EQ(records.Lookup(native, position + 5),
              menu.GetItems()[static_cast<size_t>(position)].Get());
  }
  platform::DestroyMenu(native);
}

// Each look-up command on the page: the ordered range to the view, or
// nothing without a page, view, editor or browser adapters. The word list
// command opens the view's word list.
TEST_F(LookupCommands, EachCommandReachesTheViewOnlyWhenEverythingIsThere) {
  CLookupAction lookup;
  CLookupActionDelegate delegate;
  CWordListAction wordList;
  EXPECT_EQ(wordList.GetId(), u"SorrelgateLibrary.wordList");
  EXPECT_EQ(wordList.GetActionDefinitionId(), u"SorrelgateLibrary.wordList");
  EXPECT_TRUE(lookup.GetId().empty());
  enum class EState {
    kNoPage,
    kNoView,
    kNoEditor,
    kNoAdapters,
    kForward,
    kBackward,
    kCaret,
    kOneEnd,
    kNoEnds
  };
  struct SRow {
    EState state;
    std::vector<std::string> expected;
  };
  const std::vector<SRow> rows = {
      {EState::kNoPage, {}},
      {EState::kNoView, {}},
      {EState::kNoEditor, {"word list"}},
      {EState::kNoAdapters, {"word list"}},
      {EState::kForward, {"lookup 2 8", "lookup 2 8", "word list"}},
      {EState::kBackward, {"lookup 2 8", "lookup 2 8", "word list"}},
      {EState::kCaret, {"lookup 6 6", "lookup 6 6", "word list"}},
      {EState::kOneEnd, {"lookup 4 4", "lookup 4 4", "word list"}},
      {EState::kNoEnds, {"word list"}},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.state));
    m_view->log.clear();
    const auto editor = OpenEditor(u"abcdefgh");
    auto* page = dynamic_cast<CPage*>(m_page.Get());
    switch (row.state) {
      case EState::kNoPage:
        m_page = {};
        break;
      case EState::kNoView:
        page->view = {};
        break;
      case EState::kNoEditor:
        page->editor = {};
        break;
      case EState::kNoAdapters:
        editor->adapters = false;
        break;
      case EState::kForward:
        editor->view.anchor = 2, editor->view.caret = 8;
        break;
      case EState::kBackward:
        editor->view.anchor = 8, editor->view.caret = 2;
        break;
      case EState::kCaret:
        editor->view.anchor = editor->view.caret = 6;
        break;
      case EState::kOneEnd:
        editor->view.anchor = -1, editor->view.caret = 4;
        break;
      case EState::kNoEnds:
        editor->view.anchor = editor->view.caret = -1;
        break;
    }
    EXPECT_TRUE(lookup.IsEnabled());
    lookup.Run();
    delegate.SetActiveEditor(nullptr, editor.Get());
    delegate.Run(nullptr);
    wordList.Run();
    EXPECT_EQ(m_view->log, row.expected);
  }
}

// The delegate kept the editor it was given; once that editor has closed
// and another is active, running it does nothing. Run before any editor
// does nothing either.
TEST_F(LookupCommands, TheDelegateDoesNothingOnceItsEditorHasGone) {
  CLookupActionDelegate delegate;
  delegate.Run(nullptr);
  {
    const auto closing = OpenEditor(u"abc");
    delegate.SetActiveEditor(nullptr, closing.Get());
  }
  // The first editor and its page are gone; another editor is active.
  const auto other = OpenEditor(u"xyz");
  other->view.anchor = 0;
  other->view.caret = 2;
  delegate.Run(nullptr);
  EXPECT_TRUE(m_view->log.empty());
  delegate.SetActiveEditor(nullptr, other.Get());
  delegate.Run(nullptr);
  EXPECT_EQ(m_view->log, std::vector<std::string>{"lookup 0 2"});
}

// A sound entry: an item the set now reports as a picture plays nothing;
// without a wave audio device nothing plays, no error, and the next run
// tries again.
TEST_F(LookupCommands, ASoundEntryPlaysOnlyASoundAndNeedsNoDevice) {
  sgutil::TMngPointer<lookupmenufakes::CNamedManager> manager(new lookupmenufakes::CNamedManager);
  manager->data->items = {{Codes(u"Bild"), 1, 0}, {Codes(u"Ton"), 0, 0}};
  CMultimediaTopicItemAction picture(u"Bild", u"dynamicItem0", m_objects, manager, -1, 0,
                                     CMultimediaTopicItemAction::kSound, 0, {});
  EXPECT_EQ(picture.GetId(), u"dynamicItem0");
  EXPECT_EQ(picture.GetActionDefinitionId(), u"dynamicItem0");
  EXPECT_FALSE(picture.PlaySound());
  // The stand-in item holds no sound data: nothing can play, with or
  // without a device, and nothing is thrown.
  CMultimediaTopicItemAction sound(u"Ton", u"dynamicItem1", m_objects, manager, -1, 1,
                                   CMultimediaTopicItemAction::kSound, 0, {});
  EXPECT_NO_THROW(sound.Run());
  EXPECT_NO_THROW(sound.Run());
  EXPECT_FALSE(sound.PlaySound());
  // Another kind does nothing.
  CMultimediaTopicItemAction other(u"?", u"dynamicItem2", m_objects, manager, -1, 1, 7, 0, {});
  EXPECT_NO_THROW(other.Run());
}

// The research document editor of a topic entry is, here, an editor that
// shows any input.
constexpr char16_t kAnyInputEditorId[] = u"t.editor.lookupAnyInput";

class CAnyInputEditor : public appframework::CWorkbenchPart, public appframework::IEditorPart {
 public:
  void Init(const sgutil::TMngPointer<appframework::IEditorSite>& site,
            const sgutil::TMngPointer<appframework::IEditorInput>& input) override {
    SetSite(site);
    m_input = input;
  }
  void CreatePartControl(appframework::ext::win32::CWin32Composite*) override {}
  void SetFocus() override {}
  sgutil::TMngPointer<appframework::IEditorInput> GetEditorInput() override { return m_input; }
  sgutil::TMngPointer<appframework::IEditorSite> GetEditorSite() override {
    return GetSite().DynamicCast<appframework::IEditorSite>();
  }
  void DoSave(const sgutil::TMngPointer<appframework::IProgressMonitor>&) override {}
  void DoSaveAs() override {}
  bool IsDirty() override { return false; }
  bool IsSaveAsAllowed() override { return false; }
  bool IsSaveOnCloseNeeded() override { return false; }

 private:
  sgutil::TMngPointer<appframework::IEditorInput> m_input;
};

// A workbench whose document editor is the editor above.
class TopicEntries : public apptest::FacadeTest {
 protected:
  TopicEntries() {
    ure::internal::UnloadParseKeys();
    fenkunit::InstallSampleUnit(m_unit, kSessionName);
    fenk::InitializeFENKSystem();
    m_holder.Open(kSessionName);
    appframework::workbenchtest::RegisterTestParts();
    auto* parts = appframework::ext::CWorkbenchPartExtensions::GetInstance();
    if (parts->GetName(kAnyInputEditorId).empty()) {
      parts->RegisterPart(
          kAnyInputEditorId, u"Any input", u"",
          appframework::ext::CWorkbenchPartExtensions::Instantiator(
              new appframework::ext::TDynamicInstantiatorImpl<CAnyInputEditor,
                                                              appframework::IWorkbenchPart>()));
    }
    BrowserStore()->SetValue(u"ResearchDocumentBrowserEditorId", std::u16string(kAnyInputEditorId));
  }
  ~TopicEntries() override {
    if (appframework::CPlatformUI::GetWorkbench().Get() != nullptr)
      appframework::CPlatformUI::Shutdown(m_advisor);
    appframework::CPlatformUI::ReleaseForNextTest();
    ure::internal::UnloadParseKeys();
    sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetSession(kSessionName);
    if (fenk::IsSessionInitialized(session)) fenk::ShutDownSession(session, false);
  }

  fenkunit::CFENKUnit m_unit;
  fenk::CFENKSystemSession m_holder;
  sgutil::TMngPointer<appframework::workbenchtest::CRecordingAdvisor> m_advisor{
      new appframework::workbenchtest::CRecordingAdvisor()};
};

// A topic entry opens nothing without a workbench; on one it opens the
// hit's document of the reference-work collection only once the display
// runs its queued work, that is after the menu has closed.
TEST_F(TopicEntries, ATopicEntryOpensItsDocumentOnceTheMenuHasClosed) {
  const sgutil::TMngPointer<lookupmenufakes::CMenuObjects> objects(
      new lookupmenufakes::CMenuObjects);
  ureapputil::CLookupHit hit = ureapputil::CLookupHit::Topic(4, 9);
  hit.value3 = 6;
  CReferenceTopicItemAction entry(u"LEX", u"dynamicItem0", objects, hit, {});
  EXPECT_NO_THROW(entry.Run());

  appframework::CPlatformUI::CreateWorkbench(nullptr, m_advisor);
  const sgutil::TMngPointer<appframework::IWorkbenchPage> page = GetActiveWorkbenchPage();
  ASSERT_NE(page.Get(), nullptr);
  entry.Run();
  EXPECT_EQ(page->GetActiveEditor().Get(), nullptr) << "nothing opens while the menu is up";
  appframework::CDisplay::GetDefault()->DispatchPending();
  const sgutil::TMngPointer<appframework::IEditorPart> editor = page->GetActiveEditor();
  ASSERT_NE(editor.Get(), nullptr);
  auto* input = dynamic_cast<ureappframework::CAnnotatedResearchDocumentReferenceEditorInput*>(
      editor->GetEditorInput().Get());
  ASSERT_NE(input, nullptr);
  const ure::CDocumentTextReference opened = input->GetDocumentReference();
  EXPECT_EQ(opened.GetDocument(), 9);
  EXPECT_EQ(opened.GetPublication(), 4);
  EXPECT_EQ(opened.GetCollection(), 2u);
  EXPECT_EQ(opened.GetTextStart(), 6);
  EXPECT_EQ(page->GetEditorReferences().size(), 1u);
}

}  // namespace
}  // namespace lookupcommands_test

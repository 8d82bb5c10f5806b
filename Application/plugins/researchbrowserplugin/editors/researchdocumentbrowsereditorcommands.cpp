// The document editor's command table: the commands it makes with its part
// control, the global commands they answer while the editor is active, the
// states that follow the selection and the content, Select All, Find, the
// browser's context menu and its keys.

#include "researchbrowserplugin/editors/researchdocumentbrowsereditorcommands.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include "appframework/actions/groupmarker.h"
#include "appframework/actions/separator.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/mfcmenumanager.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/editorsite.h"
#include "appframework/parts/iactionbars.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/widgets/locale.h"
#include "appframework/widgets/resourcebundle.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/workbenchpage.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "fenkctls/fenktooltiplistener.h"
#include "platform/windows/menu.h"
#include "platform/windows/screen.h"
#include "platform/windows/waitcursor.h"
#include "platform/windows/window.h"
#include "researchbrowserplugin/editors/dailytexthome.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditorfind.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditormultimedia.h"
#include "researchbrowserplugin/researchbrowserpluginpreferencesutil.h"
#include "sgctls/menuresource.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/actions/researchactionfactory.h"
#include "ureappframework/browser/findindocumentbrowser.h"
#include "ureappframework/browser/researcheditorinputs.h"

// Declared at global scope, before the namespace opens, because LoadContextMenuEntries calls it
// unqualified. The same declaration inside the namespace would name a different function.
void RegisterResearchBrowserPluginResources();

namespace researchbrowserplugin {

namespace {

constexpr char16_t kPluginBundle[] = u"sg.ui.researchBrowserPlugin.resourceBundle";
constexpr char16_t kFindDialogTemplate[] = u"sg.ui.researchBrowserPlugin.findDialog";
constexpr int32_t kFindComboBox = 1146;
// SelectAll compares this with the last code of the text and leaves that code out of the
// selection.
constexpr char16_t kEndOfDocument = 0xFB6A;
// Windows virtual-key codes, as HandleBrowserKey receives them.
constexpr uint32_t kVkBack = 0x08;
constexpr uint32_t kVkReturn = 0x0D;

constexpr char16_t kEditorContextMenu[] = u"sg_ui_researchBrowserPlugin_contextMenu";

// The entries of the browser's context menu, from the plug-in's menu
// resource as the main window's menu comes from the application's, so that
// a command both offer reads the same in each: the resource's first pop-up,
// taken out of its bar for the caller to own; kNoMenu when the resource is
// missing or damaged.
platform::MenuHandle LoadContextMenuEntries() {
  RegisterResearchBrowserPluginResources();
  const platform::MenuHandle bar =
      sgctls::LoadMenuResource(std::u16string_view(kEditorContextMenu));
  if (bar == platform::kNoMenu) return bar;
  const platform::MenuHandle entries = platform::GetSubMenu(bar, 0);
  // Destroying a Windows menu also destroys the pop-ups still attached to it. The pop-up must
  // therefore leave the bar before DestroyMenu, or the handle returned would already be dead.
  if (entries != platform::kNoMenu) platform::RemoveMenu(bar, 0);
  platform::DestroyMenu(bar);
  return entries;
}

// Two overloads, one for each factory class, let CreateCommandTable write the same call for
// research and reading commands. Both dereference the factory without a test, so it must not be
// null.
std::u16string GlobalId(const ureappframework::CResearchActionFactory* factory) {
  return factory->GetId();
}
std::u16string GlobalId(
    const ureappframework::accessibility::CResearchAccessibilityActionFactory* factory) {
  return factory->GetId();
}

}  // namespace

// --- the commands ---

void CResearchDocumentBrowserEditor::CHomeAction::Run() {
  ureappframework::IResearchBrowserContentProvider* provider = m_editor->GetContentProvider();
  const auto site = m_editor->GetSite();
  if (provider == nullptr || site == nullptr) return;
  OpenTodaysDailyText(site.Get(), provider->GetResearchObjectsProvider(), site->GetId());
}

void CResearchDocumentBrowserEditor::CToggleColumnsAction::Run() {
  ureappframework::CResearchDocumentBrowser* browser = m_editor->GetBrowser();
  // The new mode is the opposite of the browser's present one. Without a browser there is no mode
  // to reverse, and the editor is set to multiple columns.
  m_editor->SetColumnMode(browser == nullptr || !browser->IsMultiColumn());
}

CResearchDocumentBrowserEditor::CReverseSelectionEndpointAction::CReverseSelectionEndpointAction(
    CResearchDocumentBrowserEditor* editor)
    : CEditorAction(editor) {
  // The id must be set first: the next line reads it back, so that the action id and the
  // definition id are the same string. CreateCommandTable files the action under this factory's id
  // too.
  SetId(GlobalId(ureappframework::kReverseSelectionEndpointFactory));
  SetActionDefinitionId(GetId());
}

void CResearchDocumentBrowserEditor::CReverseSelectionEndpointAction::Run() {
  fenk::IBrowserView* view = m_editor->GetBrowserView();
  if (view == nullptr) return;
  int32_t anchor = 0;
  int32_t caret = 0;
  view->GetSelection(anchor, caret);
  // Anchor and caret trade places. A selection with its anchor at 10 and its caret at 25 becomes
  // anchor 25, caret 10: the same text stays selected, but extending it now moves the other end.
  // With an empty selection both values are equal and nothing changes.
  view->SetSelection(caret, anchor, true, false);
}

void CResearchDocumentBrowserEditor::CSynchronizeLinkAction::Run() {
  fenk::IBrowserView* view = m_editor->GetBrowserView();
  if (view != nullptr) m_editor->SynchronizeLinkAt(view->GetSelectionCaret(), false);
}

CResearchDocumentBrowserEditor::CFindNextAction::CFindNextAction(
    CResearchDocumentBrowserEditor* editor)
    : CEditorAction(editor) {
  SetId(GlobalId(ureappframework::kFindNextFactory));
  SetActionDefinitionId(GetId());
}

CResearchDocumentBrowserEditor::CFindPreviousAction::CFindPreviousAction(
    CResearchDocumentBrowserEditor* editor)
    : CEditorAction(editor) {
  SetId(GlobalId(ureappframework::kFindPreviousFactory));
  SetActionDefinitionId(GetId());
}

namespace {

using SourceRanges = std::vector<std::pair<int32_t, int32_t>>;

// The links that lead to the text at the position, in the index's order:
// footnotes whose text holds it (the first one's flag says whether its
// anchor is a link), reference footnotes whose text holds it and range
// links whose target holds it; each as its link's start and length. With
// `first` the search stops at the first kind that answers.
bool FindLinkSources(ure::IDocumentIndex& index, int32_t position, bool first,
                     SourceRanges* ranges) {
  // One vector serves all three kinds of source, so it is cleared before the second and third
  // queries. Otherwise results of an earlier kind could be taken twice.
  std::vector<ure::IDocumentIndex::CElementInfo> found;
  // Copies the elements in `found` to the caller's list as pairs of start and length. With
  // `linksOnly`, elements whose first byte is 0 are skipped. A null `ranges` is allowed and means
  // that only the yes or no is wanted.
  const auto take = [&found, ranges](bool linksOnly) {
    for (const auto& element : found) {
      if (linksOnly && element.GetFirstByte() == 0) continue;
      if (ranges != nullptr) ranges->emplace_back(element.GetWord(1), element.GetWord(2));
    }
  };
  bool any = false;
  if (index.HasFootnotes()) {
    index.GetFootnotesWithTextAt(position, found);
    // The front element decides for the whole kind: if its flag is 0, no footnote is taken,
    // whatever the later ones say. If it is set, take(true) still filters the others one by one.
    if (!found.empty() && found.front().GetFirstByte() != 0) {
      any = true;
      take(true);
      if (first) return true;
    }
  }
  if (index.HasReferenceFootnotes() && index.IsReferenceFootnoteTextAt(position)) {
    any = true;
    // A caller that wants only a yes or no leaves here, before the list of footnotes is fetched.
    // The range links below do the same.
    if (first) return true;
    found.clear();
    index.GetReferenceFootnotesWithTextAt(position, found);
    take(false);
  }
  if (index.HasRangeLinks() && index.IsRangeLinkTargetAt(position)) {
    any = true;
    if (first) return true;
    found.clear();
    index.GetRangeLinkTargetsAt(position, found);
    take(false);
  }
  // True as soon as one kind answered. The order of the blocks is also the order of the ranges:
  // footnotes, then reference footnotes, then range links. COpenLinkSourceAction::Run goes to the
  // first of them.
  return any;
}

}  // namespace

bool CResearchDocumentBrowserEditor::COpenLinkSourceAction::IsEnabled() const {
  fenk::IBrowserView* view = m_editor->GetBrowserView();
  ureappframework::IResearchBrowserContentProvider* content = m_editor->GetContentProvider();
  if (view == nullptr || content == nullptr) return false;
  int32_t anchor = 0;
  int32_t caret = 0;
  view->GetSelection(anchor, caret);
  // Offered only at a bare caret. With text selected there is no single position whose sources
  // could be looked up.
  if (anchor != caret || caret < 0) return false;
  const sgutil::TMngPointer<ure::IDocumentIndex> index = content->GetDocumentIndex();
  // A missing index is turned into document -1, so the one test below rejects it together with the
  // ids -1 and 0, and `*index` is reached only with an index present.
  const int32_t document = index != nullptr ? content->GetDocumentId() : -1;
  if (document == -1 || document == 0) return false;
  try {
    // Asks for the first kind only and passes no list, because this merely answers whether the
    // command is enabled. Run repeats the search in full.
    return FindLinkSources(*index, caret, true, nullptr);
  } catch (const sgutil::CException&) {
    // A damaged index offers no source; the menu and the bars still show.
    return false;
  }
}

void CResearchDocumentBrowserEditor::COpenLinkSourceAction::Run() {
  fenk::IBrowserView* view = m_editor->GetBrowserView();
  ureappframework::IResearchBrowserContentProvider* content = m_editor->GetContentProvider();
  const sgutil::TMngPointer<ure::IDocumentIndex> index =
      content != nullptr ? content->GetDocumentIndex() : sgutil::TMngPointer<ure::IDocumentIndex>();
  if (view == nullptr || index == nullptr) return;
  // Lives until the method returns, so the wait cursor covers both the search and the jump.
  const platform::CWaitCursor wait;
  SourceRanges ranges;
  // The second search collects the ranges that IsEnabled left out. Here the caret alone counts;
  // whether text is selected is not asked again.
  FindLinkSources(*index, view->GetSelectionCaret(), false, &ranges);
  if (ranges.empty()) return;
  // The index's positions are library data: the caret stays in the text.
  const int32_t length = m_editor->GetTextLength();
  // The inner max keeps the upper bound from falling below 0, as std::clamp requires its bounds in
  // order. In a text of length 600, a stored start of 900 becomes 600, a negative one becomes 0,
  // and 120 stays as it is.
  const int32_t start = std::clamp(ranges.front().first, 0, std::max(length, 0));
  // The second argument is 2 while the start lies inside the text and 0 at its end, where nothing
  // follows. With length 600, a start of 120 passes 2 and a start of 600 passes 0.
  view->ShowPosition(start, start < length ? 2 : 0);
  view->SetSelection(start, start, true, false);
}

bool CResearchDocumentBrowserEditor::COpenLinkAction::IsEnabled() const {
  ureappframework::CResearchDocumentBrowser* browser = m_editor->GetBrowser();
  fenk::IBrowserModel* model = browser != nullptr ? browser->GetModel() : nullptr;
  fenk::ITextLinkProvider* links = model != nullptr ? model->GetTextLinkProvider() : nullptr;
  // A null browser gives a null model and so null links. The first half of the test therefore also
  // guards the call through `browser` in the second half.
  if (links == nullptr || browser->GetView() == nullptr) return false;
  const int32_t end = browser->GetView()->GetSelectionCaret();
  // Must come before the casts below: -1 as an unsigned number would be 4294967295, and adding 2
  // would wrap it round to 1.
  if (end < 0) return false;
  std::vector<fenk::CTextLink> found;
  // Looks at the two positions from the caret onwards: a caret at 40 asks for links overlapping 40
  // to 42. One link is enough to enable the command.
  links->GetLinksOverlappingRange(static_cast<uint32_t>(end), static_cast<uint32_t>(end) + 2,
                                  found);
  return !found.empty();
}

void CResearchDocumentBrowserEditor::COpenLinkAction::Run() {
  ureappframework::CResearchDocumentBrowser* browser = m_editor->GetBrowser();
  if (browser != nullptr && browser->GetView() != nullptr) {
    // The browser finds and opens the link itself. The list gathered in IsEnabled is not kept, so
    // the caret's position at this moment decides.
    browser->OpenLinkAtSelection(browser->GetView()->GetSelectionCaret());
  }
}

CResearchDocumentBrowserEditor::CPrintAction::CPrintAction(CResearchDocumentBrowserEditor* editor)
    : CEditorAction(editor) {
  // Printing, its preview and the page setup are offered only while there
  // is a default printer, as everywhere else in the program; the answer is
  // asked once per process and kept until the printers change.
  SetEnabled(appframework::ext::GetDefaultPrinterData() != nullptr);
  // From here on the manager holds a plain pointer to this action. It must be withdrawn before the
  // action goes, which the destructor does and ForgetDefaultPrinter may do earlier.
  appframework::ext::CDefaultPrinterManager::GetInstance().AddListener(this);
}

CResearchDocumentBrowserEditor::CPrintAction::~CPrintAction() {
  // If ForgetDefaultPrinter has already run for this action, the same listener is withdrawn here a
  // second time.
  appframework::ext::CDefaultPrinterManager::GetInstance().RemoveListener(this);
}

void CResearchDocumentBrowserEditor::CPrintAction::DefaultPrinterChanged() {
  // The printer is asked for again rather than remembered, so the command can go either way:
  // disabled when the last default printer disappears, enabled when one is chosen.
  SetEnabled(appframework::ext::GetDefaultPrinterData() != nullptr);
}

void CResearchDocumentBrowserEditor::CDragAsResearchHyperlinkAction::Run() {
  // The check mark is the state being toggled. It is flipped first, and the editor is then given
  // the new value, so the two agree after each run.
  SetChecked(!IsChecked());
  m_editor->SetDragAsResearchHyperlink(IsChecked());
}

// --- making and registering them ---

void CResearchDocumentBrowserEditor::CreateCommandTable() {
  namespace factories = ureappframework;
  namespace reading = ureappframework::accessibility;
  // The three lists below hold plain pointers to actions that the table keeps alive. They are
  // emptied together with it, so that none keeps pointing to an action released here.
  m_commands.clear();
  m_selectionCommands.clear();
  m_referenceCommands.clear();
  m_printCommands.clear();
  // For actions made on the spot: the table's entry becomes their owner, and the plain pointer is
  // handed back only so that a call can be nested in selection() or reference().
  const auto add = [this](std::u16string id, appframework::IAction* action) {
    m_commands.push_back({std::move(id), sgutil::TMngPointer<appframework::IAction>(action)});
    return action;
  };
  // For actions the editor already holds in its members: the table shares them and does not become
  // their only owner.
  const auto adopt = [this](std::u16string id,
                            const sgutil::TMngPointer<appframework::IAction>& action) {
    m_commands.push_back({std::move(id), action});
  };
  // Commands put here are enabled by UpdateCommandStates only while some text is selected.
  const auto selection = [this](appframework::IAction* action) {
    m_selectionCommands.push_back(action);
  };
  // Commands put here need a document id other than -1 and 0; a selection makes no difference to
  // them.
  const auto reference = [this](appframework::IAction* action) {
    m_referenceCommands.push_back(action);
  };
  // Collects the actions whose printer listeners ForgetDefaultPrinter has to withdraw, and hands
  // each back so that it can go straight into add().
  const auto print = [this](CEditorAction* action) {
    m_printCommands.push_back(action);
    return action;
  };

  // An empty id keeps an action in the table without making it a global command, since
  // SetGlobalActionHandlers passes such entries over.
  adopt({}, m_backAction);
  adopt({}, m_forwardAction);
  adopt({}, m_homeAction);
  adopt(u"copy", m_copyAction);
  selection(m_copyAction.Get());
  selection(add(GlobalId(factories::kCopyWithCaptionFactory), new CCopyWithCaptionAction(this)));
  add(u"selectAll", new CSelectAllAction(this));
  selection(add(GlobalId(factories::kReverseSelectionEndpointFactory),
                new CReverseSelectionEndpointAction(this)));
  adopt(GlobalId(factories::kSynchronizeFactory), m_synchronizeAction);
  reference(m_synchronizeAction.Get());
  // Stands in neither list: its state depends on the link at the caret, which UpdateCommandStates
  // tests separately through this member.
  m_synchronizeLinkAction.Reset(new CSynchronizeLinkAction(this));
  adopt(GlobalId(factories::kSynchronizeLinkFactory), m_synchronizeLinkAction);
  // The plain pointer of the concrete type is kept because Update is called on it at the end of
  // this method.
  auto* multimedia = new CMultimediaAction(this);
  m_multimediaAction.Reset(multimedia);
  adopt(GlobalId(factories::kMultimediaFactory), m_multimediaAction);
  adopt(GlobalId(factories::kSingleColumnFactory), m_singleColumnAction);
  adopt(GlobalId(factories::kMultipleColumnsFactory), m_multipleColumnsAction);
  adopt(GlobalId(factories::kToggleColumnsFactory), m_toggleColumnsAction);
  add(u"find", new CFindAction(this));
  add(GlobalId(factories::kFindNextFactory), new CFindNextAction(this));
  add(GlobalId(factories::kFindPreviousFactory), new CFindPreviousAction(this));
  // The order must match that of m_textSizeActions, since the loop pairs the two by index: entry 0
  // is the largest size, the last entry the smallest.
  const factories::CResearchActionFactory* const sizes[kTextSizeCount] = {
      factories::kLargestTextSizeFactory, factories::kLargerTextSizeFactory,
      factories::kMediumTextSizeFactory, factories::kSmallerTextSizeFactory,
      factories::kSmallestTextSizeFactory};
  for (int32_t size = 0; size < kTextSizeCount; ++size) {
    adopt(GlobalId(sizes[size]),
          m_textSizeActions[static_cast<size_t>(size)].DynamicCast<appframework::IAction>());
  }
  add(GlobalId(factories::kOpenLinkSourceFactory), new COpenLinkSourceAction(this));
  add(GlobalId(factories::kOpenLinkFactory), new COpenLinkAction(this));
  add(u"print", print(new CPrintAction(this)));
  adopt({}, m_printDirectAction);
  // The direct print action exists already and is held under another type. It joins the print list
  // only if the cast succeeds, so no null pointer gets into that list.
  if (auto* direct = dynamic_cast<CEditorAction*>(m_printDirectAction.Get()); direct != nullptr)
    print(direct);
  add(GlobalId(factories::kPrintPreviewFactory), print(new CPrintPreviewAction(this)));
  add(GlobalId(factories::kPageSetupFactory), print(new CPageSetupAction(this)));
  add(GlobalId(factories::kDragAsResearchHyperlinkFactory),
      new CDragAsResearchHyperlinkAction(this));
  selection(add(GlobalId(factories::kCopySourceFenkFactory), new CCopySourceFENKAction(this)));
  selection(add(GlobalId(factories::kCopySourceFenkWithCaptionFactory),
                new CCopySourceFENKWithCaptionAction(this)));
  selection(add(GlobalId(factories::kCopyFenkFactory), new CCopyFENKAction(this)));
  selection(
      add(GlobalId(factories::kCopyFenkWithCaptionFactory), new CCopyFENKWithCaptionAction(this)));
  selection(add(GlobalId(factories::kCopyRtfFactory), new CCopyRTFAction(this)));
  selection(
      add(GlobalId(factories::kCopyRtfWithCaptionFactory), new CCopyRTFWithCaptionAction(this)));
  selection(add(GlobalId(factories::kSourceCopyRtfFactory), new CCopySourceRTFAction(this)));
  selection(add(GlobalId(factories::kCopySourceRtfWithCaptionFactory),
                new CCopySourceRTFWithCaptionAction(this)));
  selection(add(GlobalId(factories::kCopyUnicodeFactory), new CCopyUnicodeAction(this)));
  selection(add(GlobalId(factories::kCopyUnicodeWithCaptionFactory),
                new CCopyUnicodeWithCaptionAction(this)));
  selection(
      add(GlobalId(factories::kSourceCopyUnicodeFactory), new CCopySourceUnicodeAction(this)));
  selection(add(GlobalId(factories::kCopySourceUnicodeWithCaptionFactory),
                new CCopySourceUnicodeWithCaptionAction(this)));
  // These copies build on the reference of the place, not on selected text, so they follow the
  // document id and stay available at a bare caret.
  reference(add(GlobalId(factories::kCopyAsResearchHyperlinkFactory),
                new CCopyResearchHyperLinkAction(this)));
  reference(add(GlobalId(factories::kCopyAsStandardReferenceFactory),
                new CCopyStandardReferenceAction(this)));
  reference(add(GlobalId(factories::kCopyAsRtfStandardReferenceLinkFactory),
                new CCopyRtfStandardReferenceLinkAction(this)));
  // The reading commands join none of the lists, so UpdateCommandStates leaves their enabled state
  // alone.
  add(GlobalId(reading::kReadFromCursorFactory), new CReadFromCursorAction(this));
  add(GlobalId(reading::kReadLinkFactory), new CReadLinkAction(this));
  add(GlobalId(reading::kReadLinksInParagraphFactory), new CReadLinksInParagraphAction(this));
  add(GlobalId(reading::kReadSelectionFactory), new CReadSelectionAction(this));
  add(GlobalId(reading::kReadSelectionToAudioFileFactory),
      new CReadSelectionToAudioFileAction(this));
  add(GlobalId(reading::kRewindToPreviousItemFactory), new CRewindToPreviousItemAction(this));
  add(GlobalId(reading::kSkipToNextItemFactory), new CSkipToNextItemAction(this));
  add(GlobalId(reading::kStopReadingFactory), new CStopAction(this));
  multimedia->Update();
  // Must come last: it walks the lists filled above, and an action added after it would keep its
  // initial state until the next update.
  UpdateCommandStates();
}

void CResearchDocumentBrowserEditor::ForgetDefaultPrinter() {
  for (CEditorAction* each : m_printCommands) {
    // The list stores editor actions, while the manager knows only its listener interface. That is
    // a separate base class, hence the dynamic_cast from one to the other.
    appframework::ext::CDefaultPrinterManager::GetInstance().RemoveListener(
        dynamic_cast<appframework::ext::CDefaultPrinterManager::IDefaultPrinterChangeListener*>(
            each));
  }
  // Emptying the list makes a second call harmless. The actions themselves stay in the command
  // table.
  m_printCommands.clear();
}

void CResearchDocumentBrowserEditor::SetGlobalActionHandlers() {
  const auto site = GetEditorSite();
  const sgutil::TMngPointer<appframework::IActionBars2> bars =
      site != nullptr ? site->GetActionBars() : sgutil::TMngPointer<appframework::IActionBars2>();
  if (bars == nullptr) return;
  // Clearing first removes handlers for ids that are no longer in the table; setting alone would
  // only replace those that still are. The bars are updated once, after the last handler.
  bars->ClearGlobalActionHandlers();
  for (const SCommand& each : m_commands) {
    if (!each.globalId.empty() && each.action != nullptr)
      bars->SetGlobalActionHandler(each.globalId, each.action);
  }
  bars->UpdateActionBars();
}

appframework::IAction* CResearchDocumentBrowserEditor::GetCommand(
    std::u16string_view globalId) const {
  // The first entry with this id wins. The pointer returned is borrowed: for an action that only
  // the table owns, it holds until CreateCommandTable runs again.
  for (const SCommand& each : m_commands) {
    if (each.globalId == globalId) return each.action.Get();
  }
  return nullptr;
}

void CResearchDocumentBrowserEditor::UpdateCommandStates() {
  int32_t anchor = 0;
  int32_t caret = 0;
  fenk::IBrowserView* view = GetBrowserView();
  if (view != nullptr) view->GetSelection(anchor, caret);
  // Without a view both values are still 0, so they count as an empty selection and these commands
  // are disabled. The direction does not matter: anchor 25 with caret 10 enables them just as 10
  // with 25 does.
  for (appframework::IAction* each : m_selectionCommands) each->SetEnabled(anchor != caret);
  // The content provider is used only once HasDocumentIndex has said yes; otherwise -1 stands for
  // no document and disables the reference commands.
  const int32_t document = HasDocumentIndex() ? m_contentProvider->GetDocumentId() : -1;
  for (appframework::IAction* each : m_referenceCommands)
    each->SetEnabled(document != -1 && document != 0);
  if (m_synchronizeLinkAction != nullptr) {
    m_synchronizeLinkAction->SetEnabled(view != nullptr && IsSynchronizableLinkAt(caret));
  }
}

// --- Select All and Find ---

void CResearchDocumentBrowserEditor::SelectAll() {
  fenk::IBrowserView* view = GetBrowserView();
  const sgutil::TMngPointer<fenk::IDocument> document =
      m_contentProvider != nullptr ? m_contentProvider->GetDocument()
                                   : sgutil::TMngPointer<fenk::IDocument>();
  if (view == nullptr || document == nullptr) return;
  const int32_t start = 0;
  int32_t end = GetTextLength();
  // An empty document has no code before its end to look at.
  if (end > start) {
    uint32_t first = 0;
    uint32_t after = 0;
    char16_t last = 0;
    // Looks at the code just before the end. If the text is 502 long and its last code, the end
    // mark, begins at 500, the selection runs from 0 to 500. With any other last code, or if none
    // is found, it runs to 502.
    if (document->GetPreviousCharacter(static_cast<uint32_t>(end), first, after, last) &&
        last == kEndOfDocument) {
      end = static_cast<int32_t>(first);
    }
  }
  view->SetSelection(start, end, false, false);
}

void CResearchDocumentBrowserEditor::Find() {
  ureappframework::CResearchDocumentBrowser* browser = GetBrowser();
  if (browser == nullptr) return;
  const fenk::CFENKString initial = ureappframework::GetFindTextFromSelection(*browser);
  // Only the result 1 starts a search; any other closing of the dialog leaves the text as it was.
  // The pattern is not passed on, because FindAgain reads it from the dialog object.
  if (GetEditorFindDialog().DoModal(kFindDialogTemplate, kFindComboBox, initial,
                                    GetDocumentLanguage(), browser->GetHookedWindow()) == 1) {
    FindAgain(true);
  }
}

void CResearchDocumentBrowserEditor::FindAgain(bool forward) {
  ureappframework::CResearchDocumentBrowser* browser = GetBrowser();
  IEditorFindDialog& dialog = GetEditorFindDialog();
  const fenk::CFENKString pattern = dialog.GetSearchPattern();
  const fenk::CFENKString text = dialog.GetSearchText();
  // With neither a pattern nor a text there is nothing to repeat, and the method returns without a
  // message.
  if (browser == nullptr || (pattern.empty() && text.empty())) return;
  // The search prefers the pattern and falls back on the plain text, while the message below
  // prefers the text and falls back on the pattern, so the reader sees the words as typed.
  if (ureappframework::FindInDocumentBrowser(pattern.empty() ? text : pattern, *browser, forward))
    return;
  std::u16string format;
  if (const auto bundle = appframework::ext::CResourceBundle::GetBundle(kPluginBundle);
      bundle != nullptr) {
    format = bundle->GetString(u"FIND_NOTHING");
  }
  // Used when the bundle is missing or has no such entry, so the message is never blank.
  if (format.empty()) format = u"\"%s\" kann nicht gefunden werden";
  const std::u16string shown =
      fenk::FENKToUnicode(text.empty() ? pattern : text, GetDocumentLanguage(), 1);
  // A plain replacement of the first placeholder, not printf formatting: a per cent sign in the
  // searched text has no effect, and a format without a placeholder is shown unchanged.
  if (const size_t at = format.find(u"%s"); at != std::u16string::npos)
    format.replace(at, 2, shown);
  dialog.ShowNothingFound(browser->GetHookedWindow(), format);
}

// --- the browser's context menu and keys ---

void CResearchDocumentBrowserEditor::ShowContextMenu(platform::Point point) {
  ureappframework::CResearchDocumentBrowser* browser = GetBrowser();
  if (browser == nullptr || !browser->IsOpenLinkOnSelection()) return;
  const platform::WindowHandle window = browser->GetHookedWindow();
  // A request that arrives while another window has the focus is dropped.
  if (platform::GetFocus() != window) return;
  // A tip showing belongs to the place under the pointer, not to the menu.
  if (fenkctls::CFENKToolTipListener* tips = browser->GetToolTipListener(); tips != nullptr) {
    tips->TextContextChanged(point.x, point.y, -1, -1, fenk::CFENKString(), GetDocumentLanguage(),
                             false);
  }
  const auto site = GetSite();
  appframework::IWorkbenchWindow* workbenchWindow =
      site != nullptr ? site->GetWorkbenchWindow() : nullptr;
  appframework::ext::win32::CWin32Shell* shell =
      workbenchWindow != nullptr ? workbenchWindow->GetShell() : nullptr;
  if (shell == nullptr) return;

  // The menu's entries give the texts; the commands behind them are the
  // contributions registered for this editor's context menu, which the
  // shell puts into the "additions" group, one item per entry in order.
  // A manager bound to its entries drops those of hidden items for good,
  // so each showing has a manager and entries of its own. The site
  // disposes every manager registered with it when it goes (before the
  // editor does): the editor keeps them until then.
  const platform::MenuHandle entries = LoadContextMenuEntries();
  if (entries == platform::kNoMenu) return;
  const sgutil::TMngPointer<appframework::ext::win32::CMFCMenuManager> menu(
      new appframework::ext::win32::CMFCMenuManager(entries, true, true));
  // The group has to exist before the menu is registered, as the contributions are placed by its
  // name.
  menu->Add(appframework::ContributionItemPtr(new appframework::CGroupMarker(u"additions")));
  site->RegisterContextMenu(menu.Get(), this);
  // The menu is needed only while it shows: the editor's own site forgets
  // it when it closes, so that menus do not pile up over the editor's life.
  auto* const editorSite = dynamic_cast<appframework::internal::CEditorSite*>(site.Get());
  // A site of another class offers no way to withdraw the menu, so the editor holds on to it
  // instead.
  if (editorSite == nullptr) m_contextMenus.push_back(menu);
  // Withdraws the menu on every way out of the method, even when tracking throws. It is declared
  // after `menu` and so is destroyed before it, while the manager still exists. With a null site
  // it does nothing.
  struct SForget {
    appframework::internal::CEditorSite* site;
    appframework::IMenuManager* menu;
    ~SForget() {
      if (site != nullptr) site->UnregisterContextMenu(menu);
    }
  } forget{editorSite, menu.Get()};

  // Only (-1, -1) is the keyboard's request: the menu opens at the caret.
  platform::Point at = point;
  // Both values must be -1; a point such as (-1, 40) is taken as it stands. For a caret at x 50, y
  // 100 with height 16 the menu opens at (50, 116), just below it, so the line stays visible.
  if (point.x == -1 && point.y == -1) {
    fenk::IBrowserView* view = GetBrowserView();
    const sggui::CRect caret =
        view != nullptr ? view->GetCaretRect(view->GetSelectionCaret()) : sggui::CRect();
    at = {caret.x, caret.y + caret.height};
  }
  // Both the given point and the caret's rectangle are relative to the browser window, so one
  // conversion to screen coordinates serves either case.
  platform::ClientToScreen(window, at);
  const sgutil::TMngPointer<appframework::IAction> chosen = shell->TrackContextMenu(
      menu.DynamicCast<appframework::CMenuManager>(), shell->GetHandle(), at, 0);
  menu->Dispose();
  // The focus goes back only when the menu was dismissed, since a chosen command may have moved it
  // on purpose. The browser is asked for again because it may have gone while the menu was open.
  if (chosen == nullptr && GetBrowser() != nullptr)
    platform::SetFocus(GetBrowser()->GetHookedWindow());
}

bool CResearchDocumentBrowserEditor::HandleBrowserKey(uint32_t key, bool shift) {
  if (key == kVkBack) {
    const sgutil::TMngPointer<appframework::IAction>& history =
        shift ? m_forwardAction : m_backAction;
    if (history != nullptr && history->IsEnabled()) history->Run();
    // The key counts as handled even when there is no history to go to, so Backspace is not passed
    // on. With Shift it goes forward, without it back.
    return true;
  }
  if (key == kVkReturn) {
    const auto store = CResearchBrowserPluginPreferencesUtil::GetInstance().GetPreferenceStore();
    // While this preference is off, or its store is missing, Enter is reported as not handled and
    // is left to the caller.
    if (store == nullptr || !store->GetBoolean(u"AccessibilityDocumentNavigationEnabled"))
      return false;
    ureappframework::CResearchDocumentBrowser* browser = GetBrowser();
    // Enter works as a switch. Either the editor's own reader or the browser may be speaking, so
    // both must be silent before a new reading starts; if one speaks, StopReading ends both.
    if (!m_reader->IsReading() && (browser == nullptr || !browser->IsReading())) {
      // The literal must equal the id of the factory under which the table files the reading
      // command. If no entry matches, nothing is read, yet the key still counts as handled.
      if (appframework::IAction* read = GetCommand(u"ReadFromCursor"); read != nullptr) read->Run();
    } else {
      StopReading();
    }
    return true;
  }
  return false;
}

}  // namespace researchbrowserplugin

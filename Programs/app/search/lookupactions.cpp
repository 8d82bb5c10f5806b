/*
 * Runs lookups of the selected text in a research area view and opens or plays multimedia items.
 * Both lookup actions find the active page and its active editor, then hand them to
 * LookupEditorSelection, which reads document and selection through the editor's adapters and
 * passes an ordered range to the view. The multimedia action branches on its kind: a sound is
 * decoded and played on a wave device kept for reuse, an opened item goes to a document open
 * handler. Missing pages, editors, managers or devices end a command quietly.
 */
#include "app/search/lookupactions.h"

#include <algorithm>
#include <optional>

#include "app/preferences/applicationpreferencesfacade.h"
#include "app/shell/activeworkbenchpage.h"
#include "app/shell/iresearchareaview.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/ieditorpart.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/workbench/iworkbench.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/platformui.h"
#include "fenkappframework/systemfonttext.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "sgmmutil/waveoutdevice.h"
#include "sgutil/core/exception.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ure/multimedia/wavedecoder.h"
#include "ureappframework/browser/researchdocumenteditoropenhandler.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureformats/multimedia/multimediadata.h"

namespace {

// The cast is unchecked, so GetAdapter must answer with a pointer to exactly the type asked for. A
// null answer stays null, and callers must test for it.
template <class T>
T* LookupAdapterOf(appframework::IAdaptable& adaptable) {
  return static_cast<T*>(adaptable.GetAdapter(typeid(T)));
}

// The ends in order; an end of -1 is no end: the other one stands alone,
// and without either there is nothing.
std::optional<std::pair<int32_t, int32_t>> OrderedSelectionEnds(int32_t anchor, int32_t caret) {
  // Once this test has passed, at least one end is valid, so at most one of the next two lines
  // changes anything. Anchor 12 and caret 5 give (5, 12); anchor -1 and caret 7 give (7, 7).
  if (anchor < 0 && caret < 0) return std::nullopt;
  if (anchor < 0) anchor = caret;
  if (caret < 0) caret = anchor;
  return std::make_pair(std::min(anchor, caret), std::max(anchor, caret));
}

// Each link from workbench to shell may be absent; any gap gives kNoWindow, so the caller needs no
// check of its own.
platform::WindowHandle LookupOwnerWindow() {
  const sgutil::TMngPointer<appframework::IWorkbench> workbench =
      appframework::CPlatformUI::GetWorkbench();
  if (workbench == nullptr) return platform::kNoWindow;
  const sgutil::TMngPointer<appframework::IWorkbenchWindow> window =
      workbench->GetActiveWorkbenchWindow();
  appframework::ext::win32::CWin32Shell* shell = window != nullptr ? window->GetShell() : nullptr;
  return shell != nullptr ? shell->GetHandle() : platform::kNoWindow;
}

}  // namespace

// True means that a lookup was handed to the view, not that it found anything. False means that
// the page has no such view, the editor lacks an adapter or a document, or there is no selection.
bool LookupEditorSelection(appframework::IWorkbenchPage& page, appframework::IEditorPart& editor) {
  const CResearchAreaViewOnPage found(&page);
  if (!found) return false;
  auto* view = LookupAdapterOf<fenk::IBrowserView>(editor);
  auto* model = LookupAdapterOf<fenk::IBrowserModel>(editor);
  if (view == nullptr || model == nullptr || model->GetBrowserDocument() == nullptr) return false;
  // Starting at -1 makes ends that GetSelection leaves untouched count as no selection.
  int32_t anchor = -1;
  int32_t caret = -1;
  view->GetSelection(anchor, caret);
  const auto ends = OrderedSelectionEnds(anchor, caret);
  // Equal ends are not rejected: a bare caret at 7 is still looked up, as the range (7, 7).
  if (!ends) return false;
  found->Lookup(*model->GetBrowserDocument(), ends->first, ends->second);
  return true;
}

void CLookupAction::Run() {
  const sgutil::TMngPointer<appframework::IWorkbenchPage> page = GetActiveWorkbenchPage();
  if (page == nullptr) return;
  const sgutil::TMngPointer<appframework::IEditorPart> editor = page->GetActiveEditor();
  if (editor == nullptr) return;
  LookupEditorSelection(*page, *editor);
}

void CLookupActionDelegate::SetActiveEditor(appframework::IAction*,
                                            appframework::IEditorPart* editor) {
  // The pointer is only stored here and compared in Run, never followed. A null editor clears it
  // and turns Run into a no-op.
  m_editor = editor;
}

void CLookupActionDelegate::Run(appframework::IAction*) {
  if (m_editor == nullptr) return;
  const sgutil::TMngPointer<appframework::IWorkbenchPage> page = GetActiveWorkbenchPage();
  if (page == nullptr) return;
  // The delegate outlives the editors it was given: the remembered one is
  // only used while the page shows it as its active editor, so a closed
  // editor is never reached.
  const sgutil::TMngPointer<appframework::IEditorPart> active = page->GetActiveEditor();
  if (active == nullptr || active.Get() != m_editor) return;
  LookupEditorSelection(*page, *active);
}

CMultimediaTopicItemAction::CMultimediaTopicItemAction(
    const std::u16string& text, const std::u16string& id,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
    const sgutil::TMngPointer<ure::IMultimediaManager>& manager, int32_t kept, int32_t item,
    uint8_t kind, int32_t extra, const sgutil::TMngPointer<appframework::CImageDescriptor>& image)
    : CAction(text, image),
      m_provider(provider),
      m_manager(manager),
      m_kept(kept),
      m_item(item),
      m_kind(kind),
      m_extra(extra) {
  SetId(id);
  SetActionDefinitionId(id);
}

CMultimediaTopicItemAction::~CMultimediaTopicItemAction() {
  // Explicit resets fix the release order as manager, device, provider, whatever order the members
  // are declared in.
  m_manager = {};
  m_device = {};
  m_provider = {};
}

// The device is created at the first sound and kept for later ones, so only a failed attempt is
// repeated.
bool CMultimediaTopicItemAction::EnsureWaveOutDevice() {
  if (m_device == nullptr) {
    try {
      m_device = sgutil::TMngPointer<sgmmutil::CWaveOutDevice>(new sgmmutil::CWaveOutDevice());
    } catch (const sgutil::CException&) {
      // No wave audio device: the entry stays silent and tries again next
      // time.
      m_device = {};
    }
  }
  return m_device != nullptr;
}

bool CMultimediaTopicItemAction::PlaySound() {
  // The negative test must come before the casts below: -1 would turn into item 4294967295.
  if (m_manager == nullptr || m_item < 0) return false;
  const sgutil::TMngPointer<ure::IMultimediaData> data = m_manager->GetData();
  if (data == nullptr) return false;
  try {
    uint32_t storage = 0;
    uint8_t major = 0;
    uint8_t minor = 0;
    uint8_t third = 0;
    std::u16string first;
    std::u16string second;
    uint32_t number = 0;
    data->GetItemHeader(static_cast<uint32_t>(m_item), storage, major, minor, third, first, second,
                        number);
    // Only items whose major type is 0 go on to the wave decoder. Testing this before
    // EnsureWaveOutDevice keeps other items from opening the audio device; the remaining header
    // values are read only because the call fills them.
    if (major != 0) return false;
    if (!EnsureWaveOutDevice()) return false;
    ure::CWAVDecoder decoder(data.Get(), static_cast<uint32_t>(m_item));
    return m_device->Play(decoder);
  } catch (const sgutil::CException&) {
    // A damaged item, or a sound the device cannot take: nothing plays.
    return false;
  }
}

void CMultimediaTopicItemAction::Run() {
  // The result of PlaySound is dropped, so a sound that cannot play gives the user no message.
  if (m_kind == kSound) {
    PlaySound();
    return;
  }
  if (m_kind != kOpened || m_manager == nullptr) return;
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  if (facade == nullptr) return;
  // The handler is built anew for each run, with the editor ids the preferences give at that
  // moment and the current shell window as owner.
  const sgutil::TMngPointer<ureappframework::IResearchDocumentOpenHandler> handler(
      new ureappframework::CResearchDocumentEditorOpenHandler(
          facade->GetResearchDocumentBrowserEditorId(), facade->GetImageViewerEditorId(),
          facade->GetHTMLViewerEditorId(), {}, false, LookupOwnerWindow()));
  // The symbol is copied unit by unit into a plain UTF-16 string for the handler; unlike the
  // title, it does not go through the caption font conversion.
  const fenk::CFENKString symbol = m_manager->GetSymbol();
  handler->OpenMultimedia(m_provider,
                          fenkappframework::ToCaptionFontText(m_manager->GetTitle(), 0xFFFF, 0),
                          std::u16string(symbol.begin(), symbol.end()), m_item, m_extra);
}

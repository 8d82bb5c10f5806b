/*
 * Implements the editor part that shows one picture of a library's multimedia collection, with
 * zoom commands, a tool bar, a context menu and events that tell other programs what is shown.
 * Init checks the input and keeps its provider; CreatePartControl then builds the viewer window,
 * actions, tool bar and listeners, and Dispose takes them down. ShowImage looks the item up
 * through the input and hands it to the nested viewer, whose key and menu handling calls back into
 * the editor. Tool bar messages arrive at the parent window, where a static hook finds the editor
 * through a number stored on that parent.
 */
#include "researchbrowserplugin/editors/researchimageviewereditor.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <utility>

#include "appframework/actions/actioncontributionitem.h"
#include "appframework/actions/actionfactory.h"
#include "appframework/actions/groupmarker.h"
#include "appframework/actions/separator.h"
#include "appframework/dialogs/messagebox.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/editorsite.h"
#include "appframework/parts/iactionbars.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/parts/partinitexception.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/widgets/componentorientation.h"
#include "appframework/widgets/locale.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/navigationhistory.h"
#include "appframework/workbench/workbenchpage.h"
#include "fenkappframework/systemfonttext.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "platform/system/utf.h"
#include "platform/windows/message.h"
#include "platform/windows/screen.h"
#include "platform/windows/systemmetrics.h"
#include "platform/windows/window.h"
#include "platform/windows/winevent.h"
#include "researchbrowserplugin/editors/dailytexthome.h"
#include "researchbrowserplugin/editors/editortoolbar.h"
#include "researchbrowserplugin/editors/viewereditorframe.h"
#include "researchbrowserplugin/imageviewernavigationlocation.h"
#include "researchbrowserplugin/linkstyleinfo.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "researchbrowserplugin/researchbrowserpluginpreferencesutil.h"
#include "sgctls/accessibility/screenreader.h"
#include "sggui/igraphics.h"
#include "sgmms/iimageplayer.h"
#include "sgmmutil/waveoutdevice.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ilibrary.h"
#include "ure/library/icardcatalog.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ureappframework/accessibility/plaintextspeakableitemiterator.h"
#include "ureappframework/accessibility/speakableitemsreader.h"
#include "ureappframework/browser/researchdocumenteditoropenhandler.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/content/researchimageviewerselection.h"
#include "ureappframework/favorites/synchronizationmanager.h"
#include "ureappshare/synchronizer.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/synchronization/synchronizationevent.h"
#include "urectls/imageadornment.h"
#include "ureformats/multimedia/multimediadata.h"

void RegisterResearchBrowserPluginResources();

namespace researchbrowserplugin {

namespace {

// Goes with __LINE__ into exceptions and the tool bar's creation, so that a failure can be traced
// to its place.
constexpr char16_t kSourceFile[] = u"researchimageviewereditor";
constexpr char16_t kToolBarResource[] = u"sg_ui_researchBrowserPlugin_imageViewerToolbar";
constexpr char16_t kToolBarImages[] = u"sg_ui_researchBrowserPlugin_imageViewerToolbar24";
// Read in SearchColour and compared in PreferenceChange. Both need the same key, or a changed
// colour would not reach the highlight.
constexpr char16_t kSearchColour[] = u"SearchTextBackgroundColorRGB";
// The Windows style bit for a sunken border, added to the viewer window once it exists.
constexpr intptr_t kWsExClientEdge = 0x200;
// These three are Windows virtual-key codes, as a key-down message carries them in wParam.
constexpr int32_t kKeyBack = 0x08;
constexpr int32_t kKeyPageUp = 0x21;
constexpr int32_t kKeyPageDown = 0x22;

// One function shared by all the editors. As a local static it is built on first use, so it can be
// set early in the program's start. While it is empty, ShowContextMenu builds the menu itself.
CResearchImageViewerEditor::ContextMenuShower& Shower() {
  static CResearchImageViewerEditor::ContextMenuShower shower;
  return shower;
}

// The editors behind the hook data of their parents.
std::map<uint32_t, CResearchImageViewerEditor*>& HookedEditors() {
  // The pointers are not owned. CreatePartControl enters an editor and Dispose erases it, so an
  // entry must not outlive its editor.
  static std::map<uint32_t, CResearchImageViewerEditor*> editors;
  return editors;
}
// Counting starts at 1 because 0 means "no hook": Dispose tests m_hookContext against 0 and writes
// 0 back to the parent.
uint32_t g_nextHookContext = 1;

CResearchBrowserPluginPreferencesUtil& Preferences() {
  return CResearchBrowserPluginPreferencesUtil::GetInstance();
}

// Splits the stored integer into its three low bytes, highest first: 0xFFCC10 becomes 0xFF, 0xCC
// and 0x10, since the casts to uint8_t cut off what lies above. Without a preference store the
// value is 0 and the three parts are 0.
sggui::CColor SearchColour() {
  const auto store = Preferences().GetPreferenceStore();
  const auto value = static_cast<uint32_t>(store != nullptr ? store->GetInt(kSearchColour) : 0);
  return sggui::CColor(static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                       static_cast<uint8_t>(value));
}

}  // namespace

// An action of the editor: runs one of its operations; enabled as a
// predicate of the editor says (no predicate: the action's own flag).
class CResearchImageViewerEditor::CEditorAction : public appframework::CAction {
 public:
  // The editor is held as a plain pointer, so an action must not be run once the editor is
  // destroyed. The run member is called without a null check and has to be given; the predicate
  // may be left out.
  CEditorAction(CResearchImageViewerEditor* editor, void (CResearchImageViewerEditor::*run)(),
                bool (CResearchImageViewerEditor::*enabled)() const = nullptr)
      : m_editor(editor), m_run(run), m_enabled(enabled) {}
  void Run() override { (m_editor->*m_run)(); }
  // With a predicate the answer is worked out anew at each query, and a flag stored through
  // SetEnabled has no influence on it. Without one, the flag of the base class decides.
  bool IsEnabled() const override {
    return m_enabled != nullptr ? (m_editor->*m_enabled)() : CAction::IsEnabled();
  }

 private:
  CResearchImageViewerEditor* m_editor;
  void (CResearchImageViewerEditor::*m_run)();
  bool (CResearchImageViewerEditor::*m_enabled)() const;
};

// Silences this editor's reader when speech is requested elsewhere. It refers back to the editor,
// so it has to be unregistered in Dispose before the editor goes.
class CResearchImageViewerEditor::CSpeakingRequestListener
    : public sgctls::accessibility::ISpeakingRequestListener {
 public:
  explicit CSpeakingRequestListener(CResearchImageViewerEditor& editor) : m_editor(editor) {}
  void SpeakingRequested() override { m_editor.StopReading(); }

 private:
  CResearchImageViewerEditor& m_editor;
};

// Applies to all editors at once. An empty function brings the built-in menu back.
void CResearchImageViewerEditor::SetContextMenuShower(ContextMenuShower shower) {
  Shower() = std::move(shower);
}

// Creates the helper objects but no window: the viewer gets its window in CreatePartControl, so
// its handle has to be tested until then.
CResearchImageViewerEditor::CResearchImageViewerEditor(
    sgctls::accessibility::CTextToSpeech::VoiceFactory makeVoice)
    : m_makeVoice(std::move(makeVoice)),
      m_speakingRequestListener(std::make_unique<CSpeakingRequestListener>(*this)),
      m_viewer(std::make_unique<CPartSpecificImageViewer>(this)) {
  auto* speech = static_cast<sgctls::accessibility::ITextToSpeechListener*>(this);
  // An empty voice factory is not passed on; the reader is then built by its shorter constructor
  // and finds its voice itself.
  m_reader = m_makeVoice
                 ? std::make_unique<ureappframework::accessibility::CSpeakableItemsReader>(
                       speech, m_makeVoice)
                 : std::make_unique<ureappframework::accessibility::CSpeakableItemsReader>(speech);
}

// Disposes of the editor if its owner has not done so. The reader was given this editor as its
// speech listener, so it is dropped here in the body, while the other members still exist.
CResearchImageViewerEditor::~CResearchImageViewerEditor() {
  if (!m_disposed) Dispose();
  m_reader.reset();
}

// Gives null when there is no input or it is of another type. The raw pointer holds no reference:
// it is good for as long as the part keeps that input, so fetch it anew instead of storing it.
ureappframework::CMultimediaEditorInput* CResearchImageViewerEditor::MultimediaInput() const {
  const sgutil::TMngPointer<appframework::IEditorInput> input =
      const_cast<CResearchImageViewerEditor*>(this)->GetEditorInput();
  return dynamic_cast<ureappframework::CMultimediaEditorInput*>(input.Get());
}

// 0xFFFF stands for "no language" and is the result without a provider, without a library or when
// the library throws. Synchronize tests the data's language against the same value.
uint16_t CResearchImageViewerEditor::LibraryLanguage() const {
  try {
    if (m_provider != nullptr && m_provider->GetLibrary() != nullptr)
      return m_provider->GetLibrary()->GetLanguage();
  } catch (const sgutil::CException&) {
    // A library that cannot say: no language.
  }
  return 0xFFFF;
}

// --- Init and the part control ---

void CResearchImageViewerEditor::Init(
    const sgutil::TMngPointer<appframework::IEditorSite>& site,
    const sgutil::TMngPointer<appframework::IEditorInput>& input) {
  // An input whose collection or manager is not there (a favorite of an
  // uninstalled collection) opens nothing rather than an empty window.
  auto* media = dynamic_cast<ureappframework::CMultimediaEditorInput*>(input.Get());
  // The test comes before SetSite and SetInput, so a refused input leaves the part as it was.
  if (media == nullptr || !media->HasManager()) {
    throw appframework::CPartInitException(u"Invalid editor input for CResearchImageViewerEditor",
                                           kSourceFile, __LINE__);
  }
  SetSite(site);
  SetInput(input);
  // From here on the site asks GetSelection for the selection, which reports the link the viewer
  // remembers.
  if (site != nullptr) site->SetSelectionProvider(this);
  // Either step may give nothing; the title image then stays as it was.
  if (const sgutil::TMngPointer<appframework::CImageDescriptor> image = input->GetImageDescriptor();
      image != nullptr) {
    if (const sgutil::TMngPointer<appframework::CImage> title = image->CreateImage();
        title != nullptr) {
      SetTitleImage(title);
    }
  }
  // Has to be set before CreatePartControl runs: the font map there already depends on the
  // library's language, and ShowImage passes the provider to the viewer.
  m_provider = media->GetResearchObjectsProvider();
}

// The order matters. The viewer's window must exist before its style is changed; the actions must
// exist before the tool bar, which takes their pointers; the open handler must exist before
// ShowImage, which hands it to the viewer. A null parent or an unsuitable input throws before
// anything is built.
void CResearchImageViewerEditor::CreatePartControl(
    appframework::ext::win32::CWin32Composite* parent) {
  if (parent == nullptr || MultimediaInput() == nullptr)
    throw sgutil::CException(kSourceFile, __LINE__);
  SetControl(parent);
  m_parent = parent;
  auto& preferences = Preferences();
  const sgutil::TMngPointer<fenk::IFontScriptMap> map = fenkappframework::CreateFontScriptMap(
      LibraryLanguage(), preferences.GetEffectiveToolTipTextFont());
  if (!m_viewer->Create(
          0, parent->GetHWND(), map, preferences.GetEffectiveToolTipFontPointSize(),
          preferences.IsUseBrowserToolTipSettings(),
          platform::kWsChild | platform::kWsVisible | platform::kWsTabStop | platform::kWsGroup)) {
    throw sgutil::CException(kSourceFile, __LINE__);
  }
  // The present style is read first and the border bit added to it; writing the bit alone would
  // clear the other extended styles.
  platform::SetWindowLongPtr(
      m_viewer->GetHandle(), platform::kGwlExStyle,
      platform::GetWindowLongPtr(m_viewer->GetHandle(), platform::kGwlExStyle) | kWsExClientEdge);
  m_viewer->SetAccessibleName(u"");
  CreateActions();
  // Read once when the editor opens. Layout, painting and the message hook go by this member, and
  // PreferenceChange reacts to colours alone, so an open editor keeps the state it started with.
  m_hasToolBar = preferences.IsToolbarVisible();
  if (m_hasToolBar) CreateToolBar();
  try {
    m_audioPlayer.Reset(new sgmmutil::CWaveOutDevice());
  } catch (const sgutil::CException&) {
    // No wave-out device: links to sounds play nothing.
    m_audioPlayer.Reset();
  }
  const auto store = preferences.GetPreferenceStore();
  const std::u16string documentEditorId =
      store != nullptr ? store->GetString(u"ResearchDocumentBrowserEditorId") : std::u16string();
  const std::u16string htmlEditorId =
      store != nullptr ? store->GetString(u"HTMLViewerEditorId") : std::u16string();
  // Without a site the fixed id of the image editor takes its place, so the open handler still
  // gets an id for this editor.
  const std::u16string ownId =
      GetSite() != nullptr ? GetSite()->GetId() : std::u16string(kImageEditorId);
  m_openHandler.Reset(new ureappframework::CResearchDocumentEditorOpenHandler(
      documentEditorId, ownId, htmlEditorId, m_audioPlayer, true, parent->GetShell()));
  // The window listener is attached further down, so the first size has to be fetched by hand. The
  // call of Size at the end applies it.
  platform::Rect client{};
  platform::GetClientRect(parent->GetHWND(), client);
  m_size = sggui::CSize(std::max(client.right - client.left, 0),
                        std::max(client.bottom - client.top, 0));
  // Starts at zoom 1.0 from the top left corner, not fitted. The last argument holds back
  // UpdateActions, which follows further down once the rest is in place.
  ShowImage(1.0f, 0, 0, false, false);
  SetPartName(MultimediaInput()->GetName());
  parent->AddWindowListener(this);
  parent->AddPaintListener(this);
  // Has to follow ShowImage, because Synchronize returns at once while the viewer holds no image.
  SynchronizeIfAllowed();
  // The editor is entered in the map and its number put on the parent before the hook is set, so
  // the first hooked message already finds its editor.
  m_hookContext = g_nextHookContext++;
  HookedEditors()[m_hookContext] = this;
  parent->SetHookData(m_hookContext);
  parent->SetMessageHook(&CResearchImageViewerEditor::HandleWindowMessage);
  // The node may be missing. The flag records whether the listener was really added, and Dispose
  // removes it only then.
  if (auto* node = appframework::CInstanceScope().GetNode(kPluginId); node != nullptr) {
    node->AddPreferenceChangeListener(this);
    m_listeningToPreferences = true;
  }
  UpdateStatusLine();
  if (GetSite() != nullptr) {
    if (auto* page = dynamic_cast<appframework::internal::CWorkbenchPage*>(GetSite()->GetPage());
        page != nullptr) {
      // The part name is set above because CreateNavigationLocation takes its text from it.
      page->GetNavigationHistory().MarkLocation(this);
    }
  }
  UpdateActions();
  // The editor listens on its own page, whichever window is active now:
  // it unregisters from the same page when it goes.
  if (GetSite() != nullptr && GetSite()->GetPage() != nullptr) {
    m_partListenerPage = GetSite()->GetPage();
    m_partListenerPage->AddPartListener(static_cast<appframework::IPartListener*>(this));
  }
  sgctls::accessibility::AddSpeakingRequestListener(m_speakingRequestListener.get());
  // The viewer and the tool bar get their places here; creating them did not lay them out in the
  // parent.
  Size(m_size);
}

// The two history actions come from the workbench and stay null without a window or a registered
// factory, so their users have to test them. The editor's own actions exist in any case once this
// has run.
void CResearchImageViewerEditor::CreateActions() {
  appframework::IWorkbenchWindow* window =
      GetSite() != nullptr ? GetSite()->GetWorkbenchWindow() : nullptr;
  if (window != nullptr) {
    if (auto* back = appframework::CActionFactory::Find(u"backwardHistory"); back != nullptr) {
      m_backAction = back->Create(window);
    }
    if (auto* forward = appframework::CActionFactory::Find(u"forwardHistory"); forward != nullptr) {
      m_forwardAction = forward->Create(window);
    }
  }
  using E = CResearchImageViewerEditor;
  const auto make = [this](void (E::*run)(), bool (E::*enabled)() const = nullptr) {
    return sgutil::TMngPointer<appframework::IAction>(new CEditorAction(this, run, enabled));
  };
  // Actions made without a second argument, such as this one, follow their own enabled flag; the
  // zoom, size and link actions ask the editor.
  m_homeAction = make(&E::Home);
  m_actualSizeAction = make(&E::ActualSize, &E::CanShowActualSize);
  m_fitWidthAction = make(&E::FitToWidth, &E::CanFitToWidth);
  m_zoomInAction = make(&E::ZoomIn, &E::CanZoomIn);
  m_zoomOutAction = make(&E::ZoomOut, &E::CanZoomOut);
  m_synchronizeAction = make(&E::SynchronizeByUser);
  m_stopAction = make(&E::StopReading);
  m_describeFocusItemAction = make(&E::DescribeFocusItem);
  m_describeSelectionAction = make(&E::DescribeSelection);
  m_openLinkAction = make(&E::OpenLink, &E::HasRememberedLink);
}

// Needs m_parent and the actions, so it runs after CreateActions. The bars are owned by the
// editor, while the manager gets a plain pointer to the tool bar.
void CResearchImageViewerEditor::CreateToolBar() {
  SEditorToolBar bars = CreateEditorToolBar(
      m_parent->GetHWND(), SEditorToolBarSettings{kToolBarResource, kToolBarImages}, nullptr,
      kSourceFile, __LINE__);
  m_reBar = std::move(bars.reBar);
  m_toolBar = std::move(bars.toolBar);
  // One item per button, in the buttons' order; a history action the
  // window could not give stands as a separator.
  const sgutil::TMngPointer<appframework::IAction> items[] = {
      m_backAction,     m_forwardAction, m_homeAction,    {}, m_actualSizeAction,
      m_fitWidthAction, m_zoomInAction,  m_zoomOutAction, {}, m_synchronizeAction};
  m_toolBarManager = MakeEditorToolBarManager(m_toolBar.get(), items);
}

// The focus goes to the viewer's window and not to the parent, because the viewer's WindowProc
// handles the keys.
void CResearchImageViewerEditor::SetFocus() {
  UpdateStatusLine();
  if (m_viewer != nullptr && m_viewer->GetHandle() != platform::kNoWindow)
    platform::SetFocus(m_viewer->GetHandle());
}

// Works once. The flag is set before the first step, so a call that comes back in from one of the
// steps returns at once. m_parent is cleared near the end, since the hook and the listeners are
// removed through it.
void CResearchImageViewerEditor::Dispose() {
  if (m_disposed) return;
  m_disposed = true;
  sgctls::accessibility::RemoveSpeakingRequestListener(m_speakingRequestListener.get());
  if (m_partListenerPage != nullptr) {
    m_partListenerPage->RemovePartListener(static_cast<appframework::IPartListener*>(this));
    m_partListenerPage = nullptr;
  }
  if (m_listeningToPreferences) {
    if (auto* node = appframework::CInstanceScope().GetNode(kPluginId); node != nullptr) {
      node->RemovePreferenceChangeListener(this);
    }
    m_listeningToPreferences = false;
  }
  // The parent belongs to the workbench and outlives the editor: nothing
  // of the editor stays on it.
  if (m_hookContext != 0) {
    HookedEditors().erase(m_hookContext);
    // The hook is taken off only while the parent still carries this editor's number. If this
    // editor has 3 and the parent by now holds 4, another editor has hooked it, and that hook must
    // stay.
    if (m_parent != nullptr && m_parent->GetHookData() == m_hookContext) {
      m_parent->SetMessageHook(nullptr);
      m_parent->SetHookData(0);
    }
    m_hookContext = 0;
  }
  if (m_parent != nullptr) {
    m_parent->RemoveWindowListener(this);
    m_parent->RemovePaintListener(this);
  }
  // The manager goes before m_toolBar is released further down, because it works on that tool bar
  // through a plain pointer.
  if (m_toolBarManager != nullptr) {
    m_toolBarManager->Dispose();
    m_toolBarManager.Reset();
  }
  if (m_viewer != nullptr) {
    // The picture is let go while the window still exists. The viewer object itself stays until
    // the editor is destroyed; only its window goes here.
    m_viewer->ClearImage();
    if (m_viewer->GetHandle() != platform::kNoWindow)
      platform::DestroyWindow(m_viewer->GetHandle());
  }
  m_reBar.reset();
  m_toolBar.reset();
  m_parent = nullptr;
  CMFCAbstractEditorPart::Dispose();
}

// A void pointer can only be cast back to the type it was made from. With several base classes
// their addresses may differ, so the pointer is first converted to exactly the type asked for.
void* CResearchImageViewerEditor::GetAdapter(const std::type_info& type) {
  if (type == typeid(CResearchImageViewerEditor)) return this;
  if (type == typeid(ureappframework::IResearchSynchronizationSource)) {
    return static_cast<ureappframework::IResearchSynchronizationSource*>(this);
  }
  return CMFCAbstractEditorPart::GetAdapter(type);
}

// --- layout and painting ---

void CResearchImageViewerEditor::Size(const sggui::CSize& size) {
  // Paint fills the area of this size, so it is kept even when no child window exists yet.
  m_size = size;
  const int32_t width = std::max(size.cx, 0);
  const int32_t strip = m_hasToolBar ? kToolBarStripHeight : 0;
  if (m_hasToolBar && m_reBar != nullptr) {
    // m_toolBarLeft comes from Paint and keeps the bar off the line drawn at the left edge. The
    // width is held at 0 or above for a parent narrower than that offset.
    platform::MoveWindow(m_reBar->GetHandle(), m_toolBarLeft, 0, std::max(width - m_toolBarLeft, 0),
                         kToolBarStripHeight, true);
    if (m_toolBar != nullptr) platform::InvalidateRect(m_toolBar->GetHandle(), nullptr, true);
  }
  // A parent squeezed below the strip and margins gives the picture no
  // room rather than a negative size.
  if (m_viewer != nullptr && m_viewer->GetHandle() != platform::kNoWindow) {
    // The strip and a margin lie above the picture and a second margin below. If the margin were 4
    // and the strip 30, a parent 600 high would give a top of 34 and a height of 600 - 8 - 30 =
    // 562. Without a tool bar the strip counts as 0 and the picture moves up.
    platform::MoveWindow(m_viewer->GetHandle(), 0, kMargin + strip, width,
                         std::max(size.cy - 2 * kMargin - strip, 0), true);
  }
  // UpdateActions leaves the stored flag of this action alone, so it is renewed here. IsEnabled
  // asks CanZoomOut in any case.
  if (m_zoomOutAction != nullptr) m_zoomOutAction->SetEnabled(CanZoomOut());
}

// Fills the parent's background and draws a shadow line down the left edge, as high as the tool
// bar strip. The fill covers the strip too, so the tool bar is told to redraw itself afterwards.
void CResearchImageViewerEditor::Paint(sggui::IGraphics& graphics) {
  graphics.FillSolidRectangle(sggui::CRect(0, 0, m_size.cx, m_size.cy),
                              SystemColour(platform::kColorBtnFace));
  const sggui::CPen pen(platform::kPsSolid, SystemColour(platform::kColorBtnShadow), 1);
  graphics.SetPen(pen);
  graphics.DrawLine(0, 0, 0, kToolBarStripHeight - 1);
  // Used by the next Size: with a pen 1 wide and a parent 800 wide, the tool bar starts at 1 and
  // is 799 wide.
  m_toolBarLeft = pen.GetWidth();
  if (m_hasToolBar && m_toolBar != nullptr)
    platform::InvalidateRect(m_toolBar->GetHandle(), nullptr, true);
}

// Static, so the editor is found by the number stored on the parent. Returns true with *result set
// for a message it has dealt with and false for those it leaves to the window.
bool CResearchImageViewerEditor::HandleWindowMessage(uint32_t hookData,
                                                     platform::WindowHandle window,
                                                     uint32_t message, platform::WParam wParam,
                                                     platform::LParam lParam,
                                                     platform::LResult* result) {
  const auto found = HookedEditors().find(hookData);
  // A message that arrives after Dispose finds no entry and is left alone; a pointer kept on the
  // window would by then lead to a dead editor.
  if (found == HookedEditors().end()) return false;
  CResearchImageViewerEditor& editor = *found->second;
  if (const sgctls::NmToolBar* notice = ToolBarDropDown(message, lParam); notice != nullptr) {
    // Drop-downs of other buttons are not taken. For the history buttons the message goes on to
    // the frame with its parameters unchanged. If the frame is the hooked window itself, nothing
    // is sent, since the message would come straight back to this hook; the result is then 0.
    if (notice->command != kBackButton && notice->command != kForwardButton) return false;
    // The frame shows the history's drop-down menu.
    const platform::WindowHandle frame =
        editor.m_parent != nullptr ? editor.m_parent->GetShell() : window;
    *result = frame != window ? platform::SendMessage(frame, message, wParam, lParam) : 0;
    return true;
  }
  // Commands are taken only when the editor has a tool bar of its own; otherwise they stay with
  // the parent.
  if (message == platform::kWmCommand && editor.m_hasToolBar) {
    return RunToolBarCommand(editor.m_toolBar.get(), editor.m_toolBarManager.Get(), wParam, result);
  }
  return false;
}

// --- the picture ---

void CResearchImageViewerEditor::ShowImage(float zoom, int32_t x, int32_t y, bool fitToWidth,
                                           bool updateActions) {
  if (m_viewer == nullptr) return;
  // The old picture, its manager and its item number are cleared first, so the early returns below
  // leave an empty viewer and not the state of the previous picture.
  m_viewer->ClearImage();
  m_manager.Reset();
  m_item = 0;
  ureappframework::CMultimediaEditorInput* input = MultimediaInput();
  if (input == nullptr) return;
  const sgutil::TMngPointer<ure::IMultimediaManager> manager = input->FindManager();
  if (manager == nullptr) return;
  const sgutil::TMngPointer<ure::IMultimediaData> data = manager->GetData();
  // The index is tested before the cast below, which would turn -1 into 4294967295.
  if (data == nullptr || input->GetItemIndex() < 0) return;
  // GetItemHeader fills the whole set of values; of these only minor is used here, as an argument
  // of SetImage.
  uint32_t storage = 0;
  uint8_t major = 0;
  uint8_t minor = 0;
  uint8_t third = 0;
  std::u16string first;
  std::u16string second;
  uint32_t id = 0;
  data->GetItemHeader(static_cast<uint32_t>(input->GetItemIndex()), storage, major, minor, third,
                      first, second, id);
  const sgutil::TMngPointer<urectls::IImageLinkStyleInfo> style(new CImageLinkStyleInfo());
  // The last argument is true when the input names no region of the picture, which is the case
  // where no highlight follows.
  m_viewer->SetImage(manager, input->GetItemIndex(), minor, style, m_provider, m_openHandler.Get(),
                     zoom, x, y, fitToWidth, true, input->GetMapIndex() == -1);
  // Stored only after SetImage has returned, so that a throw leaves them cleared. OpenLink later
  // passes m_item on with the link.
  m_manager = manager;
  m_item = input->GetItemIndex();
  // A map index of -1 means that the input names no region. The highlight follows SetImage because
  // it belongs to the picture now shown.
  if (input->GetMapIndex() != -1)
    m_viewer->HighlightLink(input->GetMapIndex(), SearchColour(), !updateActions);
  if (updateActions) UpdateActions();
}

// SearchColour reads the preference anew, so calling HighlightLink again is enough to bring in a
// changed colour. An input without a region has nothing to highlight.
void CResearchImageViewerEditor::RefreshRegionHighlight() {
  ureappframework::CMultimediaEditorInput* input = MultimediaInput();
  if (input == nullptr || input->GetMapIndex() == -1 || m_viewer == nullptr) return;
  m_viewer->HighlightLink(input->GetMapIndex(), SearchColour(), false);
}

void CResearchImageViewerEditor::PreferenceChange(
    const appframework::IEclipsePreferences::CPreferenceChangeEvent& event) {
  const std::u16string& key = event.GetKey();
  // The four colour keys lead to the same redraw; other preferences are ignored.
  if (key == kSearchColour || key == u"UnvisitedLinkTextColorRGB" ||
      key == u"VisitedLinkTextColorRGB" || key == u"HoverLinkTextColorRGB") {
    RefreshRegionHighlight();
  }
}

void CResearchImageViewerEditor::ZoomIn() {
  if (m_viewer != nullptr) m_viewer->Zoom(true);
  // A step away from 1.0 makes the actual size available again, so the states are refreshed after
  // each zoom.
  UpdateActions();
}

void CResearchImageViewerEditor::ZoomOut() {
  // CanZoomOut demands a zoom above the floor, but one step may still cross it. With a floor of
  // 0.25, say, a step from 0.3 to 0.2 lands below, and the step back in undoes it.
  if (m_viewer != nullptr && CanZoomOut()) {
    m_viewer->Zoom(false);
    // The picture gets no smaller than the editor's floor.
    if (m_viewer->GetZoom() < kMinimumZoom) m_viewer->Zoom(true);
  }
  UpdateActions();
}

void CResearchImageViewerEditor::ActualSize() {
  if (m_viewer != nullptr) {
    // Both calls are needed: while the viewer fits the picture to the window, CanShowActualSize
    // stays true even at a zoom of 1.0.
    m_viewer->SetFitToWindow(false);
    m_viewer->ActualSize();
  }
  UpdateActions();
}

void CResearchImageViewerEditor::FitToWidth() {
  if (m_viewer != nullptr) m_viewer->SetFitToWindow(true);
  UpdateActions();
}

bool CResearchImageViewerEditor::ShowsPicture() const {
  // The viewer holds an item whose bytes may not have decoded: only a
  // decoded picture can be zoomed, sized or fitted.
  if (m_viewer == nullptr || !m_viewer->HasImage()) return false;
  // The four factors are there because the call asks for them; only the image it returns is used.
  uint32_t multiplierX = 0;
  uint32_t multiplierY = 0;
  uint32_t divisorX = 0;
  uint32_t divisorY = 0;
  const sgutil::TMngPointer<urectls::CImageAdornment> image = m_viewer->GetGraphicAtPosition(
      m_viewer->GetItemIndex(), multiplierX, multiplierY, divisorX, divisorY);
  if (image == nullptr || image->GetImagePlayer() == nullptr ||
      !image->GetImagePlayer()->IsLoaded())
    return false;
  // Bytes that are no picture still open, as a picture of no pixels.
  const sgmms::SImageSize size = image->GetImagePlayer()->GetImageSize();
  return size.width > 0 && size.height > 0;
}

// Tests no upper limit, unlike CanZoomOut with its floor.
bool CResearchImageViewerEditor::CanZoomIn() const { return ShowsPicture(); }

// ShowsPicture has to come first: it also rules out a null m_viewer, which the later terms use
// without a test.
bool CResearchImageViewerEditor::CanZoomOut() const {
  // A large picture reaches the player's floor (one inch along its longer
  // side) before the editor's.
  return ShowsPicture() && m_viewer->GetZoom() > kMinimumZoom && m_viewer->CanZoomOut();
}

bool CResearchImageViewerEditor::CanShowActualSize() const {
  // The comparison with 1.0 is exact, so 0.99 still counts as another size. Fitted at 1.0 gives
  // true, not fitted at 1.0 gives false.
  return ShowsPicture() && (m_viewer->IsFitToWindow() || m_viewer->GetZoom() != 1.0f);
}

bool CResearchImageViewerEditor::CanFitToWidth() const {
  return ShowsPicture() && !m_viewer->IsFitToWindow();
}

bool CResearchImageViewerEditor::HasRememberedLink() const {
  return m_viewer != nullptr && m_viewer->HasLink();
}

// The zoom and link actions are not set here because their IsEnabled asks the editor at each
// query. The tool bar comes last so that its buttons take over the new states.
void CResearchImageViewerEditor::UpdateActions() {
  if (m_stopAction != nullptr) m_stopAction->SetEnabled(true);
  if (m_actualSizeAction != nullptr) m_actualSizeAction->SetEnabled(CanShowActualSize());
  if (m_fitWidthAction != nullptr) m_fitWidthAction->SetEnabled(CanFitToWidth());
  if (m_hasToolBar && m_toolBarManager != nullptr) m_toolBarManager->Update(true);
}

// Maps an id to the editor's action and gives a null pointer for an unknown id. The table points
// at the members instead of copying them, so it shows the actions as they are at the time of the
// call.
sgutil::TMngPointer<appframework::IAction> CResearchImageViewerEditor::GetAction(
    const std::u16string& globalId) const {
  const std::pair<const char16_t*, const sgutil::TMngPointer<appframework::IAction>*> table[] = {
      {u"sg.ui.ureappframework.actualSize", &m_actualSizeAction},
      {u"sg.ui.ureappframework.fitToWidth", &m_fitWidthAction},
      {u"sg.ui.ureappframework.zoomIn", &m_zoomInAction},
      {u"sg.ui.ureappframework.zoomOut", &m_zoomOutAction},
      {u"Synchronize", &m_synchronizeAction},
      {u"StopReading", &m_stopAction},
      {u"DescribeFocusItem", &m_describeFocusItemAction},
      {u"DescribeSelection", &m_describeSelectionAction},
      {u"sg.ui.ureappframework.openLink", &m_openLinkAction},
      {u"home", &m_homeAction},
  };
  for (const auto& [id, action] : table) {
    if (globalId == id) return *action;
  }
  return {};
}

// The ids have to agree with the table in GetAction, as an id not listed there would register an
// empty handler. "home" is in the table but is not registered here. The bars are updated once,
// after the last handler is in.
void CResearchImageViewerEditor::SetGlobalActionHandlers() {
  const sgutil::TMngPointer<appframework::IEditorSite> site = GetEditorSite();
  const sgutil::TMngPointer<appframework::IActionBars> bars =
      site != nullptr ? site->GetActionBars() : sgutil::TMngPointer<appframework::IActionBars>();
  if (bars == nullptr) return;
  for (const char16_t* id :
       {u"sg.ui.ureappframework.actualSize", u"sg.ui.ureappframework.fitToWidth",
        u"sg.ui.ureappframework.zoomIn", u"sg.ui.ureappframework.zoomOut", u"Synchronize",
        u"StopReading", u"DescribeFocusItem", u"DescribeSelection",
        u"sg.ui.ureappframework.openLink"}) {
    bars->SetGlobalActionHandler(id, GetAction(id));
  }
  bars->UpdateActionBars();
}

void CResearchImageViewerEditor::UpdateStatusLine() {
  const sgutil::TMngPointer<appframework::IEditorSite> site = GetEditorSite();
  const sgutil::TMngPointer<appframework::IActionBars> bars =
      site != nullptr ? site->GetActionBars() : sgutil::TMngPointer<appframework::IActionBars>();
  sgutil::TMngPointer<appframework::IStatusLineManager> status =
      bars != nullptr ? bars->GetStatusLineManager()
                      : sgutil::TMngPointer<appframework::IStatusLineManager>();
  // Site, action bars and status line may each be missing; the chain above then ends in null and
  // nothing is shown.
  if (status == nullptr || m_viewer == nullptr) return;
  // The title is in the data's codes: the status line gets it as text in
  // the library's language.
  status->SetMessage(fenkappframework::ToStatusFontText(fenk::CFENKString(m_viewer->GetTitle()),
                                                        LibraryLanguage(), 1));
  status->Update(false);
}

void CResearchImageViewerEditor::PartActivated(appframework::IWorkbenchPart* part) {
  // The page reports on its other parts as well, so the event is compared with this editor first.
  // The cast brings both pointers to the same base type.
  if (part == static_cast<appframework::IWorkbenchPart*>(this)) UpdateStatusLine();
}

void CResearchImageViewerEditor::PartDeactivated(appframework::IWorkbenchPart* part) {
  // Leaving the editor ends its reading, so it does not go on speaking behind another part.
  if (part == static_cast<appframework::IWorkbenchPart*>(this)) StopReading();
}

void CResearchImageViewerEditor::StopReading() {
  if (m_reader != nullptr) m_reader->Stop();
}

// --- publication ---

ureappshare::CSynchronizer& CResearchImageViewerEditor::Synchronizer() {
  // A synchronizer set on the editor takes precedence over the shared instance.
  return m_synchronizer != nullptr ? *m_synchronizer : ureappshare::CSynchronizer::GetInstance();
}

// Builds an event from the item's header and sends it out. Nothing is sent until the viewer holds
// an image. Whether the call was automatic changes nothing in the steps; it is only noted in the
// event.
void CResearchImageViewerEditor::Synchronize(bool automatic) {
  if (m_viewer == nullptr || !m_viewer->HasImage()) return;
  ureappframework::CMultimediaEditorInput* input = MultimediaInput();
  const sgutil::TMngPointer<ure::IMultimediaManager> manager =
      input != nullptr ? input->FindManager() : sgutil::TMngPointer<ure::IMultimediaManager>();
  const sgutil::TMngPointer<ure::IMultimediaData> data =
      manager != nullptr ? manager->GetData() : sgutil::TMngPointer<ure::IMultimediaData>();
  if (data == nullptr) return;
  uint32_t storage = 0;
  uint8_t major = 0;
  uint8_t minor = 0;
  uint8_t third = 0;
  std::u16string title;
  std::u16string second;
  uint32_t id = 0;
  data->GetItemHeader(static_cast<uint32_t>(input->GetItemIndex()), storage, major, minor, third,
                      title, second, id);
  const platform::WindowHandle frame =
      m_parent != nullptr ? m_parent->GetShell() : platform::kNoWindow;
  const sgutil::TMngPointer<ureapputil::ISynchronizable> sender(
      new ureappshare::CWin32MessagePostingSynchronizable(frame));
  const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event(
      new ureapputil::CSynchronizationEvent(sender));
  // The event takes a signed number. An id of 3000000000 is held at 2147483647, where a plain cast
  // would make it -1294967296.
  event->SetItemId(static_cast<int32_t>(std::min<uint32_t>(id, INT32_MAX)));
  event->SetTitle(fenk::CFENKString(title));
  // A set shared by every language of the library has none of its own:
  // the receivers read the title in the library's.
  uint16_t language = data->GetLanguage();
  // Without a provider or a library the event keeps 0xFFFF.
  if (language == 0xFFFF && m_provider != nullptr && m_provider->GetLibrary() != nullptr) {
    language = m_provider->GetLibrary()->GetLanguage();
  }
  event->SetLanguage(language);
  if (manager->GetKind() == 2) {
    // A periodical's pictures: the card names the publication.
    fenk::CFENKString symbol;
    fenk::CFENKString other;
    int32_t year = 0;
    manager->GetRestrictions(symbol, other, year);
    // The plain symbol is the fallback: it stays when there is no catalog, the year is negative or
    // no card is found. The catch block sets it again, because the catalog may have changed the
    // key before it threw.
    fenk::CFENKString key = symbol;
    try {
      const sgutil::TMngPointer<ure::ILibrary> library =
          m_provider != nullptr ? m_provider->GetLibrary() : sgutil::TMngPointer<ure::ILibrary>();
      ure::ICardCatalog* catalog = library != nullptr ? library->GetCardCatalog() : nullptr;
      uint32_t card = 0;
      // The year is tested before the cast, since a negative one would become a huge unsigned
      // number. The event still gets the year as it came.
      if (catalog != nullptr && year >= 0 &&
          catalog->FindCardBySymbol(symbol, static_cast<uint32_t>(year), card, true, 0, 0)) {
        catalog->GetSymbol(key, card);
      }
    } catch (const sgutil::CException&) {
      key = symbol;
    }
    event->SetPublicationKey(key);
    event->SetYear(year);
  }
  event->SetAutomatic(automatic);
  Synchronizer().Synchronize(event);
}

// Used when the editor opens: while the manager is suspended, opening a picture sends no event.
void CResearchImageViewerEditor::SynchronizeIfAllowed() {
  if (!ureappframework::CSynchronizationManager::GetInstance().IsSuspended()) Synchronize(true);
}

// --- speech, links, home ---

std::u16string CResearchImageViewerEditor::GetDescription() const {
  // The title is in the data's own codes and has to become Unicode before it can be spoken. The
  // conversion is given 0xFFFF, so it does not depend on the library's language.
  const std::u16string caption =
      m_viewer != nullptr ? fenk::FENKToUnicode(fenk::CFENKString(m_viewer->GetTitle()), 0xFFFF, 0)
                          : std::u16string();
  return std::u16string() + u", Publication, " + std::u16string() + u", Document, " + caption;
}

void CResearchImageViewerEditor::DescribeFocusItem() {
  // The reader is used without a test because the constructor makes it and the destructor drops
  // it. The text is built at the time of the call, so it names the picture now shown.
  m_reader->Read(ureappframework::accessibility::CSpeakableItemsReader::IteratorPointer(
      new ureappframework::accessibility::CPlainTextSpeakableItemIterator(GetDescription())));
}

void CResearchImageViewerEditor::OpenLink() {
  if (m_viewer == nullptr || !m_viewer->HasLink()) return;
  // Naming the base class switches off virtual dispatch, so this runs LinkSelected of
  // CResearchImageViewer itself, even if a derived viewer overrides it.
  m_viewer->ureappframework::CResearchImageViewer::LinkSelected(m_item, m_viewer->GetLink());
}

void CResearchImageViewerEditor::Home() { OpenTodaysDailyText(GetSite().Get(), m_provider); }

// --- selection and locations ---

void CResearchImageViewerEditor::AddSelectionChangedListener(
    appframework::ISelectionChangedListener* listener) {
  // A listener added twice is kept once, so a single removal is enough to take it out.
  if (std::find(m_selectionListeners.begin(), m_selectionListeners.end(), listener) ==
      m_selectionListeners.end()) {
    m_selectionListeners.push_back(listener);
  }
}

void CResearchImageViewerEditor::RemoveSelectionChangedListener(
    appframework::ISelectionChangedListener* listener) {
  const auto found = std::find(m_selectionListeners.begin(), m_selectionListeners.end(), listener);
  // Removing a listener that was not added does nothing.
  if (found != m_selectionListeners.end()) m_selectionListeners.erase(found);
}

// Gives a selection object even without a viewer; its text is then empty and its link
// default-built. The text's codes are copied one by one, with no conversion to Unicode.
sgutil::TMngPointer<appframework::ISelection> CResearchImageViewerEditor::GetSelection() {
  fenk::CFENKString text;
  ureapputil::CMultimediaMapLinkInfo link;
  if (m_viewer != nullptr) {
    m_viewer->GetLinkText(text);
    link = m_viewer->GetLink();
  }
  return sgutil::TMngPointer<appframework::ISelection>(
      new ureappframework::CResearchImageViewerSelection(std::u16string(text.begin(), text.end()),
                                                         link));
}

sgutil::TMngPointer<appframework::INavigationLocation>
CResearchImageViewerEditor::CreateEmptyNavigationLocation() {
  // A location to restore into: the history reads its place from the
  // memento, so it starts at the picture's defaults.
  return sgutil::TMngPointer<appframework::INavigationLocation>(
      new CImageViewerNavigationLocation(this, u"", false));
}

sgutil::TMngPointer<appframework::INavigationLocation>
CResearchImageViewerEditor::CreateNavigationLocation() {
  // Menus read a single "&" as a mnemonic.
  std::u16string text;
  // Each "&" is doubled, so a part named "Maps & Charts" gives "Maps && Charts", which a menu
  // shows with a single sign.
  for (const char16_t c : GetPartName()) {
    text += c;
    if (c == u'&') text += u'&';
  }
  return sgutil::TMngPointer<appframework::INavigationLocation>(
      new CImageViewerNavigationLocation(this, text));
}

// --- the context menu ---

namespace {

// The menu's entries give the texts; the commands behind them are the
// contributions registered for this editor's context menu, which the shell
// puts into the "additions" group, one item per entry in order.
platform::MenuHandle MakeImageViewerMenuEntries() {
  const platform::MenuHandle menu = platform::CreatePopupMenu();
  // With no menu to fill, the failure value goes back and ShowContextMenu shows nothing.
  if (menu == platform::kNoMenu) return menu;
  const auto entry = [menu](uint32_t id, const char16_t* text) {
    platform::AppendMenu(menu, platform::kMfString, id, text);
  };
  // "&" marks the mnemonic, and the text after the tab is the shortcut shown at the right. It
  // binds no key: Ctrl with Page Up or Page Down is handled in the viewer's WindowProc.
  entry(32841, u"&Originalgr\u00F6\u00DFe\tStrg+Bild nach oben");
  entry(32842, u"O&ptimale Anzeige\tStrg+Bild nach unten");
  entry(32839, u"Ver&gr\u00F6\u00DFern\tStrg++");
  entry(32840, u"Ver&kleinern\tStrg+-");
  platform::AppendMenu(menu, platform::kMfSeparator, 0, u"");
  entry(32771, u"&Suchen");
  platform::AppendMenu(menu, platform::kMfSeparator, 0, u"");
  entry(32796, u"S&ynchronisieren\tStrg+Alt+S");
  return menu;
}

}  // namespace

// A shower that has been set replaces the whole built-in menu, including its registration at the
// site. The link under the pointer must be remembered before this is called, since the menu's
// contributions see it as the selection.
void CResearchImageViewerEditor::ShowContextMenu(platform::Point screenPoint) {
  if (Shower()) {
    Shower()(*this, screenPoint);
  } else {
    appframework::ext::win32::CWin32Shell* shell = nullptr;
    // Climbs from the parent window upwards to the first one whose control object is a shell. A
    // window with no control object gives null in the cast, and the climb goes on to its parent.
    for (platform::WindowHandle window = m_parent != nullptr ? m_parent->GetHWND()
                                                             : platform::kNoWindow;
         window != platform::kNoWindow && shell == nullptr; window = platform::GetParent(window)) {
      shell = dynamic_cast<appframework::ext::win32::CWin32Shell*>(
          sgctls::controls::CControl::FromHandle(window));
    }
    const sgutil::TMngPointer<appframework::IEditorSite> site = GetEditorSite();
    // Without a shell there is nobody to show the menu, so none is made.
    const platform::MenuHandle entries =
        shell != nullptr ? MakeImageViewerMenuEntries() : platform::kNoMenu;
    if (entries != platform::kNoMenu) {
      const sgutil::TMngPointer<appframework::ext::win32::CMFCMenuManager> menu(
          new appframework::ext::win32::CMFCMenuManager(entries, true, true));
      // The group has to be in the menu before it is registered, so that the contributions find
      // their place.
      menu->Add(appframework::ContributionItemPtr(new appframework::CGroupMarker(u"additions")));
      // Other plug-ins contribute to the menu, with this editor's hot spot
      // as the selection; the site forgets the menu when it has shown.
      auto* const editorSite = dynamic_cast<appframework::internal::CEditorSite*>(site.Get());
      if (site != nullptr) site->RegisterContextMenu(menu.Get(), this);
      // Takes the menu off the site on leaving the block, also when showing it throws. It is
      // declared after the menu pointer and therefore destroyed before it, so the menu still
      // exists when it is unregistered.
      struct SForget {
        appframework::internal::CEditorSite* site;
        appframework::IMenuManager* menu;
        ~SForget() {
          if (site != nullptr) site->UnregisterContextMenu(menu);
        }
      } forget{editorSite, menu.Get()};
      // A site of another type offers no way here to unregister, so the menu is kept alive in a
      // member for as long as the site may refer to it.
      if (editorSite == nullptr && site != nullptr) m_contextMenus.push_back(menu);
      // The shell runs the chosen entry's command: once.
      shell->TrackContextMenu(menu.DynamicCast<appframework::CMenuManager>(), shell->GetHandle(),
                              screenPoint, 0);
      menu->Dispose();
    }
  }
  // Repaints at once what the menu had covered, without waiting for the next paint message. This
  // also follows a shower's menu.
  if (m_viewer != nullptr && m_viewer->GetHandle() != platform::kNoWindow) {
    platform::UpdateWindow(m_viewer->GetHandle());
  }
}

// Leaves the text untouched when no link is remembered, so callers should pass in an empty one, as
// GetSelection does.
bool CResearchImageViewerEditor::CPartSpecificImageViewer::GetLinkText(
    fenk::CFENKString& text) const {
  if (m_hasLink) text = m_linkText;
  return m_hasLink;
}

// Chooses where the menu opens and remembers the link found there for GetSelection and OpenLink.
// False means that the point lies outside the viewer's client area and no menu should open.
bool CResearchImageViewerEditor::CPartSpecificImageViewer::PrepareContextMenu(
    platform::Point screenPoint, platform::Point& menuPoint) {
  platform::SetFocus(GetHandle());
  // Forgotten before the first return, so that a link from an earlier menu is not offered at a new
  // place.
  m_hasLink = false;
  m_linkText.clear();
  platform::Rect client{};
  platform::GetClientRect(GetHandle(), client);
  platform::Point topLeft{client.left, client.top};
  platform::Point bottomRight{client.right, client.bottom};
  // The corners are brought to screen coordinates because the point asked for and the pointer's
  // position are given in them.
  platform::ClientToScreen(GetHandle(), topLeft);
  platform::ClientToScreen(GetHandle(), bottomRight);
  const auto inside = [&](const platform::Point& p) {
    // The right and bottom edges are outside, as usual for Windows rectangles: from 100 to 500,
    // 499 is the last column that counts.
    return p.x >= topLeft.x && p.x < bottomRight.x && p.y >= topLeft.y && p.y < bottomRight.y;
  };
  const platform::Point centre{(topLeft.x + bottomRight.x) / 2, (topLeft.y + bottomRight.y) / 2};
  menuPoint = screenPoint;
  // Only (-1, -1) is the keyboard's request: a click on a screen left of
  // and above the primary one has negative coordinates too.
  if (screenPoint.x == -1 && screenPoint.y == -1) {
    // The keyboard gives no place, so the pointer's is taken if it is over the picture, and the
    // centre otherwise. With a client area from (100, 100) to (500, 400) and the pointer at (50,
    // 50), the menu opens at (300, 250).
    platform::Point cursor{0, 0};
    menuPoint = platform::GetCursorPos(cursor) && inside(cursor) ? cursor : centre;
  }
  if (!inside(menuPoint)) return false;
  // The centre stands for a menu that points at nothing in particular, so no link is looked up
  // there.
  if (menuPoint.x == centre.x && menuPoint.y == centre.y) return true;
  platform::Point at = menuPoint;
  platform::ScreenToClient(GetHandle(), at);
  // The pointer's hover state over the point comes first: it loads the
  // picture's map for the hit test.
  platform::SendMessage(GetHandle(), platform::kWmMouseMove, 0,
                        sgctls::controls::LParamFromPoint(at));
  ureapputil::CMultimediaMapLinkInfo link;
  m_hasLink = GetLinkAtPoint(sggui::CPoint(at.x, at.y), link);
  if (m_hasLink) {
    // Only a hit replaces the stored link; m_hasLink tells whether it belongs to the present menu.
    m_link = link;
    uint32_t mx = 0;
    uint32_t my = 0;
    uint32_t dx = 0;
    uint32_t dy = 0;
    // The text comes from the image by the link's map value. Without an image the text stays
    // empty, though the link itself is remembered.
    if (const auto image = GetGraphicAtPosition(GetItemIndex(), mx, my, dx, dy); image != nullptr) {
      image->GetLinkText(m_linkText, link.GetMapValue());
    }
  }
  return true;
}

void CResearchImageViewerEditor::CPartSpecificImageViewer::ContextMenu(const sggui::CPoint& point) {
  // Whatever fails while the menu is made or its command runs, the user is
  // told and the program goes on: nothing of it is left half done.
  try {
    platform::Point menuPoint{0, 0};
    // The link has to be remembered before the menu opens, and a point outside the picture ends
    // the matter without a menu.
    if (!PrepareContextMenu(platform::Point{point.x, point.y}, menuPoint)) return;
    m_editor->ShowContextMenu(menuPoint);
  } catch (const sgutil::CException& failure) {
    std::fprintf(stderr, "The picture's menu failed: %s\n",
                 platform::ToUtf8(failure.GetMessage()).c_str());
    appframework::OpenError(
        platform::kNoWindow, u"Sorrelgate Library",
        u"Der Befehl kann nicht ausgef\u00FChrt werden.\n\n" + failure.GetMessage());
  }
}

std::shared_ptr<sgctls::accessibility::IAccessibleObject>
CResearchImageViewerEditor::CPartSpecificImageViewer::CAccessibleObject::Standard() const {
  // Made anew from the window handle at each call, so nothing has to be kept in step with the
  // window. The callers below allow for null.
  return sgctls::accessibility::CreateStdAccessibleObject(m_viewer.GetHandle());
}

sgctls::accessibility::HRESULT
CResearchImageViewerEditor::CPartSpecificImageViewer::CAccessibleObject::GetName(
    int32_t childId, std::u16string& name) {
  name.clear();
  // Child id 0 means the object itself. The viewer names no children of its own, so other ids are
  // refused, with the name already cleared.
  if (childId != 0) return sgctls::accessibility::E_INVALIDARG;
  name = m_viewer.GetAccessibleName();
  return sgctls::accessibility::S_OK;
}

sgctls::accessibility::HRESULT
CResearchImageViewerEditor::CPartSpecificImageViewer::CAccessibleObject::GetDescription(
    int32_t childId, std::u16string& description) {
  // This method and the three below follow one pattern: the result is reset first, so a failure
  // leaves a defined value, and the question then goes to the standard object of the window.
  // Without that object the answer is E_FAIL.
  description.clear();
  const auto standard = Standard();
  return standard != nullptr ? standard->GetDescription(childId, description)
                             : sgctls::accessibility::E_FAIL;
}

sgctls::accessibility::HRESULT
CResearchImageViewerEditor::CPartSpecificImageViewer::CAccessibleObject::GetRole(int32_t childId,
                                                                                 int32_t& role) {
  role = 0;
  const auto standard = Standard();
  return standard != nullptr ? standard->GetRole(childId, role) : sgctls::accessibility::E_FAIL;
}

sgctls::accessibility::HRESULT
CResearchImageViewerEditor::CPartSpecificImageViewer::CAccessibleObject::GetState(int32_t childId,
                                                                                  uint32_t& state) {
  state = 0;
  const auto standard = Standard();
  return standard != nullptr ? standard->GetState(childId, state) : sgctls::accessibility::E_FAIL;
}

sgctls::accessibility::HRESULT
CResearchImageViewerEditor::CPartSpecificImageViewer::CAccessibleObject::GetKeyboardShortcut(
    int32_t childId, std::u16string& shortcut) {
  shortcut.clear();
  const auto standard = Standard();
  return standard != nullptr ? standard->GetKeyboardShortcut(childId, shortcut)
                             : sgctls::accessibility::E_FAIL;
}

platform::LResult CResearchImageViewerEditor::CPartSpecificImageViewer::WindowProc(
    uint32_t message, platform::WParam wParam, platform::LParam lParam) {
  // Object ids are negative 32-bit numbers, and the client area's is -4. In a 64-bit lParam it may
  // arrive as 0xFFFFFFFC without its sign, and the cast makes it -4 again. Requests for other
  // objects go to the base class.
  if (message == sgctls::accessibility::kWmGetObject &&
      static_cast<int32_t>(lParam) == platform::kObjIdClient) {
    // The window keeps the object for as long as it lives.
    return reinterpret_cast<platform::LResult>(
        static_cast<sgctls::accessibility::IAccessibleObject*>(&m_accessible));
  }
  if (message == platform::kWmKeyDown) {
    const auto key = static_cast<int32_t>(wParam);
    // The high bit of GetKeyState says that the key is down; the low bit is the toggle state and
    // must not count.
    const bool shift = (platform::GetKeyState(platform::kVkShift) & 0x8000) != 0;
    const bool control = (platform::GetKeyState(platform::kVkControl) & 0x8000) != 0;
    // Backspace goes back in the history and, with Shift, forward. The key is used up even when
    // the action is null or disabled, so the base class does not see it.
    if (key == kKeyBack) {
      const sgutil::TMngPointer<appframework::IAction>& action =
          shift ? m_editor->m_forwardAction : m_editor->m_backAction;
      if (action != nullptr && action->IsEnabled()) action->Run();
      return 0;
    }
    // These two do not return: the message also goes on to the base class below.
    if (control && key == kKeyPageUp) m_editor->ActualSize();
    if (control && key == kKeyPageDown) m_editor->FitToWidth();
  }
  return CResearchImageViewer::WindowProc(message, wParam, lParam);
}

}  // namespace researchbrowserplugin

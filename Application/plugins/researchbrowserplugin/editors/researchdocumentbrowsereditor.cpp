/*
 * Shows one research document in a browser window inside a workbench editor and keeps the window,
 * the status line and the marks in the text in step with preferences, annotations and the
 * selection. Init chooses a content provider for the input, CreatePartControl builds the browser
 * from that provider and subscribes to the sources of events, and Dispose undoes those
 * subscriptions. Places named by inputs or by other parts are cut to the text's length before the
 * view selects them. Font maps are cached; a preference change drops them and queues a job that
 * builds them anew. That job reaches the editor through a shared cell, emptied when the editor is
 * disposed of, so a late job finds nothing to touch.
 */
#include "researchbrowserplugin/editors/researchdocumentbrowsereditor.h"

#include <algorithm>
#include <utility>

#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/parts/iactionbars.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/parts/partinitexception.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/widgets/display.h"
#include "appframework/workbench/navigationhistory.h"
#include "appframework/workbench/workbenchpage.h"
#include "fenkappframework/systemfonttext.h"
#include "fenkapputil/documentstyleinfoadapter.h"
#include "fenkbase/fonts/defaultfontscriptmap.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkbrowser/fonts/fontinfodecider.h"
#include "fenkbrowser/layout/lineformatter.h"
#include "fenkbrowser/text/textpresentations.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "researchbrowserplugin/browsercontentproviderfactory.h"
#include "researchbrowserplugin/contentdescriptions.h"
#include "researchbrowserplugin/linkstyleinfo.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "researchbrowserplugin/researchbrowserpluginpreferencesutil.h"
#include "sgctls/accessibility/screenreader.h"
#include "sgctls/accessibility/texttospeechadapter.h"
#include "sgmmutil/waveoutdevice.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ilibrary.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/browser/rangeselection.h"
#include "ureappframework/browser/researchdocumenteditoropenhandler.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/browser/scriptfontmaps.h"
#include "ureappframework/content/contextmenuextensionmenuadjuster.h"
#include "ureappframework/content/ureappframeworkpluginpreferencesutil.h"
#include "ureappframework/ureappframeworkplugin.h"

namespace researchbrowserplugin {

namespace {

constexpr char16_t kSourceFile[] = u"researchdocumentbrowsereditor";
constexpr char16_t kLocationLeftAligned[] = u"LocationLeftAligned";
constexpr char16_t kSynchAutomatic[] = u"SynchAutomatic";
// Unicode's invisible direction marks. A status text opens a run with one of the first two and
// closes it with the third, so that the direction set for the run does not spill over into the
// text after it.
constexpr char16_t kRightToLeftOverride = 0x202E;
constexpr char16_t kLeftToRightEmbedding = 0x202A;
constexpr char16_t kPopDirectionalFormatting = 0x202C;

// A document without styles of its own shows in the default style.
class CNoStyles : public fenk::CDocumentStyleInfoImpl {
 protected:
  // Leaves both lists as they come, so no style is added. CreatePartControl uses this class when
  // the provider returns no style info, because the two style adapters are built over one in
  // either case.
  void LoadStyles(std::vector<fenk::CDocumentStyle>&, std::vector<int32_t>&) override {}
};

// Makes the tool tips' deciders: over the tool-tip map when there is one,
// else over a map of the tool-tip face for each language asked.
class CToolTipFontInfoDeciderFactory : public fenk::IFontInfoDeciderFactory {
 public:
  CToolTipFontInfoDeciderFactory() = default;
  // A null map is allowed here and acts as the default constructor does: the maps are then made
  // language by language.
  explicit CToolTipFontInfoDeciderFactory(sgutil::TMngPointer<fenk::IFontScriptMap> map)
      : m_map(std::move(map)) {}

  sgutil::TMngPointer<fenk::IFontInfoDecider> CreateFontInfoDecider(uint16_t language) override {
    // Works on a local copy, so a map made for one language is not kept and handed out for the
    // next one. The tool-tip face is read from the preferences at each such call, which lets a
    // factory already installed pick up a changed face.
    sgutil::TMngPointer<fenk::IFontScriptMap> map = m_map;
    if (map == nullptr) {
      map = fenkappframework::CreateFontScriptMap(
          language,
          CResearchBrowserPluginPreferencesUtil::GetInstance().GetEffectiveToolTipTextFont());
    }
    return sgutil::TMngPointer<fenk::IFontInfoDecider>(
        new fenk::CPrimaryLanguageFontInfoDecider(language, map, false));
  }

 private:
  sgutil::TMngPointer<fenk::IFontScriptMap> m_map;
};

// The store of the plug-in's preferences; empty when there is none.
sgutil::TMngPointer<appframework::IPreferenceStore> Store() {
  return CResearchBrowserPluginPreferencesUtil::GetInstance().GetPreferenceStore();
}

// Without a store the answer is false, so an option read through here counts as switched off.
bool ReadBoolean(const char16_t* key) {
  const auto store = Store();
  return store != nullptr && store->GetBoolean(key);
}

// Without a store the answer is 0, which StoredColour turns into a colour with all three parts
// zero.
int32_t ReadInt(const char16_t* key) {
  const auto store = Store();
  return store != nullptr ? store->GetInt(key) : 0;
}

std::u16string ReadString(const char16_t* key) {
  const auto store = Store();
  return store != nullptr ? store->GetString(key) : std::u16string();
}

// Takes 64 bits so that a start plus a length can be passed in without overflowing first. The
// length must not be negative, as std::clamp needs its bounds in order. In a text of 1200
// characters, -1 gives 0 and 5000 gives 1200, the place after the last character.
int32_t Clamp(int64_t position, int32_t length) {
  return static_cast<int32_t>(std::clamp<int64_t>(position, 0, length));
}

// The colour a preference holds, as the background of a range or, with
// background false, as its text's colour.
sggui::CColorPair StoredColour(const char16_t* key, bool background) {
  // The number holds three bytes, the highest first: 0xFFCC00 is passed on as 0xFF, 0xCC and 0x00.
  // The casts to uint8_t drop whatever lies above the lower 24 bits, and the unsigned type keeps
  // the shifts free of sign bits.
  const auto value = static_cast<uint32_t>(ReadInt(key));
  return sggui::CColorPair(
      sggui::CColor(static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                    static_cast<uint8_t>(value)),
      background);
}

}  // namespace

// The research browser whose model the content provider may wrap.
class CResearchDocumentBrowserEditor::CPartSpecificBrowser
    : public ureappframework::CResearchDocumentBrowser {
 public:
  // Keeps plain references to the editor and the provider, so both must outlive the browser. The
  // editor sees to it by holding the provider in m_contentProvider and by destroying the browser
  // in Dispose.
  CPartSpecificBrowser(CResearchDocumentBrowserEditor& editor,
                       ureappframework::IResearchBrowserContentProvider& provider)
      : CResearchDocumentBrowser(false), m_editor(editor), m_provider(provider) {}
  CPartSpecificBrowser(CResearchDocumentBrowserEditor& editor,
                       ureappframework::IResearchBrowserContentProvider& provider,
                       const sgctls::accessibility::CTextToSpeech::VoiceFactory& makeVoice)
      : CResearchDocumentBrowser(false, makeVoice), m_editor(editor), m_provider(provider) {}
  // The base class makes its ordinary model first, and the provider then returns the model to be
  // used, which may be that one or another built around it.
  sgutil::TMngPointer<fenk::IBrowserModel> MakeModel(
      const sgutil::TMngPointer<fenk::IDocument>& document,
      const sgutil::TMngPointer<fenk::ITextLinkProvider>& links, uint32_t start,
      uint32_t end) override {
    return m_provider.CreateBrowserModel(
        CResearchDocumentBrowser::MakeModel(document, links, start, end));
  }

  // The ranges of the annotation marks shown.
  std::vector<std::pair<uint32_t, uint32_t>> marked;

  // The pointer's request, made by releasing the right button over the
  // text (the keyboard's comes as WM_CONTEXTMENU): the editor's menu where
  // the pointer is.
  void ContextMenu(const sggui::CPoint& /*point*/) override {
    // The point handed in is not used; the pointer's position is read afresh and turned into
    // client coordinates, the same kind that WindowProc passes for the pointer. When the position
    // cannot be read, no menu is shown.
    platform::Point at;
    if (!platform::GetCursorPos(at)) return;
    platform::ScreenToClient(GetHookedWindow(), at);
    m_editor.ShowContextMenu(at);
  }

 protected:
  // Backspace and Enter, and the context menu, go to the editor's
  // commands.
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    // GetKeyState returns a negative value while the key is held down, so the second argument
    // tells whether Shift is pressed. A key that the editor takes ends here; one that it declines
    // goes on to the base class and keeps its usual effect.
    if (message == platform::kWmKeyDown &&
        m_editor.HandleBrowserKey(static_cast<uint32_t>(wParam),
                                  platform::GetKeyState(kVkShift) < 0)) {
      return 0;
    }
    if (message == platform::kWmContextMenu) {
      // Both halves are read as signed numbers, because a screen to the left of or above the main
      // one has negative coordinates: a low word of 0xFFF6 is -10, not 65526. It also makes the
      // keyboard's request come out as (-1, -1), which is handed to ShowContextMenu unconverted.
      platform::Point point{static_cast<int16_t>(lParam & 0xFFFF),
                            static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
      // Only (-1, -1) asks for the menu at the caret; other points are the
      // pointer's, on the screen.
      if (point.x != -1 || point.y != -1) platform::ScreenToClient(GetHookedWindow(), point);
      m_editor.ShowContextMenu(point);
      return 0;
    }
    return CResearchDocumentBrowser::WindowProc(message, wParam, lParam);
  }

 private:
  static constexpr int32_t kVkShift = 0x10;
  CResearchDocumentBrowserEditor& m_editor;
  ureappframework::IResearchBrowserContentProvider& m_provider;
};

// Hears the browser's own reader: a reading asked for there silences the
// editor's reader.
class CResearchDocumentBrowserEditor::CBrowserTextToSpeechListener
    : public sgctls::accessibility::CTextToSpeechAdapter {
 public:
  explicit CBrowserTextToSpeechListener(CResearchDocumentBrowserEditor& editor)
      : m_editor(editor) {}
  void SpeakRequested() override {
    // Stops the editor's reader alone, since the browser's own is the one about to speak. The
    // actions are refreshed afterwards, when the reader has already been told to stop.
    m_editor.m_reader->Stop();
    m_editor.UpdateSelectionActions();
  }

 private:
  CResearchDocumentBrowserEditor& m_editor;
};

// Hears speaking requests announced through the accessibility library and ends this editor's
// reading. It is registered there by a bare pointer, so Dispose must take it off the list before
// the editor frees it.
class CResearchDocumentBrowserEditor::CSpeakingRequestListener
    : public sgctls::accessibility::ISpeakingRequestListener {
 public:
  explicit CSpeakingRequestListener(CResearchDocumentBrowserEditor& editor) : m_editor(editor) {}
  void SpeakingRequested() override { m_editor.StopReading(); }

 private:
  CResearchDocumentBrowserEditor& m_editor;
};

// A queued job that rebuilds dropped font maps. It holds a weak pointer to a cell containing the
// editor's address, not the editor itself, so a waiting job neither keeps the editor alive nor
// follows a stale address.
class CResearchDocumentBrowserEditor::CFontScriptMapUpdater : public sgutil::CThread {
 public:
  explicit CFontScriptMapUpdater(std::weak_ptr<CResearchDocumentBrowserEditor*> editor)
      : CThread(1), m_editor(std::move(editor)) {}
  uint32_t Run() override {
    // There are two ways to find the editor gone: the cell has been freed, or it still exists but
    // has been set to null by Dispose. Locking keeps the cell alive and not the editor, so this
    // must run on the thread that destroys editors.
    const std::shared_ptr<CResearchDocumentBrowserEditor*> cell = m_editor.lock();
    if (cell != nullptr && *cell != nullptr) (*cell)->RecreateFontDeciders();
    return 0;
  }

 private:
  std::weak_ptr<CResearchDocumentBrowserEditor*> m_editor;
};

// Just stores the new size. The check marks and the layout are brought up to date in
// PreferenceChange, so a size changed elsewhere in the preferences takes the same path.
void CResearchDocumentBrowserEditor::CTextSizeAction::Run() {
  CResearchBrowserPluginPreferencesUtil::GetInstance().SetRelativeTextSize(m_size);
}

// Prepares what must exist before there is a window; the browser itself waits for
// CreatePartControl. The voice maker is moved into the member, so the parameter must not be read
// in the body. An empty one is allowed and selects the readers' own way of getting a voice.
CResearchDocumentBrowserEditor::CResearchDocumentBrowserEditor(
    sgctls::accessibility::CTextToSpeech::VoiceFactory makeVoice)
    : m_makeVoice(std::move(makeVoice)),
      m_self(std::make_shared<CResearchDocumentBrowserEditor*>(this)),
      m_linkStyleInfo(new CLinkStyleInfo()),
      m_imageLinkStyleInfo(new CImageLinkStyleInfo()),
      m_browserSpeechListener(std::make_unique<CBrowserTextToSpeechListener>(*this)),
      m_speakingRequestListener(std::make_unique<CSpeakingRequestListener>(*this)) {
  // The loop index becomes the size that each action carries, and UpdateTextSizeActions later
  // compares that size with the preference to decide which action is checked.
  for (int32_t size = 0; size < kTextSizeCount; ++size) {
    m_textSizeActions[static_cast<size_t>(size)].Reset(new CTextSizeAction(size));
  }
  auto* speech = static_cast<sgctls::accessibility::ITextToSpeechListener*>(this);
  m_reader = m_makeVoice
                 ? std::make_unique<ureappframework::accessibility::CSpeakableItemsReader>(
                       speech, m_makeVoice)
                 : std::make_unique<ureappframework::accessibility::CSpeakableItemsReader>(speech);
}

CResearchDocumentBrowserEditor::~CResearchDocumentBrowserEditor() {
  *m_self = nullptr;
  // An editor destroyed without having been disposed of still takes back its listeners here. They
  // were registered as plain pointers and would otherwise be called on a dead object.
  if (!m_disposed) Dispose();
  // The reader tells the editor while it stops: it goes while the editor
  // is whole.
  m_reader.reset();
}

// --- Init and the part control ---

void CResearchDocumentBrowserEditor::Init(
    const sgutil::TMngPointer<appframework::IEditorSite>& site,
    const sgutil::TMngPointer<appframework::IEditorInput>& input) {
  // Without content the part control and every operation would read
  // through an empty provider: such an input is refused, and the workbench
  // opens nothing.
  sgutil::TMngPointer<ureappframework::IResearchBrowserContentProvider> provider =
      CreateBrowserContentProvider(site.Get(), input.Get());
  // The check comes before SetSite and SetInput, so a refused editor leaves no trace at the site
  // and has not become its selection provider.
  if (provider == nullptr) {
    throw appframework::CPartInitException(
        u"Invalid editor input for CResearchDocumentBrowserEditor", kSourceFile, __LINE__);
  }
  SetSite(site);
  SetInput(input);
  if (site != nullptr) site->SetSelectionProvider(this);
  m_contentProvider = provider;
  // Nobody listens to the annotation model yet, so copying sets off no redrawing. The marks first
  // appear when CreatePartControl calls RefreshAnnotations.
  CopyInputAnnotations(input.Get());
  if (const sgutil::TMngPointer<appframework::CImageDescriptor> image = input->GetImageDescriptor();
      image != nullptr) {
    if (const sgutil::TMngPointer<appframework::CImage> title = image->CreateImage();
        title != nullptr) {
      SetTitleImage(title);
    }
  }
  // The editor owns both menu adjusters and the browser's content gets their bare addresses, so
  // Init has to run before CreatePartControl and the adjusters must last as long as the browser.
  m_publicationMenuAdjuster = std::make_unique<ureappframework::CContextMenuExtensionMenuAdjuster>(
      ureappframework::kMultipleTargetPublicationReferenceMenuId, site.Get());
  m_bibleCitationMenuAdjuster =
      std::make_unique<ureappframework::CContextMenuExtensionMenuAdjuster>(
          ureappframework::kMultipleTargetBibleCitationMenuId, site.Get());
}

void CResearchDocumentBrowserEditor::CreatePartControl(
    appframework::ext::win32::CWin32Composite* parent) {
  // Init must have succeeded first, since everything below reads through the provider. Throwing
  // here leaves m_browser null, which the other methods take to mean that there is no window.
  if (m_contentProvider == nullptr || parent == nullptr) {
    throw sgutil::CException(kSourceFile, __LINE__);
  }
  // The browser and the tool-bar strip live in the editor's own composite.
  parent = CreateComposite(parent);
  ureappframework::IResearchBrowserContentProvider& provider = *m_contentProvider;
  auto& preferences = CResearchBrowserPluginPreferencesUtil::GetInstance();
  // Without a voice maker of its own the browser speaks through the
  // synthesizer.
  m_browser = m_makeVoice ? std::make_unique<CPartSpecificBrowser>(*this, provider, m_makeVoice)
                          : std::make_unique<CPartSpecificBrowser>(*this, provider);
  platform::Rect client{};
  platform::GetClientRect(parent->GetHWND(), client);
  // With script-based fonts on, the cached tool-tip map is handed over. It may still be null when
  // there is no preference store, and the factory then makes maps language by language, as it does
  // with script-based fonts off.
  const sgutil::TMngPointer<fenk::IFontInfoDeciderFactory> toolTipDeciders(
      IsScriptBasedFontsEnabled() ? new CToolTipFontInfoDeciderFactory(GetToolTipFontInfoDecider())
                                  : new CToolTipFontInfoDeciderFactory());
  if (!m_browser->Create(
          1, parent->GetHWND(), toolTipDeciders, preferences.GetEffectiveToolTipFontPointSize(),
          preferences.IsUseBrowserToolTipSettings(), platform::kWsChild | platform::kWsVisible, 0,
          sggui::CRect(0, 0, client.right - client.left, client.bottom - client.top),
          sggui::CRect(8, 12, 8, 12))) {
    // The failed browser is dropped before the throw, because the rest of the class treats a
    // non-null m_browser as one whose window exists.
    m_browser.reset();
    throw sgutil::CException(kSourceFile, __LINE__);
  }

  const sgutil::TMngPointer<fenk::IDocument> document = provider.GetDocument();
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> styles = provider.GetDocumentStyleInfo();
  if (styles == nullptr) styles.Reset(new CNoStyles());
  // Two adapters over the same styles, since shown and copied text may differ in size. Both must
  // exist before UpdateCopyStyleInfo runs: it tests the first one alone and then writes to both.
  m_browserStyleInfo.Reset(new fenkapputil::CDocumentStyleInfoAdapter(styles));
  m_copyStyleInfo.Reset(new fenkapputil::CDocumentStyleInfoAdapter(styles));
  UpdateCopyStyleInfo();

  ureappframework::CResearchDocumentBrowser::SContent content;
  content.document = document;
  content.links = provider.GetTextLinkProvider();
  content.styles = m_browserStyleInfo.DynamicCast<fenk::IDocumentStyleInfo>();
  content.linkStyles = m_linkStyleInfo.DynamicCast<fenk::ITextLinkStyleInfo>();
  content.imageLinkStyle = m_imageLinkStyleInfo.DynamicCast<urectls::IImageLinkStyleInfo>();
  // UpdateCopyStyleInfo has just made and cached the browser's font map, so this call returns the
  // same one and the decider agrees with the two style adapters.
  content.decider.Reset(new fenk::CPrimaryLanguageFontInfoDecider(
      GetDocumentLanguage(), GetBrowserFontInfoDecider().DynamicCast<fenk::IFontScriptMap>(),
      false));
  content.presentation.Reset(new fenk::CFENKPreviewTextPresentation());
  const int32_t length = GetTextLength();
  // The provider's range is cut to the text, and an end before the start is raised to it: 50 and
  // 20 give an empty selection at 50, and -1 and -1 give one at 0.
  const int32_t selectionStart = Clamp(provider.GetSelectionStart(), length);
  const int32_t selectionEnd = std::max(selectionStart, Clamp(provider.GetSelectionEnd(), length));
  // A start position of -1 means that the provider names none; the text then opens at the
  // selection's end. A selection from 100 to 140 without a start position opens at 140.
  content.initialPosition =
      provider.GetStartPosition() != -1 ? Clamp(provider.GetStartPosition(), length) : selectionEnd;
  content.index = provider.GetDocumentIndex();
  content.showPictures = preferences.IsShowImages();
  // Pictures that stand for a linked item keep it, unless the user prefers
  // every picture at its own size.
  content.keepLinkedPictures = !preferences.IsPreferActualSizeImages();
  if (provider.HasResearchObjectsProvider())
    content.researchObjects = provider.GetResearchObjectsProvider();
  if (provider.HasLibrary()) {
    // The library's own multimedia first, then the publication's.
    try {
      const sgutil::TMngPointer<ure::ILibrary> library = provider.GetLibrary();
      if (library != nullptr) content.firstSource = library->GetMultimediaManager();
    } catch (const sgutil::CException&) {
      // A library whose multimedia cannot be read: the publication's alone.
    }
  }
  content.secondSource = provider.GetMultimediaManager();
  content.documentId = provider.GetDocumentId();
  content.citation = provider.GetCitationInfo();
  content.referenceFormat = provider.GetPublicationReferenceFormatInfo();
  content.publicationMenuAdjuster = m_publicationMenuAdjuster.get();
  content.bibleMenuAdjuster = m_bibleCitationMenuAdjuster.get();
  UpdateCitationFormat();
  m_dragSource = MakeDragSource();
  content.dataSource = m_dragSource.DynamicCast<sggui::IFlavoredDataProviderFactory>();
  try {
    m_waveOutDevice.Reset(new sgmmutil::CWaveOutDevice());
  } catch (const sgutil::CException&) {
    // No wave-out device: links to sounds play nothing.
    m_waveOutDevice.Reset();
  }
  const auto store = preferences.GetPreferenceStore();
  const std::u16string ownId =
      GetSite() != nullptr ? GetSite()->GetId() : std::u16string(kDocumentEditorId);
  m_openHandler.Reset(new ureappframework::CResearchDocumentEditorOpenHandler(
      ownId, store != nullptr ? store->GetString(u"ImageViewerEditorId") : std::u16string(),
      store != nullptr ? store->GetString(u"HTMLViewerEditorId") : std::u16string(),
      m_waveOutDevice, true, parent->GetShell()));
  content.openHandler = m_openHandler.Get();
  // The full content needs a document index; a document without one is shown through the simpler
  // call. HasDocumentIndex makes the same distinction when GetAdapter is asked for the research
  // model.
  if (content.index != nullptr) {
    m_browser->SetContent(content);
  } else {
    m_browser->SetSimpleContent(content);
  }
  // Set before the editor listens to the view, so this first selection does not reach
  // SelectionChanged. The status line gets its first texts from the forced update further down.
  if (selectionEnd > selectionStart)
    m_browser->GetView()->SetSelection(selectionStart, selectionEnd, true, false);
  provider.AttachToBrowser(m_browser->GetMultimediaModel(), m_browser->GetView(),
                           m_browser->GetController(), m_browser.get(), nullptr);
  // The browser has a reader of its own, which starts at the same rate as the editor's.
  // ApplySpeechSettings later keeps the two alike.
  m_browser->SetSpeechRate(m_reader->GetRate());
  m_browser->SetTextToSpeechListener(m_browserSpeechListener.get());
  sgctls::accessibility::AddSpeakingRequestListener(m_speakingRequestListener.get());

  // Listeners, all undone by Dispose.
  m_browser->GetView()->AddSelectionChangedListener(this);
  m_browser->SetViewScrolledListener(this);
  m_annotationModel.AddAnnotationModelListener(this);
  // The node may be missing. The flag records that the listener really was added, and Dispose goes
  // by it.
  if (auto* node = appframework::CInstanceScope().GetNode(kPluginId); node != nullptr) {
    node->AddPreferenceChangeListener(this);
    m_listeningToPreferences = true;
  }
  for (const char16_t* name : {u"BrowserText", u"BrowserToolTipText", u"PrinterText"}) {
    m_fontPreferenceManagers.push_back(
        std::make_unique<ureappframework::CScriptBasedFontPreferenceManager>(
            this, std::u16string(kPluginId) + u"/" + name));
  }
  if (const auto site = GetSite(); site != nullptr && site->GetPage() != nullptr) {
    // The page is remembered so that Dispose takes the listener off the very page it was added to,
    // without having to ask the site again.
    m_partListenerPage = site->GetPage();
    m_partListenerPage->AddPartListener(static_cast<appframework::IPartListener*>(this));
  }

  m_partControlCreated = true;
  // The place the editor opened at is one to come back to: opening it
  // from a list, a link or a result goes into the history.
  if (appframework::internal::CNavigationHistory* history = NavigationHistory();
      history != nullptr) {
    history->MarkLocation(this);
  }
  UpdateCitationFormat();
  RefreshAnnotations();
  UpdateTextSizeActions();
  // The first two slots describe the document and keep what is set here. The last two describe the
  // place in the text and are replaced as the selection moves.
  m_statusTexts = {};
  if (auto* descriptions = dynamic_cast<IContentDescriptions*>(m_contentProvider.Get());
      descriptions != nullptr) {
    m_statusTexts[0] = descriptions->GetFirstDocumentDescription();
    m_statusTexts[1] = descriptions->GetSecondDocumentDescription();
  } else {
    // The research contents describe their document as the publication's
    // short title and the document's title.
    m_statusTexts[0] = m_contentProvider->GetFileNameBase();
    m_statusTexts[1] = m_contentProvider->GetTitle();
  }
  // Forced, because the place's slot has just been emptied: a first description that is itself
  // empty would look unchanged, and the document's texts would not be shown.
  UpdateStatusTexts(true);
  CompletePartControl();
  if (ReadBoolean(kSynchAutomatic)) SynchronizeIfAllowed();
  // An extract goes on the clipboard as it opens, when the user asks for it.
  if (const auto opened = GetEditorInput();
      opened != nullptr && ReadBoolean(u"CopyToClipboardWhenOpening") &&
      opened->GetAdapter(typeid(ureappframework::CExtractEditorInput)) != nullptr) {
    CopyWholeDocumentWhenOpening();
  }
}

void CResearchDocumentBrowserEditor::SetFocus() {
  // The focus goes to the browser's own window and not to the composite around it, so that key
  // presses arrive in CPartSpecificBrowser's WindowProc.
  if (m_browser != nullptr) platform::SetFocus(m_browser->GetHookedWindow());
}

void CResearchDocumentBrowserEditor::Dispose() {
  // May be called more than once, by the workbench and again by the destructor. The flag is set
  // before anything is torn down, so a call coming back in the middle returns at once.
  if (m_disposed) return;
  m_disposed = true;
  // Font-map jobs still queued find the editor gone.
  *m_self = nullptr;
  // The window's commands stop reaching this editor's.
  if (const auto site = GetEditorSite(); site != nullptr && m_multimediaAction != nullptr) {
    if (const sgutil::TMngPointer<appframework::IActionBars2> bars = site->GetActionBars();
        bars != nullptr) {
      // The handlers are cleared only if the one registered is this editor's own. If another
      // editor has meanwhile put its commands in place, the window keeps those.
      const sgutil::TMngPointer<appframework::IAction> handler =
          bars->GetGlobalActionHandler(u"sg.ui.ureappframework.multimedia");
      if (handler.Get() == m_multimediaAction.Get()) bars->ClearGlobalActionHandlers();
    }
  }
  ForgetDefaultPrinter();
  sgctls::accessibility::RemoveSpeakingRequestListener(m_speakingRequestListener.get());
  m_annotationModel.RemoveAnnotationModelListener(this);
  if (m_partListenerPage != nullptr) {
    m_partListenerPage->RemovePartListener(static_cast<appframework::IPartListener*>(this));
    m_partListenerPage = nullptr;
  }
  // The listeners come off first, so that destroying the window does not call back into an editor
  // half taken down. The window is checked because a destroyed parent takes its child windows with
  // it. The browser object goes last, as its window handle is read until then.
  if (m_browser != nullptr) {
    m_browser->ClearViewScrolledListener(this);
    m_browser->RemoveTextToSpeechListener(m_browserSpeechListener.get());
    if (m_browser->GetView() != nullptr) m_browser->GetView()->RemoveSelectionChangedListener(this);
    if (platform::IsWindow(m_browser->GetHookedWindow()))
      platform::DestroyWindow(m_browser->GetHookedWindow());
    m_browser.reset();
  }
  // It reads the browser's selection: it goes with the browser.
  m_dragSource.Reset();
  if (m_listeningToPreferences) {
    if (auto* node = appframework::CInstanceScope().GetNode(kPluginId); node != nullptr) {
      node->RemovePreferenceChangeListener(this);
    }
    m_listeningToPreferences = false;
  }
  for (const auto& manager : m_fontPreferenceManagers) manager->Detach();
  m_fontPreferenceManagers.clear();
  // Another part may have become the selection provider since Init; only this editor's own entry
  // is cleared.
  if (const auto site = GetSite(); site != nullptr && site->GetSelectionProvider() == this) {
    site->SetSelectionProvider(nullptr);
  }
  DisposeComposite();
  CMFCAbstractEditorPart::Dispose();
}

// The answer is an untyped pointer that callers cast straight back to the type they asked for, as
// CopyInputAnnotations does. With several base classes their addresses differ, so each branch must
// convert to exactly the requested base before returning. The view and the model are null while
// there is no browser.
void* CResearchDocumentBrowserEditor::GetAdapter(const std::type_info& type) {
  if (type == typeid(CResearchDocumentBrowserEditor)) return this;
  if (type == typeid(fenk::IBrowserModel))
    return m_browser != nullptr ? m_browser->GetModel() : nullptr;
  if (type == typeid(fenk::IBrowserView)) return GetBrowserView();
  if (type == typeid(ureappframework::IResearchAnnotationModel)) {
    return static_cast<ureappframework::IResearchAnnotationModel*>(&m_annotationModel);
  }
  if (type == typeid(appframework::ISelectionProvider))
    return static_cast<appframework::ISelectionProvider*>(this);
  if (type == typeid(ureappframework::IResearchSynchronizationSource)) {
    return static_cast<ureappframework::IResearchSynchronizationSource*>(this);
  }
  // Commands that need the document's index ask for this: a content
  // without one does not answer.
  if (type == typeid(ureappframework::IResearchBrowserModel)) {
    return HasDocumentIndex() ? static_cast<ureappframework::IResearchBrowserModel*>(this)
                              : nullptr;
  }
  return CMFCAbstractEditorPart::GetAdapter(type);
}

// --- the input ---

void CResearchDocumentBrowserEditor::CopyInputAnnotations(appframework::IEditorInput* input) {
  if (input == nullptr) return;
  auto* annotations = static_cast<ureappframework::IResearchAnnotationModel*>(
      input->GetAdapter(typeid(ureappframework::IResearchAnnotationModel)));
  // An input may answer with this editor's own model. Copying that into itself would add entries
  // to the collection while the loop is walking through it.
  if (annotations == nullptr || annotations == &m_annotationModel) return;
  for (auto at = annotations->GetAnnotationsBegin(); at != annotations->GetAnnotationsEnd(); ++at) {
    const auto& [annotation, position] = at->second;
    m_annotationModel.AddAnnotation(annotation, position);
  }
}

void CResearchDocumentBrowserEditor::ShowEditorInput(
    const sgutil::TMngPointer<appframework::IEditorInput>& input) {
  // Inputs are compared by identity, so a separate object naming the same place is still applied.
  // The content provider is not replaced here: the new input has to belong to the document already
  // shown, and just its annotations and its place are taken over.
  if (input == nullptr || input.Get() == GetEditorInput().Get()) return;
  // The history keeps where the old input was left.
  if (appframework::internal::CNavigationHistory* history = NavigationHistory();
      history != nullptr) {
    if (const auto current = history->GetCurrentLocation(); current != nullptr) current->Update();
  }
  SetInput(input);
  // The old annotations go before the new ones come, and both before ApplyInputPosition, which
  // redraws the marks from what the model holds at that moment.
  m_annotationModel.RemoveAllAnnotations();
  CopyInputAnnotations(input.Get());
  ApplyInputPosition();
  FirePropertyChange(kPropertyInput);
  if (ReadBoolean(kSynchAutomatic)) SynchronizeIfAllowed();
}

// Null without a site or a page, or when the page is not the workbench's own class. Callers must
// check, and then simply do without a history.
appframework::internal::CNavigationHistory* CResearchDocumentBrowserEditor::NavigationHistory() {
  const sgutil::TMngPointer<appframework::IWorkbenchPartSite> site = GetSite();
  auto* page = site != nullptr
                   ? dynamic_cast<appframework::internal::CWorkbenchPage*>(site->GetPage())
                   : nullptr;
  return page != nullptr ? &page->GetNavigationHistory() : nullptr;
}

void CResearchDocumentBrowserEditor::ApplyInputPosition() {
  RefreshAnnotations();
  const sgutil::TMngPointer<appframework::IEditorInput> input = GetEditorInput();
  bool hasTarget = false;
  int64_t start = 0;
  int64_t end = 0;
  if (input != nullptr) {
    if (auto* reference = static_cast<ureappframework::IResearchDocumentReferenceEditorInput*>(
            input->GetAdapter(typeid(ureappframework::IResearchDocumentReferenceEditorInput)));
        reference != nullptr) {
      const ure::CDocumentTextReference place = reference->GetDocumentReference();
      hasTarget = true;
      start = place.GetTextStart();
      // Added in 64 bits: a start of 2,000,000,000 and a length of 500,000,000 would not fit into
      // 32. The sum may lie beyond the text, and SelectClamped brings it back.
      end = start + int64_t{place.GetTextLength()};
    } else if (auto* daily = static_cast<ureappframework::CDailyTextEditorInput*>(
                   input->GetAdapter(typeid(ureappframework::CDailyTextEditorInput)));
               daily != nullptr) {
      hasTarget = true;
      start = daily->GetSecondOption();
      end = daily->GetThirdOption();
    }
  }
  if (m_browser == nullptr) return;
  m_browser->StopReading();
  fenk::IBrowserView* view = m_browser->GetView();
  // An input that names no place leaves the caret where it is and just drops the selection: one
  // from 40 to 60 with the caret at 60 becomes an empty one at 60. Nothing is scrolled, and no
  // place is added to the history.
  if (!hasTarget) {
    int32_t anchor = 0;
    int32_t caret = 0;
    view->GetSelection(anchor, caret);
    SelectClamped(caret, caret, false);
    return;
  }
  SelectClamped(start, end, true);
  if (appframework::internal::CNavigationHistory* history = NavigationHistory();
      history != nullptr) {
    history->MarkLocation(this);
  }
}

void CResearchDocumentBrowserEditor::SelectClamped(int64_t start, int64_t end, bool scroll) {
  fenk::IBrowserView* view = GetBrowserView();
  if (view == nullptr) return;
  // Positions come from inputs (favorites, other instances, library links)
  // and other parts: only places within the text reach the view.
  const int32_t length = GetTextLength();
  // Both ends are cut before they are put in order. In a text of 920 characters, 900 to 950
  // becomes 900 to 920, and 300 to 200 becomes 200 to 300.
  int32_t first = Clamp(start, length);
  int32_t last = Clamp(end, length);
  if (last < first) std::swap(first, last);
  // The end of the range, not its start, is the position brought into view.
  if (scroll) view->ShowPosition(last, last < length ? 2 : 0);
  view->SetSelection(first, last, false, false);
}

// --- status texts ---

void CResearchDocumentBrowserEditor::UpdateStatusTexts(bool force) {
  fenk::IBrowserView* view = GetBrowserView();
  if (view == nullptr || m_contentProvider == nullptr) return;
  int32_t start = 0;
  int32_t end = 0;
  view->GetSelection(start, end);
  // A selection made backwards has its caret before its anchor; the descriptions below are asked
  // for with the smaller position first.
  if (start > end) std::swap(start, end);
  const int32_t firstVisible = std::max(view->GetFirstVisiblePosition(), 0);
  const int32_t lastVisible = std::max(view->GetLastVisiblePosition(), 0);
  // A selection wholly out of view says nothing about what is being read, so the first visible
  // position is described instead. With 500 to 900 visible, a selection from 100 to 120 is
  // described as 500, while one from 480 to 510 is kept because part of it shows.
  if (end < firstVisible || start > lastVisible) start = end = firstVisible;
  // The research contents describe a range as the place alone and as the
  // place with the publication.
  auto* descriptions = dynamic_cast<IContentDescriptions*>(m_contentProvider.Get());
  const fenk::CFENKString first = descriptions != nullptr
                                      ? descriptions->GetFirstLocationDescription(start, end)
                                      : m_contentProvider->GetRangeCitation(start, end);
  // Selection changes often stay within the same described place. Comparing the short text first
  // saves making the longer one and rewriting the status line.
  if (!force && first == m_statusTexts[2]) return;
  const fenk::CFENKString second = descriptions != nullptr
                                       ? descriptions->GetSecondLocationDescription(start, end)
                                       : m_contentProvider->GetRangeCitationWithTitle(start, end);
  ShowStatusTexts(m_statusTexts[0], m_statusTexts[1], first, second);
}

void CResearchDocumentBrowserEditor::ShowStatusTexts(const fenk::CFENKString& documentFirst,
                                                     const fenk::CFENKString& documentSecond,
                                                     const fenk::CFENKString& locationFirst,
                                                     const fenk::CFENKString& locationSecond) {
  // PartActivated and UpdateStatusTexts pass in references to these same slots. The braced list
  // copies the texts before the assignment, so none is overwritten while still needed. They are
  // stored even when there is no status line.
  m_statusTexts = {documentFirst, documentSecond, locationFirst, locationSecond};
  const sgutil::TMngPointer<appframework::IEditorSite> site = GetEditorSite();
  const sgutil::TMngPointer<appframework::IActionBars2> bars =
      site != nullptr ? site->GetActionBars() : sgutil::TMngPointer<appframework::IActionBars2>();
  const sgutil::TMngPointer<appframework::IStatusLineManager> statusLine =
      bars != nullptr ? bars->GetStatusLineManager()
                      : sgutil::TMngPointer<appframework::IStatusLineManager>();
  if (statusLine == nullptr) return;

  const uint16_t language = GetDocumentLanguage();
  const auto unicode = [language](const fenk::CFENKString& text) {
    return fenkappframework::ToStatusFontText(text, language, 1);
  };
  // Closes a piece of text into a left-to-right run of its own, so that it keeps its inner order
  // when it stands inside the right-to-left override below.
  const auto embedded = [&unicode](const fenk::CFENKString& text) {
    return kLeftToRightEmbedding + unicode(text) + kPopDirectionalFormatting;
  };
  // The reading direction is the document's script's; a document of no
  // known language (0xFFFF) reads as language 0.
  const auto rightToLeft = [language] {
    return fenk::IsRightToLeftLanguage(language == 0xFFFF ? 0 : language);
  };
  std::u16string message;
  if (!ReadBoolean(kLocationLeftAligned)) {
    if (!documentFirst.empty()) message += unicode(documentFirst) + u" ";
    if (!documentSecond.empty()) message += unicode(documentSecond);
    // Windows status bars right-align what follows a second tab character, so the document's texts
    // stay on the left and the place goes to the right.
    message += u"\t\t" + unicode(locationFirst);
  } else if (!rightToLeft()) {
    if (!locationSecond.empty()) message += unicode(locationSecond);
    if (!message.empty()) message += u" - ";
    if (!documentSecond.empty()) message += unicode(documentSecond);
  } else {
    if (!documentFirst.empty()) {
      message += kRightToLeftOverride;
      // The text is split at its first space and the halves are embedded separately. Inside the
      // override "ab cd" then shows "ab" on the right and "cd" to its left, each half still
      // readable from left to right.
      const size_t space = documentFirst.find(fenk::kRegularSpaceCode);
      if (space == fenk::CFENKString::npos) {
        message += embedded(documentFirst);
      } else {
        message += embedded(documentFirst.substr(0, space)) + u" " +
                   embedded(documentFirst.substr(space + 1));
      }
      // Ends the override opened above; the pops inside the embedded pieces have closed just those
      // pieces.
      message += kPopDirectionalFormatting;
    }
    if (!locationFirst.empty()) message += u" " + embedded(locationFirst);
    if (!documentSecond.empty()) message += u" - " + unicode(documentSecond);
  }
  statusLine->SetMessage(message);
  statusLine->Update(false);
}

// --- preferences ---

void CResearchDocumentBrowserEditor::PreferenceChange(
    const appframework::IEclipsePreferences::CPreferenceChangeEvent& event) {
  const std::u16string& key = event.GetKey();
  // Compares the key's characters, not addresses, with each name in the list. The branches below
  // form one chain, so a key is handled by the first list that has it.
  const auto is = [&key](std::initializer_list<const char16_t*> keys) {
    return std::any_of(keys.begin(), keys.end(),
                       [&key](const char16_t* each) { return key == each; });
  };
  if (is({kPrefBrowserTextFont, kPrefBrowserFontPointSize, kPrefRelativeTextSize,
          kPrefEnableScriptBasedFonts})) {
    // A mere size change needs no new map, but dropping the map is what makes the queued job set
    // the new size and lay the text out again.
    UpdateTextSizeActions();
    ResetBrowserFontDecider();
  } else if (is({u"IgnoreRelativeTextSizeWhenCopying"})) {
    UpdateCopyStyleInfo();
  } else if (is({kPrefBrowserFontSource})) {
    ResetBrowserFontDecider();
  } else if (is({kPrefUnvisitedLinkColor, kPrefVisitedLinkColor})) {
    m_linkStyleInfo->Reload();
    if (m_browser != nullptr) platform::InvalidateRect(m_browser->GetHookedWindow(), nullptr, true);
  } else if (is({kPrefHoverLinkColor})) {
    // Reloads the colours without repainting the window, unlike the change of an ordinary link
    // colour above.
    m_linkStyleInfo->Reload();
  } else if (is({u"SyncTextBackgroundColorRGB", u"BibleVerseTextInContextColorRGB",
                 u"SearchTextBackgroundColorRGB"})) {
    RefreshAnnotations();
  } else if (is({kPrefUseBrowserToolTipSettings, kPrefToolTipTextFont, kPrefToolTipFontPointSize,
                 kPrefToolTipFontSource})) {
    // A script-based map has to be rebuilt, which is left to the queued job. Otherwise a new
    // factory is installed at once, and it reads the face from the preferences whenever it is
    // asked for a decider. The point size is set directly in both cases.
    if (IsScriptBasedFontsEnabled()) {
      ResetToolTipFontDecider();
    } else if (m_browser != nullptr) {
      m_browser->SetToolTipFontInfoDeciderFactory(
          sgutil::TMngPointer<fenk::IFontInfoDeciderFactory>(new CToolTipFontInfoDeciderFactory()));
    }
    if (m_browser != nullptr) {
      auto& preferences = CResearchBrowserPluginPreferencesUtil::GetInstance();
      m_browser->SetToolTipFontPointSize(preferences.GetEffectiveToolTipFontPointSize());
      m_browser->SetUseBrowserToolTipSettings(preferences.IsUseBrowserToolTipSettings());
    }
  } else if (is({u"CitationAllCapitals", u"CitationShowCitationsInBold",
                 u"CitationBibleBookNameForm", u"CitationPlacement",
                 u"CitationShowPrefixWithBibleSymbol", u"CitationShowParentheses",
                 u"CitationShowQuotationMarks", u"CitationShowVerseNumbers"})) {
    UpdateCitationFormat();
  } else if (is({u"SpeakingRate"})) {
    ApplySpeechSettings();
  }
}

void CResearchDocumentBrowserEditor::UpdateCitationFormat() {
  m_citationFormatFlags = ureappframework::CUREAppFrameworkPluginPreferencesUtil::GetInstance()
                              .GetCitationFormatFlags();
}

void CResearchDocumentBrowserEditor::UpdateTextSizeActions() {
  const int32_t relative =
      CResearchBrowserPluginPreferencesUtil::GetInstance().GetRelativeTextSize();
  // At most the action with the stored size is checked; a stored size that matches none leaves
  // them all unchecked.
  for (const auto& action : m_textSizeActions) action->SetChecked(action->GetSize() == relative);
  UpdateToolBarButtons();
}

void CResearchDocumentBrowserEditor::ApplySpeechSettings() {
  const int32_t rate = ReadInt(u"SpeakingRate");
  std::u16string settings = ReadString(u"DocumentSpeechSettings");
  // The settings for documents come first, and the general ones serve only when those are empty.
  // The editor's reader and the browser's then get the same rate and settings.
  if (settings.empty()) settings = ReadString(u"SpeechSettings");
  m_reader->SetRate(rate);
  if (!settings.empty()) m_reader->SpeakText(settings);
  if (m_browser != nullptr) {
    m_browser->SetSpeechRate(rate);
    if (!settings.empty()) m_browser->SpeakText(settings);
  }
}

void CResearchDocumentBrowserEditor::UpdateCopyStyleInfo() {
  // Before CreatePartControl has made the adapters there is nothing to set. Despite the method's
  // name it updates the adapter for display as well as the one for copying.
  if (m_browserStyleInfo == nullptr) return;
  auto& preferences = CResearchBrowserPluginPreferencesUtil::GetInstance();
  const sgutil::TMngPointer<fenk::CFontScriptMap> map = GetBrowserFontInfoDecider();
  m_browserStyleInfo->SetFontScriptMap(map);
  m_copyStyleInfo->SetFontScriptMap(map);
  const int32_t effective = preferences.GetEffectiveBrowserFontPointSize();
  m_browserStyleInfo->SetTextSizeInPoints(static_cast<uint32_t>(effective));
  // The effective size includes the relative text size. If the plain size is 12 points and the
  // effective one 15, text is shown at 15 and copied at 12 with this preference on, or at 15 with
  // it off.
  m_copyStyleInfo->SetTextSizeInPoints(static_cast<uint32_t>(
      ReadBoolean(u"IgnoreRelativeTextSizeWhenCopying") ? preferences.GetBrowserFontPointSize()
                                                        : effective));
}

// --- font maps ---

bool CResearchDocumentBrowserEditor::IsScriptBasedFontsEnabled() {
  return CResearchBrowserPluginPreferencesUtil::GetInstance().IsScriptBasedFontsEnabled();
}

sgutil::TMngPointer<fenk::CFontScriptMap>
CResearchDocumentBrowserEditor::GetBrowserFontInfoDecider() {
  // Made on first use and kept. A null map means that it must be built anew, which is how
  // ResetBrowserFontDecider asks for it. Without a store the script-based map cannot be read, so
  // the map of the single face serves even with script-based fonts on.
  if (m_browserFontDecider == nullptr) {
    const auto store = Store();
    if (IsScriptBasedFontsEnabled() && store != nullptr) {
      m_browserFontDecider =
          ureappframework::CreateBrowserFontScriptMap(*store).DynamicCast<fenk::CFontScriptMap>();
    } else {
      m_browserFontDecider =
          fenkappframework::CreateFontScriptMap(
              GetDocumentLanguage(),
              CResearchBrowserPluginPreferencesUtil::GetInstance().GetBrowserTextFont())
              .DynamicCast<fenk::CFontScriptMap>();
    }
  }
  return m_browserFontDecider;
}

sgutil::TMngPointer<fenk::CFontScriptMap>
CResearchDocumentBrowserEditor::GetToolTipFontInfoDecider() {
  // Stays null while script-based fonts are off or there is no store. Callers may pass that null
  // on, as the tool tips' factory copes with it.
  if (m_toolTipFontDecider == nullptr && IsScriptBasedFontsEnabled()) {
    if (const auto store = Store(); store != nullptr) {
      m_toolTipFontDecider =
          ureappframework::CreateToolTipFontScriptMap(*store).DynamicCast<fenk::CFontScriptMap>();
    }
  }
  return m_toolTipFontDecider;
}

void CResearchDocumentBrowserEditor::ResetBrowserFontDecider() {
  // The null map is also the job's signal. Several changes in a row queue several jobs; the first
  // to run rebuilds the map, and the later ones find it there and skip the layout.
  m_browserFontDecider.Reset();
  appframework::CDisplay::GetDefault()->RunLater(
      sgutil::TMngPointer<sgutil::CThread>(new CFontScriptMapUpdater(m_self)));
}

void CResearchDocumentBrowserEditor::ResetToolTipFontDecider() {
  m_toolTipFontDecider.Reset();
  appframework::CDisplay::GetDefault()->RunLater(
      sgutil::TMngPointer<sgutil::CThread>(new CFontScriptMapUpdater(m_self)));
}

void CResearchDocumentBrowserEditor::RecreateFontDeciders() {
  if (m_browserFontDecider == nullptr) {
    // Updating the styles makes the new map and gives it to both adapters. This must come before
    // the layout is rebuilt, which would otherwise measure the text with the old one.
    UpdateCopyStyleInfo();
    if (fenk::IBrowserView* view = GetBrowserView(); view != nullptr) view->RebuildLayout();
  }
  // With script-based fonts off no map is made here, so a later job comes this way again and
  // simply installs another factory.
  if (m_toolTipFontDecider == nullptr && m_browser != nullptr) {
    const sgutil::TMngPointer<fenk::IFontInfoDeciderFactory> factory(
        IsScriptBasedFontsEnabled()
            ? new CToolTipFontInfoDeciderFactory(
                  GetToolTipFontInfoDecider().DynamicCast<fenk::IFontScriptMap>())
            : new CToolTipFontInfoDeciderFactory());
    m_browser->SetToolTipFontInfoDeciderFactory(factory);
  }
}

void CResearchDocumentBrowserEditor::ScriptFontPreferenceChanged() {
  // Both maps may draw on the fonts chosen for the scripts, so both are dropped. Each reset queues
  // its own job, and the first one to run can already rebuild the two.
  ResetBrowserFontDecider();
  ResetToolTipFontDecider();
}

// --- annotations ---

void CResearchDocumentBrowserEditor::RefreshAnnotations() {
  if (m_browser == nullptr) return;
  fenk::IBrowserModel* model = m_browser->GetModel();
  if (model == nullptr) return;
  // The old marks are removed by the ranges noted when they were drawn, because by now the
  // annotations themselves may have moved or gone.
  for (const auto& [start, count] : m_browser->marked) model->RemoveTextAdornments(start, count);
  m_browser->marked.clear();
  const int64_t length = GetTextLength();
  for (auto at = m_annotationModel.GetAnnotationsBegin();
       at != m_annotationModel.GetAnnotationsEnd(); ++at) {
    const auto& [annotation, position] = at->second;
    if (annotation == nullptr || position == nullptr || position->IsDeleted()) continue;
    const int64_t start = position->GetOffset();
    const int64_t end = start + position->GetLength();
    // A range that does not fit is left out and not shortened, unlike a selection. In a text of
    // 300 characters, 290 to 300 is marked, while 290 to 301 and the empty range 290 to 290 are
    // not.
    if (start < 0 || end <= start || end > length) continue;
    // Synchronized ranges and search hits are marked behind the text; a
    // cited verse is written in its own colour.
    const std::u16string type = annotation->GetType();
    const sggui::CColorPair colours = type == ureappframework::kSynchronizationAnnotationType
                                          ? StoredColour(u"SyncTextBackgroundColorRGB", true)
                                      : type == ureappframework::kSearchAnnotationType
                                          ? StoredColour(u"SearchTextBackgroundColorRGB", true)
                                          : StoredColour(u"BibleVerseTextInContextColorRGB", false);
    model->AddTextAdornment(colours, static_cast<uint32_t>(start),
                            static_cast<uint32_t>(end - start));
    // Notes exactly what was added, so that the next refresh can take it away again.
    m_browser->marked.emplace_back(static_cast<uint32_t>(start),
                                   static_cast<uint32_t>(end - start));
  }
}

// --- selection ---

void CResearchDocumentBrowserEditor::SelectionChanged() {
  UpdateSelectionActions();
  UpdateStatusTexts(false);
  const appframework::CSelectionChangedEvent event(this, GetSelection());
  // A listener may remove itself or others while it is told.
  const std::vector<appframework::ISelectionChangedListener*> listeners = m_selectionListeners;
  // The copy still holds a listener that is removed during the loop, so it may be told once more
  // and must stay alive until the loop ends.
  for (appframework::ISelectionChangedListener* listener : listeners)
    listener->SelectionChanged(event);
}

void CResearchDocumentBrowserEditor::AddSelectionChangedListener(
    appframework::ISelectionChangedListener* listener) {
  // A listener registered twice is kept once, so it is told once for each change and a single
  // removal is enough.
  if (std::find(m_selectionListeners.begin(), m_selectionListeners.end(), listener) ==
      m_selectionListeners.end()) {
    m_selectionListeners.push_back(listener);
  }
}

void CResearchDocumentBrowserEditor::RemoveSelectionChangedListener(
    appframework::ISelectionChangedListener* listener) {
  std::erase(m_selectionListeners, listener);
}

sgutil::TMngPointer<appframework::ISelection> CResearchDocumentBrowserEditor::GetSelection() {
  // The pair -1 and -1 stands for having no browser. SetSelection ignores a range starting at -1,
  // so such a selection can be handed back without moving anything.
  int32_t start = -1;
  int32_t end = -1;
  if (fenk::IBrowserView* view = GetBrowserView(); view != nullptr) view->GetSelection(start, end);
  return sgutil::TMngPointer<appframework::ISelection>(
      new ureappframework::CRangeSelection(start, end));
}

void CResearchDocumentBrowserEditor::SetSelection(
    const sgutil::TMngPointer<appframework::ISelection>& selection) {
  // The cast gives null for an empty selection as well as for one of another kind, and both are
  // ignored.
  auto* range = dynamic_cast<ureappframework::IRangeSelection*>(selection.Get());
  if (range == nullptr || range->GetStart() == -1) return;
  SelectClamped(range->GetStart(), range->GetEnd(), false);
}

// --- parts ---

void CResearchDocumentBrowserEditor::PartActivated(appframework::IWorkbenchPart* part) {
  if (part != static_cast<appframework::IWorkbenchPart*>(this)) return;
  // Other parts write to the same status line, so the stored texts are shown again when this
  // editor comes to the front. They are not worked out anew.
  ShowStatusTexts(m_statusTexts[0], m_statusTexts[1], m_statusTexts[2], m_statusTexts[3]);
}

void CResearchDocumentBrowserEditor::PartDeactivated(appframework::IWorkbenchPart* part) {
  if (part == static_cast<appframework::IWorkbenchPart*>(this) && m_browser != nullptr)
    m_browser->StopReading();
}

// --- helpers ---

sgutil::TMngPointer<fenk::IBrowserModel> CResearchDocumentBrowserEditor::GetBrowserModel() {
  return m_browser != nullptr ? m_browser->GetBrowserModel()
                              : sgutil::TMngPointer<fenk::IBrowserModel>();
}

ureappframework::CResearchDocumentBrowser* CResearchDocumentBrowserEditor::GetBrowser() const {
  return m_browser.get();
}

fenk::IBrowserView* CResearchDocumentBrowserEditor::GetBrowserView() {
  // Null before CreatePartControl has made the browser and after Dispose has dropped it, so
  // callers check the result.
  return m_browser != nullptr ? m_browser->GetView() : nullptr;
}

bool CResearchDocumentBrowserEditor::HasDocumentIndex() {
  return m_contentProvider != nullptr && m_contentProvider->GetDocumentIndex() != nullptr;
}

uint16_t CResearchDocumentBrowserEditor::GetDocumentLanguage() {
  // Zero stands for no content, no document or properties that cannot be read. It differs from the
  // 0xFFFF a document may report for itself, which ShowStatusTexts treats as 0 when it chooses the
  // reading direction.
  if (m_contentProvider == nullptr) return 0;
  const sgutil::TMngPointer<fenk::IDocument> document = m_contentProvider->GetDocument();
  if (document == nullptr) return 0;
  try {
    return document->GetProperties()->GetLanguage();
  } catch (const sgutil::CException&) {
    // A file's edit history that cannot be read: the text still shows.
    return 0;
  }
}

int32_t CResearchDocumentBrowserEditor::GetTextLength() {
  if (m_contentProvider == nullptr) return 0;
  const sgutil::TMngPointer<fenk::IDocument> document = m_contentProvider->GetDocument();
  if (document == nullptr) return 0;
  // The document counts in unsigned 32 bits and the view in signed ones, so a length of
  // 3,000,000,000 is reported as 2,147,483,647. That keeps the result from turning negative, which
  // Clamp relies on.
  return static_cast<int32_t>(std::min<uint32_t>(document->GetTextLength(), INT32_MAX));
}

}  // namespace researchbrowserplugin

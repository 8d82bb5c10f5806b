/*
 * Shows a document in an editor, with a tool bar strip above a research browser, and reads,
 * copies, prints and synchronizes what is selected there. Init takes the content provider from the
 * input, and CreatePartControl builds the browser, actions and listeners on it. Commands on a
 * range take the view's selection, order its ends and clamp them to the text length. Selection and
 * scroll events refresh the action states and the citation, which feeds both the status line and
 * the spoken descriptions. The part's own reader and the browser's reader speak separately, so
 * stopping means stopping both. Dispose takes the registrations back.
 */
#include "researchaccplugin/browserpart/accessiblebrowserpart.h"

#include <algorithm>
#include <ctime>
#include <utility>

#include "appframework/nativewindow/defaultprintermanager.h"
#include "appframework/nativewindow/statuslinemanager.h"
#include "appframework/nativewindow/win32composite.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/iactionbars.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/parts/iworkbenchsite.h"
#include "appframework/parts/partinitexception.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "appframework/widgets/locale.h"
#include "appframework/widgets/resourcebundle.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/workbenchpage.h"
#include "fenkappframework/fenklocale.h"
#include "fenkappframework/systemfonttext.h"
#include "fenkapputil/documentstyleinfoadapter.h"
#include "fenkapputil/uniquefilepath.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/fonts/defaultfontscriptmap.h"
#include "fenkbase/styles/autojustifyingstyleinfo.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkbrowser/export/dataproviders.h"
#include "fenkbrowser/fonts/fontinfodecider.h"
#include "fenkbrowser/fonts/fontinfodeciderfactory.h"
#include "fenkbrowser/sentences/sentencefinder.h"
#include "fenkbrowser/text/textpresentations.h"
#include "platform/files/fileoperations.h"
#include "platform/windows/screen.h"
#include "platform/windows/waitcursor.h"
#include "platform/windows/window.h"
#include "researchaccplugin/accessiblebrowsermatchingstrategy.h"
#include "researchaccplugin/audiblepublicationcitationformatter.h"
#include "researchaccplugin/browsernavigationlocation.h"
#include "researchaccplugin/linkstyleinfo.h"
#include "researchaccplugin/researchaccessibilityplugin.h"
#include "researchaccplugin/researchaccessibilitypluginpreferencesutil.h"
#include "researchbrowserplugin/editors/researchdocumentbrowsereditorfind.h"
#include "researchbrowserplugin/editors/viewereditorframe.h"
#include "sgctls/accessibility/screenreader.h"
#include "sgctls/accessibility/texttospeechadapter.h"
#include "sggui/nativewindow/win32dataflavor.h"
#include "sgutil/core/exception.h"
#include "sgutil/files/filesystem.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ilibrary.h"
#include "ure/publication/ipublication.h"
#include "ure/references/publicationcitationbuilder.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/accessibility/accessibledocumentinput.h"
#include "ureappframework/accessibility/documentspeakableitemiterators.h"
#include "ureappframework/accessibility/plaintextspeakableitemiterator.h"
#include "ureappframework/accessibility/texttospeechpreprocessors.h"
#include "ureappframework/browser/captioneddataproviders.h"
#include "ureappframework/browser/findindocumentbrowser.h"
#include "ureappframework/browser/rangeselection.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/content/ureappframeworkpluginpreferencesutil.h"
#include "ureappframework/favorites/synchronizationmanager.h"
#include "ureappframework/ureappframeworkplugin.h"
#include "ureappframework/ureappframeworkpreferencekeys.h"
#include "ureappshare/synchronizationeventbuilders.h"
#include "ureappshare/synchronizer.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/citations/publicationcitationformatter.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace researchaccplugin {

namespace keys = ureappframework::preferencekeys;

namespace {

constexpr char16_t kSourceFile[] = u"accessiblebrowserpart";
constexpr uint32_t kWmKeyDown = 0x0100;
constexpr platform::WParam kVkBack = 8;
constexpr platform::WParam kVkReturn = 13;
// One 16-bit unit, thus two bytes of the text length; SelectAll steps back by 2 for it.
constexpr char16_t kTextEnd = 0xFB6A;
constexpr char16_t kFindDialogTemplate[] = u"sg.ui.researchBrowserPlugin.findDialog";
constexpr int32_t kFindComboBox = 1146;
constexpr char16_t kResearchBrowserBundle[] = u"sg.ui.researchBrowserPlugin.resourceBundle";
// Every flavour as printed, none as the source holds it.
constexpr fenk::SDataProviderFlags kCopyFlavors{false, true, false, true, false, true, false, true};
// The preferences that make up the caption's citation flag word.
constexpr const char16_t* kCitationKeys[] = {keys::kCitationAllCapitals,
                                             keys::kCitationShowCitationsInBold,
                                             keys::kCitationBibleBookNameForm,
                                             keys::kCitationPlacement,
                                             keys::kCitationShowParentheses,
                                             keys::kCitationShowQuotationMarks,
                                             keys::kCitationShowVerseNumbers,
                                             keys::kCitationShowPrefixWithBibleSymbol,
                                             keys::kCitationShowLineBetweenCitations};

CResearchAccessibilityPluginPreferencesUtil& Preferences() {
  return CResearchAccessibilityPluginPreferencesUtil::GetInstance();
}

// A document without styles of its own shows in the default style.
class CNoStyles : public fenk::CDocumentStyleInfoImpl {
 protected:
  void LoadStyles(std::vector<fenk::CDocumentStyle>&, std::vector<int32_t>&) override {}
};

// Colours are stored as red x 65536 + green x 256 + blue.
sggui::CColor StoredColor(const char16_t* key) {
  // A stored 16744448 (0xFF8000) gives red 255 from the shift by 16, green 128 from the low byte
  // after the shift by 8, and blue 0. Without a preference store the value is 0, which is black.
  const auto store = Preferences().GetPreferenceStore();
  const auto value = static_cast<uint32_t>(store != nullptr ? store->GetInt(key) : 0);
  return sggui::CColor(static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                       static_cast<uint8_t>(value));
}

// The citation number that holds the position of the cited paragraph.
constexpr uint32_t kElementStartNumber = 12;

// The length itself is allowed, because it is a valid end of a range. With a length of 100, -1
// becomes 0 and 120 becomes 100. The wide argument lets callers pass sums and stored positions
// unnarrowed; the length must not be negative, as the bounds would then cross.
int32_t Clamp(int64_t position, int32_t length) {
  return static_cast<int32_t>(std::clamp<int64_t>(position, 0, length));
}

// Every flavour is made before the clipboard is emptied: a provider that
// fails leaves what was there.
void PutOnClipboard(sggui::IFlavoredDataProvider& provider) {
  std::vector<sggui::IDataFlavor*> flavors;
  provider.GetFlavors(flavors);
  std::vector<std::pair<sggui::IDataFlavor*, std::vector<uint8_t>>> blocks;
  for (sggui::IDataFlavor* flavor : flavors) {
    // The size is asked first to make the buffer, and the count really written then decides how
    // much is kept. A flavour that reports no size or writes nothing is left out, and the others
    // still go to the clipboard.
    const int32_t size = provider.GetDataSize(*flavor);
    if (size <= 0) continue;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    const int32_t written = provider.GetData(*flavor, bytes.data(), static_cast<uint32_t>(size));
    if (written <= 0) continue;
    bytes.resize(static_cast<size_t>(std::min(written, size)));
    blocks.emplace_back(flavor, std::move(bytes));
  }
  sggui::win32::ClearClipboard();
  for (const auto& [flavor, bytes] : blocks) {
    sggui::win32::SetClipboardDataForFlavor(*flavor, bytes.data(),
                                            static_cast<uint32_t>(bytes.size()));
  }
}

// The high bit of the key state tells that the key is down; the low bit is only the toggle state
// and is masked away.
bool ShiftHeld() { return (platform::GetKeyState(platform::kVkShift) & 0x8000) != 0; }

// Without a locale the answer is 0, for which MakePreprocessors chooses the English preprocessors.
uint16_t UserInterfaceLanguage() {
  const auto locale = fenkappframework::CFENKLocale::GetInstance();
  return locale != nullptr ? static_cast<uint16_t>(locale->GetLanguage()) : 0;
}

}  // namespace

// The tool tips' deciders: over a map of the tool-tip face (the stored one,
// or the system's while the browser's own settings are off) for each
// language asked.
class CFontInfoDeciderFactory : public fenk::IFontInfoDeciderFactory {
 public:
  // The face is read from the preferences at each call, not when the factory is made, so a decider
  // asked for later is built over the face stored by then.
  sgutil::TMngPointer<fenk::IFontInfoDecider> CreateFontInfoDecider(uint16_t language) override {
    const sgutil::TMngPointer<fenk::IFontScriptMap> map =
        fenkappframework::CreateFontScriptMap(language, Preferences().GetToolTipTextFont());
    return sgutil::TMngPointer<fenk::IFontInfoDecider>(
        new fenk::CPrimaryLanguageFontInfoDecider(language, map, false));
  }
};

// The research browser with the part's keys: Backspace goes back (Shift:
// forward) in the history, Enter toggles reading while document navigation
// is on; every other key is the browser's.
class CAccessibleBrowserPart::CPartSpecificBrowser
    : public ureappframework::CResearchDocumentBrowser {
 public:
  // The part and the provider are held by reference and must outlive the browser. The part sees to
  // this by keeping the provider in m_contentProvider and releasing the browser in Dispose.
  CPartSpecificBrowser(CAccessibleBrowserPart& part,
                       ureappframework::IResearchBrowserContentProvider& provider,
                       const sgctls::accessibility::CTextToSpeech::VoiceFactory& makeVoice)
      : CResearchDocumentBrowser(false, makeVoice), m_part(part), m_provider(provider) {}
  CPartSpecificBrowser(CAccessibleBrowserPart& part,
                       ureappframework::IResearchBrowserContentProvider& provider)
      : CResearchDocumentBrowser(false), m_part(part), m_provider(provider) {}

  // The base makes its usual model first, and the provider may then return another in its place or
  // around it. What the provider returns goes on as the browser's model.
  sgutil::TMngPointer<fenk::IBrowserModel> MakeModel(
      const sgutil::TMngPointer<fenk::IDocument>& document,
      const sgutil::TMngPointer<fenk::ITextLinkProvider>& links, uint32_t start,
      uint32_t end) override {
    return m_provider.CreateBrowserModel(
        CResearchDocumentBrowser::MakeModel(document, links, start, end));
  }

  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    // Returning 0 ends the message here, so the base class does not handle the same Enter as well.
    // With document navigation off, Enter goes on to the base class untouched.
    if (message == kWmKeyDown && wParam == kVkReturn &&
        Preferences().IsDocumentNavigationEnabled()) {
      m_part.ToggleReadFromCursor();
      return 0;
    }
    return CResearchDocumentBrowser::WindowProc(message, wParam, lParam);
  }

  // The ranges marked, removed before the next marking.
  std::vector<std::pair<uint32_t, uint32_t>> marked;

 private:
  CAccessibleBrowserPart& m_part;
  ureappframework::IResearchBrowserContentProvider& m_provider;
};

// A reading asked of the browser silences the part's reader.
class CAccessibleBrowserPart::CBrowserTextToSpeechListener
    : public sgctls::accessibility::CTextToSpeechAdapter {
 public:
  explicit CBrowserTextToSpeechListener(CAccessibleBrowserPart& part) : m_part(part) {}
  void SpeakRequested() override {
    // Only the part's own reader is stopped. StopReading would also stop the browser, which is the
    // one about to speak.
    m_part.m_reader->Stop();
    m_part.UpdateActionStates();
  }

 private:
  CAccessibleBrowserPart& m_part;
};

// The screen reader about to speak silences every reading of the part.
class CAccessibleBrowserPart::CSpeakingRequestListener
    : public sgctls::accessibility::ISpeakingRequestListener {
 public:
  explicit CSpeakingRequestListener(CAccessibleBrowserPart& part) : m_part(part) {}
  void SpeakingRequested() override { m_part.StopReading(); }

 private:
  CAccessibleBrowserPart& m_part;
};

class CAccessibleBrowserPart::CReadFromCursorAction : public CPartAction {
 public:
  using CPartAction::CPartAction;
  void Run() override { m_part->ReadFromCursor(); }
};

class CAccessibleBrowserPart::CStopAction : public CPartAction {
 public:
  using CPartAction::CPartAction;
  void Run() override {
    m_part->StopReading();
    // Speech that the screen reader has begun belongs to neither of the part's readers, so
    // StopReading does not reach it and it is stopped here by itself.
    sgctls::accessibility::StopSpeaking();
  }
};

// Runs one operation of the part.
class CFunctionAction : public CAccessibleBrowserPart::CPartAction {
 public:
  // The operation is a plain function pointer, so a lambda given here can capture nothing. The
  // part reaches it as the argument when the action runs.
  CFunctionAction(CAccessibleBrowserPart* part, void (*run)(CAccessibleBrowserPart&))
      : CPartAction(part), m_run(run) {}
  void Run() override { m_run(*m_part); }

 private:
  void (*m_run)(CAccessibleBrowserPart&);
};

// Only the preference is written. The new font size and the check marks follow when
// PreferenceChange hears of the relative text size, which keeps one path for changes made here and
// elsewhere.
void CAccessibleBrowserPart::CTextSizeAction::Run() { Preferences().SetRelativeTextSize(m_level); }

// The state is taken once from the present default printer, because the listener reports only
// later changes.
CAccessibleBrowserPart::CPrintActionBase::CPrintActionBase(CAccessibleBrowserPart* part)
    : CPartAction(part) {
  SetEnabled(appframework::ext::GetDefaultPrinterData() != nullptr);
  appframework::ext::CDefaultPrinterManager::GetInstance().AddListener(this);
}

// Dispose also removes the part's print actions from the manager, earlier than this, since an
// action bar may keep an action alive after the part has closed.
CAccessibleBrowserPart::CPrintActionBase::~CPrintActionBase() {
  appframework::ext::CDefaultPrinterManager::GetInstance().RemoveListener(this);
}

void CAccessibleBrowserPart::CPrintActionBase::DefaultPrinterChanged() {
  SetEnabled(appframework::ext::GetDefaultPrinterData() != nullptr);
  // The tool bar's button shows the new state at once.
  m_part->UpdateToolBar();
}

namespace {

enum class EPrint { kPrint, kDirect, kPreview };

// One class serves the three print commands. The kind is fixed when the action is made, while the
// enabling comes from the base class and is the same for each.
class CPrintAction : public CAccessibleBrowserPart::CPrintActionBase {
 public:
  CPrintAction(CAccessibleBrowserPart* part, EPrint kind) : CPrintActionBase(part), m_kind(kind) {}
  void Run() override {
    switch (m_kind) {
      case EPrint::kPrint:
        m_part->Print();
        break;
      case EPrint::kDirect:
        m_part->PrintDirect();
        break;
      case EPrint::kPreview:
        m_part->PrintPreview();
        break;
    }
  }

 private:
  EPrint m_kind;
};

}  // namespace

CAccessibleBrowserPart::CAccessibleBrowserPart(
    sgctls::accessibility::CTextToSpeech::VoiceFactory makeVoice)
    : m_makeVoice(std::move(makeVoice)),
      m_linkStyleInfo(new CLinkStyleInfo(false)),
      m_imageLinkStyleInfo(new CImageLinkStyleInfo(false)),
      m_browserSpeechListener(std::make_unique<CBrowserTextToSpeechListener>(*this)),
      m_speakingRequestListener(std::make_unique<CSpeakingRequestListener>(*this)) {
  // The part has several base classes, so the cast picks the listener base whose pointer the
  // reader takes. An empty voice factory selects the constructor without one, here and for the
  // browser in CreatePartControl.
  auto* speech = static_cast<sgctls::accessibility::ITextToSpeechListener*>(this);
  m_reader = m_makeVoice
                 ? std::make_unique<ureappframework::accessibility::CSpeakableItemsReader>(
                       speech, m_makeVoice)
                 : std::make_unique<ureappframework::accessibility::CSpeakableItemsReader>(speech);
  // These are made in the constructor and not in MakeActions, because UpdateActionStates uses them
  // without a null test.
  for (int32_t level = 0; level < kTextSizeCount; ++level) {
    m_textSizeActions[static_cast<size_t>(level)].Reset(new CTextSizeAction(level));
  }
}

CAccessibleBrowserPart::~CAccessibleBrowserPart() {
  // A part that the workbench has closed has been through Dispose already. Otherwise it runs here,
  // while the listeners and the browser it takes apart still exist.
  if (!m_disposed) Dispose();
  // The reader tells the part while it stops: it goes while the part is
  // whole.
  m_reader.reset();
}

// --- the workbench part ---

void CAccessibleBrowserPart::Init(const sgutil::TMngPointer<appframework::IEditorSite>& site,
                                  const sgutil::TMngPointer<appframework::IEditorInput>& input) {
  // The provider is made and tested before the site and input are set, so a refused input leaves
  // the part without either.
  sgutil::TMngPointer<ureappframework::IResearchBrowserContentProvider> provider =
      CreateBrowserContentProvider(site.Get(), input.Get());
  // Without content every operation would read through an empty provider:
  // the workbench opens nothing for such an input.
  if (provider == nullptr) {
    throw appframework::CPartInitException(u"Invalid editor input for CAccessibleBrowserPart",
                                           kSourceFile, __LINE__);
  }
  SetSite(site);
  SetInput(input);
  // From here the site asks this part for the selection. Dispose withdraws it, but only if the
  // site still names this part.
  if (site != nullptr) site->SetSelectionProvider(this);
  m_contentProvider = provider;
  // Annotations that came with the input are taken over before there is a browser to show them.
  // They become visible when CreatePartControl calls RefreshHighlights.
  if (auto* annotations = static_cast<ureappframework::IResearchAnnotationModel*>(
          input->GetAdapter(typeid(ureappframework::IResearchAnnotationModel)));
      annotations != nullptr) {
    for (auto at = annotations->GetAnnotationsBegin(); at != annotations->GetAnnotationsEnd();
         ++at) {
      const auto& [annotation, position] = at->second;
      m_annotationModel.AddAnnotation(annotation, position);
    }
  }
}

void CAccessibleBrowserPart::MakeActions() {
  // The actions are made before the action bars are looked for, so they exist without bars too.
  // Only the handlers registered further down depend on the bars.
  m_readFromCursorAction.Reset(new CReadFromCursorAction(this));
  m_stopAction.Reset(new CStopAction(this));
  // Kind 0 is a synchronization that the user asked for. CreatePartControl uses kind 1 for the one
  // that happens by itself on opening.
  m_synchronizeAction.Reset(
      new CFunctionAction(this, [](CAccessibleBrowserPart& part) { part.Synchronize(0); }));
  m_audioFileAction.Reset(new CFunctionAction(
      this, [](CAccessibleBrowserPart& part) { part.SaveSelectionReading(true); }));
  m_textFileAction.Reset(new CFunctionAction(
      this, [](CAccessibleBrowserPart& part) { part.SaveSelectionReading(false); }));
  m_describeFocusItemAction.Reset(
      new CFunctionAction(this, [](CAccessibleBrowserPart& part) { part.DescribeFocusItem(); }));
  m_homeAction.Reset(
      new CFunctionAction(this, [](CAccessibleBrowserPart& part) { part.OpenHome(); }));
  m_copyAction.Reset(new CFunctionAction(this, [](CAccessibleBrowserPart& part) { part.Copy(); }));
  m_copyWithCaptionAction.Reset(
      new CFunctionAction(this, [](CAccessibleBrowserPart& part) { part.CopyWithCaption(); }));
  // The action bars may still hold this action after Dispose has released the browser, which is
  // why the browser is tested when the action runs and not when it is made.
  m_readSelectionAction.Reset(new CFunctionAction(this, [](CAccessibleBrowserPart& part) {
    if (part.GetBrowser() != nullptr) part.GetBrowser()->ReadSelection(part.GetReadingOptions());
  }));
  m_printAction.Reset(new CPrintAction(this, EPrint::kPrint));
  m_printDirectAction.Reset(new CPrintAction(this, EPrint::kDirect));
  m_printPreviewAction.Reset(new CPrintAction(this, EPrint::kPreview));
  // The tool bar's own Print Direct follows the printer as the others do.
  m_toolBarPrintDirectAction.Reset(new CPrintAction(this, EPrint::kDirect));
  const auto site = GetEditorSite();
  const auto bars =
      site != nullptr ? site->GetActionBars() : sgutil::TMngPointer<appframework::IActionBars2>();
  // Without bars the method ends here and m_readingActions stays empty, as its actions are made
  // only to be registered.
  if (bars == nullptr) return;
  // The members have different action types. This turns each of them into the interface that the
  // bars take.
  const auto action = [](const auto& pointer) {
    return pointer.template DynamicCast<appframework::IAction>();
  };
  bars->SetGlobalActionHandler(u"copy", action(m_copyAction));
  bars->SetGlobalActionHandler(u"CopyWithCaption", action(m_copyWithCaptionAction));
  bars->SetGlobalActionHandler(u"ReadSelection", action(m_readSelectionAction));
  bars->SetGlobalActionHandler(u"ReadFromCursor", action(m_readFromCursorAction));
  bars->SetGlobalActionHandler(u"StopReading", action(m_stopAction));
  bars->SetGlobalActionHandler(u"Synchronize", action(m_synchronizeAction));
  bars->SetGlobalActionHandler(u"ReadSelectionToAudioFile", action(m_audioFileAction));
  bars->SetGlobalActionHandler(u"ReadSelectionToTextFile", action(m_textFileAction));
  bars->SetGlobalActionHandler(u"DescribeFocusItem", action(m_describeFocusItemAction));
  // The reading commands that call the browser.
  const auto handler = [&](const char16_t* id, void (*run)(CAccessibleBrowserPart&)) {
    // These actions have no member of their own, so the list is what holds them for the part.
    sgutil::TMngPointer<appframework::CAction> made(new CFunctionAction(this, run));
    m_readingActions.push_back(made);
    bars->SetGlobalActionHandler(id, action(made));
  };
  handler(u"selectAll", [](CAccessibleBrowserPart& part) { part.SelectAll(); });
  handler(u"find", [](CAccessibleBrowserPart& part) { part.Find(); });
  handler(u"ReadLink", [](CAccessibleBrowserPart& part) {
    if (part.GetBrowser() != nullptr) part.GetBrowser()->ReadLink();
  });
  handler(u"ReadLinksInParagraph", [](CAccessibleBrowserPart& part) {
    if (part.GetBrowser() != nullptr)
      part.GetBrowser()->ReadLinksInParagraph(part.GetSelectionParagraphStart());
  });
  handler(u"OpenAndReadLink", [](CAccessibleBrowserPart& part) {
    int32_t anchor = 0;
    int32_t caret = 0;
    // The view is reached through the browser, so a view that is there means the browser is there
    // too, and the next use of it needs no test.
    if (part.GetBrowserView() == nullptr) return;
    part.GetBrowserView()->GetSelection(anchor, caret);
    part.GetBrowser()->OpenLinkAtSelection(caret);
  });
  handler(u"RewindToPreviousItem", [](CAccessibleBrowserPart& part) {
    if (part.GetBrowser() != nullptr)
      part.GetBrowser()->RewindToPreviousItem(part.GetReadingOptions());
  });
  handler(u"SkipToNextItem", [](CAccessibleBrowserPart& part) {
    if (part.GetBrowser() != nullptr) part.GetBrowser()->SkipToNextItem(part.GetReadingOptions());
  });
  handler(u"DescribeSelection", [](CAccessibleBrowserPart& part) { part.DescribeSelection(); });
  bars->SetGlobalActionHandler(u"print", action(m_printAction));
  bars->SetGlobalActionHandler(u"PrintPreview", action(m_printPreviewAction));
  // The order of the names must follow the levels: level 0 is the largest size and level 4 the
  // smallest. The action at the same index was made with that level, so moving a name alone would
  // make a command set another size.
  static constexpr const char16_t* kTextSizeIds[kTextSizeCount] = {
      u"LargestTextSizeAction", u"LargerTextSizeAction", u"MediumTextSizeAction",
      u"SmallerTextSizeAction", u"SmallestTextSizeAction"};
  for (int32_t level = 0; level < kTextSizeCount; ++level) {
    bars->SetGlobalActionHandler(kTextSizeIds[level],
                                 action(m_textSizeActions[static_cast<size_t>(level)]));
  }
}

void CAccessibleBrowserPart::CreatePartControl(appframework::ext::win32::CWin32Composite* parent) {
  // Init must have run, because everything below is built from its provider. The order then is the
  // browser window, the actions, styles and fonts, the content, and last the listeners, each of
  // which needs what came before it.
  if (m_contentProvider == nullptr || parent == nullptr)
    throw sgutil::CException(kSourceFile, __LINE__);
  m_parent = parent;
  SetControl(parent);
  ureappframework::IResearchBrowserContentProvider& provider = *m_contentProvider;
  auto& preferences = Preferences();
  m_browser = m_makeVoice ? std::make_unique<CPartSpecificBrowser>(*this, provider, m_makeVoice)
                          : std::make_unique<CPartSpecificBrowser>(*this, provider);
  platform::Rect client{};
  platform::GetClientRect(parent->GetHWND(), client);
  const int32_t width = std::max(client.right - client.left, 0);
  const int32_t height = std::max(client.bottom - client.top, 0);
  // The browser begins below the tool bar strip and a gap, and the same gap is left at the bottom.
  // Size uses the same sums, so a change here belongs there too.
  const int32_t top = kToolBarStripHeight + kBrowserGap;
  // Read before the content is put together, because the drag source below is given these flags.
  // PreferenceChange reads them again when a citation preference changes.
  m_citationFormatFlags = ureappframework::CUREAppFrameworkPluginPreferencesUtil::GetInstance()
                              .GetCitationFormatFlags();
  if (!m_browser->Create(
          1, parent->GetHWND(),
          sgutil::TMngPointer<fenk::IFontInfoDeciderFactory>(new CFontInfoDeciderFactory()),
          preferences.GetToolTipFontPointSize(), preferences.IsBrowserToolTipSettingsUsed(),
          platform::kWsChild | platform::kWsVisible, 0,
          sggui::CRect(0, top, width, std::max(height - top - kBrowserGap, 0)),
          sggui::CRect(1, 10, 1, 10))) {
    // The browser is dropped before the throw, so that Dispose and the methods that test m_browser
    // see none instead of one without a window.
    m_browser.reset();
    throw sgutil::CException(kSourceFile, __LINE__);
  }
  MakeActions();
  CreateToolBar();
  // The part name is used again later: it opens the spoken announcement and names the files of
  // saved readings.
  SetPartName(fenk::FENKToUnicode(provider.GetTitle(), GetDocumentLanguage(), 1));

  sgutil::TMngPointer<fenk::IDocumentStyleInfo> styles = provider.GetDocumentStyleInfo();
  if (styles == nullptr) styles.Reset(new CNoStyles());
  // The adapter stands between the provider's styles and the browser, so the font map and the text
  // size can change without touching the provider's styles.
  m_styleInfo.Reset(new fenkapputil::CDocumentStyleInfoAdapter(styles));
  // This must come before the content is put together: it makes m_fontMap, which the font decider
  // below is built over.
  RefreshFonts();

  ureappframework::CResearchDocumentBrowser::SContent content;
  content.document = provider.GetDocument();
  content.links = provider.GetTextLinkProvider();
  content.styles = m_styleInfo.DynamicCast<fenk::IDocumentStyleInfo>();
  content.linkStyles = m_linkStyleInfo.DynamicCast<fenk::ITextLinkStyleInfo>();
  content.imageLinkStyle = m_imageLinkStyleInfo.DynamicCast<urectls::IImageLinkStyleInfo>();
  content.decider.Reset(new fenk::CPrimaryLanguageFontInfoDecider(
      GetDocumentLanguage(), m_fontMap.DynamicCast<fenk::IFontScriptMap>(), false));
  content.presentation.Reset(new fenk::CFENKPreviewTextPresentation());
  // Links open in this part's editor, read as they open.
  m_openHandler.Reset(new ureappframework::CResearchDocumentEditorOpenHandler(
      GetSite() != nullptr ? GetSite()->GetId() : std::u16string(kEditorId), u"", u"", {}, true,
      parent->GetShell()));
  // The content gets a bare pointer. The part's m_openHandler holds the handler for as long as the
  // browser may use it.
  content.openHandler = m_openHandler.Get();
  // A drag of the selection carries what Copy puts on the clipboard
  // (captioned while Shift is held).
  {
    sgutil::TMngPointer<ure::IBiblePublication> bible;
    // Whether there is such a provider is asked before it is fetched, and the result is tested
    // again. A missing Bible is passed on as an empty pointer.
    if (provider.HasResearchObjectsProvider()) {
      if (const auto objects = provider.GetResearchObjectsProvider(); objects != nullptr) {
        bible = objects->GetPreferredBible();
      }
    }
    content.dataSource.Reset(new ureappframework::CSGLCaptionedDataProviderFactory(
        m_browser.get(), provider.GetCaptionSupplier(), provider.GetDocumentIndex(), bible,
        provider.HasLibrary() ? provider.GetLibrary() : sgutil::TMngPointer<ure::ILibrary>(),
        m_citationFormatFlags,
        sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CPrintTextPresentation()),
        kCopyFlavors));
  }
  const int32_t length = GetTextLength();
  // The provider's positions may come from outside this text, so they are clamped before they
  // reach the view.
  const int32_t selectionStart = Clamp(provider.GetSelectionStart(), length);
  const int32_t selectionEnd = Clamp(provider.GetSelectionEnd(), length);
  // A start position of -1 means that none was given, and the later end of the selection is used.
  // In a text of 1000 bytes with a selection from 300 to 340 that gives 340, while a given start
  // of 1200 gives 1000.
  content.initialPosition = provider.GetStartPosition() != -1
                                ? Clamp(provider.GetStartPosition(), length)
                                : std::max(selectionStart, selectionEnd);
  content.index = provider.GetDocumentIndex();
  if (provider.HasResearchObjectsProvider())
    content.researchObjects = provider.GetResearchObjectsProvider();
  content.secondSource = provider.GetMultimediaManager();
  content.documentId = provider.GetDocumentId();
  content.citation = provider.GetCitationInfo();
  content.referenceFormat = provider.GetPublicationReferenceFormatInfo();
  // Without a document index the content cannot be set up as a publication, so the browser gets it
  // in the simple form.
  if (content.index != nullptr) {
    m_browser->SetContent(content);
  } else {
    m_browser->SetSimpleContent(content);
  }
  // The multimedia model, view and controller are fetched for the provider only after the content
  // has been set.
  provider.AttachToBrowser(m_browser->GetMultimediaModel(), m_browser->GetView(),
                           m_browser->GetController(), m_browser.get(), nullptr);
  // The selection is set before the part listens to the view, so this does not run
  // SelectionChanged on a half-built part. The states and the status are brought up to date
  // explicitly below.
  m_browser->GetView()->SetSelection(selectionStart, selectionEnd, false, false);

  parent->AddPaintListener(this);
  // Remembered so that Dispose removes the paint listener only if it was added; Dispose also runs
  // for a part whose control was never completed.
  m_paintListening = true;
  m_fontPreferenceManager = std::make_unique<ureappframework::CScriptBasedFontPreferenceManager>(
      this, std::u16string(kPluginId) + u"/BrowserText");
  m_browser->GetView()->AddSelectionChangedListener(this);
  m_browser->SetViewScrolledListener(this);
  m_annotationModel.AddAnnotationModelListener(this);
  // The annotations taken over in Init were added before the listener, so they are marked by an
  // explicit call.
  RefreshHighlights();
  // The automatic synchronization on opening passes no highlight, so the reader's new document
  // appears without a mark. It is left out while synchronization is suspended.
  if (preferences.IsSynchAutomatic() &&
      !ureappframework::CSynchronizationManager::GetInstance().IsSuspended()) {
    SynchronizeWithKind(1, false);
  }
  // The caption's citation flags are the research framework's: its node
  // is followed for them as well.
  for (const char16_t* id : {kPluginId, ureappframework::kUREAppFrameworkPluginId}) {
    // The flag is set as soon as one node was found. Dispose then goes through the same two nodes
    // and tests each of them again.
    if (auto* node = appframework::CInstanceScope().GetNode(id); node != nullptr) {
      node->AddPreferenceChangeListener(this);
      m_listeningToPreferences = true;
    }
  }
  UpdateActionStates();
  UpdatePositionStatus();
  ShowStatusLine();
  // Navigation locations made before this point carry no place, because the selection has only now
  // been set from the provider. CreateNavigationLocation passes this flag on.
  m_navigationPosition = true;
  if (const auto site = GetSite(); site != nullptr && site->GetPage() != nullptr) {
    // The page is remembered, so that Dispose unregisters from the same page that was registered
    // with, whatever the site answers by then.
    m_partListenerPage = site->GetPage();
    m_partListenerPage->AddPartListener(static_cast<appframework::IPartListener*>(this));
  }
  // The speech listeners come last, when both readers and the browser exist, because the screen
  // reader's request ends in StopReading.
  sgctls::accessibility::AddSpeakingRequestListener(m_speakingRequestListener.get());
  m_browser->SetTextToSpeechListener(m_browserSpeechListener.get());
  // Allows a single reading on activation. PartActivated clears it when it uses it, so coming back
  // to the editor later does not read again.
  m_readOnActivation = true;
  ApplySpeechSettings();
}

// The flag is raised even without a browser. PartActivated waits for it, so the part speaks only
// when an activation comes after the focus.
void CAccessibleBrowserPart::SetFocus() {
  if (m_browser != nullptr) platform::SetFocus(m_browser->GetHookedWindow());
  m_focus = true;
}

void CAccessibleBrowserPart::Dispose() {
  if (m_disposed) return;
  // Set first, so that a second call, or the destructor after the workbench has closed the part,
  // does nothing.
  m_disposed = true;
  // The outside callers are cut off first. A request from the screen reader or an event from the
  // page would otherwise reach a part that is being taken down.
  sgctls::accessibility::RemoveSpeakingRequestListener(m_speakingRequestListener.get());
  m_annotationModel.RemoveAnnotationModelListener(this);
  if (m_partListenerPage != nullptr) {
    m_partListenerPage->RemovePartListener(static_cast<appframework::IPartListener*>(this));
    m_partListenerPage = nullptr;
  }
  // The print actions may outlive the part in the action bars: they stop
  // listening to the printer now.
  for (auto* action : {m_printAction.Get(), m_printDirectAction.Get(), m_printPreviewAction.Get(),
                       m_toolBarPrintDirectAction.Get()}) {
    if (action != nullptr)
      appframework::ext::CDefaultPrinterManager::GetInstance().RemoveListener(action);
  }
  if (m_browser != nullptr) {
    // Both readers are stopped while the browser and its listener are still whole, because
    // stopping may call back into the part.
    m_reader->Stop();
    m_browser->StopReading();
    m_browser->ClearViewScrolledListener(this);
    m_browser->RemoveTextToSpeechListener(m_browserSpeechListener.get());
    // A browser whose content was never set may have no view, hence the test.
    if (m_browser->GetView() != nullptr) m_browser->GetView()->RemoveSelectionChangedListener(this);
    // Destroying a parent window destroys its children too, so the browser's window may be gone
    // already. Where it still exists it goes before the object behind it.
    if (platform::IsWindow(m_browser->GetHookedWindow()))
      platform::DestroyWindow(m_browser->GetHookedWindow());
    m_browser.reset();
  }
  if (m_listeningToPreferences) {
    for (const char16_t* id : {kPluginId, ureappframework::kUREAppFrameworkPluginId}) {
      if (auto* node = appframework::CInstanceScope().GetNode(id); node != nullptr) {
        node->RemovePreferenceChangeListener(this);
      }
    }
    m_listeningToPreferences = false;
  }
  if (m_paintListening && m_parent != nullptr) m_parent->RemovePaintListener(this);
  m_paintListening = false;
  if (m_fontPreferenceManager != nullptr) m_fontPreferenceManager->Detach();
  // Another part may have become the site's selection provider in the meantime, and that one is
  // left in place.
  if (const auto site = GetSite(); site != nullptr && site->GetSelectionProvider() == this) {
    site->SetSelectionProvider(nullptr);
  }
  DisposeToolBar();
  m_parent = nullptr;
  // The base class comes last, since the steps above still ask it for the site.
  CMFCAbstractEditorPart::Dispose();
}

// Callers cast the untyped result straight back to the type they asked for, so each branch must
// return a pointer to exactly that type. With several base classes, returning the bare part for an
// interface would give the wrong address. The model and the view are null until the browser is
// made.
void* CAccessibleBrowserPart::GetAdapter(const std::type_info& type) {
  if (type == typeid(CAccessibleBrowserPart)) return this;
  if (type == typeid(fenk::IBrowserModel)) return GetBrowserModel();
  if (type == typeid(fenk::IBrowserView)) return GetBrowserView();
  if (type == typeid(ureappframework::IResearchSynchronizationSource)) {
    return static_cast<ureappframework::IResearchSynchronizationSource*>(this);
  }
  if (type == typeid(ureappframework::IResearchBrowserModel)) {
    // The part counts as a research model only when its content has a document index, because that
    // index is what the interface hands out. Otherwise the base class is asked.
    return m_contentProvider != nullptr && m_contentProvider->GetDocumentIndex() != nullptr
               ? static_cast<ureappframework::IResearchBrowserModel*>(this)
               : CMFCAbstractEditorPart::GetAdapter(type);
  }
  if (type == typeid(ureappframework::IResearchAnnotationModel)) {
    return static_cast<ureappframework::IResearchAnnotationModel*>(&m_annotationModel);
  }
  if (type == typeid(ureappframework::accessibility::IAccessibleBrowserView)) {
    return static_cast<ureappframework::accessibility::IAccessibleBrowserView*>(this);
  }
  return CMFCAbstractEditorPart::GetAdapter(type);
}

void CAccessibleBrowserPart::Size(const sggui::CSize& size) {
  m_clientSize = size;
  if (m_reBar != nullptr) {
    // The strip starts to the right of the line that Paint draws. A width of 800 with a left edge
    // of 1 leaves 799, and a window narrower than the edge gives 0 and not a negative width.
    platform::MoveWindow(m_reBar->GetHandle(), m_toolBarStripLeft, 0,
                         std::max(size.cx - m_toolBarStripLeft, 0), kToolBarStripHeight, true);
    if (m_toolBar != nullptr) platform::InvalidateRect(m_toolBar->GetHandle(), nullptr, true);
  }
  if (m_browser == nullptr) return;
  // The same top and bottom gaps as in CreatePartControl, so the first resize does not make the
  // browser jump.
  const int32_t top = kToolBarStripHeight + kBrowserGap;
  platform::MoveWindow(m_browser->GetHookedWindow(), 0, top, std::max(size.cx, 0),
                       std::max(size.cy - top - kBrowserGap, 0), true);
}

void CAccessibleBrowserPart::Paint(sggui::IGraphics& graphics) {
  graphics.FillSolidRectangle(sggui::CRect(0, 0, m_clientSize.cx, m_clientSize.cy),
                              researchbrowserplugin::SystemColour(platform::kColorBtnFace));
  const sggui::CPen pen(platform::kPsSolid,
                        researchbrowserplugin::SystemColour(platform::kColorBtnShadow), 1);
  graphics.SetPen(pen);
  graphics.DrawLine(0, 0, 0, kToolBarStripHeight - 1);
  // The width of the pen becomes the left edge of the tool bar strip. It takes effect at the next
  // Size, which places the bar beside the line.
  m_toolBarStripLeft = pen.GetWidth();
  if (m_toolBar != nullptr) platform::InvalidateRect(m_toolBar->GetHandle(), nullptr, true);
}

// --- helpers ---

ureappframework::CResearchDocumentBrowser* CAccessibleBrowserPart::GetBrowser() const {
  return m_browser.get();
}

// Null before CreatePartControl and after Dispose. Callers test for it, because actions and
// preference changes can arrive at those times.
fenk::IBrowserModel* CAccessibleBrowserPart::GetBrowserModel() {
  return m_browser != nullptr ? m_browser->GetModel() : nullptr;
}

fenk::IBrowserView* CAccessibleBrowserPart::GetBrowserView() {
  return m_browser != nullptr ? m_browser->GetView() : nullptr;
}

uint16_t CAccessibleBrowserPart::GetDocumentLanguage() {
  if (m_contentProvider == nullptr) return 0;
  const sgutil::TMngPointer<fenk::IDocument> document = m_contentProvider->GetDocument();
  if (document == nullptr) return 0;
  try {
    const uint16_t language = document->GetProperties()->GetLanguage();
    // 0xFFFF is turned into 0, the same value that a missing provider, a missing document or
    // unreadable properties give. Callers can thus pass the result to a conversion without a test.
    return language == 0xFFFF ? 0 : language;
  } catch (const sgutil::CException&) {
    // Properties that cannot be read: the text still shows.
    return 0;
  }
}

int32_t CAccessibleBrowserPart::GetTextLength() {
  if (m_contentProvider == nullptr) return 0;
  const sgutil::TMngPointer<fenk::IDocument> document = m_contentProvider->GetDocument();
  // The document counts in 64 bits and the view's positions have 32, so a longer text is cut at
  // the largest position. Without a provider or document the length is 0, and each clamped range
  // becomes empty.
  return document != nullptr
             ? static_cast<int32_t>(std::min<uint64_t>(document->GetTextLength(), INT32_MAX))
             : 0;
}

// The ends are clamped separately and keep their order, so the second one stays the caret. In a
// text of 4000 bytes, -1 and 5000 select 0 to 4000. With scroll the caret's position is brought
// into view before it is selected.
void CAccessibleBrowserPart::SelectClamped(int64_t start, int64_t end, bool scroll) {
  fenk::IBrowserView* view = GetBrowserView();
  if (view == nullptr) return;
  const int32_t length = GetTextLength();
  const int32_t first = Clamp(start, length);
  const int32_t last = Clamp(end, length);
  if (scroll) view->ShowPosition(last, 2);
  view->SetSelection(first, last, false, false);
}

ureappframework::CResearchDocumentBrowser::ReadingOptions
CAccessibleBrowserPart::GetReadingOptions() {
  auto& preferences = Preferences();
  // Made afresh from the preferences for each reading, so a changed setting counts from the next
  // reading on.
  return ureappframework::CResearchDocumentBrowser::ReadingOptions(
      preferences.IsReadingParagraphNumbersEnabled(), true,
      preferences.IsReadingVerseNumbersEnabled(), preferences.IsReadingFootnotesEnabled(),
      preferences.IsReadingQuestionsEnabled(), preferences.IsReadingBibleCitationsEnabled(),
      preferences.IsReadingMarginalsEnabled());
}

void CAccessibleBrowserPart::ApplySpeechSettings() {
  auto& preferences = Preferences();
  const int32_t rate = preferences.GetSpeakingRate();
  // Both readers get the same rate, because a description from the one may follow a reading from
  // the other.
  m_reader->SetRate(rate);
  if (m_browser != nullptr) m_browser->SetSpeechRate(rate);
  std::u16string settings = preferences.GetDocumentSpeechSettings();
  // The settings for documents come first and the general ones stand in for them. When both are
  // empty the readers keep their rate alone, and nothing is sent through SpeakText.
  if (settings.empty()) settings = preferences.GetSpeechSettings();
  if (settings.empty()) return;
  m_reader->SpeakText(settings);
  if (m_browser != nullptr) m_browser->SpeakText(settings);
}

// --- fonts, highlights and states ---

void CAccessibleBrowserPart::RefreshFonts() {
  if (m_styleInfo == nullptr) return;
  auto& preferences = Preferences();
  const auto store = preferences.GetPreferenceStore();
  if (store != nullptr && store->GetBoolean(keys::kEnableScriptBasedFontsForBrowser)) {
    // A map is rebuilt only when there is none or when the last one came from the single-face
    // setting. The old items are cleared first, so loading does not add to them.
    if (m_fontMap == nullptr || !m_fontMapFromItems) {
      m_textItems.ClearItems();
      m_textItems.LoadBrowserTextItem(*store);
      m_fontMap = m_textItems.BuildFontScriptMap(0).DynamicCast<fenk::CFontScriptMap>();
      m_fontMapFromItems = true;
      m_fontName.clear();
    }
  } else {
    const std::u16string face = preferences.GetBrowserTextFont();
    // The name last used is compared, so a change of text size alone keeps the map. The language
    // is read again only when the map is made.
    if (m_fontMap == nullptr || m_fontMapFromItems || face != m_fontName) {
      m_fontMap = fenkappframework::CreateFontScriptMap(GetDocumentLanguage(), face)
                      .DynamicCast<fenk::CFontScriptMap>();
      m_fontName = face;
      m_fontMapFromItems = false;
    }
  }
  m_styleInfo->SetFontScriptMap(m_fontMap);
  // At least one point: a negative size would turn into a huge number when it is made unsigned.
  // Map and size are set each time, even when the map was kept.
  m_styleInfo->SetTextSizeInPoints(
      static_cast<uint32_t>(std::max(preferences.GetScaledBrowserFontSize(), 1)));
}

void CAccessibleBrowserPart::ScriptFontPreferenceChanged() {
  // RefreshFonts keeps a map that came from the script items, and it cannot see that the items
  // have changed. Dropping the map first forces the rebuild.
  m_fontMap.Reset();
  RefreshFonts();
  if (fenk::IBrowserView* view = GetBrowserView(); view != nullptr) view->RebuildLayout();
  if (m_browser != nullptr) platform::InvalidateRect(m_browser->GetHookedWindow(), nullptr, true);
}

void CAccessibleBrowserPart::RefreshHighlights() {
  fenk::IBrowserModel* model = GetBrowserModel();
  if (model == nullptr) return;
  // The model removes an adornment by its range, so the ranges marked last time are kept in the
  // browser. They are removed before the list is cleared, because afterwards nobody would know
  // them.
  for (const auto& [start, count] : m_browser->marked) model->RemoveTextAdornments(start, count);
  m_browser->marked.clear();
  // The flag goes with the kind of colour: true for the two background colours, false for the text
  // colour of citations.
  const sggui::CColorPair search(StoredColor(keys::kSearchTextBackgroundColorRGB), true);
  const sggui::CColorPair synchronized(StoredColor(keys::kSyncTextBackgroundColorRGB), true);
  const sggui::CColorPair citation(StoredColor(keys::kBibleVerseTextInContextColorRGB), false);
  const int64_t length = GetTextLength();
  const auto mark = [&](const std::u16string& type, const sggui::CColorPair& colours) {
    for (auto at = m_annotationModel.GetAnnotationsBegin();
         at != m_annotationModel.GetAnnotationsEnd(); ++at) {
      const auto& [annotation, position] = at->second;
      if (annotation == nullptr || position == nullptr || position->IsDeleted() ||
          annotation->GetType() != type) {
        continue;
      }
      // Annotations come with inputs and other instances: only ranges in
      // the text are marked.
      const int64_t start = position->GetOffset();
      // Added in 64 bits, so a large offset and length cannot overflow before they are compared
      // with the text length.
      const int64_t end = start + position->GetLength();
      // A range that does not fit is left out whole and not shortened: offset 990 with length 20
      // in a text of 1000 bytes ends at 1010 and gets no colour. Empty ranges are left out too,
      // which MarkSynchronizedRange uses to clear a mark.
      if (start < 0 || end <= start || end > length) continue;
      model->AddTextAdornment(colours, static_cast<uint32_t>(start),
                              static_cast<uint32_t>(end - start));
      m_browser->marked.emplace_back(static_cast<uint32_t>(start),
                                     static_cast<uint32_t>(end - start));
    }
  };
  // The kinds are marked in passes, one after the other, so where ranges overlap the order of
  // these calls decides and not the order of the annotations.
  mark(ureappframework::kSearchAnnotationType, search);
  mark(ureappframework::kCitationAnnotationType, citation);
  // Over the others.
  mark(ureappframework::kSynchronizationAnnotationType, synchronized);
}

void CAccessibleBrowserPart::UpdateActionStates() {
  const int32_t level = Preferences().GetRelativeTextSize();
  for (int32_t size = 0; size < kTextSizeCount; ++size) {
    m_textSizeActions[static_cast<size_t>(size)]->SetChecked(size == level);
  }
  // Both stay 0 without a view, which counts as nothing selected and disables the commands that
  // need a range.
  int32_t anchor = 0;
  int32_t caret = 0;
  if (fenk::IBrowserView* view = GetBrowserView(); view != nullptr)
    view->GetSelection(anchor, caret);
  const bool selected = anchor != caret;
  for (auto* action :
       {m_copyAction.Get(), m_copyWithCaptionAction.Get(), m_readSelectionAction.Get(),
        m_audioFileAction.Get(), m_textFileAction.Get()}) {
    if (action != nullptr) action->SetEnabled(selected);
  }
  // Asked anew each time, because synchronization may be suspended or resumed elsewhere between
  // two events.
  if (m_synchronizeAction != nullptr) m_synchronizeAction->SetEnabled(CanSynchronize());
  if (m_readFromCursorAction != nullptr) m_readFromCursorAction->SetEnabled(true);
  if (m_stopAction != nullptr) m_stopAction->SetEnabled(true);
  // The tool bar is brought up to date last, so that it shows the states just set.
  UpdateToolBar();
}

void CAccessibleBrowserPart::PreferenceChange(
    const appframework::IEclipsePreferences::CPreferenceChangeEvent& event) {
  const std::u16string& key = event.GetKey();
  // The citation keys are looked at before the source of the event, because they count from either
  // of the two nodes that the part listens to.
  if (std::find_if(std::begin(kCitationKeys), std::end(kCitationKeys),
                   [&key](const char16_t* each) { return key == each; }) !=
      std::end(kCitationKeys)) {
    // The flags are only stored. CopyWithCaption passes them on when it next runs, and nothing on
    // the screen has to change.
    m_citationFormatFlags = ureappframework::CUREAppFrameworkPluginPreferencesUtil::GetInstance()
                                .GetCitationFormatFlags();
    return;
  }
  // The research framework's node is followed for its citation keys alone.
  if (event.GetSource() != nullptr &&
      event.GetSource() != appframework::CInstanceScope().GetNode(kPluginId))
    return;
  if (key == keys::kBrowserTextFont || key == keys::kBrowserFontPointSize ||
      key == keys::kRelativeTextSize || key == keys::kEnableScriptBasedFontsForBrowser) {
    // The fonts come before the layout, which has to measure with the new map and size. The action
    // states follow, because the text size commands show the chosen level as checked.
    RefreshFonts();
    if (fenk::IBrowserView* view = GetBrowserView(); view != nullptr) view->RebuildLayout();
    UpdateActionStates();
  } else if (key == keys::kUnvisitedLinkTextColorRGB || key == keys::kVisitedLinkTextColorRGB) {
    // Link colours change no measurements, so painting again is enough and the layout stays.
    if (m_browser != nullptr) platform::InvalidateRect(m_browser->GetHookedWindow(), nullptr, true);
  } else if (key == keys::kSyncTextBackgroundColorRGB ||
             key == keys::kBibleVerseTextInContextColorRGB ||
             key == keys::kSearchTextBackgroundColorRGB) {
    // The colours are read from the store inside this call, so removing and marking again brings
    // in the new ones.
    RefreshHighlights();
  } else if (key == keys::kUseBrowserToolTipSettings || key == keys::kToolTipTextFont ||
             key == keys::kToolTipFontPointSize) {
    ApplyToolTipSettings();
  }
}

void CAccessibleBrowserPart::ApplyToolTipSettings() {
  // Nothing is lost without a browser: CreatePartControl reads the same preferences when it makes
  // one.
  if (m_browser == nullptr) return;
  auto& preferences = Preferences();
  m_browser->SetUseBrowserToolTipSettings(preferences.IsBrowserToolTipSettingsUsed());
  m_browser->SetToolTipFontPointSize(preferences.GetToolTipFontPointSize());
  m_browser->SetToolTipFontInfoDeciderFactory(
      sgutil::TMngPointer<fenk::IFontInfoDeciderFactory>(new CFontInfoDeciderFactory()));
}

// --- selection, status line ---

void CAccessibleBrowserPart::SelectionChanged() {
  UpdateActionStates();
  UpdatePositionStatus();
}

// Scrolling leaves the selection alone but can move it out of view, and the citation then follows
// the first visible position. That is why it needs the same refresh as a changed selection.
void CAccessibleBrowserPart::ViewScrolled() {
  UpdateActionStates();
  UpdatePositionStatus();
}

void CAccessibleBrowserPart::UpdatePositionStatus() {
  fenk::IBrowserView* view = GetBrowserView();
  if (view == nullptr || m_contentProvider == nullptr) return;
  int32_t start = 0;
  int32_t end = 0;
  view->GetSelection(start, end);
  // The caret may stand before the anchor. The citation builder is given a start and a length, so
  // the ends are put in order here.
  if (start > end) std::swap(start, end);
  const int32_t firstVisible = std::max(view->GetFirstVisiblePosition(), 0);
  const int32_t lastVisible = std::max(view->GetLastVisiblePosition(), 0);
  // A selection wholly out of view does not tell where the reader is looking. With a selection
  // from 100 to 200 and text visible from 500 to 900, the place cited is 500. A selection that is
  // partly visible is cited as it is.
  if (end < firstVisible || start > lastVisible) start = end = firstVisible;
  fenk::CFENKString codes;
  std::u16string citation = MakeVisualCitation(start, end, codes);
  // Content the publication cannot describe (no index or reference
  // format: composed documents, files) shows its own citation of the range.
  if (citation.empty()) {
    codes = m_contentProvider->GetRangeCitation(start, end);
    citation = fenk::FENKToUnicode(codes, GetDocumentLanguage(), 1);
  }
  // Without a citation the status keeps what it said.
  if (citation.empty()) return;
  fenk::CFENKString spoken = MakeSpokenCitation(start, end);
  // Where no spoken form could be made, the codes of the visible citation are spoken instead, so a
  // description always has words once a citation was found.
  if (spoken.empty()) spoken = codes;
  m_spokenCitationCodes = spoken;
  m_spokenCitation = fenk::FENKToUnicode(spoken, GetDocumentLanguage(), 1);
  // The spoken citation is stored before this test, since it can differ where the visible one is
  // the same. The test itself spares the status line a rewrite at each caret movement within one
  // place.
  if (citation == m_statusText) return;
  m_statusText = citation;
  // Converted from the codes and not from the text just compared, because the status line needs
  // its own form for the system font.
  m_statusLineText = fenkappframework::ToStatusFontText(codes, GetDocumentLanguage(), 1);
  ShowStatusLine();
}

std::vector<uint32_t> CAccessibleBrowserPart::GetCitationParts() {
  std::vector<uint32_t> parts;
  const sgutil::TMngPointer<ure::IDocumentIndex> index =
      m_contentProvider != nullptr ? m_contentProvider->GetDocumentIndex()
                                   : sgutil::TMngPointer<ure::IDocumentIndex>();
  // Without an index the list is empty. Both citation makers leave before that case, so they work
  // with at least four parts.
  if (index == nullptr) return parts;
  int32_t book = -1;
  // There are three outcomes. With chapters or a book number the parts are 7, 8, 9, 10 and 11; the
  // same without 7 when property 12 is 2; and 6, 9, 10 and 11 for everything else.
  // MakeSpokenCitation may add 12 at the end.
  if (index->GetDocumentProperty3(book) || index->HasChapters()) {
    // A Bible book names its book elsewhere: no range of books.
    if (index->GetDocumentProperty12() != 2) parts.push_back(7);
    parts.push_back(8);
  } else {
    parts.push_back(6);
  }
  for (const uint32_t part : {9u, 10u, 11u}) parts.push_back(part);
  return parts;
}

std::u16string CAccessibleBrowserPart::MakeVisualCitation(int32_t start, int32_t end,
                                                          fenk::CFENKString& codes) {
  // Needs start at or before end, which UpdatePositionStatus ensures, since the builder gets the
  // difference as a length. An empty result with empty codes tells the caller to fall back on the
  // content's own citation.
  const sgutil::TMngPointer<ure::IDocumentIndex> index = m_contentProvider->GetDocumentIndex();
  const sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> format =
      m_contentProvider->GetPublicationReferenceFormatInfo();
  if (index == nullptr || format == nullptr) return {};
  const std::vector<uint32_t> parts = GetCitationParts();
  try {
    // The builder adds the place to what the content already says about itself, so it starts from
    // the provider's citation and not from an empty one.
    ure::CPublicationCitationInfo citation = m_contentProvider->GetCitationInfo();
    ure::CPublicationCitationBuilder(parts).BuildFromDocumentIndex(*index, start, end - start,
                                                                   citation);
    ureapputil::CPublicationCitationFormatter(
        parts, ureapputil::CDocumentDescriptionFormat(0, 1, 0, 0, 0, 0))
        .Format(codes, citation, *format);
    return fenk::FENKToUnicode(codes, GetDocumentLanguage(), 1);
  } catch (const sgutil::CException&) {
    // An index or format that cannot describe the place: the content's own
    // citation is shown.
    codes.clear();
    return {};
  }
}

fenk::CFENKString CAccessibleBrowserPart::MakeSpokenCitation(int32_t start, int32_t end) {
  const sgutil::TMngPointer<ure::IDocumentIndex> index = m_contentProvider->GetDocumentIndex();
  const sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> format =
      m_contentProvider->GetPublicationReferenceFormatInfo();
  if (index == nullptr || format == nullptr) return {};
  // The visual parts; the paragraph's place where there are no pages.
  std::vector<int> parts;
  for (const uint32_t part : GetCitationParts()) parts.push_back(static_cast<int>(part));
  // Without pages there would be nothing that says how far into the document the reader is, so the
  // paragraph's position is asked for as part 12.
  if (!index->HasPages()) parts.push_back(12);
  // The same parts in two types: the builder takes unsigned numbers and the spoken formatter
  // signed ones. Both must name the same parts, or the formatter would look for fields that were
  // not filled.
  std::vector<uint32_t> fields(parts.begin(), parts.end());
  try {
    ure::CPublicationCitationInfo citation = m_contentProvider->GetCitationInfo();
    ure::CPublicationCitationBuilder(fields).BuildFromDocumentIndex(*index, start, end - start,
                                                                    citation);
    if (!index->HasPages() && index->HasParagraphs()) {
      // Without pages the place is the paragraph's position in the
      // document, counted from 1.
      ure::IDocumentIndex::CTextRange paragraph;
      // Word 0 is the paragraph's number counted from 0, so the first paragraph gives 1 and the
      // eighth, with 7, gives 8. A negative number or no paragraph at the start leaves the
      // builder's value.
      if (index->FindParagraph(paragraph, start) && paragraph.GetWord(0) >= 0) {
        citation.SetNumber(kElementStartNumber, paragraph.GetWord(0) + 1);
      }
    }
    CAudiblePublicationReferenceFormatInfoAdapter adapter(format);
    fenk::CFENKString text;
    CAudiblePublicationCitationFormatter(parts, 0, 4, 0, 0).Format(text, citation, adapter);
    return text;
  } catch (const sgutil::CException&) {
    // An index or format that cannot describe the place: the content's own
    // citation is spoken.
    return {};
  }
}

void CAccessibleBrowserPart::ShowStatusLine() {
  const auto site = GetEditorSite();
  const auto bars =
      site != nullptr ? site->GetActionBars() : sgutil::TMngPointer<appframework::IActionBars2>();
  const auto statusLine = bars != nullptr ? bars->GetStatusLineManager()
                                          : sgutil::TMngPointer<appframework::IStatusLineManager>();
  // A part without a site or action bars has no status line, and its citation is then only kept
  // for speaking.
  if (statusLine == nullptr) return;
  // Text after two tabs stands at the status line's right end.
  statusLine->SetMessage(u"\t\t" + m_statusLineText);
  // Clears an error that a failed saving of a reading may have left, so that the citation is what
  // shows.
  statusLine->SetErrorMessage(u"");
  statusLine->Update(false);
}

void CAccessibleBrowserPart::AddSelectionChangedListener(
    appframework::ISelectionChangedListener* listener) {
  // A listener is held once and by bare pointer, so adding it twice has no effect and a single
  // removal is enough. It must be removed before it goes away.
  if (std::find(m_selectionListeners.begin(), m_selectionListeners.end(), listener) ==
      m_selectionListeners.end()) {
    m_selectionListeners.push_back(listener);
  }
}

void CAccessibleBrowserPart::RemoveSelectionChangedListener(
    appframework::ISelectionChangedListener* listener) {
  if (const auto at = std::find(m_selectionListeners.begin(), m_selectionListeners.end(), listener);
      at != m_selectionListeners.end()) {
    m_selectionListeners.erase(at);
  }
}

sgutil::TMngPointer<appframework::ISelection> CAccessibleBrowserPart::GetSelection() {
  // Without a view the range is -1 to -1. SetSelection ignores a start of -1, so such a selection
  // can be given back without moving anything.
  int32_t start = -1;
  int32_t end = -1;
  if (fenk::IBrowserView* view = GetBrowserView(); view != nullptr) view->GetSelection(start, end);
  return sgutil::TMngPointer<appframework::ISelection>(
      new ureappframework::CRangeSelection(start, end));
}

void CAccessibleBrowserPart::SetSelection(
    const sgutil::TMngPointer<appframework::ISelection>& selection) {
  // Another kind of selection does not convert and is ignored, as is an empty pointer.
  const auto range = selection.DynamicCast<ureappframework::IRangeSelection>();
  if (range == nullptr || range->GetStart() == -1) return;
  SelectClamped(range->GetStart(), range->GetEnd(), true);
}

void CAccessibleBrowserPart::SelectAll() {
  fenk::IBrowserModel* model = GetBrowserModel();
  fenk::IBrowserView* view = GetBrowserView();
  if (model == nullptr || view == nullptr || model->GetBrowserDocument() == nullptr) return;
  fenk::IBrowserDocument& document = *model->GetBrowserDocument();
  // Positions in the view have 32 bits, so the end is cut to the largest of them before it is
  // used.
  int32_t end = static_cast<int32_t>(std::min<uint64_t>(document.GetTextLength(), INT32_MAX));
  // The terminator is no text to select.
  if (end >= 2) {
    char16_t last = 0;
    // The last unit is read and compared, because not every text needs to end with the code. A
    // text of 1002 bytes that ends with it is selected from 0 to 1000; without it the selection
    // goes to 1002.
    if (document.ReadText(&last, 1, static_cast<uint32_t>(end - 2)) == 1 && last == kTextEnd)
      end -= 2;
  }
  view->SetSelection(0, end, false, false);
}

// --- copying and finding ---

void CAccessibleBrowserPart::Copy() {
  // The Shift state is read when the command runs, so the same command serves both forms of
  // copying.
  if (ShiftHeld()) return CopyWithCaption();
  fenk::IBrowserView* view = GetBrowserView();
  if (view == nullptr || m_contentProvider == nullptr || m_styleInfo == nullptr) return;
  int32_t anchor = 0;
  int32_t caret = 0;
  view->GetSelection(anchor, caret);
  const int32_t length = GetTextLength();
  // The ends are ordered first and then clamped. If both lie beyond the text they meet at its
  // length, and the test below ends the method with the clipboard untouched.
  const int32_t start = Clamp(std::min(anchor, caret), length);
  const int32_t end = Clamp(std::max(anchor, caret), length);
  const sgutil::TMngPointer<fenk::IDocument> document = m_contentProvider->GetDocument();
  if (start == end || document == nullptr) return;
  const platform::CWaitCursor wait;
  // The provider refers to the document and the styles and lives only for this call. That is
  // enough, because PutOnClipboard takes all bytes out of it before it returns.
  fenk::CDefaultFENKDataProvider provider(
      *document, *m_styleInfo, static_cast<uint32_t>(start), static_cast<uint32_t>(end),
      sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CPrintTextPresentation()),
      kCopyFlavors);
  PutOnClipboard(provider);
}

void CAccessibleBrowserPart::CopyWithCaption() {
  fenk::IBrowserView* view = GetBrowserView();
  if (view == nullptr || m_contentProvider == nullptr || m_styleInfo == nullptr) return;
  int32_t anchor = 0;
  int32_t caret = 0;
  view->GetSelection(anchor, caret);
  const int32_t length = GetTextLength();
  const int32_t start = Clamp(std::min(anchor, caret), length);
  const int32_t end = Clamp(std::max(anchor, caret), length);
  // The same rule as in Copy: an empty range leaves the clipboard as it was, and no caption is put
  // there by itself.
  if (start == end || m_contentProvider->GetDocument() == nullptr) return;
  const platform::CWaitCursor wait;
  ureappframework::IResearchBrowserContentProvider& content = *m_contentProvider;
  // Content without research objects or library (a file) is captioned
  // without a Bible and a collection.
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  if (content.HasResearchObjectsProvider()) {
    if (const auto objects = content.GetResearchObjectsProvider(); objects != nullptr) {
      bible = objects->GetPreferredBible();
    }
  }
  sgutil::TMngPointer<ure::ILibrary> library;
  if (content.HasLibrary()) library = content.GetLibrary();
  // The caption is asked for the same ordered range as the text, so the two agree. The citation
  // flags are the ones that PreferenceChange last stored.
  ureappframework::CSGLCaptionedDataProvider provider(
      content.GetDocument(), content.GetDocumentIndex(),
      m_styleInfo.DynamicCast<fenk::IDocumentStyleInfo>(), bible, library, start, end,
      content.GetCaption(start, end), m_citationFormatFlags,
      sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CPrintTextPresentation()),
      kCopyFlavors);
  PutOnClipboard(provider);
}

void CAccessibleBrowserPart::Find() {
  ureappframework::CResearchDocumentBrowser* browser = GetBrowser();
  if (browser == nullptr) return;
  // The selected text is offered as the first thing to look for. The search starts only when the
  // dialog answers 1; other answers leave the view as it is.
  const fenk::CFENKString initial = ureappframework::GetFindTextFromSelection(*browser);
  if (researchbrowserplugin::GetEditorFindDialog().DoModal(kFindDialogTemplate, kFindComboBox,
                                                           initial, GetDocumentLanguage(),
                                                           browser->GetHookedWindow()) == 1) {
    FindNext();
  }
}

void CAccessibleBrowserPart::FindNext() {
  ureappframework::CResearchDocumentBrowser* browser = GetBrowser();
  researchbrowserplugin::IEditorFindDialog& dialog = researchbrowserplugin::GetEditorFindDialog();
  const fenk::CFENKString pattern = dialog.GetSearchPattern();
  const fenk::CFENKString text = dialog.GetSearchText();
  // The dialog keeps the pattern and the text separately, and one of them is enough to search
  // with.
  if (browser == nullptr || (pattern.empty() && text.empty())) return;
  // The pattern has precedence for searching, while the message below prefers the text, which is
  // what the reader typed. A hit ends the method without a message.
  if (ureappframework::FindInDocumentBrowser(pattern.empty() ? text : pattern, *browser, true))
    return;
  std::u16string format;
  if (const auto bundle = appframework::ext::CResourceBundle::GetBundle(kResearchBrowserBundle);
      bundle != nullptr) {
    format = bundle->GetString(u"FIND_NOTHING");
  }
  // Used when the bundle is missing or its entry is empty, so the message is never without words.
  if (format.empty()) format = u"\"%s\" kann nicht gefunden werden";
  const std::u16string shown =
      fenk::FENKToUnicode(text.empty() ? pattern : text, GetDocumentLanguage(), 1);
  // Only the first placeholder is replaced. With the text light, "%s" in quotation marks becomes
  // "light" in quotation marks; a format without a placeholder is shown unchanged.
  if (const size_t at = format.find(u"%s"); at != std::u16string::npos)
    format.replace(at, 2, shown);
  dialog.ShowNothingFound(browser->GetHookedWindow(), format);
}

void CAccessibleBrowserPart::OpenHome() {
  const auto site = GetSite();
  auto* page = site != nullptr
                   ? dynamic_cast<appframework::internal::CWorkbenchPage*>(site->GetPage())
                   : nullptr;
  // Opening goes through the concrete page class, so a part outside such a page does nothing here.
  if (page == nullptr || m_contentProvider == nullptr) return;
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  const sgutil::TMngPointer<appframework::IEditorInput> input(
      new ureappframework::CDailyTextEditorInput(m_contentProvider->GetResearchObjectsProvider(),
                                                 today, 0, 0, 1));
  // The input is opened under this part's own editor id, so the daily text appears in the same
  // kind of editor and can be read aloud there.
  page->OpenEditor(input, site->GetId(), true);
}

int32_t CAccessibleBrowserPart::GetSelectionParagraphStart() {
  fenk::IBrowserView* view = GetBrowserView();
  if (view == nullptr || m_contentProvider == nullptr) return 0;
  const sgutil::TMngPointer<fenk::IDocument> document = m_contentProvider->GetDocument();
  if (document == nullptr || document->GetTextLength() == 0) return 0;
  int32_t anchor = 0;
  int32_t caret = 0;
  view->GetSelection(anchor, caret);
  const int32_t length = GetTextLength();
  // The caret counts, not the anchor, and it is kept before the text's last unit so that it lies
  // in a paragraph. In a text of 500 bytes a caret at 500 is moved to 498; a text shorter than 2
  // bytes gives 0.
  const uint32_t position = static_cast<uint32_t>(Clamp(caret, std::max(length - 2, 0)));
  return static_cast<int32_t>(std::min<uint32_t>(document->GetParagraphStart(position), INT32_MAX));
}

void CAccessibleBrowserPart::DescribeSelection() {
  if (m_browser == nullptr) return;
  // The citation is refreshed first, so what is spoken fits the present selection. The part's
  // reader is then stopped, because the browser's reader does the speaking here.
  UpdatePositionStatus();
  m_reader->Stop();
  m_browser->ReadSentence(PreprocessedSpokenCitation());
}

// --- reading ---

void CAccessibleBrowserPart::TextRangeReached(int32_t start, int32_t end) {
  fenk::IBrowserView* view = GetBrowserView();
  if (view == nullptr) return;
  const int32_t length = GetTextLength();
  // The end of the spoken range is brought into view first, and then the caret is put at its
  // start. As the start is shown last, it has the final say where both do not fit. No text is left
  // selected while the reading moves on.
  view->ShowPosition(Clamp(end, length), 3);
  SelectClamped(start, start, true);
}

void CAccessibleBrowserPart::SpeakRequested() {
  // With descriptive audio the part gives its own announcements, so the screen reader is silenced
  // when one is about to be spoken. Without it the screen reader goes on.
  if (Preferences().IsDescriptiveAudio()) sgctls::accessibility::StopSpeaking();
}

void CAccessibleBrowserPart::BookmarkReached(int32_t value, const std::u16string&) {
  // The value of the bookmark is a position in the text, and the caret follows the reading there.
  // It is clamped like any other position.
  SelectClamped(value, value, true);
}

void CAccessibleBrowserPart::ReadRange(int32_t start, int32_t end,
                                       const fenk::CFENKString& prelude) {
  if (m_browser == nullptr) return;
  // The prelude comes in the document's codes and is converted with the document's language, as
  // the title and the citations are.
  m_browser->ReadRange(start, end, fenk::FENKToUnicode(prelude, GetDocumentLanguage(), 1),
                       GetReadingOptions());
}

void CAccessibleBrowserPart::ReadRangeWithTargets(int32_t start, int32_t end, int32_t firstTarget,
                                                  int32_t lastTarget,
                                                  const fenk::CFENKString& prelude) {
  if (m_browser == nullptr) return;
  // The targets are positions within the same text and go to the browser unchanged, without
  // clamping here.
  m_browser->ReadRangeWithTargets(start, end, firstTarget, lastTarget,
                                  fenk::FENKToUnicode(prelude, GetDocumentLanguage(), 1),
                                  GetReadingOptions());
}

bool CAccessibleBrowserPart::IsReading() {
  // The two readers are independent, so the part is silent only when neither of them reads.
  return m_reader->IsReading() || (m_browser != nullptr && m_browser->IsReading());
}

void CAccessibleBrowserPart::StopReading() {
  // Stops both, whichever is speaking, so callers need not know which reader began. It is called
  // on leaving the part, by the stop command and at the screen reader's request.
  m_reader->Stop();
  if (m_browser != nullptr) m_browser->StopReading();
}

void CAccessibleBrowserPart::ReadFromCursor() {
  // Documents are read by the browser's reader. The part's own reader is kept for announcements
  // and text files.
  if (m_browser != nullptr) m_browser->ReadFromCursor(GetReadingOptions());
}

void CAccessibleBrowserPart::ToggleReadFromCursor() {
  // A running announcement counts as reading too, so the first Enter silences it and the next one
  // starts at the cursor.
  if (IsReading()) {
    StopReading();
  } else {
    ReadFromCursor();
  }
}

void CAccessibleBrowserPart::MakePreprocessors() {
  // Made at the first use and kept for the life of the part, so a later change of the interface
  // language does not reach them. They are made as a pair: if one is missing, both are made anew.
  if (m_textPreprocessor != nullptr && m_documentPreprocessor != nullptr) return;
  const uint16_t language = UserInterfaceLanguage();
  // The choice follows the language of the user interface and not that of the document. Language 0
  // takes the English pair, and any other takes the language-neutral pair with its number.
  if (language == 0) {
    m_documentPreprocessor =
        std::make_unique<ureappframework::accessibility::CEnglishDocumentTextToSpeechPreprocessor>(
            false);
    m_textPreprocessor =
        std::make_unique<ureappframework::accessibility::CEnglishTextToSpeechPreprocessor>(false);
  } else {
    m_documentPreprocessor = std::make_unique<
        ureappframework::accessibility::CLanguageNeutralDocumentTextToSpeechPreprocessor>(language,
                                                                                          false);
    m_textPreprocessor =
        std::make_unique<ureappframework::accessibility::CLanguageNeutralTextToSpeechPreprocessor>(
            language);
  }
}

std::u16string CAccessibleBrowserPart::PreprocessedSpokenCitation() {
  MakePreprocessors();
  // The codes are used and not the converted text in m_spokenCitation, because the preprocessor
  // takes codes. Before the first citation they are empty.
  return m_textPreprocessor->Preprocess(m_spokenCitationCodes);
}

std::u16string CAccessibleBrowserPart::MakeAnnouncement() {
  // The comma parts the title from the place, so a part named Insight at page 5 is announced as
  // the title, a pause and the place. The name is already plain text and is not preprocessed.
  std::u16string text = GetPartName();
  text += u", ";
  text += PreprocessedSpokenCitation();
  return text;
}

void CAccessibleBrowserPart::DescribeFocusItem() {
  // Brings the citation up to date before the announcement is made from it, as the caret may have
  // moved without an event having been handled.
  UpdatePositionStatus();
  m_reader->Read(ureappframework::accessibility::CSpeakableItemsReader::IteratorPointer(
      new ureappframework::accessibility::CPlainTextSpeakableItemIterator(MakeAnnouncement())));
}

// --- activation ---

void CAccessibleBrowserPart::PartActivated(appframework::IWorkbenchPart* part) {
  // The page reports the activation of each of its parts, so the others are sorted out first. The
  // cast gives the base class pointer that the event carries, so that the two can be compared.
  if (part != static_cast<appframework::IWorkbenchPart*>(this)) return;
  ShowStatusLine();
  // Only an activation that follows SetFocus speaks, and only the first.
  if (!m_focus) return;
  // Both flags are cleared before anything is spoken, so an activation that arrives during the
  // announcement does not start a second one.
  m_focus = false;
  if (!m_readOnActivation) return;
  m_readOnActivation = false;
  AnnounceAndRead();
}

// Three cases in order of precedence: automatic reading goes from the selection to the end of the
// text; otherwise an input with a target reads that range; otherwise the announcement is spoken
// alone. Without descriptive audio the announcement is empty, and the last case stays silent.
void CAccessibleBrowserPart::AnnounceAndRead() {
  auto& preferences = Preferences();
  const std::u16string announcement =
      preferences.IsDescriptiveAudio() ? MakeAnnouncement() : std::u16string();
  if (preferences.IsReadingAutomaticallyEnabled() && m_browser != nullptr) {
    int32_t anchor = 0;
    int32_t caret = 0;
    GetBrowserView()->GetSelection(anchor, caret);
    // The reading starts at the earlier end of the selection, whichever way it was made, and the
    // announcement goes ahead of it as the prelude. One request for both keeps their order.
    m_browser->ReadRange(std::min(anchor, caret), GetTextLength(), announcement,
                         GetReadingOptions());
    return;
  }
  // An input opened at a target (a followed link) reads its range: after
  // the announcement, or else after its own prelude.
  const sgutil::TMngPointer<appframework::IEditorInput> input = GetEditorInput();
  auto* target =
      input != nullptr
          ? static_cast<ureappframework::accessibility::IAccessibleDocumentInput*>(
                input->GetAdapter(typeid(ureappframework::accessibility::IAccessibleDocumentInput)))
          : nullptr;
  if (target != nullptr && m_browser != nullptr) {
    const int32_t length = GetTextLength();
    // The target comes from the input and may not fit this text, so both ends are clamped. The
    // announcement replaces the input's own prelude, so the listener does not hear two
    // introductions.
    m_browser->ReadRange(
        Clamp(target->GetStartPosition(), length), Clamp(target->GetEndPosition(), length),
        announcement.empty() ? target->GetPreludeText() : announcement, GetReadingOptions());
  } else if (!announcement.empty()) {
    m_reader->Read(ureappframework::accessibility::CSpeakableItemsReader::IteratorPointer(
        new ureappframework::accessibility::CPlainTextSpeakableItemIterator(announcement)));
  }
}

void CAccessibleBrowserPart::PartDeactivated(appframework::IWorkbenchPart* part) {
  // Leaving the editor silences both readers. The reading is not taken up again on return, because
  // the first activation has used up m_readOnActivation.
  if (part == static_cast<appframework::IWorkbenchPart*>(this)) StopReading();
}

// --- navigation locations ---

sgutil::TMngPointer<appframework::INavigationLocation>
CAccessibleBrowserPart::CreateEmptyNavigationLocation() {
  // An empty location names this editor but no place, so going back to it opens the document and
  // leaves the selection alone.
  return sgutil::TMngPointer<appframework::INavigationLocation>(
      new CBrowserNavigationLocation(this, false));
}

sgutil::TMngPointer<appframework::INavigationLocation>
CAccessibleBrowserPart::CreateNavigationLocation() {
  // Records the present selection, but only after CreatePartControl has finished. Before that the
  // location is made without a place, like an empty one.
  return sgutil::TMngPointer<appframework::INavigationLocation>(
      new CBrowserNavigationLocation(this, m_navigationPosition));
}

// --- synchronizing and the research model ---

bool CAccessibleBrowserPart::CanSynchronize() {
  // A library, a document index and a synchronization that is not suspended are all needed. The
  // check for a provider comes first, because the others are asked of it.
  return m_contentProvider != nullptr && m_contentProvider->HasLibrary() &&
         m_contentProvider->GetDocumentIndex() != nullptr &&
         !ureappframework::CSynchronizationManager::GetInstance().IsSuspended();
}

// A request from outside always passes highlight. Whether a range is then coloured depends on the
// kind and on the preferences.
void CAccessibleBrowserPart::Synchronize(int32_t kind) { SynchronizeWithKind(kind, true); }

void CAccessibleBrowserPart::SynchronizeWithKind(int32_t kind, bool highlight) {
  fenk::IBrowserView* view = GetBrowserView();
  // The command may have been run although its button is disabled, so the library and the index
  // are tested again here.
  if (view == nullptr || m_contentProvider == nullptr || !m_contentProvider->HasLibrary()) return;
  ureappframework::IResearchBrowserContentProvider& provider = *m_contentProvider;
  const sgutil::TMngPointer<fenk::IDocument> document = provider.GetDocument();
  const sgutil::TMngPointer<ure::IDocumentIndex> index = provider.GetDocumentIndex();
  const sgutil::TMngPointer<ure::ILibrary> library = provider.GetLibrary();
  if (document == nullptr || index == nullptr || library == nullptr) return;
  int32_t start = 0;
  int32_t end = 0;
  view->GetSelection(start, end);
  // The preferred Bible is optional: content without research objects is synchronized with an
  // empty pointer in its place.
  sgutil::TMngPointer<ure::IPublication> bible;
  if (provider.HasResearchObjectsProvider()) {
    if (const auto objects = provider.GetResearchObjectsProvider(); objects != nullptr) {
      bible = objects->GetPreferredBible().DynamicCast<ure::IPublication>();
    }
  }
  // The window of the workbench is named as the sender. Outside a workbench window it stays at
  // none, and the event is made all the same.
  platform::WindowHandle sender = platform::kNoWindow;
  if (const auto site = GetSite(); site != nullptr && site->GetWorkbenchWindow() != nullptr &&
                                   site->GetWorkbenchWindow()->GetShell() != nullptr) {
    sender = site->GetWorkbenchWindow()->GetShell()->GetHandle();
  }
  // Filled in by the call below with the range that the event stands for. The selection itself is
  // passed on unordered.
  int32_t rangeStart = -1;
  int32_t rangeEnd = -1;
  const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event =
      ureappshare::CreateSynchronizationEventForSelection(
          provider.GetDocumentId(), *document, *index, *library, bible, provider.GetCitationInfo(),
          start, end, sender, kind != 0, rangeStart, rangeEnd);
  if (event == nullptr) return;
  std::vector<int32_t> items;
  // An event with none of these three values and without item ids says nothing that others could
  // follow, so it is not sent and no mark is changed. One value other than -1 is enough to go on.
  if (event->GetValue1() == -1 && event->GetValue6() == -1 && event->GetValue20() == -1 &&
      !event->GetItemIds(items)) {
    return;
  }
  if (highlight) {
    if (kind != 0 || !Preferences().IsSynchHighlight()) {
      // Both ends are the same, so the mark is empty and RefreshHighlights skips it. This takes
      // away the former mark without making a new one, for automatic synchronization and when
      // highlighting is switched off.
      MarkSynchronizedRange(rangeStart, rangeStart);
    } else if (rangeStart != rangeEnd) {
      // The range is chosen in steps: the event's own range if it has one, else the selection, and
      // with a mere caret the paragraph or sentence around it.
      MarkSynchronizedRange(rangeStart, rangeEnd);
    } else if (start != end) {
      MarkSynchronizedRange(std::min(start, end), std::max(start, end));
    } else {
      ure::IDocumentIndex::CTextRange paragraph;
      if (index->FindParagraph(paragraph, end)) {
        // Word 1 is where the paragraph starts and word 2 is its length, so 400 and 120 give the
        // range 400 to 520. The sum is made in 64 bits and narrowed only after it has been clamped
        // below.
        int64_t first = paragraph.GetWord(1);
        int64_t last = first + paragraph.GetWord(2);
        // The narrower mark needs both the proximity preference and a position in the event. A
        // sentence that starts at 430 and is 35 long replaces the paragraph's range by 430 to 465.
        if (Preferences().IsSynchProximity() && event->GetValue22() >= 0) {
          // The event names the sentence by the position it starts at; the
          // document's sentences give its length. Where no sentence lies
          // there, the paragraph stays the mark.
          const int32_t sentenceStart = event->GetValue22();
          const int32_t number = fenk::FindSentenceIndex(*document, sentenceStart);
          if (number >= 0) {
            // The sentence's number is used together with the start of its paragraph, so that
            // start is looked up from the sentence and not taken from the index.
            const uint32_t paragraphStart =
                document->GetParagraphStart(static_cast<uint32_t>(sentenceStart));
            uint32_t length = 0;
            const uint32_t found = fenk::GetSentenceExtent(
                *document, static_cast<int32_t>(std::min<uint32_t>(paragraphStart, INT32_MAX)),
                number, false, length);
            // The largest 32-bit value means that no such sentence was found. The second test
            // keeps out positions that the view's signed numbers cannot hold.
            if (found != 0xFFFFFFFFu && found <= INT32_MAX) {
              first = found;
              last = int64_t{found} + length;
            }
          }
        }
        MarkSynchronizedRange(static_cast<int32_t>(std::clamp<int64_t>(first, 0, INT32_MAX)),
                              static_cast<int32_t>(std::clamp<int64_t>(last, 0, INT32_MAX)));
      }
    }
  }
  (m_synchronizer != nullptr ? *m_synchronizer : ureappshare::CSynchronizer::GetInstance())
      .Synchronize(event);
}

void CAccessibleBrowserPart::MarkSynchronizedRange(int32_t start, int32_t end) {
  if (m_browser == nullptr || m_browser->GetDocument() == nullptr) return;
  const int32_t length = GetTextLength();
  // The ends are ordered, so the length given to the annotation cannot be negative, and clamped,
  // so RefreshHighlights does not reject the range for reaching past the text.
  const int32_t first = Clamp(std::min(start, end), length);
  const int32_t last = Clamp(std::max(start, end), length);
  // The former mark goes before the new one is added, so there is one synchronization mark at a
  // time.
  m_annotationModel.EraseAnnotationsOfType(ureappframework::kSynchronizationAnnotationType);
  m_annotationModel.AddAnnotation(
      ureappframework::CreateSynchronizationAnnotation(),
      ureappframework::PositionPointer(new appframework::CPosition(first, last - first)));
  // Marks everything again, because the new annotation is only data until its colour has been
  // added to the model.
  RefreshHighlights();
}

// --- saving readings ---

std::u16string CAccessibleBrowserPart::SaveSelectionReading(bool audio) {
  fenk::IBrowserView* view = GetBrowserView();
  if (view == nullptr || m_contentProvider == nullptr) return {};
  int32_t anchor = 0;
  int32_t caret = 0;
  view->GetSelection(anchor, caret);
  const int32_t length = GetTextLength();
  const int32_t start = Clamp(std::min(anchor, caret), length);
  const int32_t end = Clamp(std::max(anchor, caret), length);
  // Nothing selected is no failure: the method ends without a message. Later failures are reported
  // through the status line.
  if (start == end) return {};
  const auto site = GetEditorSite();
  const auto bars =
      site != nullptr ? site->GetActionBars() : sgutil::TMngPointer<appframework::IActionBars2>();
  const auto statusLine = bars != nullptr ? bars->GetStatusLineManager()
                                          : sgutil::TMngPointer<appframework::IStatusLineManager>();
  // Shows the message where there is a status line and returns the empty path, so a failure can be
  // reported and returned in one statement.
  const auto fail = [&statusLine](const std::u16string& what) {
    if (statusLine != nullptr) {
      statusLine->SetErrorMessage(what);
      statusLine->Update(false);
    }
    return std::u16string();
  };
  const std::u16string folder = Preferences().GetAudioFilesOutputFolder();
  if (folder.empty()) return fail(u"No folder for saved readings");
  std::u16string title = GetPartName();
  // The title becomes part of the file name, so a part without a name gets a general one.
  if (title.empty()) title = u"Reading";
  const std::u16string path =
      fenkapputil::MakeUniqueFilePath(folder, audio ? u".wav" : u".txt", u"", title);
  bool saved = false;
  try {
    if (audio) {
      // Sound is written by the browser's reader from its own selection. The view was found
      // through the browser, so the browser exists here.
      saved = m_browser->ReadSelectionToAudioFile(path, GetReadingOptions(), {});
    } else {
      const sgutil::TMngPointer<fenk::IDocument> document = m_contentProvider->GetDocument();
      if (document != nullptr) {
        // The iterator below gets a bare pointer to the document preprocessor, so it has to be
        // made first. The part holds it for longer than the writing takes.
        MakePreprocessors();
        // A listener that does nothing itself, so the events of this silent reading do not move
        // the caret or scroll the view.
        sgctls::accessibility::CTextToSpeechAdapter silent;
        saved = m_reader->ReadAllToTextFile(
            path,
            ureappframework::accessibility::CSpeakableItemsReader::IteratorPointer(
                new ureappframework::accessibility::CFENKDocumentSpeakableItemIterator(
                    document.Get(), start, end, start, m_documentPreprocessor.get(), &silent)),
            {});
      }
    }
  } catch (const sgutil::CException&) {
    // An exception counts as an ordinary failure, so an incomplete file is removed below and the
    // reader is told. None of these exceptions leaves the command.
    saved = false;
  } catch (const std::exception&) {
    saved = false;
  }
  // A voice that took the request and wrote nothing has saved nothing.
  if (saved && !sgutil::FileExists(path)) saved = false;
  if (!saved) {
    // A file cut short is no reading: it goes.
    platform::DeleteFile(path);
    return fail(u"The reading could not be saved: " + path);
  }
  if (statusLine != nullptr) {
    statusLine->SetMessage(u"Saved: " + path);
    statusLine->Update(false);
  }
  // The path tells the caller where the reading went. The actions make no use of it, since the
  // status line has already named the file.
  return path;
}

sgutil::TMngPointer<ure::IDocumentIndex> CAccessibleBrowserPart::GetDocumentIndex() {
  return m_contentProvider != nullptr ? m_contentProvider->GetDocumentIndex()
                                      : sgutil::TMngPointer<ure::IDocumentIndex>();
}

// --- printing ---

void CAccessibleBrowserPart::GetPrintContext(
    const fenkappshare::CPrintPageSetup& settings, sgutil::TMngPointer<fenk::IBrowserModel>& model,
    sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styleInfo,
    sgutil::TMngPointer<fenk::IFontScriptMap>& map, fenk::CFENKString& title,
    double& footerBandHeight, double& footerFontSize) {
  auto& preferences = Preferences();
  fenk::IBrowserModel* shown = GetBrowserModel();
  // Printing gets the browser's model wrapped without its adornments, so the colours of searches
  // and synchronizations stay on the screen. Without a browser the model is empty.
  model = shown != nullptr
              ? sgutil::TMngPointer<fenk::IBrowserModel>(
                    new fenk::CAdornmentDisabledBrowserModelAdapter(m_browser->GetBrowserModel()))
              : sgutil::TMngPointer<fenk::IBrowserModel>();
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> base =
      m_contentProvider != nullptr ? m_contentProvider->GetDocumentStyleInfo()
                                   : sgutil::TMngPointer<fenk::IDocumentStyleInfo>();
  if (base == nullptr) base.Reset(new CNoStyles());
  // A separate adapter for this print, because setting the printer's font and size on m_styleInfo
  // would change the text on the screen as well.
  const sgutil::TMngPointer<fenkapputil::CDocumentStyleInfoAdapter> adapter(
      new fenkapputil::CDocumentStyleInfoAdapter(base));
  const sgutil::TMngPointer<fenk::IFontScriptMap> fonts = fenkappframework::CreateFontScriptMap(
      GetDocumentLanguage(), preferences.GetPrinterTextFont());
  if (const auto concrete = fonts.DynamicCast<fenk::CFontScriptMap>(); concrete != nullptr) {
    adapter->SetFontScriptMap(concrete);
  }
  const int32_t points = preferences.GetPrinterFontPointSize();
  adapter->SetTextSizeInPoints(static_cast<uint32_t>(points));
  styleInfo.Reset(
      new fenkapputil::CDocumentStyleInfoForPrint(adapter.DynamicCast<fenk::IDocumentStyleInfo>()));
  // Applied only with more than one column and wrapped around the finished print styles, so a
  // single column keeps them as they are.
  if (settings.columns > 1) styleInfo.Reset(new fenk::CAutojustifyingStyleInfo(styleInfo, true));
  map = fonts;
  title =
      m_contentProvider != nullptr ? m_contentProvider->GetDefaultCaption() : fenk::CFENKString();
  // In floating point: a size below 72 points must not come out as 0.
  const double size = points * 723.0 / 72.0;
  // At 12 points the size is 12 x 723 / 72 = 120.5, and the footer band is 1.6 times that, 192.8.
  // The band follows the font, so a larger print size also gets more room for the footer.
  footerFontSize = size;
  footerBandHeight = 1.6 * size;
}

platform::WindowHandle CAccessibleBrowserPart::GetPrintParent() {
  if (m_browser == nullptr) return platform::kNoWindow;
  platform::WindowHandle window = m_browser->GetHookedWindow();
  // Goes up to the outermost window, so the print dialogs belong to the whole application window
  // and not to the browser inside it. A window without a parent is its own answer.
  for (platform::WindowHandle parent = platform::GetParent(window); parent != platform::kNoWindow;
       parent = platform::GetParent(parent)) {
    window = parent;
  }
  return window;
}

fenkappshare::CPrintPageSetup CAccessibleBrowserPart::LoadPageSetup() {
  fenkappshare::CPrintPageSetup settings;
  const auto store = Preferences().GetPreferenceStore();
  // Without a store the default values of the setup are used for printing.
  if (store == nullptr) return settings;
  settings.paperSize = store->GetInt(keys::kPrintPaperSizeID);
  settings.topMargin = store->GetDouble(keys::kTopMargin);
  settings.leftMargin = store->GetDouble(keys::kLeftMargin);
  settings.bottomMargin = store->GetDouble(keys::kBottomMargin);
  settings.rightMargin = store->GetDouble(keys::kRightMargin);
  settings.columns = store->GetInt(keys::kPrintColumnCount);
  settings.orientation = store->GetInt(keys::kPrintOrientation);
  // The setup holds this choice as a number and the store as a truth value. SavePageSetup turns it
  // back, and a setting added to one of the two methods belongs in the other.
  settings.lineBetweenColumns = store->GetBoolean(keys::kLineBetweenColumns) ? 1 : 0;
  return settings;
}

void CAccessibleBrowserPart::SavePageSetup(const fenkappshare::CPrintPageSetup& settings) {
  const auto store = Preferences().GetPreferenceStore();
  // Without a store the changed setup is simply not kept; the next print starts from the defaults.
  if (store == nullptr) return;
  store->SetValue(keys::kPrintPaperSizeID, settings.paperSize);
  store->SetValue(keys::kTopMargin, settings.topMargin);
  store->SetValue(keys::kLeftMargin, settings.leftMargin);
  store->SetValue(keys::kBottomMargin, settings.bottomMargin);
  store->SetValue(keys::kRightMargin, settings.rightMargin);
  store->SetValue(keys::kPrintColumnCount, settings.columns);
  store->SetValue(keys::kPrintOrientation, settings.orientation);
  store->SetValue(keys::kLineBetweenColumns, settings.lineBetweenColumns != 0);
}

void CAccessibleBrowserPart::Print() {
  // Both ends stay 0 without a view. They are also held at 0 or above before they become unsigned,
  // where -1 would turn into a huge position.
  int32_t anchor = 0;
  int32_t caret = 0;
  if (fenk::IBrowserView* view = GetBrowserView(); view != nullptr)
    view->GetSelection(anchor, caret);
  fenkappshare::CFENKDocumentPrinting printing(GetPrintParent());
  printing.Print(*this, LoadPageSetup(), fenkappshare::CPrintTexts(),
                 static_cast<uint32_t>(std::max(anchor, 0)),
                 static_cast<uint32_t>(std::max(caret, 0)));
}

void CAccessibleBrowserPart::PrintDirect() {
  int32_t anchor = 0;
  int32_t caret = 0;
  if (fenk::IBrowserView* view = GetBrowserView(); view != nullptr)
    view->GetSelection(anchor, caret);
  // The same stored page setup as for Print, read at this moment, so a change made in the preview
  // counts here too.
  fenkappshare::CFENKDocumentPrinting printing(GetPrintParent());
  printing.PrintDirect(*this, LoadPageSetup(), fenkappshare::CPrintTexts(),
                       static_cast<uint32_t>(std::max(anchor, 0)),
                       static_cast<uint32_t>(std::max(caret, 0)));
}

void CAccessibleBrowserPart::PrintPreview() {
  const fenkappshare::CPrintPageSetup settings = LoadPageSetup();
  const platform::WindowHandle parent = GetPrintParent();
  platform::Rect frame{};
  // Without a window the frame stays all zero, and the preview gets an empty rectangle at the
  // origin.
  if (parent != platform::kNoWindow) platform::GetWindowRect(parent, frame);
  int32_t anchor = 0;
  int32_t caret = 0;
  if (fenk::IBrowserView* view = GetBrowserView(); view != nullptr)
    view->GetSelection(anchor, caret);
  fenkappshare::CFENKDocumentPrinting printing(parent);
  const auto locale = fenkappframework::CFENKLocale::GetInstance();
  // Begins as a copy, so settings that the preview does not touch keep their stored values when
  // the whole setup is saved.
  fenkappshare::CPrintPageSetup changed = settings;
  // The rectangle takes a width and a height, not the right and bottom edges: a frame from 100, 50
  // to 900, 650 is passed as 800 by 600. The setup is saved only when the call returns true;
  // otherwise the stored one stays.
  if (printing.PrintPreview(
          locale != nullptr ? locale->GetLanguage() : 0, *this, settings,
          fenkappshare::CPrintTexts(),
          sggui::CRect(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top),
          static_cast<uint32_t>(std::max(std::min(anchor, caret), 0)), anchor, caret, 1, 1, 0, 0,
          changed)) {
    SavePageSetup(changed);
  }
}

}  // namespace researchaccplugin

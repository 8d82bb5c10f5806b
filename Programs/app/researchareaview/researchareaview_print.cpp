// The research area view's Extract All and printing: the extraction of a
// browser's selection into an extract document, its progress, the menu
// entry the navigation browsers offer for it, and printing, preview and
// page setup of the active browser's document.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/preferences/applicationpreferencesfacade.h"
#include "app/researchareaview/researchareaview.h"
#include "app/shell/activeworkbenchpage.h"
#include "app/shell/applicationids.h"
#include "app/shell/printcontextprovider.h"
#include "appframework/actions/separator.h"
#include "appframework/dialogs/messagebox.h"
#include "appframework/nativewindow/menumanager.h"
#include "appframework/nativewindow/win32shell.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/widgets/display.h"
#include "appframework/workbench/iworkbenchwindow.h"
#include "appframework/workbench/openeditorrunner.h"
#include "fenkappframework/fenklocale.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgutil/resources/applicationresources.h"
#include "ure/collections/ilibrary.h"
#include "ure/search/idocumentindex.h"
#include "ure/views/ilibrarytheme.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/extraction/extractitemprovider.h"

namespace {

// Gathers the links of a document range into items for an extract editor, and sends the active
// browser's document to the printer or the preview. Extraction goes from the menu action to
// ExtractAll, which fills the items directly or through a wizard, reports to CProgressListener and
// posts the opening of the editor to the display. Waiting messages can run meanwhile, so
// ExtractAll holds what it reads and checks m_alive before it touches the view again. Print,
// PrintDirect and PrintPreview share MakePrintContext, which yields null when there is nothing to
// print.
constexpr uint16_t kProgressTitleId = 113;
constexpr uint16_t kNothingExtractedId = 32060;
constexpr uint16_t kApplicationTitleId = 57344;
// The template's items and the dialog made in CProgressListener::Begin use these same two ids, so
// they have to change together.
constexpr int32_t kExtractProgressBarId = 1149;
constexpr int32_t kExtractProgressMessageId = 1150;
// Fewer steps than this finish before a dialog would be worth showing.
constexpr int32_t kStepsForProgressDialog = 101;
// The value of the list document's index that keeps the screen's marks
// on paper.
constexpr uint16_t kPrintWithAdornments = 120;

// A string that is present but empty takes the fallback just like a missing one. The result can
// still be empty if the fallback is.
std::u16string ProgramString(uint16_t id, const char16_t* fallback) {
  std::u16string text = sgutil::LoadApplicationString(id).value_or(std::u16string());
  return text.empty() ? std::u16string(fallback) : text;
}

// The extract progress window: a caption, a message line, a bar and
// Cancel.
const sgctls::controls::SDialogTemplate& ExtractProgressTemplate() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for each dialog made from it.
  static const sgctls::controls::SDialogTemplate progress = [] {
    using sgctls::controls::EDialogItemKind;
    sgctls::controls::SDialogTemplate result;
    result.title = u"Title";
    result.width = 300;
    result.height = 110;
    result.items = {
        {EDialogItemKind::kStaticText, kExtractProgressMessageId, {10, 8, 290, 24}, u"Message"},
        {EDialogItemKind::kProgressBar, kExtractProgressBarId, {10, 30, 290, 48}, u""},
        {EDialogItemKind::kButton, sgctls::controls::kIdCancel, {115, 66, 185, 92}, u"Abbrechen"}};
    return result;
  }();
  return progress;
}

// printf's %d for the two integers of a resource text.
std::u16string FormatTwo(const std::u16string& format, int32_t first, int32_t second) {
  std::u16string result;
  int32_t used = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    // The first %d takes first, the second takes second, and a third is copied as it stands, as is
    // any other percent sequence. With 3 and 120, "%d von %d" becomes "3 von 120".
    if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u'd' && used < 2) {
      const std::string number = std::to_string(used == 0 ? first : second);
      // Digits and the minus sign are ASCII, so each char widens to the same char16_t without a
      // conversion.
      result.append(number.begin(), number.end());
      ++used;
      // Steps over the d; the loop's own increment then moves past it.
      ++i;
    } else {
      result += format[i];
    }
  }
  return result;
}

// Climbs the parent chain and returns the last window that has no parent, which may be the given
// window itself. No window gives no window back.
platform::WindowHandle TopWindowOf(platform::WindowHandle window) {
  if (window == platform::kNoWindow) return window;
  for (platform::WindowHandle parent = platform::GetParent(window); parent != platform::kNoWindow;
       parent = platform::GetParent(parent)) {
    window = parent;
  }
  return window;
}

// A document without styles of its own prints in the default style.
class CNoPrintStyles : public fenk::CDocumentStyleInfoImpl {
 protected:
  void LoadStyles(std::vector<fenk::CDocumentStyle>&, std::vector<int32_t>&) override {}
};

// Moves the window without resizing it. Over a parent from 100 to 900, a window 300 wide goes to
// 100 + (800 - 300) / 2 = 350. If the window is larger than its parent, the offset is negative and
// it sticks out evenly on both sides.
void CentreOver(platform::WindowHandle window, platform::WindowHandle parent) {
  if (parent == platform::kNoWindow) return;
  platform::Rect outer{};
  platform::Rect inner{};
  platform::GetWindowRect(parent, outer);
  platform::GetWindowRect(window, inner);
  const int32_t width = inner.right - inner.left;
  const int32_t height = inner.bottom - inner.top;
  platform::MoveWindow(window, outer.left + (outer.right - outer.left - width) / 2,
                       outer.top + (outer.bottom - outer.top - height) / 2, width, height, true);
}

// Returns the two ends in the order the view reports them, so the caret may lie before the anchor
// and callers that need a range must sort them. Without a view both are 0, which reads as an empty
// selection at the start.
void SelectionOf(CNavigationBrowser& browser, int32_t& anchor, int32_t& caret) {
  anchor = 0;
  caret = 0;
  if (fenk::IBrowserView* view = browser.GetView(); view != nullptr)
    view->GetSelection(anchor, caret);
}

}  // namespace

// --- the menu entry ---

CResearchAreaView::CExtractAllAction::CExtractAllAction(CResearchAreaView* view)
    : CAction(ureappframework::FrameworkBundleText(u"EXTRACT_ALL_THESE_LINKS")),
      m_view(view->m_alive) {
  // The bundle's text is the program's string.
  if (GetText().empty()) SetText(ProgramString(32054, u"Alle diese Links herausziehen"));
  SetId(kCmdExtract);
  SetActionDefinitionId(kCmdExtract);
}

// The view can be gone in two ways, and both end the run: the shared holder has expired, or it
// still exists but its pointer has been cleared.
void CResearchAreaView::CExtractAllAction::Run() {
  const std::shared_ptr<CResearchAreaView*> alive = m_view.lock();
  CResearchAreaView* view = alive != nullptr ? *alive : nullptr;
  if (view == nullptr) return;
  // The browser is looked up when the command runs, not when the menu was built, so the command
  // works on whichever is active by then.
  CNavigationBrowser* browser = view->GetActiveBrowser();
  if (browser == nullptr) return;
  // Held for the run: the extraction lets waiting messages run, which may
  // give the browser another document.
  const sgutil::TMngPointer<fenk::IBrowserModel> model = browser->GetBrowserModel();
  const sgutil::TMngPointer<ure::IDocumentIndex> index = browser->GetIndex();
  if (model == nullptr || model->GetBrowserDocument() == nullptr || index == nullptr) return;
  int32_t anchor = 0;
  int32_t caret = 0;
  SelectionOf(*browser, anchor, caret);
  // The ends are passed sorted. Equal ends mean no selection, which ExtractAll handles without
  // asking the user.
  view->ExtractAll(*model->GetBrowserDocument(), index, std::min(anchor, caret),
                   std::max(anchor, caret));
}

void CResearchAreaView::CExtractAllMenuAdjuster::AdjustMenu(
    const sgutil::TMngPointer<appframework::CMenuManager>& menu) {
  if (menu == nullptr) return;
  menu->Add(appframework::ContributionItemPtr(new appframework::CSeparator()));
  // The action keeps just the weak handle it takes from the view here, so a menu held longer than
  // the view finds no view when the entry is chosen.
  menu->Add(sgutil::TMngPointer<appframework::IAction>(new CExtractAllAction(m_view)));
}

void CResearchAreaView::SetMenuAdjusters(
    ureappframework::CResearchDocumentBrowser::SContent& content) {
  // The content receives addresses of the view's own members and does not own them, so it must not
  // be used after the view is destroyed.
  content.publicationMenuAdjuster = &m_publicationReferenceMenuAdjuster;
  content.bibleMenuAdjuster = &m_bibleCitationMenuAdjuster;
}

// --- progress ---

void CResearchAreaView::CProgressListener::CTitleAndMessageProvider::GetTitleAndMessage(
    int32_t step, int32_t total, std::u16string& title, std::u16string& message) {
  // A run that has not finished a step yet counts as being at the first: step 0 of 150 shows as "1
  // von 150" in the fallback text.
  title = FormatTwo(ProgramString(kProgressTitleId, u"Herausgezogen wird... %d von %d"),
                    step == 0 ? 1 : step, total);
  message.clear();
}

CResearchAreaView::CProgressListener::CProgressListener(platform::WindowHandle parent)
    : m_parent(parent) {}

// Closing here covers the exits that never call End, such as an exception thrown while ExtractAll
// reads the index.
CResearchAreaView::CProgressListener::~CProgressListener() { End(); }

void CResearchAreaView::CProgressListener::Begin(int32_t total) {
  // A second Begin is ignored while a dialog or wait cursor from the first is still held.
  if (m_dialog != nullptr || m_waitCursor != nullptr) return;
  // A total of 100 gets the wait cursor, 101 the dialog.
  if (total < kStepsForProgressDialog) {
    m_waitCursor = std::make_unique<platform::CWaitCursor>();
    return;
  }
  auto dialog = std::make_unique<sgctls::CSGProgressDialog>(
      ExtractProgressTemplate(), u"Title", u"Message", total, kExtractProgressBarId,
      kExtractProgressMessageId, m_parent, sgctls::CSGProgressDialog::kNormalMode);
  // Without its window the extraction runs on without a dialog.
  if (!dialog->Create()) return;
  // The member is set only after the window exists, so the other methods can take a non-null
  // m_dialog to mean that the dialog was created.
  m_dialog = std::move(dialog);
  platform::ShowWindow(m_dialog->GetHandle(), platform::kSwShow);
  CentreOver(m_dialog->GetHandle(), m_parent);
  // Connected before Begin, so the caption provider is in place when the dialog starts to count.
  m_dialog->SetTitleAndMessageProvider(&m_titles);
  m_dialog->Begin(total);
}

// With a wait cursor, or with no dialog window, there is nothing to move, and the position is
// dropped. Step does the same.
void CResearchAreaView::CProgressListener::SetPosition(int32_t step) {
  if (m_dialog != nullptr) m_dialog->SetPosition(step);
}

void CResearchAreaView::CProgressListener::Step(int32_t steps) {
  if (m_dialog != nullptr) m_dialog->Step(steps);
}

// May run twice, once from the code that reports progress and again from the destructor; the
// second call finds no dialog. The wait cursor is left alone and lasts until the listener is
// destroyed.
void CResearchAreaView::CProgressListener::End() {
  if (m_dialog != nullptr) {
    // The window may already be gone, in which case the hide and End calls are skipped but the
    // dialog object is still released.
    if (platform::IsWindow(m_dialog->GetHandle())) {
      platform::ShowWindow(m_dialog->GetHandle(), platform::kSwHide);
      m_dialog->End();
    }
    m_dialog.reset();
  }
}

// A run under the wait cursor can't be cancelled, since only the dialog has the button.
bool CResearchAreaView::CProgressListener::IsCancelled() {
  return m_dialog != nullptr && m_dialog->IsCancelled();
}

// Reaches only a dialog that is already open. A provider given before Begin is not remembered, and
// Begin connects m_titles itself.
void CResearchAreaView::CProgressListener::SetTitleAndMessageProvider(
    ITitleAndMessageProvider* provider) {
  if (m_dialog != nullptr) m_dialog->SetTitleAndMessageProvider(provider);
}

// --- Extract All ---

void CResearchAreaView::ExtractAll(fenk::IBrowserDocument& document,
                                   const sgutil::TMngPointer<ure::IDocumentIndex>& index,
                                   int32_t start, int32_t end) {
  // What the run reads is held for its whole length: the progress lets the
  // waiting messages run, and a search or a closed view must not take the
  // objects from under it.
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects = m_researchObjects;
  const sgutil::TMngPointer<ure::IDocumentIndex> heldIndex = index;
  if (objects == nullptr || heldIndex == nullptr) return;
  sgutil::TMngPointer<fenk::IBrowserModel> heldModel;
  // The document comes in as a plain reference, so the model that owns it is looked up among the
  // browsers and kept until the method returns. If no browser shows the document, heldModel stays
  // null and the caller has to keep the document alive.
  for (CNavigationBrowser& browser : m_browsers) {
    const sgutil::TMngPointer<fenk::IBrowserModel> model = browser.GetBrowserModel();
    if (model != nullptr && model->GetBrowserDocument() == &document) heldModel = model;
  }
  // A local copy, because after the messages have run the view may be destroyed and its members
  // can no longer be read.
  const std::weak_ptr<CResearchAreaView*> alive = m_alive;
  const platform::WindowHandle parent = MainWindow();
  // Sorts the ends and raises negative ones to 0 before the change to unsigned, where -1 would
  // become a huge position. Start 50 and end -1 give the range 0 to 50.
  const uint32_t low = static_cast<uint32_t>(std::max(std::min(start, end), 0));
  const uint32_t high = static_cast<uint32_t>(std::max(std::max(start, end), 0));
  const auto& facade = CApplicationPreferencesFacade::GetInstance();

  bool collected = false;
  bool showParagraphNumbers = false;
  std::vector<ureappframework::CExtractEditorInput::ItemPointer> items;
  // An index or library that fails while it is read ends the extraction
  // like a cancel: the progress is gone and the main window takes input
  // again before the failure is written, and the program goes on.
  try {
    // Declared before the provider, which works with a reference to it, so it is destroyed after
    // the provider. Both are gone before the handler below runs.
    CProgressListener progress(parent);
    const std::unique_ptr<ureappframework::CExtractDialog::IExtractItemProvider> provider =
        MakeExtractItemProvider(*objects, document, *heldIndex, low, high, progress);
    uint16_t language = 0;
    if (low == high) {
      // Without a selection all four kinds are extracted with no wizard. The stored choices are
      // neither read nor changed, and paragraph numbers stay off.
      collected = provider->Extract(parent, true, true, true, true, language, items);
    } else if (IsShiftHeld()) {
      // Holding Shift skips the wizard and repeats the stored choices. Without the preferences
      // each kind counts as switched off.
      collected =
          provider->Extract(parent, facade != nullptr && facade->GetExtractBibleCitation(),
                            facade != nullptr && facade->GetExtractPubReference(),
                            facade != nullptr && facade->GetExtractQuestion(),
                            facade != nullptr && facade->GetExtractFootnote(), language, items);
      showParagraphNumbers = facade != nullptr && facade->GetExtractShowParagraphNumber();
    } else {
      ureappframework::CExtractDialog::SOptions options;
      // Without the preferences the wizard starts from the defaults of SOptions.
      if (facade != nullptr) {
        options.bibleCitations = facade->GetExtractBibleCitation();
        options.publicationReferences = facade->GetExtractPubReference();
        options.questions = facade->GetExtractQuestion();
        options.footnotes = facade->GetExtractFootnote();
        options.showParagraphNumbers = facade->GetExtractShowParagraphNumber();
      }
      ureappframework::CExtractDialog::STexts texts;
      texts.caption = ProgramString(32057, u"Herausziehen");
      texts.back = ProgramString(32056, u"< &Zurück");
      texts.next = ProgramString(32061, u"&Weiter >");
      texts.finish = ProgramString(32058, u"Fertigstellen");
      texts.cancel = ProgramString(32032, u"Abbrechen");
      // Listed in the same order as the options above: Bible citations, publication references,
      // questions, footnotes.
      texts.kinds = {ProgramString(32066, u"Bibelstellen"), ProgramString(32068, u"Quellenangaben"),
                     ProgramString(32069, u"Fragen"), ProgramString(32067, u"Fußnoten")};
      ureappframework::CExtractDialog wizard(*provider, texts, options, true, true);
      const intptr_t result = RunExtractWizard(wizard, parent);
      // The choices last made are kept, however the wizard ended.
      const ureappframework::CExtractDialog::SOptions& chosen = wizard.GetOptions();
      if (facade != nullptr) {
        facade->SetExtractBibleCitation(chosen.bibleCitations);
        facade->SetExtractPubReference(chosen.publicationReferences);
        facade->SetExtractQuestion(chosen.questions);
        facade->SetExtractFootnote(chosen.footnotes);
        facade->SetExtractShowParagraphNumber(chosen.showParagraphNumbers);
      }
      // Finish is the one result that counts as collected; with any other the items stay empty and
      // the method ends below without a message.
      collected = result == ureappframework::CExtractDialog::kIdFinish;
      if (collected) items = wizard.GetItems();
      showParagraphNumbers = chosen.showParagraphNumbers;
    }
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "The links cannot be extracted: %s\n", failure.what());
    return;
  }
  // A cancel, or a view closed while the messages ran, ends here.
  if (!collected || alive.expired() || *alive.lock() == nullptr) return;
  // A run that finished but found nothing is different from a cancel: the user is told, and no
  // editor opens.
  if (items.empty()) {
    ShowWarning(ProgramString(kNothingExtractedId, u""));
    return;
  }
  // The editor input receives the held research objects, so it does not depend on this view's
  // member still being set when the editor opens.
  PostOpenEditor(sgutil::TMngPointer<appframework::IEditorInput>(
      new ureappframework::CExtractEditorInput(objects, items, showParagraphNumbers)));
}

// The provider is built over references, so the caller must keep the objects, document, index and
// progress alive longer than the provider. ExtractAll does so with its held pointers and the order
// of its locals.
std::unique_ptr<ureappframework::CExtractDialog::IExtractItemProvider>
CResearchAreaView::MakeExtractItemProvider(ureapputil::IResearchObjectsProvider& objects,
                                           fenk::IDocument& document, ure::IDocumentIndex& index,
                                           uint32_t start, uint32_t end,
                                           sgctls::IProgressListener& progress) {
  return std::make_unique<ureappframework::CExtractItemProvider>(objects, document, index, start,
                                                                 end, progress);
}

// Returns the id that closed the wizard, which ExtractAll compares with kIdFinish; the choices and
// items are then read from the wizard object itself.
intptr_t CResearchAreaView::RunExtractWizard(ureappframework::CExtractDialog& wizard,
                                             platform::WindowHandle parent) {
  return wizard.DoModalWizard(parent);
}

// GetKeyState sets the high bit while the key is down, which makes the result negative. The toggle
// state sits in the low bit and does not affect the test.
bool CResearchAreaView::IsShiftHeld() { return platform::GetKeyState(platform::kVkShift) < 0; }

void CResearchAreaView::ShowWarning(const std::u16string& message) {
  appframework::OpenWarning(
      CompositeWindow(), sgutil::LoadApplicationString(kApplicationTitleId).value_or(u""), message);
}

// The page is fixed now, not when the posted runner gets its turn, so a later change of the active
// page does not redirect the editor. Without an active page the input is dropped.
void CResearchAreaView::PostOpenEditor(
    const sgutil::TMngPointer<appframework::IEditorInput>& input) {
  const sgutil::TMngPointer<appframework::IWorkbenchPage> page = GetActiveWorkbenchPage();
  if (page == nullptr) return;
  appframework::CDisplay::GetDefault()->RunLater(sgutil::TMngPointer<sgutil::CThread>(
      new appframework::ext::COpenEditorRunner(input, m_editorId, page)));
}

// Prefers the shell of the workbench window and falls back to the topmost parent of the view's own
// window while the site or shell is not there.
platform::WindowHandle CResearchAreaView::MainWindow() {
  const auto site = GetSite();
  if (site != nullptr) {
    if (appframework::IWorkbenchWindow* window = site->GetWorkbenchWindow();
        window != nullptr && window->GetShell() != nullptr) {
      return window->GetShell()->GetHandle();
    }
  }
  return TopWindowOf(CompositeWindow());
}

// --- printing ---

std::unique_ptr<fenkappshare::IFENKDocumentPrinting::IContextProvider>
CResearchAreaView::MakePrintContext() {
  // A null result tells Print, PrintDirect and PrintPreview to do nothing. It comes back when no
  // browser is active or the active one has no document.
  CNavigationBrowser* browser = GetActiveBrowser();
  if (browser == nullptr) return {};
  const sgutil::TMngPointer<fenk::IBrowserModel> shown = browser->GetBrowserModel();
  if (shown == nullptr || shown->GetBrowserDocument() == nullptr) return {};
  // The screen's marks (hits, visited links) stay off paper, unless the
  // list document says otherwise.
  uint16_t value = 0;
  const sgutil::TMngPointer<ure::IDocumentIndex> listIndex =
      m_browsers[kAllPublications].GetDocumentIndex();
  // The setting comes from the list document's index whichever browser is printed. The call must
  // stay to the left of the comparison, since it fills value and its return says whether value was
  // found.
  const bool keepMarks = listIndex != nullptr && listIndex->GetDocumentProperty11(value) &&
                         value == kPrintWithAdornments;
  const sgutil::TMngPointer<fenk::IBrowserModel> model =
      keepMarks ? shown
                : sgutil::TMngPointer<fenk::IBrowserModel>(
                      new fenk::CAdornmentDisabledBrowserModelAdapter(shown));

  // The library's own print style, else the text style the browser shows.
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> base;
  // The print style is sought in steps, each acting only while base is still null: the first
  // theme's print style, the list document's theme style or the result style depending on the
  // browser, and last an empty style. The library may be null, so each use below checks it.
  const sgutil::TMngPointer<ure::ILibrary> library = m_researchObjects != nullptr
                                                         ? m_researchObjects->GetLibrary()
                                                         : sgutil::TMngPointer<ure::ILibrary>();
  try {
    if (library != nullptr && library->GetThemeCount() > 0) {
      if (const sgutil::TMngPointer<ure::ILibraryTheme> theme = library->GetTheme(0);
          theme != nullptr) {
        base = theme->GetStyle(u"Print");
      }
    }
  } catch (const sgutil::CException&) {
    // A theme that cannot be read has no print style.
  }
  // This step serves the list browser and the result style further down serves the others, so at
  // most one of the two applies to a given print.
  if (base == nullptr && browser == &m_browsers[kAllPublications] && m_researchObjects != nullptr) {
    try {
      base = m_researchObjects->GetThemeStyle(m_currentListDocument);
    } catch (const sgutil::CException&) {
      // Without its theme the document prints in the default style.
    }
  }
  if (base == nullptr && browser != &m_browsers[kAllPublications]) base = ResultDocumentStyle();
  // From here on base is never null, whatever the earlier steps found.
  if (base == nullptr) base.Reset(new CNoPrintStyles());
  uint16_t language = library != nullptr ? library->GetLanguage() : 0;
  if (const fenk::IDocumentProperties* properties = shown->GetBrowserDocument()->GetProperties();
      properties != nullptr) {
    // The document's own language overrides the library's; 0 remains when neither is available.
    language = properties->GetLanguage();
  }
  const SPrintStyle style = CreatePrintStyleInfo(base, language);

  const auto locale = fenkappframework::CFENKLocale::GetInstance();
  // The printed title is the label of the selected group, not the document's title, so it is
  // converted in the program's language.
  const fenk::CFENKString title = fenk::WStringToFENK(
      m_groups.GetSelectedLabel(), locale != nullptr ? locale->GetLanguage() : 0, 1);
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  double footerBandHeight = 0;
  double footerFontSize = 0;
  // Sets both footer measures through its reference parameters; a point size of 0 is passed when
  // there are no preferences.
  PrintFooterMeasures(facade != nullptr ? facade->GetPrinterFontPointSize() : 0, footerBandHeight,
                      footerFontSize);
  return std::make_unique<CPrintContextProvider>(model, style.styleInfo, style.fonts, title,
                                                 footerBandHeight, footerFontSize);
}

std::unique_ptr<fenkappshare::IFENKDocumentPrinting> CResearchAreaView::MakeDocumentPrinting(
    platform::WindowHandle parent) {
  return std::make_unique<fenkappshare::CFENKDocumentPrinting>(parent);
}

// The print job is a local that must last until the printing call returns, as it is passed by
// reference.
void CResearchAreaView::Print() {
  CNavigationBrowser* browser = GetActiveBrowser();
  const auto job = MakePrintContext();
  // The browser is tested as well as the job because its selection is read next.
  if (browser == nullptr || job == nullptr) return;
  int32_t anchor = 0;
  int32_t caret = 0;
  SelectionOf(*browser, anchor, caret);
  const auto printing = MakeDocumentPrinting(TopWindowOf(CompositeWindow()));
  // Both selection ends are raised to 0 before the cast, since a negative position would turn into
  // a very large unsigned one. They go in as anchor and caret, unsorted.
  printing->Print(*job, ReadPrintPageSettings(), LoadPrintTexts(),
                  static_cast<uint32_t>(std::max(anchor, 0)),
                  static_cast<uint32_t>(std::max(caret, 0)));
}

// Takes the same steps as Print, with the same settings, texts and selection, but ends in the
// PrintDirect call of the printing object.
void CResearchAreaView::PrintDirect() {
  CNavigationBrowser* browser = GetActiveBrowser();
  const auto job = MakePrintContext();
  if (browser == nullptr || job == nullptr) return;
  int32_t anchor = 0;
  int32_t caret = 0;
  SelectionOf(*browser, anchor, caret);
  const auto printing = MakeDocumentPrinting(TopWindowOf(CompositeWindow()));
  printing->PrintDirect(*job, ReadPrintPageSettings(), LoadPrintTexts(),
                        static_cast<uint32_t>(std::max(anchor, 0)),
                        static_cast<uint32_t>(std::max(caret, 0)));
}

void CResearchAreaView::PrintPreview() {
  CNavigationBrowser* browser = GetActiveBrowser();
  const auto job = MakePrintContext();
  if (browser == nullptr || job == nullptr) return;
  const fenkappshare::CPrintPageSetup setup = ReadPrintPageSettings();
  platform::Rect frame{};
  // Without a main window the frame stays all zeros and the preview receives an empty rectangle.
  if (const platform::WindowHandle main = MainWindow(); main != platform::kNoWindow) {
    platform::GetWindowRect(main, frame);
  }
  int32_t anchor = 0;
  int32_t caret = 0;
  SelectionOf(*browser, anchor, caret);
  // The preview takes the lower end of the selection as an unsigned position and also the raw
  // anchor and caret. Anchor 80 and caret 30 give 30.
  const int32_t lower = std::max(std::min(anchor, caret), 0);
  const auto locale = fenkappframework::CFENKLocale::GetInstance();
  const auto printing = MakeDocumentPrinting(TopWindowOf(CompositeWindow()));
  // Starts as a copy of the settings, so whatever the preview does not change keeps its value when
  // they are written back.
  fenkappshare::CPrintPageSetup changed = setup;
  // The window rectangle holds edges while CRect is given an origin and a size: edges 100, 50,
  // 900, 650 become 100, 50, 800, 600. The settings are saved only when the call returns true.
  if (printing->PrintPreview(
          locale != nullptr ? locale->GetLanguage() : 0, *job, setup, LoadPrintTexts(),
          sggui::CRect(frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top),
          static_cast<uint32_t>(lower), anchor, caret, 1, 1, 0, 0, changed)) {
    WritePrintPageSettings(changed);
  }
}

// Needs no browser or document. The dialog edits the local copy in place, and the stored settings
// change only if it returns true.
void CResearchAreaView::PageSetup() {
  fenkappshare::CPrintPageSetup setup = ReadPrintPageSettings();
  const auto printing = MakeDocumentPrinting(TopWindowOf(CompositeWindow()));
  if (printing->PageSetup(setup, LoadPrintTexts())) WritePrintPageSettings(setup);
}

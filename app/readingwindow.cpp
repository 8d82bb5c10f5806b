#include "readingwindow.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "appframework/widgets/display.h"
#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/model/textlink.h"
#include "platform/dragdrop.h"
#include "platform/message.h"
#include "platform/messagequeue.h"
#include "platform/screen.h"
#include "platform/systemmetrics.h"
#include "platform/utf.h"
#include "platform/window.h"
#include "sgctls/dataproviderhandler.h"
#include "sgctls/subclasswnd.h"
#include "sgutil/core/exception.h"
#include "sgutil/threads/thread.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/multimedia/imultimediamanagercollection.h"
#include "ure/publication/ipublication.h"
#include "ure/search/idocumentindex.h"
#include "ure/views/ilibrarytheme.h"
#include "ure/config/uresystem.h"
#include "ure/references/publicationreference.h"
#include "ureappframework/browser/activeeditor.h"
#include "ureappframework/browser/researchannotationmodel.h"
#include "ureappframework/browser/researchbrowsereditor.h"
#include "ureappframework/browser/researchdocumenteditoropenhandler.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/browser/standinpage.h"
#include "ureappframework/lookup/lookupdlg.h"
#include "ureappframework/win32/researchdocumentbrowser.h"
#include "ureapputil/caches/cachedresearchobjectsprovider.h"
#include "ureapputil/descriptions/idocumentdescriptionsupplier.h"

namespace readingwindow {

using ureappframework::CResearchBrowserEditor;
using ureappframework::CStandInPage;
using ureappframework::IResearchAnnotationModel;

// The first window's place; each further one opens a little lower and to
// the right, the ninth where the first did. All have one size, by which
// the two-instance test tells them from the workbench window.
constexpr CResearchBrowserEditor::SPlacement kFirstPlacement{40, 40, 760, 520};
constexpr int32_t kPlacementStep = 40;
constexpr int32_t kPlacementCycle = 8;
constexpr uint32_t kVkC = 0x43;
// The marked target of a followed link: a light yellow ground under the
// text, as a highlighter leaves it. A place another instance synchronized
// to has the research browser's default ground for it, a full yellow.
const sggui::CColorPair kCitationMarkColors(sggui::CColor(255, 236, 139), true);
const sggui::CColorPair kSynchronizationMarkColors(sggui::CColor(255, 255, 0), true);

// Links in the research browser's default colours: teal, blue under the
// pointer and while pressed, grey once followed; a link of state 4 shows
// in the window's text colour until it is pointed at or followed.
class CLinkStyles : public fenk::ITextLinkStyleInfo {
 public:
  const sggui::CLinkColors& GetLinkColors(int32_t state) override {
    return state == 4 ? m_stateFour : m_usual;
  }

 private:
  static sggui::CColorPair Foreground(uint8_t red, uint8_t green, uint8_t blue) {
    return sggui::CColorPair(sggui::CColor(red, green, blue), false);
  }
  static sggui::CColorPair WindowText() {
    const uint32_t value = platform::GetSysColor(platform::kColorWindowText);
    return Foreground(static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF),
                      static_cast<uint8_t>((value >> 16) & 0xFF));
  }

  sggui::CLinkColors m_usual{Foreground(0, 0, 255), Foreground(0, 0, 255), Foreground(0, 128, 128),
                             Foreground(128, 128, 128)};
  sggui::CLinkColors m_stateFour{Foreground(0, 0, 255), Foreground(0, 0, 255), WindowText(),
                                 Foreground(128, 128, 128)};
};

bool IsKeyHeld(int32_t virtualKey) { return (platform::GetKeyState(virtualKey) & 0x8000) != 0; }

// A job for the message loop.
class CRunner : public sgutil::CThread {
 public:
  explicit CRunner(std::function<void()> job) : CThread(0), m_job(std::move(job)) {}
  uint32_t Run() override {
    m_job();
    return 0;
  }

 private:
  std::function<void()> m_job;
};

class CReadingEditor;

// The research objects of the configuration, whose preferred Bible is the
// object of the Bible list that has its symbol and language: a followed
// citation finds the Bible to open among the listed ones, and the cache
// makes the preferred one apart from them.
class CReadingObjects final : public ureapputil::IResearchObjectsProvider {
 public:
  CReadingObjects(const sgutil::TMngPointer<ure::IResearchConfiguration>& configuration,
                  std::u16string configurationId)
      : m_cache(configuration, std::move(configurationId)) {}

  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override {
    const sgutil::TMngPointer<ure::IBiblePublication> preferred = m_cache.GetPreferredBible();
    if (preferred == nullptr) return preferred;
    for (const sgutil::TMngPointer<ure::IBiblePublication>& listed : m_cache.GetBibles()) {
      if (listed != nullptr && listed->GetSymbol() == preferred->GetSymbol() &&
          listed->GetLanguage() == preferred->GetLanguage()) {
        return listed;
      }
    }
    return preferred;
  }

  sgutil::TMngPointer<ure::IResearchConfiguration> GetResearchConfiguration() override {
    return m_cache.GetResearchConfiguration();
  }
  std::u16string GetResearchConfigurationId() override { return m_cache.GetResearchConfigurationId(); }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override { return m_cache.GetLibrary(); }
  uint32_t GetLibraryId() override { return m_cache.GetLibraryId(); }
  sgutil::TMngPointer<ure::IBibleCollection> GetBibleCollection() override {
    return m_cache.GetBibleCollection();
  }
  uint32_t GetBibleCollectionId() override { return m_cache.GetBibleCollectionId(); }
  sgutil::TMngPointer<ure::IReferenceWorkCollection> GetReferenceWorkCollection() override {
    return m_cache.GetReferenceWorkCollection();
  }
  uint32_t GetReferenceWorkCollectionId() override { return m_cache.GetReferenceWorkCollectionId(); }
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> GetMultimediaManagerCollection() override {
    return m_cache.GetMultimediaManagerCollection();
  }
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager(
      const fenk::CFENKString& collectionName, int32_t index) override {
    return m_cache.GetMultimediaManager(collectionName, index);
  }
  sgutil::TMngPointer<ure::IMultimediaManager> FindMultimediaManager(
      const fenk::CFENKString& collectionName, const fenk::CFENKString& key) override {
    return m_cache.FindMultimediaManager(collectionName, key);
  }
  std::vector<sgutil::TMngPointer<ure::IBiblePublication>> GetBibles() override {
    return m_cache.GetBibles();
  }
  std::vector<ure::CPublicationReference> GetBibleReferences() override {
    return m_cache.GetBibleReferences();
  }
  sgutil::TMngPointer<ure::IReferenceWorkPublication> GetPreferredReferenceWork() override {
    return m_cache.GetPreferredReferenceWork();
  }
  std::vector<sgutil::TMngPointer<ure::IReferenceWorkPublication>> GetReferenceWorks() override {
    return m_cache.GetReferenceWorks();
  }
  std::vector<ure::CPublicationReference> GetReferenceWorkReferences() override {
    return m_cache.GetReferenceWorkReferences();
  }
  std::vector<ureapputil::CMultimediaManagerInfo> GetMultimediaManagers() override {
    return m_cache.GetMultimediaManagers();
  }
  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> GetCollectionObjectsProvider(
      uint32_t collection) override {
    return m_cache.GetCollectionObjectsProvider(collection);
  }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(
      const ure::CDocumentReference& reference) override {
    return m_cache.GetDocumentIndex(reference);
  }
  sgutil::TMngPointer<fenk::IDocument> GetDocument(const ure::CDocumentReference& reference) override {
    return m_cache.GetDocument(reference);
  }
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetThemeStyle(
      const ure::CDocumentReference& reference) override {
    return m_cache.GetThemeStyle(reference);
  }
  sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier> GetDocumentDescriptionSupplier(
      const ure::CDocumentReference& reference) override {
    return m_cache.GetDocumentDescriptionSupplier(reference);
  }

 private:
  ureapputil::CCachedResearchObjectsProvider m_cache;
};

// What the windows share: the research objects, the open handler that
// links go through, the fonts, and which window is active.
struct SShared {
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects;
  // Asked by the open handler when a link leads to several targets.
  ureappframework::CLookupDialog lookupDialog;
  std::unique_ptr<ureappframework::CResearchDocumentEditorOpenHandler> openHandler;
  sgutil::TMngPointer<fenk::CFontScriptMap> fonts;
  CReadingWindows::LastClosed lastClosed;
  CReadingEditor* active = nullptr;
  int32_t opened = 0;
  // False once the windows' owner is gone: a close posted before runs
  // into nothing.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  // Closes the window when the message loop next runs (never inside one
  // of its own messages), and tells lastClosed when it was the last.
  void CloseLater(CReadingEditor* editor);
};

// A reading window: the research browser editor, with the frame's close,
// size and focus, the keys the program adds, and the citation and
// synchronization marks of its input drawn as highlights, the caret at the
// first one when the window opens and at the place of each equal request
// after.
class CReadingEditor : public ureappframework::IStandInEditor,
                       private ureappframework::IResearchAnnotationModelListener {
 public:
  CReadingEditor(const sgutil::TMngPointer<appframework::IEditorInput>& input, SShared& shared,
                 const CResearchBrowserEditor::SPlacement& placement)
      : m_shared(shared),
        m_editor(std::make_unique<CResearchBrowserEditor>(
            input, shared.openHandler.get(), shared.fonts, placement,
            sgutil::TMngPointer<fenk::ITextLinkStyleInfo>(new CLinkStyles()))),
        m_frameHook(*this),
        m_keyHook(*this) {
    m_frameHook.HookWindow(m_editor->GetFrame());
    m_keyHook.HookWindow(m_editor->GetBrowser().GetHookedWindow());
    if (auto* adaptable = dynamic_cast<appframework::IAdaptable*>(input.Get())) {
      m_model = static_cast<IResearchAnnotationModel*>(
          adaptable->GetAdapter(typeid(IResearchAnnotationModel)));
    }
    if (m_model != nullptr) {
      m_model->AddAnnotationModelListener(this);
      GoTo(DrawMarks());
    }
  }
  ~CReadingEditor() override {
    if (m_shared.active == this) m_shared.active = nullptr;
    if (m_model != nullptr) m_model->RemoveAnnotationModelListener(this);
    m_keyHook.HookWindow(platform::kNoWindow);
    m_frameHook.HookWindow(platform::kNoWindow);
  }
  CReadingEditor(const CReadingEditor&) = delete;
  CReadingEditor& operator=(const CReadingEditor&) = delete;

  // Expires with the editor: a close asked for before it went finds no
  // other editor that took its place in memory meanwhile.
  std::weak_ptr<bool> GetLifetime() const { return m_lifetime; }

  sgutil::TMngPointer<appframework::IEditorInput> GetEditorInput() override {
    return m_editor->GetEditorInput();
  }
  void Activate() override {
    m_shared.active = this;
    m_editor->Activate();
    m_editor->GetBrowser().GetCanvas()->SetFocus();
  }
  // The place of a request for this window's document: the start of its
  // first mark, else the start of its text reference.
  void ShowPlaceOf(appframework::IEditorInput& request) override {
    auto* adaptable = dynamic_cast<appframework::IAdaptable*>(&request);
    if (adaptable == nullptr) return;
    int64_t place = -1;
    if (auto* marks = static_cast<IResearchAnnotationModel*>(adaptable->GetAdapter(typeid(IResearchAnnotationModel)))) {
      place = FirstMarkStart(*marks);
    }
    if (place == -1) {
      if (auto* document = static_cast<ureappframework::IResearchDocumentReferenceEditorInput*>(
              adaptable->GetAdapter(typeid(ureappframework::IResearchDocumentReferenceEditorInput)))) {
        place = document->GetDocumentReference().GetTextStart();
      }
    }
    GoTo(place);
  }
  CResearchBrowserEditor& Editor() { return *m_editor; }

 private:
  class CFrameHook : public sgctls::CSubclassWnd {
   public:
    explicit CFrameHook(CReadingEditor& owner) : m_owner(owner) {}
    platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override {
      if (message == platform::kWmClose) {
        m_owner.m_shared.CloseLater(&m_owner);
        return 0;
      }
      if (message == platform::kWmSize) {
        const auto width = static_cast<int32_t>(lParam & 0xFFFF);
        const auto height = static_cast<int32_t>((lParam >> 16) & 0xFFFF);
        platform::MoveWindow(m_owner.m_editor->GetBrowser().GetHookedWindow(), 0, 0, width,
                             height, true);
      }
      if (message == platform::kWmActivate && (wParam & 0xFFFF) != 0) {
        m_owner.m_shared.active = &m_owner;
      }
      // The frame has nothing to type into: the keys go to the text, also
      // when the window manager or another program focused the frame.
      if (message == platform::kWmSetFocus) {
        m_owner.m_editor->GetBrowser().GetCanvas()->SetFocus();
        return 0;
      }
      return CSubclassWnd::WindowProc(message, wParam, lParam);
    }

   private:
    CReadingEditor& m_owner;
  };

  // On the browser's own window, which has the keyboard.
  class CKeyHook : public sgctls::CSubclassWnd {
   public:
    explicit CKeyHook(CReadingEditor& owner) : m_owner(owner) {}
    platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                                 platform::LParam lParam) override {
      if (message == platform::kWmKeyDown && wParam == kVkC && IsKeyHeld(platform::kVkControl)) {
        // The factory reads Shift itself: held, the copy is captioned.
        sgctls::CDataProviderHandler copy(m_owner.m_editor->GetCopyFactory(),
                                          platform::kDropEffectCopy);
        copy.CopyDataToClipboard();
        return 0;
      }
      return CSubclassWnd::WindowProc(message, wParam, lParam);
    }

   private:
    CReadingEditor& m_owner;
  };

  void AnnotationModelChanged(IResearchAnnotationModel*) override { DrawMarks(); }

  static bool IsMark(const ureappframework::AnnotationPointer& annotation) {
    return annotation != nullptr && (annotation->GetType() == ureappframework::kCitationAnnotationType ||
                                     annotation->GetType() == ureappframework::kSynchronizationAnnotationType);
  }

  // The earliest start of a citation or synchronization mark; -1 for none.
  static int64_t FirstMarkStart(IResearchAnnotationModel& model) {
    int64_t first = -1;
    for (auto at = model.GetAnnotationsBegin(); at != model.GetAnnotationsEnd(); ++at) {
      const auto& [annotation, position] = at->second;
      if (!IsMark(annotation) || position == nullptr || position->IsDeleted()) continue;
      if (first == -1 || position->GetOffset() < first) first = position->GetOffset();
    }
    return first;
  }

  // The marks of the input's citation and synchronization annotations
  // replace those shown; the start of the first one in the text, -1 for
  // none.
  int64_t DrawMarks() {
    ureappframework::CResearchDocumentBrowser& browser = m_editor->GetBrowser();
    fenk::IBrowserModel* model = browser.GetModel();
    if (model == nullptr || browser.GetDocument() == nullptr) return -1;
    const int64_t length = browser.GetDocument()->GetTextLength();
    for (const auto& [start, count] : m_marked) model->RemoveTextAdornments(start, count);
    m_marked.clear();
    int64_t first = -1;
    for (auto at = m_model->GetAnnotationsBegin(); at != m_model->GetAnnotationsEnd(); ++at) {
      const auto& [annotation, position] = at->second;
      if (!IsMark(annotation) || position == nullptr || position->IsDeleted()) continue;
      // Positions come from index records and other instances: only what
      // lies in the text.
      const int64_t start = position->GetOffset();
      const int64_t end = start + position->GetLength();
      if (start < 0 || position->GetLength() < 0 || end > length) continue;
      if (end > start) {
        const bool synchronized = annotation->GetType() == ureappframework::kSynchronizationAnnotationType;
        model->AddTextAdornment(synchronized ? kSynchronizationMarkColors : kCitationMarkColors,
                                static_cast<uint32_t>(start), static_cast<uint32_t>(end - start));
        m_marked.emplace_back(static_cast<uint32_t>(start), static_cast<uint32_t>(end - start));
      }
      if (first == -1 || start < first) first = start;
    }
    return first;
  }

  // The caret to the place in the text, shown in the window's middle;
  // nothing for a place outside it.
  void GoTo(int64_t place) {
    ureappframework::CResearchDocumentBrowser& browser = m_editor->GetBrowser();
    if (place < 0 || browser.GetDocument() == nullptr || place > browser.GetDocument()->GetTextLength()) return;
    fenk::IBrowserView* view = browser.GetView();
    view->ShowPosition(static_cast<int32_t>(place), 2);
    view->SetSelection(static_cast<int32_t>(place), static_cast<int32_t>(place), false, false);
  }

  SShared& m_shared;
  std::unique_ptr<CResearchBrowserEditor> m_editor;
  IResearchAnnotationModel* m_model = nullptr;
  std::shared_ptr<bool> m_lifetime = std::make_shared<bool>(true);
  std::vector<std::pair<uint32_t, uint32_t>> m_marked;
  CFrameHook m_frameHook;
  CKeyHook m_keyHook;
};

void SShared::CloseLater(CReadingEditor* editor) {
  const std::weak_ptr<bool> living = alive;
  const std::weak_ptr<bool> editorLiving = editor->GetLifetime();
  appframework::CDisplay::GetDefault()->RunLater(
      sgutil::TMngPointer<sgutil::CThread>(new CRunner([this, living, editorLiving, editor] {
        if (living.expired() || editorLiving.expired()) return;
        CStandInPage& page = CStandInPage::GetInstance();
        const auto& editors = page.GetEditors();
        const bool open = std::any_of(editors.begin(), editors.end(),
                                      [editor](const auto& each) { return each.Get() == editor; });
        if (!open) return;
        page.CloseEditor(editor);
        if (page.GetEditors().empty() && lastClosed) lastClosed();
      })));
}

// The objects of the one CReadingWindows that lives.
sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& LivingObjects() {
  static sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects;
  return objects;
}

std::string Utf8(const sgutil::CException& error) {
  return platform::ToUtf8(error.sgutil::CException::GetMessage());
}

}  // namespace readingwindow

using namespace readingwindow;

class CReadingWindows::CImpl {
 public:
  sgutil::CSession* session;
  sgutil::TMngPointer<ure::IResearchConfiguration> configuration;
  SShared shared;
  std::vector<CReadingEditor*> Editors() const {
    std::vector<CReadingEditor*> editors;
    for (const auto& editor : CStandInPage::GetInstance().GetEditors()) {
      if (auto* reading = dynamic_cast<CReadingEditor*>(editor.Get())) editors.push_back(reading);
    }
    return editors;
  }
  // Opens the document at once; false with the reason in `err`.
  bool Open(const ure::CDocumentTextReference& reference, const char* what, std::FILE* err) {
    const sgutil::TMngPointer<appframework::IEditorInput> input(
        new ureappframework::CAnnotatedResearchDocumentReferenceEditorInput(shared.objects,
                                                                           reference));
    try {
      if (CStandInPage::GetInstance().OpenEditor(input, kReadingEditorId, true) != nullptr) {
        return true;
      }
      std::fprintf(err, "%s cannot be shown.\n", what);
    } catch (const sgutil::CException& error) {
      std::fprintf(err, "%s cannot be shown: %s\n", what, Utf8(error).c_str());
    }
    return false;
  }
};

CReadingWindows::CReadingWindows(sgutil::CSession* session,
                                 const sgutil::TMngPointer<ure::IResearchConfiguration>& configuration,
                                 std::u16string configurationId, LastClosed lastClosed)
    : m_impl(std::make_unique<CImpl>()) {
  m_impl->session = session;
  m_impl->configuration = configuration;
  SShared& shared = m_impl->shared;
  shared.lastClosed = lastClosed ? std::move(lastClosed) : [] { platform::PostQuitMessage(0); };
  shared.objects = sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>(
      new CReadingObjects(configuration, std::move(configurationId)));
  shared.openHandler = std::make_unique<ureappframework::CResearchDocumentEditorOpenHandler>(
      kReadingEditorId, u"ImageViewerEditorId", u"HTMLViewerEditorId",
      sgutil::TMngPointer<sgmmutil::CWaveOutDevice>(), false, platform::kNoWindow);
  shared.openHandler->SetLookupDialog(&shared.lookupDialog);
  shared.fonts = sgutil::TMngPointer<fenk::CFontScriptMap>(new fenk::CFontScriptMap());
  for (uint32_t variant = 0; variant < 4; ++variant) {
    fenk::CFontInfo font;
    font.SetFontByName(u"DejaVu Sans", static_cast<int32_t>(variant));
    for (const uint32_t script : {9u, 26u, 7u, 8u}) {
      shared.fonts->SetFontInfo(script, variant, font);
    }
  }
  CStandInPage::GetInstance().RegisterEditor(
      kReadingEditorId, [&shared](const sgutil::TMngPointer<appframework::IEditorInput>& input) {
        CResearchBrowserEditor::SPlacement placement = kFirstPlacement;
        const int32_t step = kPlacementStep * (shared.opened++ % kPlacementCycle);
        placement.left += step;
        placement.top += step;
        return sgutil::TMngPointer<ureappframework::IStandInEditor>(
            new CReadingEditor(input, shared, placement));
      });
  ureappframework::SetActiveEditorLookup([&shared]() -> sgutil::TMngPointer<appframework::IAdaptable> {
    if (shared.active == nullptr) return {};
    return shared.active->GetEditorInput().DynamicCast<appframework::IAdaptable>();
  });
  LivingObjects() = shared.objects;
}

CReadingWindows::~CReadingWindows() {
  LivingObjects() = {};
  *m_impl->shared.alive = false;
  ureappframework::SetActiveEditorLookup({});
  CStandInPage& page = CStandInPage::GetInstance();
  page.RegisterEditor(kReadingEditorId, {});
  page.CloseAllEditors();
}

bool CReadingWindows::OpenFirstDocuments(std::FILE* out, std::FILE* err) {
  ure::IResearchConfiguration& configuration = *m_impl->configuration;
  ureapputil::IResearchObjectsProvider& objects = *m_impl->shared.objects;
  ure::CPublicationReference bible;
  try {
    bible = configuration.GetPreferredBible(objects.GetLibraryId());
    if (bible.GetPublication() == -1) {
      const std::vector<ure::CPublicationReference> bibles = objects.GetBibleReferences();
      if (!bibles.empty()) bible = bibles.front();
    }
  } catch (const sgutil::CException& error) {
    std::fprintf(err, "The default Bible cannot be found: %s\n", Utf8(error).c_str());
    return false;
  }
  if (bible.GetPublication() == -1) {
    std::fprintf(err, "The research configuration offers no Bible to show.\n");
    return false;
  }
  if (!m_impl->Open({0, bible.GetPublication(), bible.GetCollection(), -1, -1}, "The default Bible",
                    err)) {
    CStandInPage::GetInstance().CloseAllEditors();
    return false;
  }
  std::vector<ure::CPublicationReference> works;
  try {
    works = objects.GetReferenceWorkReferences();
  } catch (const sgutil::CException& error) {
    std::fprintf(err, "The reference works cannot be listed: %s\n", Utf8(error).c_str());
  }
  if (!works.empty()) {
    m_impl->Open({0, works.front().GetPublication(), works.front().GetCollection(), -1, -1},
                 "The first reference work", err);
  }
  // The Bible's window on top, as the reading starts there.
  const std::vector<CReadingEditor*> editors = m_impl->Editors();
  if (!editors.empty()) editors.front()->Activate();
  for (CReadingEditor* editor : editors) {
    std::fprintf(out, "Showing \"%s\".\n",
                 platform::ToUtf8(editor->GetEditorInput()->GetName()).c_str());
  }
  std::fprintf(out, "Links open further windows; closing the last window ends Quillan.\n");
  std::fflush(out);
  return true;
}

sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> GetReadingObjects() { return LivingObjects(); }

size_t CReadingWindows::GetWindowCount() const { return m_impl->Editors().size(); }

ureappframework::CResearchBrowserEditor& CReadingWindows::GetWindow(size_t index) const {
  return m_impl->Editors().at(index)->Editor();
}

bool RunReadingWindow(sgutil::CSession* session, ure::IResearchConfiguration& configuration,
                      std::FILE* out, std::FILE* err) {
  // The caller keeps the configuration for the whole call.
  const sgutil::TMngPointer<ure::IResearchConfiguration> borrowed(
      &configuration, [](void*) {});
  CReadingWindows windows(session, borrowed, ure::GetDefaultResearchConfigurationId(session));
  if (!windows.OpenFirstDocuments(out, err)) return false;
  platform::Message message{};
  while (platform::GetMessage(message, platform::kNoWindow, 0, 0) > 0) {
    platform::DispatchMessage(message);
  }
  return true;
}

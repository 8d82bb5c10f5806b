/*
 * Builds a reading window around one editor input and takes it down again. The constructor picks a
 * content provider for the input, creates the frame and the browser inside it, gathers the
 * provider's document, styles, links, index and media into one content record, and hands that to
 * the browser. Selection, provider attachment and the synchronization source follow, because they
 * work on a browser that already has its content. Browser, copy factory and synchronization source
 * refer to one another, so the destructor undoes them in a fixed order.
 */
#include "ureappframework/browser/researchbrowsereditor.h"

#include <algorithm>

#include "appframework/nativewindow/win32shell.h"
#include "fenkapputil/documentstyleinfoadapter.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkbrowser/fonts/fontinfodecider.h"
#include "fenkbrowser/text/textpresentations.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ilibrary.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/browser/captioneddocument.h"
#include "ureappframework/browser/researchannotationmodel.h"
#include "ureappframework/browserwindows/browsersynchronizationsource.h"
#include "ureappframework/browserwindows/researchdocumentbrowser.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace ureappframework {

namespace browser_editor {

// Takes the place of a missing style info, so that the adapter wraps an object without styles and
// not a null pointer. Both lists are left as they are handed in.
class CNoStyles : public fenk::CDocumentStyleInfoImpl {
 protected:
  void LoadStyles(std::vector<fenk::CDocumentStyle>&, std::vector<int32_t>&) override {}
};

// What the clipboard gets besides FENK codes: RTF, Unicode and code-page
// text, as the view shows them.
constexpr fenk::SDataProviderFlags kCopySwitches{.fenkWithPresentation = true,
                                                 .rtfWithPresentation = true,
                                                 .unicodeWithPresentation = true,
                                                 .codePageWithPresentation = true};

}  // namespace browser_editor

// The research browser whose model the provider may wrap.
class CResearchBrowserEditor::CProviderBrowser : public CResearchDocumentBrowser {
 public:
  // Only a reference to the provider is kept, so the provider has to outlive this browser. The
  // editor ensures it by resetting the browser in its destructor's body, before its own provider
  // pointer is released.
  explicit CProviderBrowser(IResearchBrowserContentProvider& provider)
      : CResearchDocumentBrowser(false), m_provider(provider) {}
  sgutil::TMngPointer<fenk::IBrowserModel> MakeModel(
      const sgutil::TMngPointer<fenk::IDocument>& document,
      const sgutil::TMngPointer<fenk::ITextLinkProvider>& links, uint32_t start,
      uint32_t end) override {
    // The base class builds the ordinary model first; the provider then returns the one the
    // browser uses.
    return m_provider.CreateBrowserModel(
        CResearchDocumentBrowser::MakeModel(document, links, start, end));
  }

 private:
  IResearchBrowserContentProvider& m_provider;
};

CResearchBrowserEditor::CResearchBrowserEditor(
    const sgutil::TMngPointer<appframework::IEditorInput>& input,
    IResearchDocumentOpenHandler* openHandler,
    const sgutil::TMngPointer<fenk::CFontScriptMap>& fonts, const SPlacement& placement,
    const sgutil::TMngPointer<fenk::ITextLinkStyleInfo>& linkStyles)
    : m_input(input), m_provider(CreateResearchBrowserContentProvider(input.Get())) {
  // Checked before anything else is created, since all that follows dereferences the provider.
  if (m_provider == nullptr) {
    throw sgutil::CException(u"No content provider takes the editor input.",
                             u"researchbrowsereditor", __LINE__);
  }
  IResearchBrowserContentProvider& provider = *m_provider;
  const sgutil::TMngPointer<fenk::IDocument> document = provider.GetDocument();
  const uint16_t language = document != nullptr ? document->GetProperties()->GetLanguage() : 0;
  const std::u16string title =
      fenk::FENKToUnicode(provider.GetTitle(), language, 1) + u" - Quillan";
  m_frame = std::make_unique<appframework::ext::win32::CWin32Shell>();
  m_frame->Create(title, platform::kWsPopup | platform::kWsVisible,
                  {placement.left, placement.top, placement.left + placement.width, placement.top + placement.height},
                  platform::kNoWindow);
  m_browser = std::make_unique<CProviderBrowser>(provider);
  m_browser->Create(1, m_frame->GetHandle(), {}, 10, false, platform::kWsVisible, 0,
                    sggui::CRect(0, 0, placement.width, placement.height),
                    sggui::CRect(8, 12, 8, 12));

  CResearchDocumentBrowser::SContent content;
  content.document = document;
  content.links = provider.GetTextLinkProvider();
  content.linkStyles = linkStyles;
  // The raw pointer is kept only to set the font map; content.styles takes ownership a few lines
  // further down and keeps the adapter alive.
  auto* styles = new fenkapputil::CDocumentStyleInfoAdapter(
      provider.GetDocumentStyleInfo() != nullptr
          ? provider.GetDocumentStyleInfo()
          : sgutil::TMngPointer<fenk::IDocumentStyleInfo>(new browser_editor::CNoStyles()));
  content.styles = sgutil::TMngPointer<fenk::IDocumentStyleInfo>(styles);
  styles->SetFontScriptMap(fonts);
  content.decider = sgutil::TMngPointer<fenk::IFontInfoDecider>(
      new fenk::CFontInfoDecider(sgutil::TMngPointer<fenk::IFontScriptMap>(fonts), language));
  content.presentation =
      sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CFENKPreviewTextPresentation());
  const int32_t length = document != nullptr ? static_cast<int32_t>(document->GetTextLength()) : 0;
  // Positions are forced into the text, and the end is clamped from the start upwards, so the
  // range never runs backwards. With a length of 500, a selection of 480 to 520 becomes 480 to
  // 500, and -1 to -1 becomes 0 to 0, which selects nothing.
  const int32_t selectionStart = std::clamp(provider.GetSelectionStart(), 0, length);
  const int32_t selectionEnd = std::clamp(provider.GetSelectionEnd(), selectionStart, length);
  // Here -1 means that the provider names no start position; the view then begins at the
  // selection's end, which is 500 in the example above.
  content.initialPosition = provider.GetStartPosition() != -1
                                ? std::clamp(provider.GetStartPosition(), 0, length)
                                : selectionEnd;
  content.index = provider.GetDocumentIndex();
  if (content.index != nullptr && CCaptionedDocument::IsBibleText(content.index.Get())) {
    int32_t book = 0;
    if (content.index->GetDocumentProperty3(book)) content.bibleBook = book;
  }
  sgutil::TMngPointer<ure::ILibrary> library;
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  if (provider.HasResearchObjectsProvider()) {
    content.researchObjects = provider.GetResearchObjectsProvider();
    bible = content.researchObjects->GetPreferredBible();
  }
  if (provider.HasLibrary()) {
    library = provider.GetLibrary();
    if (library != nullptr) content.firstSource = library->GetMultimediaManager();
  }
  content.secondSource = provider.GetMultimediaManager();
  content.documentId = provider.GetDocumentId();
  content.openHandler = openHandler;
  // What the dragged scroll thumb's citation tip is written from.
  content.citation = provider.GetCitationInfo();
  content.referenceFormat = provider.GetPublicationReferenceFormatInfo();
  // Made before the content is set, because the same factory also goes into the content as its
  // data source. Library and Bible stay empty here when the provider has none to give.
  m_copyFactory.Reset(new CResearchCaptionedDataProviderFactory(
      m_browser.get(), provider.GetCaptionSupplier(), content.index, bible, library, 0, content.presentation,
      browser_editor::kCopySwitches));
  content.dataSource = m_copyFactory;
  // Without a document index the browser is filled through the simple variant.
  if (content.index != nullptr) {
    m_browser->SetContent(content);
  } else {
    m_browser->SetSimpleContent(content);
  }
  // An empty range is skipped, so a provider without a selection leaves the browser's own state
  // alone.
  if (selectionEnd > selectionStart)
    m_browser->GetView()->SetSelection(selectionStart, selectionEnd, true, false);
  provider.AttachToBrowser(m_browser->GetMultimediaModel(), m_browser->GetView(),
                           m_browser->GetController(), m_browser.get(), openHandler);
  m_synchronizationSource = std::make_unique<CBrowserSynchronizationSource>(*m_browser);
  m_browser->SetSynchronizationSource(m_synchronizationSource.get());
}

CResearchBrowserEditor::~CResearchBrowserEditor() {
  m_copyFactory = {};
  // The source holds a reference to the browser and the browser points back to it. The link is cut
  // while both still exist; the source object itself goes only after this body, with the other
  // members.
  m_browser->SetSynchronizationSource(nullptr);
  m_browser.reset();
  m_frame.reset();
}

platform::WindowHandle CResearchBrowserEditor::GetFrame() const { return m_frame->GetHandle(); }

void CResearchBrowserEditor::Activate() {
  platform::ShowWindow(GetFrame(), platform::kSwShow);
  platform::SetForegroundWindow(GetFrame());
}

// Types are compared exactly, so asking for a base class yields null. The caller must cast the
// result back to the very type it asked for, since void* carries no pointer adjustment. The
// annotation model belongs to the input, and the answer is whatever the input gives.
void* CResearchBrowserEditor::GetAdapter(const std::type_info& type) {
  if (type == typeid(CResearchBrowserEditor)) return this;
  if (type == typeid(fenk::IBrowserView)) return m_browser->GetView();
  if (type == typeid(IResearchAnnotationModel) && m_input != nullptr) return m_input->GetAdapter(type);
  return nullptr;
}

}  // namespace ureappframework

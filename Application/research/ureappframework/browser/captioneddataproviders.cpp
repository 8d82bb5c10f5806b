/*
 * Turns the selection of a browser window into a data provider for the clipboard. The factory
 * reads the selection and wraps the window's model as a document, then builds a provider over a
 * captioned document or over the selected range itself; the research factory first tries to
 * express the selection as link text. Both document providers delegate to
 * fenk::CDefaultFENKDataProvider, which is built from plain references, so they also hold the
 * owning pointers. Selection positions are byte offsets, two bytes to a character.
 */
#include "ureappframework/browser/captioneddataproviders.h"

#include <algorithm>
#include <string>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkbrowser/model/browserdocument.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "fenkctls/browserwnd.h"
#include "platform/windows/screen.h"
#include "sggui/stringdataprovider.h"
#include "ure/collections/ilibrary.h"
#include "ure/references/researchlink.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/browser/captioneddocument.h"
#include "ureapputil/descriptions/captionsuppliers.h"
#include "ureapputil/text/wordoffsets.h"

namespace ureappframework {

namespace captioned_data {

// The window model's document, kept alive with its model for as long as a
// copy needs it.
class CModelDocument : public fenk::IDocument {
 public:
  // m_document is bound through m_model because the parameter has been moved from by then; this
  // relies on m_model being declared first. The caller must have checked that the model and its
  // browser document are not null, as GetSelection does.
  explicit CModelDocument(sgutil::TMngPointer<fenk::IBrowserModel> model)
      : m_model(std::move(model)), m_document(*m_model->GetBrowserDocument()) {}

  fenk::IDocumentProperties* GetProperties() override { return m_document.GetProperties(); }
  void SetProperties(const fenk::IDocumentProperties& properties) override {
    m_document.SetProperties(properties);
  }
  uint32_t GetTextLength() override { return m_document.GetTextLength(); }
  uint32_t ReadText(char16_t* buffer, uint32_t count, uint32_t position) override {
    return m_document.ReadText(buffer, count, position);
  }
  uint32_t ReadBytes(void* buffer, uint32_t count, uint32_t position) override {
    return m_document.ReadBytes(buffer, count, position);
  }
  bool GetPreviousCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                            char16_t& lastCode) override {
    return m_document.GetPreviousCharacter(position, start, end, lastCode);
  }
  bool GetNextCharacter(uint32_t position, uint32_t& start, uint32_t& end,
                        char16_t& lastCode) override {
    return m_document.GetNextCharacter(position, start, end, lastCode);
  }
  int GetParagraphStyle(uint32_t position) override {
    return m_document.GetParagraphStyle(position);
  }
  uint32_t GetBlockStart(uint32_t position) override { return m_document.GetBlockStart(position); }
  uint32_t GetBlockEnd(uint32_t position) override { return m_document.GetBlockEnd(position); }
  uint32_t GetParagraphStart(uint32_t position) override {
    return m_document.GetParagraphStart(position);
  }
  uint32_t GetParagraphEnd(uint32_t position) override {
    return m_document.GetParagraphEnd(position);
  }
  uint32_t GetSentenceStart(uint32_t position) override {
    return m_document.GetSentenceStart(position);
  }
  uint32_t GetSentenceEnd(uint32_t position) override {
    return m_document.GetSentenceEnd(position);
  }
  uint32_t GetPageStart(uint32_t position) override { return m_document.GetPageStart(position); }
  uint32_t GetPageEnd(uint32_t position) override { return m_document.GetPageEnd(position); }

 private:
  sgutil::TMngPointer<fenk::IBrowserModel> m_model;
  fenk::IDocument& m_document;
};

// The paragraph holding the position, counted from 0 over the document's
// own paragraphs, and its start: the walk PositionFromLinkWordOffsets takes
// back, so a link leads to the place it was made from whatever paragraph
// table the index keeps. Each step moves forward, so the walk ends.
void ParagraphAt(fenk::IDocument& document, int32_t position, int32_t& number, int32_t& start) {
  number = 0;
  int64_t at = 0;
  const int64_t target = std::max(position, 0);
  while (true) {
    const int64_t end = document.GetParagraphEnd(static_cast<uint32_t>(at));
    // An end equal to the target still moves on, so a position on a boundary counts as the start
    // of the next paragraph. With paragraph ends at 40 and 100, position 39 gives number 0 and
    // start 0, while position 40 gives number 1 and start 40. The first test stops the walk once
    // the document reports no further progress.
    if (end <= at || end > target) break;
    at = end;
    ++number;
  }
  start = static_cast<int32_t>(at);
}

// Works by UTF-16 code unit: values below 0x80 are kept and others become a question mark, so a
// surrogate pair yields two of them.
std::string ToNarrow(const std::u16string& text) {
  std::string narrow;
  for (const char16_t unit : text) narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
  return narrow;
}

}  // namespace captioned_data

// --- CSGLCaptionedDataProvider ---

CSGLCaptionedDataProvider::CSGLCaptionedDataProvider(
    const sgutil::TMngPointer<fenk::IDocument>& source,
    const sgutil::TMngPointer<ure::IDocumentIndex>& index,
    const sgutil::TMngPointer<fenk::IDocumentStyleInfo>& styles,
    const sgutil::TMngPointer<ure::IBiblePublication>& bible,
    const sgutil::TMngPointer<ure::ILibrary>& library, int32_t start, int32_t end,
    const fenk::CFENKString& caption, uint32_t flags,
    const sgutil::TMngPointer<fenk::ITextPresentation>& presentation,
    const fenk::SDataProviderFlags& switches)
    : m_document(new CCaptionedDocument(source, index, bible, library, start, end, caption, flags,
                                        presentation)),
      m_styles(styles),
      m_inner(new fenk::CDefaultFENKDataProvider(
          *m_document, *m_styles, 0, m_document->GetTextLength(), presentation, switches)) {}

// m_inner was built from references to the document and the styles, so it is released before the
// document. The styles pointer follows with the remaining members.
CSGLCaptionedDataProvider::~CSGLCaptionedDataProvider() {
  m_inner.Reset();
  m_document.Reset();
}

// The inner provider spans the captioned document from 0 to its text length, not the selection's
// offsets, because that document is already cut to the selected range.
int32_t CSGLCaptionedDataProvider::GetFlavors(std::vector<sggui::IDataFlavor*>& flavors) {
  return m_inner->GetFlavors(flavors);
}

int32_t CSGLCaptionedDataProvider::GetData(const sggui::IDataFlavor& flavor, void* buffer,
                                           uint32_t size) {
  return m_inner->GetData(flavor, buffer, size);
}

int32_t CSGLCaptionedDataProvider::GetDataSize(const sggui::IDataFlavor& flavor) {
  return m_inner->GetDataSize(flavor);
}

bool CSGLCaptionedDataProvider::SupportsFlavor(const sggui::IDataFlavor& flavor) {
  return m_inner->SupportsFlavor(flavor);
}

// --- CSGLCaptionedDataProviderFactory ---

CSGLCaptionedDataProviderFactory::CSGLCaptionedDataProviderFactory(
    fenkctls::CBrowserWnd* window,
    const sgutil::TMngPointer<ureapputil::CResearchCaptionSupplier>& captions,
    const sgutil::TMngPointer<ure::IDocumentIndex>& index,
    const sgutil::TMngPointer<ure::IBiblePublication>& bible,
    const sgutil::TMngPointer<ure::ILibrary>& library, uint32_t flags,
    const sgutil::TMngPointer<fenk::ITextPresentation>& presentation,
    const fenk::SDataProviderFlags& switches)
    : m_window(window),
      m_captions(captions),
      m_index(index),
      m_bible(bible),
      m_library(library),
      m_presentation(presentation),
      m_flags(flags),
      m_switches(switches) {}

sgutil::TMngPointer<sggui::IFlavoredDataProvider>
CSGLCaptionedDataProviderFactory::CreateDataProvider() {
  // The high bit of GetKeyState tells that the key is down; the low bit is the toggle state and
  // must not count. The call goes to the virtual overload, so a derived factory's link mode
  // applies here too.
  return CreateDataProvider((platform::GetKeyState(platform::kVkShift) & 0x8000) != 0);
}

bool CSGLCaptionedDataProviderFactory::GetSelection(sgutil::TMngPointer<fenk::IDocument>& document,
                                                    int32_t& start, int32_t& end) {
  if (m_window == nullptr || !m_window->IsDocumentOpen()) return false;
  int32_t anchor = 0;
  int32_t caret = 0;
  m_window->GetView()->GetSelection(anchor, caret);
  // A bare caret has both ends equal and leaves nothing to copy.
  if (anchor == caret) return false;
  // The anchor lies after the caret when the selection was made backwards: anchor 120 and caret 80
  // give start 80 and end 120.
  start = std::min(anchor, caret);
  end = std::max(anchor, caret);
  const sgutil::TMngPointer<fenk::IBrowserModel> model = m_window->GetView()->GetModel();
  // start and end are already written at this point, so a caller may rely on them only after a
  // true result.
  if (model == nullptr || model->GetBrowserDocument() == nullptr) return false;
  document.Reset(new captioned_data::CModelDocument(model));
  return true;
}

sgutil::TMngPointer<sggui::IFlavoredDataProvider>
CSGLCaptionedDataProviderFactory::CreateDataProvider(bool captioned) {
  sgutil::TMngPointer<fenk::IDocument> document;
  int32_t start = 0;
  int32_t end = 0;
  if (!GetSelection(document, start, end)) return {};
  const sgutil::TMngPointer<fenk::IDocumentStyleInfo> styles =
      m_window->GetView()->GetStyleSource();
  if (styles == nullptr) return {};
  // Without a caption supplier a captioned request falls through to the plain copy instead of
  // failing.
  if (captioned && m_captions != nullptr) {
    return sgutil::TMngPointer<sggui::IFlavoredDataProvider>(new CSGLCaptionedDataProvider(
        document, m_index, styles, m_bible, m_library, start, end,
        m_captions->GetCaption(start, end), m_flags, m_presentation, m_switches));
  }
  // The plain copy keeps what it reads alive itself.
  class CPlainCopy : public sggui::IFlavoredDataProvider {
   public:
    // m_inner is given the members, not the parameters, which have been moved from by the time it
    // is built.
    CPlainCopy(sgutil::TMngPointer<fenk::IDocument> document,
               sgutil::TMngPointer<fenk::IDocumentStyleInfo> styles, int32_t start, int32_t end,
               const sgutil::TMngPointer<fenk::ITextPresentation>& presentation,
               const fenk::SDataProviderFlags& switches)
        : m_document(std::move(document)),
          m_styles(std::move(styles)),
          m_inner(*m_document, *m_styles, static_cast<uint32_t>(start), static_cast<uint32_t>(end),
                  presentation, switches) {}
    int32_t GetFlavors(std::vector<sggui::IDataFlavor*>& flavors) override {
      return m_inner.GetFlavors(flavors);
    }
    int32_t GetData(const sggui::IDataFlavor& flavor, void* buffer, uint32_t size) override {
      return m_inner.GetData(flavor, buffer, size);
    }
    int32_t GetDataSize(const sggui::IDataFlavor& flavor) override {
      return m_inner.GetDataSize(flavor);
    }
    bool SupportsFlavor(const sggui::IDataFlavor& flavor) override {
      return m_inner.SupportsFlavor(flavor);
    }

   private:
    sgutil::TMngPointer<fenk::IDocument> m_document;
    sgutil::TMngPointer<fenk::IDocumentStyleInfo> m_styles;
    // Must stay the last member: it is then initialised after the pointers it reads through and
    // destroyed before them.
    fenk::CDefaultFENKDataProvider m_inner;
  };
  return sgutil::TMngPointer<sggui::IFlavoredDataProvider>(
      new CPlainCopy(document, styles, start, end, m_presentation, m_switches));
}

// --- CResearchCaptionedDataProviderFactory ---

std::u16string CResearchCaptionedDataProviderFactory::FormatSelectionLink() {
  const sgutil::TMngPointer<ure::IDocumentIndex> index = GetDocumentIndex();
  const sgutil::TMngPointer<ure::ILibrary> library = GetLibrary();
  int32_t documentId = -1;
  // The id starts at -1 and is tested for that value as well, so an index that reports success but
  // leaves -1 gives no link either.
  if (index == nullptr || library == nullptr || !index->GetDocumentID(documentId) ||
      documentId == -1)
    return {};
  sgutil::TMngPointer<fenk::IDocument> document;
  int32_t start = 0;
  int32_t end = 0;
  if (!GetSelection(document, start, end)) return {};
  ure::CResearchLink link;
  int32_t paragraph = 0;
  int32_t paragraphStart = 0;
  uint32_t words = 0;
  uint32_t pad = 0;
  // Yields a byte offset, not a single byte; negative positions are raised to 0 before the cast to
  // unsigned.
  const auto byte = [](int32_t position) { return static_cast<uint32_t>(std::max(position, 0)); };
  captioned_data::ParagraphAt(*document, start, paragraph, paragraphStart);
  // Words are counted from the paragraph's start up to the edge of the selection, so the offset is
  // relative to the paragraph and not to the document. The pad is a second result of the same call
  // and is stored beside it.
  ureapputil::CountWordStarts(*document, byte(paragraphStart), byte(start), words, pad);
  // ParagraphAt counts from 0 and the link from 1, so the document's first paragraph is stored as
  // 1.
  link.SetBeginParagraph(paragraph + 1);
  link.SetBeginOffset(static_cast<int32_t>(words));
  link.SetBeginPad(static_cast<int32_t>(pad));
  // The same variables now serve the end of the selection, so the begin values must already be in
  // the link.
  captioned_data::ParagraphAt(*document, end, paragraph, paragraphStart);
  ureapputil::CountWordStarts(*document, byte(paragraphStart), byte(end), words, pad);
  link.SetEndParagraph(paragraph + 1);
  link.SetEndOffset(static_cast<int32_t>(words));
  link.SetEndPad(static_cast<int32_t>(pad));
  // Byte offsets become character positions: a selection from 80 to 120 is stored as 40 to 60.
  link.SetBeginPosition(start / 2);
  link.SetEndPosition(end / 2);
  const uint16_t language = library->GetLanguage();
  link.SetLanguage(language);
  link.SetDocumentId(documentId);
  std::u16string symbol;
  library->GetSymbol(symbol);
  link.SetCollection(symbol);
  // The information symbol is a FENK string and is converted with the library's language, while
  // the collection symbol above already arrives as UTF-16.
  link.SetLibrary(fenk::FENKToUnicode(library->GetInformationSymbol(), language, 1));
  return ure::FormatResearchLink(link);
}

sgutil::TMngPointer<sggui::IFlavoredDataProvider>
CResearchCaptionedDataProviderFactory::CreateDataProvider(bool captioned) {
  // Any mode but 0 asks for the link, and the captioned argument then has no effect on it. An
  // empty text, as from a missing index, library, id or selection, drops through to the inherited
  // copy, where the argument counts again.
  if (m_linkMode != 0) {
    const std::u16string text = FormatSelectionLink();
    if (!text.empty()) {
      return sgutil::TMngPointer<sggui::IFlavoredDataProvider>(
          new sggui::CStringDataProvider(captioned_data::ToNarrow(text)));
    }
  }
  return CSGLCaptionedDataProviderFactory::CreateDataProvider(captioned);
}

}  // namespace ureappframework

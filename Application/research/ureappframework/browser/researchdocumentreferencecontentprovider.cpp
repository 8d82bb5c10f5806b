/*
 * Supplies a research browser with one library document that a text reference names. The
 * constructor resolves the reference through the input's research objects and keeps what it finds,
 * and the plain getters hand those members out unchanged. Descriptions take another path: Describe
 * and GetCaption read the reference from the input again and ask the research objects for a
 * supplier at each call. Construction fails without a matching input or without research objects,
 * while the other lookups may leave null members that callers must expect.
 */
#include "ureappframework/browser/researchdocumentreferencecontentprovider.h"

#include <algorithm>

#include "appframework/parts/ieditorinput.h"
#include "fenkbase/document/document.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/model/textlink.h"
#include "sgutil/core/exception.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollection.h"
#include "ure/config/iresearchconfiguration.h"
#include "ure/publication/ipublication.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/caches/themestyle.h"
#include "ureapputil/descriptions/captionsuppliers.h"

namespace ureappframework {

CResearchDocumentReferenceBrowserContentProvider::CResearchDocumentReferenceBrowserContentProvider(
    appframework::IEditorInput* input) {
  // The adapter comes back as an untyped pointer, so the cast must name the same interface as the
  // typeid. Another type there would give a wrong address under multiple inheritance. A null input
  // survives the dynamic_cast as null and ends at the throw below.
  auto* adaptable = dynamic_cast<appframework::IAdaptable*>(input);
  if (adaptable != nullptr) {
    m_input = static_cast<IResearchDocumentReferenceEditorInput*>(
        adaptable->GetAdapter(typeid(IResearchDocumentReferenceEditorInput)));
  }
  if (m_input == nullptr) {
    throw sgutil::CException(u"The editor input is no document reference.",
                             u"researchdocumentreferencecontentprovider", __LINE__);
  }
  m_researchObjects = m_input->GetResearchObjectsProvider();
  // GetLibrary, Describe and GetCaption use the research objects without a check, so a null
  // pointer must be refused here.
  if (m_researchObjects == nullptr) {
    throw sgutil::CException(u"The document reference has no research objects.",
                             u"researchdocumentreferencecontentprovider", __LINE__);
  }
  // The text range stays in this copy for the selection below; the lookups need only document,
  // publication and collection.
  const ure::CDocumentTextReference reference = m_input->GetDocumentReference();
  const ure::CDocumentReference document(reference.GetDocument(), reference.GetPublication(),
                                         reference.GetCollection());
  m_document = m_researchObjects->GetDocument(document);
  m_documentIndex = m_researchObjects->GetDocumentIndex(document);
  m_styleInfo = ureapputil::GetInstalledThemeStyle(*m_researchObjects, document);
  // The publication gives its reference format and its multimedia.
  if (const auto configuration = m_researchObjects->GetResearchConfiguration();
      configuration != nullptr) {
    // A missing configuration, collection or publication is no error: the reference format and the
    // multimedia manager then stay null and construction goes on.
    if (const auto collection = configuration->GetCollection(document.GetCollection());
        collection != nullptr) {
      sgutil::TMngPointer<ure::IPublication> publication;
      collection->GetPublication(publication, static_cast<uint32_t>(document.GetPublication()));
      if (publication != nullptr) {
        m_referenceFormatInfo = publication->GetReferenceFormatInfo();
        m_multimediaManager = publication->GetMultimediaManager();
      }
    }
  }
  // Without an index the document id keeps its initial -1.
  if (m_documentIndex != nullptr) m_documentIndex->GetDocumentID(m_documentId);
  // The caption supplier is a chain: the reference's own supplier, wrapped by one that adds prefix
  // and suffix, wrapped by the caption supplier. Without the first link the member stays null.
  if (const auto supplier = m_researchObjects->GetDocumentDescriptionSupplier(document);
      supplier != nullptr) {
    fenk::CFENKString prefix;
    fenk::CFENKString suffix;
    const auto library = m_researchObjects->GetLibrary();
    // Language 0 takes the place of the library's language when there is no library.
    GetCaptionAffixes(library != nullptr ? library->GetLanguage() : 0, prefix, suffix);
    m_captionSupplier.Reset(new ureapputil::CResearchCaptionSupplier(
        sgutil::TMngPointer<ureapputil::IDocumentDescriptionSupplier>(
            new ureapputil::CCaptionedDocumentDescriptionSupplier(supplier, prefix, suffix)),
        0));
  }
  // A start of -1 means that the reference names no range. The start position then stays -1 and
  // the selection 0 to 0, as they do without a document, whose length the limits need.
  if (reference.GetTextStart() != -1 && m_document != nullptr) {
    // A stored reference may lie beyond the text it names now.
    const int64_t length = m_document->GetTextLength();
    // The 64-bit type keeps start plus length from overflowing. In a text of 100, start 90 with
    // length 30 selects 90 to 100, a length of -1 also runs to 100, and a start of 150 becomes an
    // empty selection at 100.
    const int64_t start = std::clamp<int64_t>(reference.GetTextStart(), 0, length);
    const int64_t end = reference.GetTextLength() == -1
                            ? length
                            : std::clamp<int64_t>(start + reference.GetTextLength(), start, length);
    m_startPosition = static_cast<int32_t>(start);
    m_selectionStart = static_cast<int32_t>(start);
    m_selectionEnd = static_cast<int32_t>(end);
  }
}

// What was obtained from the research objects goes before the research objects themselves. The
// order is the reverse of the field declarations, and writing it out keeps it when fields are
// moved. The input is not released, since it is not owned.
CResearchDocumentReferenceBrowserContentProvider::
    ~CResearchDocumentReferenceBrowserContentProvider() {
  m_captionSupplier.Reset();
  m_multimediaManager.Reset();
  m_referenceFormatInfo.Reset();
  m_styleInfo.Reset();
  m_documentIndex.Reset();
  m_document.Reset();
  m_researchObjects.Reset();
}

sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>
CResearchDocumentReferenceBrowserContentProvider::GetResearchObjectsProvider() {
  return m_researchObjects;
}

sgutil::TMngPointer<ure::ILibrary> CResearchDocumentReferenceBrowserContentProvider::GetLibrary() {
  return m_researchObjects->GetLibrary();
}

sgutil::TMngPointer<fenk::IDocument>
CResearchDocumentReferenceBrowserContentProvider::GetDocument() {
  return m_document;
}

sgutil::TMngPointer<ure::IDocumentIndex>
CResearchDocumentReferenceBrowserContentProvider::GetDocumentIndex() {
  return m_documentIndex;
}

sgutil::TMngPointer<fenk::IDocumentStyleInfo>
CResearchDocumentReferenceBrowserContentProvider::GetDocumentStyleInfo() {
  return m_styleInfo;
}

sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo>
CResearchDocumentReferenceBrowserContentProvider::GetPublicationReferenceFormatInfo() {
  return m_referenceFormatInfo;
}

sgutil::TMngPointer<ure::IMultimediaManager>
CResearchDocumentReferenceBrowserContentProvider::GetMultimediaManager() {
  return m_multimediaManager;
}

sgutil::TMngPointer<ureapputil::CResearchCaptionSupplier>
CResearchDocumentReferenceBrowserContentProvider::GetCaptionSupplier() {
  return m_captionSupplier;
}

sgutil::TMngPointer<fenk::ITextLinkProvider>
CResearchDocumentReferenceBrowserContentProvider::GetTextLinkProvider() {
  return {};
}

// The supplier's own format for the kind is the starting point, and a style of -1 leaves that part
// of it unchanged. GetRangeCitation(40, 55) arrives here as kind 7, start 40, length 15 with both
// styles untouched.
fenk::CFENKString CResearchDocumentReferenceBrowserContentProvider::Describe(
    int32_t kind, int32_t start, int32_t length, int32_t labelStyle, int32_t numberStyle) {
  const ure::CDocumentTextReference reference = m_input->GetDocumentReference();
  const auto supplier = m_researchObjects->GetDocumentDescriptionSupplier(ure::CDocumentReference(
      reference.GetDocument(), reference.GetPublication(), reference.GetCollection()));
  fenk::CFENKString text;
  if (supplier == nullptr) return text;
  ureapputil::CDocumentDescriptionFormat format = supplier->GetDescriptionFormat(kind);
  if (labelStyle != -1) format.LabelStyle = labelStyle;
  if (numberStyle != -1) format.NumberStyle = numberStyle;
  supplier->GetDescription(text, kind, format, start, length);
  return text;
}

// Describe adds no affixes, so this wraps the supplier as the constructor does, but only for this
// call. Callers give an end position while the supplier wants a length, hence end minus start.
fenk::CFENKString CResearchDocumentReferenceBrowserContentProvider::GetCaption(int32_t start,
                                                                               int32_t end) {
  const ure::CDocumentTextReference reference = m_input->GetDocumentReference();
  const auto supplier = m_researchObjects->GetDocumentDescriptionSupplier(ure::CDocumentReference(
      reference.GetDocument(), reference.GetPublication(), reference.GetCollection()));
  fenk::CFENKString prefix;
  fenk::CFENKString suffix;
  const auto library = m_researchObjects->GetLibrary();
  GetCaptionAffixes(library != nullptr ? library->GetLanguage() : 0, prefix, suffix);
  ureapputil::CCaptionedDocumentDescriptionSupplier captioned(supplier, prefix, suffix);
  fenk::CFENKString text;
  captioned.GetDescription(text, 0, captioned.GetDescriptionFormat(0), start, end - start);
  return text;
}

// Start 0 with length -1 asks for the whole document; GetFileNameBase and GetTitle do the same
// with other kinds.
fenk::CFENKString CResearchDocumentReferenceBrowserContentProvider::GetDefaultCaption() {
  return Describe(4, 0, -1, 1, -1);
}

fenk::CFENKString CResearchDocumentReferenceBrowserContentProvider::GetFileNameBase() {
  return Describe(3, 0, -1, 1, -1);
}

fenk::CFENKString CResearchDocumentReferenceBrowserContentProvider::GetTitle() {
  return Describe(5, 0, -1, -1, -1);
}

fenk::CFENKString CResearchDocumentReferenceBrowserContentProvider::GetRangeCitation(int32_t start,
                                                                                     int32_t end) {
  return Describe(7, start, end - start, -1, -1);
}

fenk::CFENKString CResearchDocumentReferenceBrowserContentProvider::GetRangeCitationWithTitle(
    int32_t start, int32_t end) {
  return Describe(1, start, end - start, 1, 0);
}

sgutil::TMngPointer<fenk::IBrowserModel>
CResearchDocumentReferenceBrowserContentProvider::CreateBrowserModel(
    const sgutil::TMngPointer<fenk::IBrowserModel>& defaultModel) {
  // When the constructor found no index, the research objects are asked once more, so an index
  // that has become available since then still keeps the default model.
  sgutil::TMngPointer<ure::IDocumentIndex> index = m_documentIndex;
  if (index == nullptr) {
    const ure::CDocumentTextReference reference = m_input->GetDocumentReference();
    index = m_researchObjects->GetDocumentIndex(ure::CDocumentReference(
        reference.GetDocument(), reference.GetPublication(), reference.GetCollection()));
  }
  if (index != nullptr) return defaultModel;
  return sgutil::TMngPointer<fenk::IBrowserModel>(
      new fenk::CAdornmentDisabledBrowserModelAdapter(defaultModel));
}

}  // namespace ureappframework

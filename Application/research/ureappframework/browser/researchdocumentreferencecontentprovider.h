#pragma once
// CResearchDocumentReferenceBrowserContentProvider: the content of one
// library document reached through a document reference. It builds
// nothing: the document, its index, styles, the publication's reference
// format and multimedia are looked up once through the input's research
// objects; captions and citations come from the reference's description
// supplier, asked afresh each time. The input is the editor's and outlives
// the provider. Failures of the library leave the constructor.

#include "ure/references/documenttextreference.h"
#include "ureappframework/browser/iresearchbrowsercontentprovider.h"

namespace ureappframework {

class IResearchDocumentReferenceEditorInput;

class CResearchDocumentReferenceBrowserContentProvider : public IResearchBrowserContentProvider {
 public:
  // Throws sgutil::CException when the input is no document reference.
  explicit CResearchDocumentReferenceBrowserContentProvider(appframework::IEditorInput* input);
  ~CResearchDocumentReferenceBrowserContentProvider() override;
  CResearchDocumentReferenceBrowserContentProvider(
      const CResearchDocumentReferenceBrowserContentProvider&) = delete;
  CResearchDocumentReferenceBrowserContentProvider& operator=(
      const CResearchDocumentReferenceBrowserContentProvider&) = delete;

  bool HasResearchObjectsProvider() override { return true; }
  bool HasLibrary() override { return true; }
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> GetResearchObjectsProvider() override;
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override;
  sgutil::TMngPointer<fenk::IDocument> GetDocument() override;
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex() override;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetDocumentStyleInfo() override;
  sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> GetPublicationReferenceFormatInfo()
      override;
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager() override;
  sgutil::TMngPointer<ureapputil::CResearchCaptionSupplier> GetCaptionSupplier() override;
  sgutil::TMngPointer<fenk::ITextLinkProvider> GetTextLinkProvider() override;
  ure::CPublicationCitationInfo GetCitationInfo() override { return {}; }
  int32_t GetSelectionStart() override { return m_selectionStart; }
  int32_t GetSelectionEnd() override { return m_selectionEnd; }
  int32_t GetStartPosition() override { return m_startPosition; }
  int32_t GetDocumentId() override { return m_documentId; }
  // The opening text, the reference's description of the range (kind 0)
  // and the closing text.
  fenk::CFENKString GetCaption(int32_t start, int32_t end) override;
  // Descriptions of the whole document (kinds 4, 3, 5) and of the range
  // (kinds 7, 1).
  fenk::CFENKString GetDefaultCaption() override;
  fenk::CFENKString GetFileNameBase() override;
  fenk::CFENKString GetTitle() override;
  fenk::CFENKString GetRangeCitation(int32_t start, int32_t end) override;
  fenk::CFENKString GetRangeCitationWithTitle(int32_t start, int32_t end) override;
  void AttachToBrowser(fenk::IBrowserModel*, fenk::IBrowserView*, fenk::IBrowserController*,
                       fenk::ITextLinkEventListener*, IResearchDocumentOpenHandler*) override {}
  // The default model for a document with index; without one, a model
  // that keeps no adornments. Our index does not tell a document's class,
  // so every indexed library document keeps its annotations (citation
  // marks included), not only those of one class.
  sgutil::TMngPointer<fenk::IBrowserModel> CreateBrowserModel(
      const sgutil::TMngPointer<fenk::IBrowserModel>& defaultModel) override;

 private:
  // The description of kind over [start, start + length); empty without a
  // supplier.
  fenk::CFENKString Describe(int32_t kind, int32_t start, int32_t length, int32_t labelStyle,
                             int32_t numberStyle);

  IResearchDocumentReferenceEditorInput* m_input = nullptr;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_researchObjects;
  sgutil::TMngPointer<fenk::IDocument> m_document;
  sgutil::TMngPointer<ure::IDocumentIndex> m_documentIndex;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> m_styleInfo;
  sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> m_referenceFormatInfo;
  sgutil::TMngPointer<ure::IMultimediaManager> m_multimediaManager;
  sgutil::TMngPointer<ureapputil::CResearchCaptionSupplier> m_captionSupplier;
  int32_t m_documentId = -1;
  int32_t m_startPosition = -1;
  int32_t m_selectionStart = 0;
  int32_t m_selectionEnd = 0;
};

}  // namespace ureappframework

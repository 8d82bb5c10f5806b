#pragma once
// CMultipleBibleCitationDocumentBrowserContentProvider: several Bible
// passages shown as one generated document. Each passage gets a caption
// line ("*** ", the passage's description, " ***") and then its verses,
// both in the language of the Bible it comes from; the breaks between
// passages are in the library language. No title, no contents list, no
// links of its own. Built whole in the constructor; the getters read.
//
// The passages come from stored lists: a passage whose Bible is not in the
// research objects' list, whose verses the verse table or the Bible cannot
// place, or whose book document cannot be had is left out, and the other
// passages still show. Ranges the Bible gives are clamped to the book's
// text. Errors of the builder otherwise leave the constructor.

#include <cstdint>

#include "fenkbase/document/document.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/model/textlink.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/browser/iresearchbrowsercontentprovider.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/composite/compositeindexeddocumentbuilder.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace ureappframework {

class CMultipleBibleCitationDocumentBrowserContentProvider : public IResearchBrowserContentProvider {
 public:
  // Throws sgutil::CException when the input holds no Bible passages.
  explicit CMultipleBibleCitationDocumentBrowserContentProvider(appframework::IEditorInput* input);
  ~CMultipleBibleCitationDocumentBrowserContentProvider() override;
  CMultipleBibleCitationDocumentBrowserContentProvider(
      const CMultipleBibleCitationDocumentBrowserContentProvider&) = delete;
  CMultipleBibleCitationDocumentBrowserContentProvider& operator=(
      const CMultipleBibleCitationDocumentBrowserContentProvider&) = delete;

  bool HasResearchObjectsProvider() override { return true; }
  bool HasLibrary() override { return true; }
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> GetResearchObjectsProvider() override {
    return m_researchObjects;
  }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary() override;
  sgutil::TMngPointer<fenk::IDocument> GetDocument() override { return m_document; }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex() override { return m_documentIndex; }
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetDocumentStyleInfo() override {
    return m_styleInfo;
  }
  sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> GetPublicationReferenceFormatInfo()
      override {
    return m_referenceFormatInfo;
  }
  sgutil::TMngPointer<ure::IMultimediaManager> GetMultimediaManager() override { return {}; }
  sgutil::TMngPointer<ureapputil::CResearchCaptionSupplier> GetCaptionSupplier() override {
    return m_captionSupplier;
  }
  sgutil::TMngPointer<fenk::ITextLinkProvider> GetTextLinkProvider() override { return {}; }
  // Always empty: the passages come from several publications.
  ure::CPublicationCitationInfo GetCitationInfo() override { return {}; }
  int32_t GetSelectionStart() override { return 0; }
  int32_t GetSelectionEnd() override { return 0; }
  int32_t GetStartPosition() override { return 0; }
  int32_t GetDocumentId() override { return -1; }
  // "*** ", the default caption, " ***", for every range.
  fenk::CFENKString GetCaption(int32_t start, int32_t end) override;
  // "Multiple Citation Document"; also the title and both range citations.
  fenk::CFENKString GetDefaultCaption() override;
  fenk::CFENKString GetFileNameBase() override { return {}; }
  fenk::CFENKString GetTitle() override { return GetDefaultCaption(); }
  fenk::CFENKString GetRangeCitation(int32_t, int32_t) override { return GetDefaultCaption(); }
  fenk::CFENKString GetRangeCitationWithTitle(int32_t, int32_t) override {
    return GetDefaultCaption();
  }
  void AttachToBrowser(fenk::IBrowserModel*, fenk::IBrowserView*, fenk::IBrowserController*,
                       fenk::ITextLinkEventListener*, IResearchDocumentOpenHandler*) override {}
  sgutil::TMngPointer<fenk::IBrowserModel> CreateBrowserModel(
      const sgutil::TMngPointer<fenk::IBrowserModel>& defaultModel) override {
    return defaultModel;
  }

 private:
  uint16_t LibraryLanguage();
  // Writes one passage; false (and nothing written) when it cannot be
  // placed.
  bool AppendPassage(CCompositeIndexedDocumentBuilder& builder, uint16_t language,
                     const CMultipleBibleCitationDocumentEditorInput::SPassage& passage,
                     const std::vector<sgutil::TMngPointer<ure::IBiblePublication>>& bibles,
                     const std::vector<ure::CPublicationReference>& references);

  CMultipleBibleCitationDocumentEditorInput* m_input = nullptr;
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_researchObjects;
  sgutil::TMngPointer<fenk::IDocument> m_document;
  sgutil::TMngPointer<ure::IDocumentIndex> m_documentIndex;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> m_styleInfo;
  sgutil::TMngPointer<ureapputil::CResearchCaptionSupplier> m_captionSupplier;
  sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> m_referenceFormatInfo;
};

}  // namespace ureappframework

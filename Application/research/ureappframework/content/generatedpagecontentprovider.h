#pragma once
// CGeneratedPageContentProvider: what the providers of generated pages
// (several articles, several Bible passages, a multimedia list, a daily
// text, an extract) answer alike. Each builds its page whole in its
// constructor into the members below; the getters read them. A generated
// page has no document id and no multimedia of its own; its range citation
// is formed from its own index (the source's page and paragraph of the
// range) after the page's citation info; copied text is captioned by the
// page's title between the caption affixes; the selection is empty at the
// start. A page overrides what it answers otherwise, and gives its title.
// User-interface thread only.

#include <cstdint>

#include "fenkbase/document/document.h"
#include "fenkbase/document/idocumentstream.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/model/textlink.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/browser/iresearchbrowsercontentprovider.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/descriptions/captionsuppliers.h"

namespace ureappframework {

class CGeneratedPageContentProvider : public IResearchBrowserContentProvider {
 public:
  CGeneratedPageContentProvider(const CGeneratedPageContentProvider&) = delete;
  CGeneratedPageContentProvider& operator=(const CGeneratedPageContentProvider&) = delete;

  bool HasResearchObjectsProvider() override { return true; }
  bool HasLibrary() override { return true; }
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> GetResearchObjectsProvider() override {
    return m_researchObjects;
  }
  // The research objects' current library.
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
  sgutil::TMngPointer<fenk::ITextLinkProvider> GetTextLinkProvider() override {
    return m_textLinks;
  }
  ure::CPublicationCitationInfo GetCitationInfo() override { return m_citationInfo; }
  int32_t GetSelectionStart() override { return 0; }
  int32_t GetSelectionEnd() override { return 0; }
  int32_t GetStartPosition() override { return 0; }
  int32_t GetDocumentId() override { return -1; }
  // The same for every range: the caption mark, the opening text, the
  // title and the closing text, bold; the affixes in the library's
  // language.
  fenk::CFENKString GetCaption(int32_t start, int32_t end) override;
  fenk::CFENKString GetDefaultCaption() override { return GetTitle(); }
  fenk::CFENKString GetFileNameBase() override { return {}; }
  // Empty without an index or a reference format (an invalid page), or
  // when the index cannot describe the range.
  fenk::CFENKString GetRangeCitation(int32_t start, int32_t end) override {
    return FormatRangeCitation(start, end, false);
  }
  // The same with the title part first.
  fenk::CFENKString GetRangeCitationWithTitle(int32_t start, int32_t end) override {
    return FormatRangeCitation(start, end, true);
  }
  void AttachToBrowser(fenk::IBrowserModel*, fenk::IBrowserView*, fenk::IBrowserController*,
                       fenk::ITextLinkEventListener*, IResearchDocumentOpenHandler*) override {}
  sgutil::TMngPointer<fenk::IBrowserModel> CreateBrowserModel(
      const sgutil::TMngPointer<fenk::IBrowserModel>& defaultModel) override {
    return defaultModel;
  }

 protected:
  CGeneratedPageContentProvider() = default;
  // 0 without a library.
  uint16_t LibraryLanguage();
  // Stores the page's properties (its title, its language's symbol,
  // read-only) in the stream's edit history, before the document is
  // opened, so that the page's document answers its title like a library
  // document. A language the session does not know leaves the symbol out.
  static void WritePageProperties(fenk::IDocumentStream& stream, const fenk::CFENKString& title,
                                  uint16_t language);
  fenk::CFENKString FormatRangeCitation(int32_t start, int32_t end, bool withTitle);

  // Released in the reverse order: the link provider first, the research
  // objects last.
  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_researchObjects;
  sgutil::TMngPointer<fenk::IDocument> m_document;
  sgutil::TMngPointer<ure::IDocumentIndex> m_documentIndex;
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> m_styleInfo;
  sgutil::TMngPointer<ureapputil::CResearchCaptionSupplier> m_captionSupplier;
  sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> m_referenceFormatInfo;
  ure::CPublicationCitationInfo m_citationInfo;
  sgutil::TMngPointer<fenk::ITextLinkProvider> m_textLinks;
};

}  // namespace ureappframework

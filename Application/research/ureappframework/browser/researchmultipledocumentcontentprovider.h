#pragma once
// CResearchMultipleDocumentBrowserContentProvider: several documents shown
// as one generated document: a title, a contents list with one line per
// article (linked to the article when its document has an id), then every
// article with a caption line before its text. Built whole in the
// constructor; the getters read. CResearchMultipleDocumentDataFieldProvider
// writes the contents list and the articles into the builder.
//
// The references come from stored places (favorites, look-ups): ranges are
// clamped to their document's text; an article whose document has no
// index or no id still shows, its caption linked by reference and its text
// copied; an article whose document cannot be had is left out. An empty
// list gives a page holding the title alone. Errors of the builder and of
// the library otherwise leave the constructor.

#include <cstdint>
#include <vector>

#include "fenkbase/document/document.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/model/textlink.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ure/references/documenttextreference.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/browser/iresearchbrowsercontentprovider.h"
#include "ureappframework/composite/compositeindexeddocumentbuilder.h"
#include "ureappframework/content/generatedpagecontentprovider.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace ureappframework {

class CResearchMultipleDocumentEditorInput;

class CResearchMultipleDocumentDataFieldProvider
    : public CCompositeIndexedDocumentBuilder::IDataFieldProvider,
      public CCompositeIndexedDocumentBuilder::IDocumentSegmentListener {
 public:
  CResearchMultipleDocumentDataFieldProvider(
      const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
      std::vector<ure::CDocumentTextReference> references, uint16_t language);

  // The contents-list field writes the contents, the body field the
  // articles; other names write nothing.
  void ProvideDataField(const fenk::CFENKString& fieldName,
                        CCompositeIndexedDocumentBuilder& builder) override;
  void SegmentStarted(uint32_t, uint32_t, uint32_t) override {}

  static const fenk::CFENKString& ContentsListFieldName();
  static const fenk::CFENKString& BodyFieldName();

  // The reference's range in its document, clamped to the text and to
  // whole codes: (start, length) in bytes.
  void GetReferenceRange(const ure::CDocumentTextReference& reference, fenk::IDocument* document,
                         int32_t& start, int32_t& length);
  // The caption of the range: the opening text (with the caption mark),
  // the reference's description (kind 0) and the closing text, bold.
  fenk::CFENKString FormatRangeCaption(const ure::CDocumentTextReference& reference,
                                       bool withAffixes);

 private:
  struct SArticle {
    ure::CDocumentTextReference reference;
    sgutil::TMngPointer<fenk::IDocument> document;
    sgutil::TMngPointer<ure::IDocumentIndex> index;
    int32_t documentId = -1;
    int32_t start = 0;
    int32_t length = 0;
  };

  // The references whose documents could be had, with their ranges.
  const std::vector<SArticle>& Articles();
  void WriteContentsList(CCompositeIndexedDocumentBuilder& builder);
  void WriteArticles(CCompositeIndexedDocumentBuilder& builder);

  sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> m_researchObjects;
  std::vector<ure::CDocumentTextReference> m_references;
  uint16_t m_language;
  bool m_loaded = false;
  std::vector<SArticle> m_articles;
};

class CResearchMultipleDocumentBrowserContentProvider : public CGeneratedPageContentProvider {
 public:
  // Throws sgutil::CException when the input holds no several documents.
  explicit CResearchMultipleDocumentBrowserContentProvider(appframework::IEditorInput* input);
  CResearchMultipleDocumentBrowserContentProvider(
      const CResearchMultipleDocumentBrowserContentProvider&) = delete;
  CResearchMultipleDocumentBrowserContentProvider& operator=(
      const CResearchMultipleDocumentBrowserContentProvider&) = delete;

  // "MULTIPLE_ARTICLE_TITLE" in the first article's language (the
  // library's when that document is gone).
  fenk::CFENKString GetTitle() override;
  // The articles keep their own citations in their captions: the page as
  // a whole cites nothing.
  fenk::CFENKString GetRangeCitation(int32_t, int32_t) override { return {}; }
  fenk::CFENKString GetRangeCitationWithTitle(int32_t, int32_t) override { return {}; }

 private:
  // The language of the first reference's document; nothing when there is
  // none.
  bool FirstDocumentLanguage(uint16_t& language);

  CResearchMultipleDocumentEditorInput* m_input = nullptr;
};

}  // namespace ureappframework

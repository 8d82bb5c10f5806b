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
#include "ureappframework/content/generatedpagecontentprovider.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace ureappframework {

class CMultipleBibleCitationDocumentBrowserContentProvider : public CGeneratedPageContentProvider {
 public:
  // Throws sgutil::CException when the input holds no Bible passages.
  explicit CMultipleBibleCitationDocumentBrowserContentProvider(appframework::IEditorInput* input);
  CMultipleBibleCitationDocumentBrowserContentProvider(
      const CMultipleBibleCitationDocumentBrowserContentProvider&) = delete;
  CMultipleBibleCitationDocumentBrowserContentProvider& operator=(
      const CMultipleBibleCitationDocumentBrowserContentProvider&) = delete;

  // Always empty: the passages come from several publications.
  ure::CPublicationCitationInfo GetCitationInfo() override { return {}; }
  // "*** ", the default caption, " ***", for every range.
  fenk::CFENKString GetCaption(int32_t start, int32_t end) override;
  // "Multiple Citation Document"; also the title and both range citations.
  fenk::CFENKString GetDefaultCaption() override;
  fenk::CFENKString GetTitle() override { return GetDefaultCaption(); }
  fenk::CFENKString GetRangeCitation(int32_t, int32_t) override { return GetDefaultCaption(); }
  fenk::CFENKString GetRangeCitationWithTitle(int32_t, int32_t) override {
    return GetDefaultCaption();
  }

 private:
  // Writes one passage; false (and nothing written) when it cannot be
  // placed.
  bool AppendPassage(CCompositeIndexedDocumentBuilder& builder, uint16_t language,
                     const CMultipleBibleCitationDocumentEditorInput::SPassage& passage,
                     const std::vector<sgutil::TMngPointer<ure::IBiblePublication>>& bibles,
                     const std::vector<ure::CPublicationReference>& references);

  CMultipleBibleCitationDocumentEditorInput* m_input = nullptr;
};

}  // namespace ureappframework

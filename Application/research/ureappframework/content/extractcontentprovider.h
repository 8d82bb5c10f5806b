#pragma once
// CExtractBrowserContentProvider: the extract document, the texts an
// extract input holds shown as one generated document, item by item:
// - with grouping on, a label paragraph ("Absatz 3 auf Seite 12 ") where
//   the page or paragraph of the items changes, when the item asks for
//   one, and a separator line at every such change but the first;
// - a Bible citation: its verses in the Bible the research configuration
//   keeps selected for the input's library (else the default Bible);
// - a passage of a publication: an empty paragraph (not before the first
//   item), its caption line linking to it, then its text (with the
//   heading paragraph in front when the item asks for it);
// - a question or a footnote: a paragraph of its text, the footnote with
//   its mark in front.
// The text ends with 0xFB6A.
//
// Items come from stored extracts: a passage or note whose publication or
// document cannot be had is left out, ranges are clamped to the text they
// name, and an extract without items is a page holding its title alone.
// Built whole in the constructor, which checks the progress monitor for
// cancelling between items (the document then holds the items written so
// far); the getters read. User-interface thread only.

#include <cstdint>
#include <vector>

#include "fenkbase/document/document.h"
#include "ure/collections/ilibrary.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/browser/iresearchbrowsercontentprovider.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/composite/compositeindexeddocumentbuilder.h"
#include "ureappframework/content/generatedpagecontentprovider.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace appframework {
class IProgressMonitor;
}

namespace ureappframework {

class CBibleCitationDocumentBuilder;

class CExtractBrowserContentProvider : public CGeneratedPageContentProvider {
 public:
  // The monitor may be null. Throws sgutil::CException when the input is
  // no extract; errors of the builder pass.
  CExtractBrowserContentProvider(appframework::IEditorInput* input,
                                 appframework::IProgressMonitor* monitor);
  CExtractBrowserContentProvider(const CExtractBrowserContentProvider&) = delete;
  CExtractBrowserContentProvider& operator=(const CExtractBrowserContentProvider&) = delete;

  // None: the editor shows the (empty) selection at the start.
  int32_t GetStartPosition() override { return -1; }
  // The input's name in the library's language.
  fenk::CFENKString GetTitle() override;
  // A separator line at every group start but the first.
  void AttachToBrowser(fenk::IBrowserModel* adornments, fenk::IBrowserView* view,
                       fenk::IBrowserController* linkEvents,
                       fenk::ITextLinkEventListener* browserListener,
                       IResearchDocumentOpenHandler* openHandler) override;

  // Where each label group starts in the text, in order.
  const std::vector<uint32_t>& GetGroupStarts() const { return m_groupStarts; }

 private:
  void WriteLabel(CCompositeIndexedDocumentBuilder& builder, uint16_t language,
                  const CExtractEditorInput::ExtractItem& item);
  void WritePassage(CCompositeIndexedDocumentBuilder& builder, uint16_t language,
                    const CExtractEditorInput::ExtractItem& item, bool first);
  void WriteNote(CCompositeIndexedDocumentBuilder& builder, uint16_t language,
                 const CExtractEditorInput::ExtractItem& item);

  CExtractEditorInput* m_input = nullptr;
  std::vector<uint32_t> m_groupStarts;
  // The library of the extract's notes, asked for once.
  sgutil::TMngPointer<ure::ILibrary> m_noteLibrary;
  bool m_noteLibraryAsked = false;
};

// Copies [start, start + length) of a library document into the builder:
// as codes when its index gives no document id, as a range left in the
// document past the builder's copy limit, else as a copied range that
// keeps its id. The range is clamped to the document's text.
void AppendDocumentRange(const sgutil::TMngPointer<fenk::IDocument>& document,
                         const sgutil::TMngPointer<ure::IDocumentIndex>& index,
                         CCompositeIndexedDocumentBuilder& builder, uint32_t start,
                         uint32_t length);

}  // namespace ureappframework

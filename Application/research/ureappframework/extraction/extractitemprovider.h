#pragma once
// CExtractItemProvider: collects from one document's index what the user
// asked to extract from a selected stretch: Bible citations (of books the
// preferred Bible holds), publication references (one item per document
// they resolve to), questions and footnotes. Each item carries its place in
// the document (its position, and its page and paragraph where the index
// knows them). Items come out sorted by position and, at one position, by
// kind, so that the order is the same every time.
//
// None of the six values is owned; the creator keeps them alive while the
// provider is used. The progress listener hears Begin with the number of
// records, a Step per record and End on every way out; it is asked for
// cancellation after each record and before each kind. User-interface
// thread only.

#include <cstdint>
#include <vector>

#include "ureappframework/extraction/extractdialog.h"

namespace fenk {
class IDocument;
}

namespace ure {
class IDocumentIndex;
}

namespace sgctls {
class IProgressListener;
}

namespace ureapputil {
class IResearchObjectsProvider;
}

namespace ureappframework {

class CExtractItemProvider : public CExtractDialog::IExtractItemProvider {
 public:
  // start == end: the records at that one position.
  CExtractItemProvider(ureapputil::IResearchObjectsProvider& researchObjects,
                       fenk::IDocument& document, ure::IDocumentIndex& index, uint32_t start,
                       uint32_t end, sgctls::IProgressListener& progress);

  // Exceptions of the index or the library pass (after End); a publication
  // reference that cannot be resolved gives no item.
  bool Extract(platform::WindowHandle parent, bool bibleCitations, bool publicationReferences,
               bool questions, bool footnotes, uint16_t& language,
               std::vector<CExtractEditorInput::ItemPointer>& items) override;

 private:
  void SetLocation(CExtractEditorInput::ExtractItem& item, int32_t position);

  ureapputil::IResearchObjectsProvider& m_objects;
  fenk::IDocument& m_document;
  ure::IDocumentIndex& m_index;
  uint32_t m_start;
  uint32_t m_end;
  sgctls::IProgressListener& m_progress;
};

}  // namespace ureappframework

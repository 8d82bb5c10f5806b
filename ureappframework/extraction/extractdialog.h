#pragma once
// CExtractDialog: what extracting from a selected stretch of a document
// asks of whoever collects the items. The provider is given the kinds the
// user chose and fills the items, sorted by their place in the document.

#include <cstdint>
#include <vector>

#include "platform/message.h"
#include "ureappframework/browser/researcheditorinputs.h"

namespace ureappframework {

class CExtractDialog {
 public:
  class IExtractItemProvider {
   public:
    virtual ~IExtractItemProvider() = default;
    // Empties the items, then fills them with the chosen kinds; false, with
    // no items, when the user cancelled. `language` becomes the document's.
    virtual bool Extract(platform::WindowHandle parent, bool bibleCitations, bool publicationReferences,
                         bool questions, bool footnotes, uint16_t& language,
                         std::vector<CExtractEditorInput::ItemPointer>& items) = 0;
  };
};

}  // namespace ureappframework

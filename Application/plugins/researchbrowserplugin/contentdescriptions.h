#pragma once
// IContentDescriptions: the texts a research content gives the status line
// of its editor: two descriptions of the whole document, set once, and two
// descriptions of a range of it, asked whenever the reading position
// moves. Texts are FENK codes of the document's language; an empty text
// stands for "nothing to show". A content provider that has such texts
// implements it beside ureappframework::IResearchBrowserContentProvider;
// for one that does not, the editor takes the provider's short title and
// title, and its range citation without and with the title. User-interface
// thread only.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"

namespace researchbrowserplugin {

class IContentDescriptions {
 public:
  virtual ~IContentDescriptions() = default;
  // For library documents: the publication's title, then the document's.
  virtual fenk::CFENKString GetFirstDocumentDescription() = 0;
  virtual fenk::CFENKString GetSecondDocumentDescription() = 0;
  // For library documents: the place alone, then the full description
  // without the document's title. start <= end, both within the text.
  virtual fenk::CFENKString GetFirstLocationDescription(int32_t start, int32_t end) = 0;
  virtual fenk::CFENKString GetSecondLocationDescription(int32_t start, int32_t end) = 0;
};

}  // namespace researchbrowserplugin

#pragma once
// The styles a print job formats with: the document's own styles where it
// has them, and for every other number the body text's size in the job's
// fonts, so that a document without styles, or with a paragraph of an
// unknown style, still prints.

#include <cstdint>
#include <vector>

#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbase/styles/styleimpl.h"
#include "sgutil/core/mngpointer.h"

namespace fenkappshare::internal {

class CPrintStyles : public fenk::CDocumentStyleInfoImpl {
 public:
  // stored may be null; it must outlive the styles.
  CPrintStyles(fenk::IDocumentStyleInfo* stored,
               const sgutil::TMngPointer<fenk::IFontScriptMap>& map)
      : m_stored(stored), m_map(map) {}

 protected:
  void LoadStyles(std::vector<fenk::CDocumentStyle>& styles, std::vector<int32_t>& map) override;

 private:
  fenk::IDocumentStyleInfo* m_stored;
  sgutil::TMngPointer<fenk::IFontScriptMap> m_map;
};

}  // namespace fenkappshare::internal

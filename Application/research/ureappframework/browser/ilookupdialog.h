#pragma once
// The look-up dialog as the open handler sees it: shown modally to the
// owner window with its texts, it answers whether the user ended it with OK and what was chosen:
// documents (kind 0) or items of one multimedia manager (kind 1).

#include <cstdint>
#include <string>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "platform/windows/message.h"
#include "sgutil/core/mngpointer.h"
#include "ure/references/documenttextreference.h"

namespace ureapputil {
class IResearchObjectsProvider;
}

namespace ureappframework {

struct SLookupSelection {
  static constexpr int32_t kDocuments = 0;
  static constexpr int32_t kMultimediaItems = 1;
  int32_t kind = kDocuments;
  std::vector<ure::CDocumentTextReference> references;
  // The multimedia manager's symbol and number, the chosen items and the
  // selection's caption.
  fenk::CFENKString symbol;
  int32_t number = -1;
  std::vector<int32_t> items;
  std::u16string caption;
};

class ILookupDialog {
 public:
  virtual ~ILookupDialog() = default;
  // True when the dialog ended with OK; the selection is then filled. The
  // owner (none: kNoWindow) takes no input while the dialog runs.
  virtual bool Show(platform::WindowHandle owner,
                    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider,
                    const std::u16string& title, const std::u16string& okText,
                    const std::u16string& cancelText, const std::u16string& text, bool rightToLeft,
                    SLookupSelection& selection) = 0;
};

}  // namespace ureappframework

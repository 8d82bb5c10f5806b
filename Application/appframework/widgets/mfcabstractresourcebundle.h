#pragma once
// CMFCAbstractResourceBundle: a self-loading bundle whose texts come from
// the program's compiled-in string resources, in the language of the
// default locale (with the string table's fall-backs to English). Concrete
// bundles call AddString or SetString once per key from their Load.

#include <cstdint>
#include <string>

#include "appframework/widgets/resourcebundle.h"

namespace appframework::ext::win32 {

class CMFCAbstractResourceBundle : public CAbstractSelfLoadingResourceBundle {
 public:
  // The bundle takes the default locale.
  explicit CMFCAbstractResourceBundle(const std::u16string& id);

 protected:
  // Stores the text of string resource number under the key, replacing an
  // earlier text; a number without a string stores an empty text.
  void AddString(const std::u16string& key, uint16_t stringId);
  // Stores the text under the key, replacing an earlier one.
  void SetString(const std::u16string& key, const std::u16string& text);
};

}  // namespace appframework::ext::win32

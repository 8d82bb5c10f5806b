/*
 * Supplies the shared field name, built once on first use, and turns string resources into FENK
 * text, returning early with an empty string when there is nothing to convert.
 */
#include "app/documents/datafieldtexts.h"

#include <string>

#include "fenkbase/conversion/unicodeconversion.h"
#include "sgutil/resources/applicationresources.h"

namespace datafieldtexts {

const fenk::CFENKString& BodyFieldName() {
  static const fenk::CFENKString name{0x0801, 0x0828, 0x081D, 0x0832};
  return name;
}

fenk::CFENKString ResourceText(uint16_t id, uint16_t language) {
  const std::u16string text = sgutil::LoadApplicationString(id).value_or(std::u16string());
  if (text.empty()) return {};
  return fenk::UnicodeToFENK(text, language, 1);
}

}  // namespace datafieldtexts

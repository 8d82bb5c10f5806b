/*
 * Builds the id from the number once, in the constructor, and uses it as command id too.
 */
#include "appframework/actions/basicaction.h"

#include <string>

namespace appframework::ext {

CBasicAction::CBasicAction(const std::u16string& text,
                           const sgutil::TMngPointer<CImageDescriptor>& image, int32_t number)
    : CAction(text, image), m_number(number) {
  std::u16string id = u"basicAction";
  // to_string gives only ASCII digits and a minus sign, so widening each char is exact.
  for (const char digit : std::to_string(number)) id.push_back(static_cast<char16_t>(digit));
  SetId(id);
  SetActionDefinitionId(id);
}

}  // namespace appframework::ext

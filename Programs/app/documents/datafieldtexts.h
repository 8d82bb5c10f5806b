#pragma once
// What the data-field providers of the research area's result documents
// share: the name of the body field they fill, and the application's
// string resources as FENK text of the document's language.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"

namespace datafieldtexts {

// The codes the result documents write between their texts.
inline constexpr char16_t kSpace = fenk::kRegularSpaceCode;
inline constexpr char16_t kLineBreak = 0xFB68;

// The FENK codes 0x0801 0x0828 0x081D 0x0832.
const fenk::CFENKString& BodyFieldName();
// The string resource converted to FENK in the language; a missing
// resource is an empty text.
fenk::CFENKString ResourceText(uint16_t id, uint16_t language);

}  // namespace datafieldtexts

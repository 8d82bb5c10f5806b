#pragma once
// NumberToString: a number as the labels of generated pages write it:
// decimal, with Arabic-Indic digits for Arabic (language 14).

#include <cstdint>
#include <string>

namespace ureappframework {

std::u16string NumberToString(uint16_t language, int32_t number);

}  // namespace ureappframework

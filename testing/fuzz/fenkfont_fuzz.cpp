// The FENK font database comes from the installed unit: any bytes must load
// or be refused as malformed, and every lookup, the families of every
// script among them, must then answer. Family names are converted with the
// standard test unit's conversion tables.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "fenkbase/fonts/fenkfontdatabase.h"
#include "fenksystem/conversionsystem.h"
#include "sgutil/core/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static auto* system = new fenksystem::CConversionFENKSystem();
  (void)system;
  try {
    fenk::CFENKFontDatabase& database =
        fenk::CFENKFontDatabase::LoadFromBytes(std::span<const uint8_t>(data, size));
    for (int32_t id : {0, 1, 0x0101, 0xFFFF}) {
      std::u16string face;
      database.GetFaceName(id, face);
      database.IsSystemFont(id);
      database.FindFontId(face, database.GetStyleVariant(id));
    }
    for (uint32_t script = 0; script <= fenk::CFENKFontDatabase::kLastScript; ++script) {
      std::u16string family;
      if (!database.FindFamilyName(script, false, 1, 0x0101, 0, 0, family)) continue;
      int32_t fonts[4] = {};
      if (!database.GetFamilyFonts(family, script, false, fonts[0], fonts[1], fonts[2], fonts[3])) {
        std::abort();  // a family found by its fonts must answer them
      }
    }
  } catch (const sgutil::CFormatException&) {
  }
  return 0;
}

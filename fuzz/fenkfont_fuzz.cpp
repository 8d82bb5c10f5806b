// The FENK font database comes from the installed unit: any bytes must load
// or be refused as malformed, and every lookup then answer.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "fenkbase/fonts/fenkfontdatabase.h"
#include "sgutil/core/exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  try {
    fenk::CFENKFontDatabase& database =
        fenk::CFENKFontDatabase::LoadFromBytes(std::span<const uint8_t>(data, size));
    for (int32_t id : {0, 1, 0x0101, 0xFFFF}) {
      std::u16string face;
      database.GetFaceName(id, face);
      database.IsSystemFont(id);
      database.FindFontId(face, database.GetStyleVariant(id));
    }
  } catch (const sgutil::CFormatException&) {
  }
  return 0;
}

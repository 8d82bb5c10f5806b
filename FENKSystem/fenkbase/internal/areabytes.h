#pragma once
// Reading a whole area into memory, for the area objects that parse their
// area once.

#include <cstdint>
#include <vector>

#include "fenkbase/document/idocumentareamanager.h"
#include "sgutil/core/exception.h"

namespace fenk::internal {

// The area's bytes; throws sgutil::CUnexpectedEndOfDataException when the
// document delivers fewer than the area's length.
inline std::vector<unsigned char> ReadWholeArea(IDocumentAreaManager& areas, uint32_t area) {
  std::vector<unsigned char> bytes(areas.GetAreaLength(area));
  if (bytes.empty()) return bytes;
  const uint32_t count = static_cast<uint32_t>(bytes.size());
  if (areas.ReadArea(bytes.data(), count, 0, area) != count) {
    SG_THROW(sgutil::CUnexpectedEndOfDataException);
  }
  return bytes;
}

}  // namespace fenk::internal

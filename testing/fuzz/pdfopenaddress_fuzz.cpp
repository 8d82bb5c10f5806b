// PDF addresses made from library data: the first bytes pick the map index
// and the tool-bar flag, the next two a reference's length, then the
// reference (UTF-16) and the map block. Whatever the bytes, the address
// keeps one path and one fragment: no "#" in the path part, no "&" or "#"
// added by a destination.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "researchbrowserplugin/pdfopenaddress.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const uint8_t index = data[0];
  const bool toolbar = (index & 0x80) != 0;
  const size_t referenceUnits =
      std::min<size_t>((size_t(data[1]) | size_t(data[2]) << 8), (size - 3) / 2);
  std::u16string reference;
  for (size_t i = 0; i < referenceUnits; ++i) {
    reference += char16_t(data[3 + 2 * i] | data[4 + 2 * i] << 8);
  }
  const uint8_t* block = data + 3 + 2 * referenceUnits;
  const size_t blockSize = size - 3 - 2 * referenceUnits;
  const auto records =
      researchbrowserplugin::ReadPdfMapRecords(block, static_cast<uint32_t>(blockSize));
  // Every record takes more than four bytes of the block.
  if (records.size() > blockSize / 4 + 1) std::abort();
  const auto path = researchbrowserplugin::FilePathOfReference(reference);
  if (!path) return 0;
  std::optional<researchbrowserplugin::SPdfMapRecord> record;
  if ((index & 0x7F) < records.size()) record = records[index & 0x7F];
  const std::u16string address = researchbrowserplugin::PdfOpenAddress(*path, toolbar, record);
  const size_t hash = address.find(u'#');
  if (hash == std::u16string::npos || address.find(u'#', hash + 1) != std::u16string::npos)
    std::abort();
  size_t ampersands = 0;
  for (const char16_t unit : address) ampersands += unit == u'&';
  const bool both = record && !record->destination.empty() && record->page != 0;
  if (ampersands != 1u + (record ? 1u : 0u) + (both ? 1u : 0u)) std::abort();
  return 0;
}

// Reads any bytes as a record-table block, every field and list element
// the way the block's users do. Bad data must end in CFormatException.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "sgutil/core/exception.h"
#include "sgutil/streams/recordtable.h"

namespace {

// Keeps one run short on blocks that claim very many fields or records.
constexpr uint32_t kMaxRecords = 2000;
constexpr uint32_t kMaxFields = 64;

void ReadEverything(const sgutil::CRecordTable& table) {
  volatile uint32_t sink = 0;
  for (uint32_t r = 0; r < table.GetRecordCount() && r < kMaxRecords; ++r) {
    for (uint32_t f = 0; f < table.GetFieldCount() && f < kMaxFields; ++f) {
      const char* field = table.GetField(r, f);
      switch (table.GetFieldType(f)) {
        case sgutil::kRecordFieldString:
          sink = sink + static_cast<uint32_t>(std::strlen(field));
          break;
        case sgutil::kRecordFieldInteger:
        case sgutil::kRecordFieldDouble: {
          uint32_t word;
          std::memcpy(&word, field, 4);
          sink = sink + word;
          break;
        }
        case sgutil::kRecordFieldStringList:
          for (uint32_t i = 0; i < table.GetListCount(r, f); ++i) {
            sink = sink + table.GetListElementLength(r, f, i) +
                   static_cast<uint32_t>(std::strlen(table.GetListElement(r, f, i)));
          }
          break;
        case sgutil::kRecordFieldIntegerList: {
          uint16_t count;
          std::memcpy(&count, field, 2);
          if (count > 0) {
            uint32_t last;
            std::memcpy(&last, field + 2 + 4 * (count - 1), 4);
            sink = sink + last;
          }
          break;
        }
        default:
          break;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  // A copy of the exact size, so that the sanitizer sees any read past it.
  auto block = std::make_unique<uint8_t[]>(size);
  if (size > 0) std::memcpy(block.get(), data, size);
  try {
    ReadEverything(sgutil::CRecordTable(block.get(), static_cast<uint32_t>(size)));
  } catch (const sgutil::CFormatException&) {
  }
  return 0;
}

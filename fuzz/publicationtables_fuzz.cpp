// libFuzzer target: the tables a publication decodes itself. The first byte
// picks the reader: even, a chapter table; odd, a section table. Each
// decoded table answers lookups of every number and document it names.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sgutil/exception.h"
#include "ure/publication/documentruntable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20)) return 0;
  const auto kind = (data[0] & 1) == 0 ? ure::CDocumentRunTable::EKind::kChapter
                                       : ure::CDocumentRunTable::EKind::kSection;
  try {
    const ure::CDocumentRunTable table(data + 1, static_cast<uint32_t>(size - 1), kind);
    for (const auto& run : table.GetRuns()) {
      std::vector<uint32_t> firsts;
      std::vector<uint32_t> counts;
      table.GetDocuments(run.number, firsts, counts);
      uint32_t number = 0;
      table.FindDocument(run.first, number);
    }
  } catch (const sgutil::CException&) {
    // Refused tables are the expected outcome of most inputs.
  }
  return 0;
}

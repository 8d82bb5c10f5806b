#pragma once
// The chapter and section tables of a publication file (chunks 6 and 7;
// docs/formats/publication.md): the version byte, the BTEC2 entry count,
// the widths of the number, first-document and count fields (4, 5 and 5
// bits), then each entry's three fields.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace librarywriter {

struct SDocumentRun {
  uint32_t number = 0;
  uint32_t first = 0;
  uint32_t count = 1;
};

struct SDocumentRunWidths {
  unsigned number = 0;
  unsigned first = 0;
  // 0: no count field, every entry holds one document.
  unsigned count = 0;
};

// The narrowest widths that hold the runs (a count width of 0 when every
// count is 1).
SDocumentRunWidths FitWidths(const std::vector<SDocumentRun>& runs);

// With the widths given, the fields are cut to them; a stated count other
// than the runs' is written as given.
std::string DocumentRunTableChunk(const std::vector<SDocumentRun>& runs,
                                  std::optional<SDocumentRunWidths> widths = std::nullopt,
                                  uint32_t version = 1,
                                  std::optional<uint16_t> statedCount = std::nullopt);

}  // namespace librarywriter

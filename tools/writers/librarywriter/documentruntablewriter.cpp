/*
 * Packs a list of runs into one bit string. FitWidths scans all runs for the widths, and
 * DocumentRunTableChunk uses them unless the caller passes its own, then writes the header
 * followed by the three fields of each run. The widths go ahead of the runs, so they have to be
 * known before the first run is written.
 */
#include "librarywriter/documentruntablewriter.h"

#include <algorithm>

#include "codecwriters/bitwriter.h"
#include "librarywriter/btecencoder.h"

namespace librarywriter {

SDocumentRunWidths FitWidths(const std::vector<SDocumentRun>& runs) {
  SDocumentRunWidths widths;
  bool counted = false;
  for (const SDocumentRun& run : runs) {
    widths.number = std::max(widths.number, BitWidth(run.number));
    widths.first = std::max(widths.first, BitWidth(run.first));
    widths.count = std::max(widths.count, BitWidth(run.count));
    // A count of 0 needs the field too, so it also sets the flag.
    counted = counted || run.count != 1;
  }
  // A width of 0 would read as a count of 1 for every entry.
  widths.count = counted ? std::max(widths.count, 1u) : 0;
  return widths;
}

std::string DocumentRunTableChunk(const std::vector<SDocumentRun>& runs,
                                  std::optional<SDocumentRunWidths> widths, uint32_t version,
                                  std::optional<uint16_t> statedCount) {
  const SDocumentRunWidths w = widths.value_or(FitWidths(runs));
  codecwriters::CBitWriter bits;
  bits.Write(version, 8);
  WriteBTEC2(bits, statedCount.value_or(static_cast<uint16_t>(runs.size())));
  bits.Write(w.number, 4);
  bits.Write(w.first, 5);
  bits.Write(w.count, 5);
  for (const SDocumentRun& run : runs) {
    bits.Write(run.number, w.number);
    bits.Write(run.first, w.first);
    bits.Write(run.count, w.count);
  }
  return bits.GetBytes();
}

}  // namespace librarywriter

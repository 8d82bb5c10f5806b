#pragma once
// COccurrenceListEncoder: writes occurrence lists (docs/formats/
// occurrencelists.md) from sorted positions, with four record descriptors
// for the header, publication, document and occurrence records. Each record
// is written in the shortest kind of its descriptor that holds its values.

#include <cstdint>
#include <string>
#include <vector>

#include "librarywriter/recorddescriptorwriter.h"
#include "ureformats/occurrences/occurrence.h"

namespace librarywriter {

// A compact descriptor set that holds any values: small kinds for the common
// small deltas and counts, and a kind of 32-bit fields for everything else.
struct SOccurrenceDescriptors {
  CRecordDescriptorWriter header;
  CRecordDescriptorWriter publication;
  CRecordDescriptorWriter document;
  CRecordDescriptorWriter occurrence;
};
SOccurrenceDescriptors DefaultOccurrenceDescriptors();

class COccurrenceListEncoder {
 public:
  // More occurrences than this put a publication's documents, or a
  // document's occurrences, out of line.
  static constexpr uint32_t kInlineLimit = 32;

  explicit COccurrenceListEncoder(SOccurrenceDescriptors descriptors);

  // The list of the occurrences, which must be sorted by position and have
  // no two equal positions in publication, document, section, paragraph,
  // sentence and word; its first bit is bit startBit (0 to 7) of byte 0. The
  // header's list total is the occurrence count.
  // Damage for the decoder's checks: documentDeltas, when given, are
  // written as the document key deltas, in list order, in place of those
  // of the occurrences.
  std::string Encode(const std::vector<ure::COccurrence>& occurrences, uint32_t startBit = 0,
                     const std::vector<uint32_t>* documentDeltas = nullptr) const;

  const SOccurrenceDescriptors& GetDescriptors() const { return m_descriptors; }

 private:
  struct SDocument;
  struct SPublication;

  void WriteOccurrences(codecwriters::CBitWriter& out, const SDocument& document) const;

  SOccurrenceDescriptors m_descriptors;
};

}  // namespace librarywriter

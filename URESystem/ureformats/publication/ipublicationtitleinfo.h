#pragma once
// IPublicationTitleInfo: the lists and kind records of a titles index
// (ureformats/publication/publicationdocumenttitlesindex.h) that the find operations
// over titles and keywords read.
//
// A kind record is found as the first record of the kind and, for kind 3
// only, of the sub-kind too; an operation whose record is missing answers
// 0, an empty list or false. Damaged data throws
// CPublicationFileFormatException. Calls must not overlap (they share one
// bit stream).

#include <cstdint>
#include <vector>

namespace ure {

class IPublicationTitleInfo {
 public:
  virtual ~IPublicationTitleInfo() = default;

  // The item count of the kind record's sequence [4] (second true) or [2].
  virtual uint32_t GetSequenceItemCount(uint32_t kind, uint32_t subKind, bool second) = 0;
  // Mode 0: the item's value of sequence [0]; mode 1: of sequence [2];
  // mode 2: the values of sequence [2] over the item's list of bounds [4];
  // other modes: none. Replaces the list and returns its size.
  virtual uint32_t GetKindValues(uint32_t item, uint32_t kind, uint32_t subKind, uint32_t mode,
                                 std::vector<uint32_t>& values) = 0;
  // v = the item's value of sequence [1], [3] or [5] for mode 0, 1 or 2;
  // value = v - 1 and true, or false (value untouched) when v is 0 or the
  // mode is another.
  virtual bool GetKindValue(uint32_t item, uint32_t kind, uint32_t subKind, uint32_t mode,
                            uint32_t& value) = 0;
  // The item count of the list table B.
  virtual uint32_t GetListItemCount() = 0;
  // The item's list in list table C or B; replaces the list and returns
  // its size.
  virtual uint32_t GetListC(uint32_t item, std::vector<uint32_t>& values) = 0;
  virtual uint32_t GetListB(uint32_t item, std::vector<uint32_t>& values) = 0;
  virtual uint32_t GetKindRecordCount() = 0;
  // Throws CPublicationFileFormatException for an index at or above the
  // count.
  virtual void GetKindRecord(uint32_t index, uint32_t& kind, uint32_t& subKind) = 0;
};

}  // namespace ure

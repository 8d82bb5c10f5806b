#pragma once
// CPublicationLocationInfo: the location record of a publication, kept in
// chunk 2 of its publication file as tagged records. It holds value pairs of
// fixed widths: pair 0 two 32-bit values (the range of the publication's
// document identifiers), pairs 2 and 3 two 8-bit values, pairs 1, 4 to 9, 11
// and 12 two 16-bit values, and value 10 a single 16-bit value. A value whose
// every bit is set (-1, 0xFFFF or 255) is absent.

#include <array>
#include <cstdint>

#include "sgutil/streams/istream.h"

namespace ure {

class CPublicationLocationInfo {
 public:
  // The number of the single value; every other number up to kLastPair
  // names a pair.
  static constexpr uint32_t kSingleValue = 10;
  static constexpr uint32_t kLastPair = 12;
  // The four location ranges that the numbers of references are checked
  // against are pairs 6 to 9, in order: the first holds the located
  // numbers, the second the pages, the third and fourth chapters and
  // verses. Pair 2 or 5 marks a periodical, pairs 3 and 5 issue dates and numbers.
  static constexpr uint32_t kFirstLocationRange = 6;

  // Every value absent.
  CPublicationLocationInfo() { Reset(); }

  void Reset();

  // The pair's two values, zero-extended; false when its first value is
  // absent. pair is 0 to kLastPair but not kSingleValue.
  bool GetPair(uint32_t pair, uint32_t& first, uint32_t& second) const;
  // Value 10; false when it is absent.
  bool GetSingleValue(uint16_t& value) const;

  // Values wider than the pair's width keep their low bits.
  void SetPair(uint32_t pair, uint32_t first, uint32_t second);
  void SetSingleValue(uint16_t value) { m_singleValue = value; }

  // Widens this record by the other one: a pair present there is taken when
  // absent here, else its first becomes the smaller and its last the larger
  // of the two; the single value the larger. What the other lacks stays.
  void Merge(const CPublicationLocationInfo& other);

  // The width of the pair's values in bytes (1, 2 or 4).
  static uint32_t GetPairWidth(uint32_t pair);

 private:
  std::array<std::array<uint32_t, 2>, kLastPair + 1> m_pairs;
  uint16_t m_singleValue;
};

// Resets the record, then applies the tagged records of chunk 2 read from
// the stream's position. Throws CTaggedRecordFormatException
// (ureformats/occurrences/taggedrecordreader.h) when the records end early.
void ReadPublicationLocationInfo(sgutil::TIRStream<char>& stream, CPublicationLocationInfo& info);

}  // namespace ure

#pragma once
// CLibraryIndexProperties: the six 32-bit values of section 0 of a library
// index file. Value 0 is the number of words in the word list; values 1 to 5
// are handed on to the library object model as they stand.

#include <array>
#include <cstdint>

#include "sgutil/streams/istream.h"

namespace ure {

class CLibraryIndexProperties {
 public:
  static constexpr uint32_t kValueCount = 6;
  // The value of a property that the section does not set.
  static constexpr uint32_t kAbsent = 0xFFFFFFFF;

  // Every value absent.
  CLibraryIndexProperties() { Reset(); }

  void Reset() { m_values.fill(kAbsent); }

  // index below kValueCount.
  uint32_t GetValue(uint32_t index) const { return m_values.at(index); }
  void SetValue(uint32_t index, uint32_t value) { m_values.at(index) = value; }

 private:
  std::array<uint32_t, kValueCount> m_values;
};

// Resets the properties, then applies the tagged records of section 0 read
// from the stream's position. Throws CTaggedRecordFormatException
// (ureformats/occurrences/taggedrecordreader.h) when the records end early.
void ReadLibraryIndexProperties(sgutil::TIRStream<char>& stream,
                                CLibraryIndexProperties& properties);

}  // namespace ure

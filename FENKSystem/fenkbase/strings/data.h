#pragma once
// CData: the units of a character data source as a key of a double-array
// trie (sgutil/doublearray/idoublearray.h): two bytes per unit from a start position,
// low byte first, so that a conversion table is searched with the text as
// it stands. The source must outlive the key.

#include <cstdint>

#include "fenkbase/strings/characterdatasource.h"
#include "sgutil/doublearray/idoublearray.h"

namespace fenk {

template <class String>
class CData final : public sgutil::IDoubleArray::IData {
 public:
  CData(TICharacterDataSource<String>& source, uint32_t start)
      : m_source(source),
        m_start(start),
        m_length(start < source.GetLength() ? 2 * (source.GetLength() - start) : 0) {}

  unsigned char operator[](uint32_t index) const override {
    const auto unit = static_cast<uint16_t>(m_source.GetAt(m_start + index / 2));
    return static_cast<unsigned char>((index & 1) != 0 ? unit >> 8 : unit & 0xFF);
  }
  uint32_t GetLength() const override { return m_length; }

 private:
  TICharacterDataSource<String>& m_source;
  uint32_t m_start;
  uint32_t m_length;
};

}  // namespace fenk

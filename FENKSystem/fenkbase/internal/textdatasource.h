#pragma once
// TTextDataSource: the text of a character data source, owned (a copy) or
// viewed (the caller's buffer), with the unit accessors every source
// shares.

#include <algorithm>
#include <cstdint>
#include <string>

#include "fenkbase/strings/characterdatasource.h"

namespace fenk::internal {

template <class String>
class TTextDataSource : public TICharacterDataSource<String> {
 public:
  using Unit = typename String::value_type;

  uint32_t GetLength() override { return m_length; }
  Unit GetAt(uint32_t index) override { return m_units[index]; }
  const Unit* GetUnits() override { return m_units; }
  bool Read(Unit* buffer, uint32_t start, uint32_t count) override {
    if (start > m_length) return false;
    const uint32_t available = std::min(count, m_length - start);
    std::copy_n(m_units + start, available, buffer);
    return available == count;
  }

 protected:
  // A copy of the text.
  explicit TTextDataSource(const String& text)
      : m_copy(text), m_units(m_copy.data()), m_length(static_cast<uint32_t>(m_copy.size())) {}
  // A view of the caller's buffer, which must outlive the source.
  TTextDataSource(const Unit* units, uint32_t count) : m_units(units), m_length(count) {}
  TTextDataSource(const TTextDataSource&) = delete;
  TTextDataSource& operator=(const TTextDataSource&) = delete;

  const Unit* Units() const { return m_units; }

 private:
  String m_copy;
  const Unit* m_units;
  uint32_t m_length;
};

}  // namespace fenk::internal

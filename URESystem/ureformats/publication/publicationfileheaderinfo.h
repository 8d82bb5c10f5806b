#pragma once
// CPublicationFileHeaderInfo: what a publication file's header says of how
// references into the publication are written: for each reference format
// type 1 to 11 a 16-bit clue-set selector (0xFFFF none; bit 15 set when the
// number counts after the language's standard clue sets; bits 0-14 the
// clue-set number).

#include <array>
#include <cstdint>

namespace ure {

class CPublicationFileHeaderInfo {
 public:
  static constexpr uint32_t kFormatTypeCount = 11;
  static constexpr uint16_t kNoSelector = 0xFFFF;

  // No selector for any type.
  CPublicationFileHeaderInfo() { m_selectors.fill(kNoSelector); }

  // Types outside 1 to 11 are ignored.
  void SetFormatClueSelector(uint32_t formatType, uint16_t selector) {
    if (formatType >= 1 && formatType <= kFormatTypeCount) m_selectors[formatType - 1] = selector;
  }

  // False for a type without a selector and for types outside 1 to 11.
  bool GetFormatClueSelector(uint32_t formatType, uint32_t& number,
                             bool& countedAfterStandard) const {
    if (formatType < 1 || formatType > kFormatTypeCount) return false;
    const uint16_t selector = m_selectors[formatType - 1];
    if (selector == kNoSelector) return false;
    number = selector & 0x7FFFu;
    countedAfterStandard = (selector & 0x8000u) != 0;
    return true;
  }

 private:
  std::array<uint16_t, kFormatTypeCount> m_selectors;
};

}  // namespace ure

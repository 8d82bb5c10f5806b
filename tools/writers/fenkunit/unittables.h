#pragma once
// CUnitTables: the code-page conversion and substitute-character tables of a
// test unit, written from mapping lines into the shapes that the resource
// manager hands out (fenkbase/conversion/resourcetables.h), in place of the program's
// compiled-in tables. The FENK-to-code-page rows follow the scripts of the
// standard unit (fenkunit/systemfiles.h).
//
// The resource module "fenkunittables" (link the library fenkunittables)
// serves the tables given to ServeUnitTables under its supplier
// "FENKUnitTables" for the keys "CODEPAGE_CONVERSION",
// "CODEPAGE_SUBSTITUTE_CHAR" and "UNICODE_SUBSTITUTE_CHAR"; a name it has no
// table for answers null, as a supplier without data would. Tables are
// filled by one thread before they are served; served tables stay alive to
// the end of the process, as readers keep pointers into them.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fenkbase/conversion/resourcetables.h"

namespace fenkunit {

// One character of a code page and its FENK codes. A one-code character
// goes into the single-character rows, a longer one into the multi-character
// records; both directions unless one is named.
struct SCodePageMapping {
  enum class EDirection { kBoth, kToFENK, kFromFENK };
  uint32_t codePage = 1252;
  std::string bytes;  // 1 byte (row 0) or 2 (lead byte, last byte)
  std::u16string codes;
  uint8_t usage = 0;
  EDirection direction = EDirection::kBoth;
};

class CUnitTables {
 public:
  CUnitTables();
  ~CUnitTables();
  CUnitTables(const CUnitTables&) = delete;
  CUnitTables& operator=(const CUnitTables&) = delete;

  // Flags of the code page's slot (bit 0: the platform may convert what the
  // tables lack); 0 unless set.
  void SetCodePageFlags(uint32_t codePage, uint16_t flags);
  void AddCodePageMapping(const SCodePageMapping& mapping);
  // A group of the code page's extra table of the mapping's direction
  // (kToFENK: the bytes as key, kFromFENK: the codes), which the conversion
  // asks before the main tables. Written as a conversion-override file
  // would (docs/formats/extra-conversion-table.md), one candidate a group.
  void AddExtraMapping(const SCodePageMapping& mapping);
  // FENK codes that the FENK-to-code-page extra table converts to nothing.
  void AddExtraEmptyRange(uint32_t codePage, char16_t first, char16_t last);
  void SetUnicodeSubstituteHeader(uint16_t flags, uint16_t value);
  void AddUnicodeSubstitute(const std::u16string& text, const std::u16string& substitute,
                            uint16_t value);
  void AddCodePageSubstitute(uint32_t codePage, const std::string& bytes,
                             const std::string& substitute);
  // The extra tables of each slot, as a conversion-override file gives
  // them; none unless set.
  void SetExtraTables(const fenk::ExtraConversionTables& fenkToCodePage,
                      const fenk::ExtraConversionTables& codePageToFENK);

  // The table of that key and name, or null.
  const void* GetTable(const std::u16string& key, const std::u16string& name) const;

 private:
  struct SSlot;
  const char16_t* Keep(const std::u16string& units);
  const char* Keep(const std::string& bytes);
  SSlot& Slot(uint32_t codePage);

  std::deque<std::u16string> m_units;
  std::deque<std::string> m_bytes;
  std::array<std::unique_ptr<SSlot>, fenk::kCodePageSlotCount> m_slots;

  fenk::CodePageConversionHeaderTable m_header{};
  fenk::CodePageToFENKTable m_toFENK{};
  fenk::CodePageToFENKUsageTable m_toFENKUsage{};
  fenk::FENKToCodePageSingleCharTable m_fromFENK{};
  fenk::FENKToCodePageSingleCharUsageTable m_fromFENKUsage{};
  fenk::FENKToCodePageMultiCharTable m_multi{};
  fenk::ExtraConversionTables m_toFENKExtra{};
  fenk::ExtraConversionTables m_fromFENKExtra{};
  fenk::CodePageSubstituteCharTable m_codePageSubstitutes{};
  fenk::UnicodeSubstituteCharHeaderTable m_unicodeHeader{};
  std::vector<fenk::SUnicodeSubstituteCharRecord> m_unicodeSubstitutes;
};

void ServeUnitTables(std::shared_ptr<const CUnitTables> tables);
// The tables served last, or null.
const CUnitTables* ServedUnitTables();

}  // namespace fenkunit

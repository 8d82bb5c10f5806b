#pragma once
// The shapes of the tables that the resource manager hands out under the
// keys of namedconstants.h: what the table suppliers of the resource module
// build and the conversion and font code reads in place. CResourceManager::
// GetTable returns a const void* to one of these; the data stays valid as
// long as the supplier lives.
//
// Code-page tables are arrays indexed by code-page slot (GetCodePageSlot:
// 24 slots, 1252 and every page not listed in slot 6).

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "sgutil/core/mngpointer.h"

namespace fenk {

inline constexpr int kCodePageSlotCount = 24;
// The FENK-to-code-page single-character tables have a row for each script
// below this number.
inline constexpr int kCodePageScriptRowCount = 43;
// The script default fonts: one entry of four font numbers per script
// below this number; higher numbers get four zeros.
inline constexpr int kScriptDefaultFontCount = 47;

// "CodePageConversionHeaderTable": 25 units; unit 1 + slot holds the
// slot's flags (bit 0: the platform's own conversion may be used for what
// the tables lack).
using CodePageConversionHeaderTable = std::array<uint16_t, 1 + kCodePageSlotCount>;

// "CodePageToFENKTable": per slot, null or 256 rows by lead byte (row 0:
// single bytes), each null or 256 entries by last byte, each null or a
// 0-terminated FENK code string. "CodePageToFENKUsageTypeTable": the same
// rows with one usage byte per entry.
using CodePageToFENKRow = const char16_t* const*;
using CodePageToFENKRows = const CodePageToFENKRow*;
using CodePageToFENKTable = std::array<CodePageToFENKRows, kCodePageSlotCount>;
using CodePageToFENKUsageRow = const uint8_t*;
using CodePageToFENKUsageRows = const CodePageToFENKUsageRow*;
using CodePageToFENKUsageTable = std::array<CodePageToFENKUsageRows, kCodePageSlotCount>;

// "FENKToCodePageSingleCharTable": per slot, null or 43 rows by script
// number, each null or the entries of the codes of the script's range, each
// entry null or a 0-terminated byte string. A row carries the range it was
// built for, so that a reader never indexes past it when the unit's script
// ranges differ from those the program was built with.
// "FENKToCodePageSingleCharUsageTypeTable": the same rows with one usage
// byte per entry.
struct SFENKToCodePageRow {
  uint16_t firstCode;
  uint16_t count;
  const char* const* entries;
};
struct SFENKToCodePageUsageRow {
  uint16_t firstCode;
  uint16_t count;
  const uint8_t* usages;
};
using FENKToCodePageRows = const SFENKToCodePageRow* const*;
using FENKToCodePageSingleCharTable = std::array<FENKToCodePageRows, kCodePageSlotCount>;
using FENKToCodePageUsageRows = const SFENKToCodePageUsageRow* const*;
using FENKToCodePageSingleCharUsageTable = std::array<FENKToCodePageUsageRows, kCodePageSlotCount>;

// "FENKToCodePageMultiCharTable": per slot, null or records ending at one
// whose codes are null.
struct SFENKToCodePageMultiCharRecord {
  const char16_t* codes;
  const char* bytes;
  uint8_t usage;
};
using FENKToCodePageMultiCharTable =
    std::array<const SFENKToCodePageMultiCharRecord*, kCodePageSlotCount>;

// "FENKToUnicodeBinaryConversionTable" and
// "UnicodeToFENKBinaryConversionTable": the block of a binary conversion
// table (a mapped file or a table built at run time; docs/formats/
// conversion-table-text.md), the number of bytes in it, and a keeper that
// holds the bytes for as long as anyone holds a copy of it, so that tables
// built over the block outlive a supplier that is released.
struct SBinaryConversionTable {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  std::shared_ptr<const void> keeper;
  // Where the bytes come from (a file's path, or the text files a table
  // was built from), for the messages about a damaged table; may be empty.
  std::u16string source;
};

// The data block of one extra conversion table, as the conversion-override
// loaders write it (little-endian 16-bit words; a table is used only when
// its first word is 0 and its second is not), owned by its managed pointer.
// "FENKToUnicodeExtraConversionTable" and
// "UnicodeToFENKExtraConversionTable" give the block's bytes themselves;
// "FENKToCodePageExtraConversionTable" and
// "CodePageToFENKExtraConversionTable" give an ExtraConversionTables array
// (an empty pointer: no table for the slot).
using ExtraConversionTable = sgutil::TMngPointer<uint8_t>;
using ExtraConversionTables = std::array<ExtraConversionTable, kCodePageSlotCount>;

// "CodePageSubstituteCharTable": per slot, null or records ending at one
// whose bytes are null.
struct SCodePageSubstituteCharRecord {
  const char* bytes;
  const char* substitute;
};
using CodePageSubstituteCharTable =
    std::array<const SCodePageSubstituteCharRecord*, kCodePageSlotCount>;

// "UnicodeSubstituteCharHeaderTable": four words; word 1 holds the flags
// (bit 0: use the one-character fallback), word 2 the value reported with
// it.
using UnicodeSubstituteCharHeaderTable = std::array<uint16_t, 4>;
// "UnicodeSubstituteCharTable": records ending at one whose text is null.
struct SUnicodeSubstituteCharRecord {
  const char16_t* text;
  const char16_t* substitute;
  uint16_t value;
};

// The table of a script under "SCRIPT_DEFAULT_FONT" (named by the script's
// decimal number): the font numbers of the four style slots.
using ScriptDefaultFonts = std::array<uint16_t, 4>;

}  // namespace fenk

#pragma once
// The mapping files of a FENK unit's FENK/Unicode conversion tables, in the
// text form the run-time table supplier builds its binary tables from
// (docs/formats/conversion-table-text.md), one line per mapping.
//
// The standard tables hold ten FENK-to-Unicode lines and their Latin
// reverses: A, b, c, space and "!" one to one; "a" plain and, for German,
// as U+00E4; the Latin diacritic 0x0861 before A as A with a combining
// acute; and the Arabic codes 0xBA80 (alef), 0xBA82 (beh) and 0xBA85 (beh,
// initial form). Nothing maps Unicode Arabic to FENK, so Arabic Unicode
// text takes the shaping path.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fenkunit {

class CFENKUnit;

// The run-time supplier's name, under which a session's "Table Keys"
// names the mapping files.
inline constexpr char16_t kRuntimeConversionSupplierName[] =
    u"RuntimeFENKUnicodeConversionTableSupplier";

struct SConversionTables {
  std::vector<std::string> fenkToUnicode;
  std::vector<std::string> unicodeToFENK;
};

SConversionTables StandardConversionTables();
// Every character that LatinCodes (fenkunit/systemfiles.h) writes, one to
// one both ways, so that keyword files of Latin text convert whole.
SConversionTables LatinConversionTables();
// Printable ASCII c as the FENK code 0x1000 + c, both ways: codes away from
// those that end placeholders and separate paths in locations.
SConversionTables PrintableConversionTables();

// Writes the two files below the unit's folder ("CONVERSION\M2U.TXT" and
// "CONVERSION\U2M.TXT"), replacing earlier ones, and returns the table
// key's value that names them for the run-time supplier.
std::u16string WriteConversionTables(const CFENKUnit& unit, const SConversionTables& tables);

// --- Extra conversion tables ---------------------------------------------------

// One group of an extra table: a key and its candidates.
struct SExtraGroup {
  std::u16string key;
  std::vector<std::u16string> candidates;
};

// The block of an extra conversion table of 16-bit keys and candidates
// (docs/formats/extra-conversion-table.md): header number, direction,
// reserved word, two empty header strings, the empty ranges (first, last)
// and the groups. Nothing is checked.
std::string ExtraConversionTableBlock(const std::vector<std::pair<char16_t, char16_t>>& ranges,
                                      const std::vector<SExtraGroup>& groups,
                                      uint16_t direction = 1);

}  // namespace fenkunit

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

#include <string>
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

// Writes the two files below the unit's folder ("CONVERSION\M2U.TXT" and
// "CONVERSION\U2M.TXT"), replacing earlier ones, and returns the table
// key's value that names them for the run-time supplier.
std::u16string WriteConversionTables(const CFENKUnit& unit, const SConversionTables& tables);

}  // namespace fenkunit

#pragma once
// One character between FENK codes and the bytes of a Windows code page,
// over the default session's "CODEPAGE_CONVERSION" tables
// (fenkbase/conversion/resourcetables.h): per code-page slot, the extra table of a
// conversion-override file, the main tables (entries usable in a conversion
// mode by their usage byte), and, where the slot's flags allow it, the
// platform's conversion through Unicode. A character that none of them
// converts is dropped.
//
// Each direction caches what it built from the tables for the session it
// last served and rebuilds it when the default session, or the tables its
// resource manager hands out, change. A conversion holds what it reads, so
// a rebuild on another thread never frees it: any thread may convert. The
// tables themselves must stay valid while their session is the default.
//
// Failures of the resource manager propagate; a platform conversion that
// needs more than 20 units or bytes throws
// sgutil::CConverterInternalOverrunException; a one-code FENK character of
// no script throws the scripts information's invalid-script exception.

#include <cstdint>
#include <string>

#include "fenkbase/strings/characterdatasource.h"
#include "fenkbase/strings/fenkstring.h"

namespace fenk {

// Whether an entry with the usage byte may be used in the mode: usage 0
// always, otherwise when the mode is not -1 and its bit is set.
bool IsUsageUsable(uint8_t usage, int32_t mode);

// Make sure the direction's tables for the default session, and the code
// page's slot, are built.
void LoadCodePageToFENKTables(uint32_t codePage);
void LoadFENKToCodePageTables(uint32_t codePage);

// The FENK codes of one code-page character of count bytes (1 or 2);
// output is emptied first and stays empty when nothing converts it.
void CodePageCharacterToFENK(uint32_t codePage, uint16_t language, int32_t mode, const char* bytes,
                             uint32_t count, CFENKString& output);
// The bytes of one FENK character of count codes, as above.
void FENKCharacterToCodePage(uint32_t codePage, uint16_t language, int32_t mode,
                             const char16_t* codes, uint32_t count, std::string& output);

// Converts the character at the position and appends it to the output;
// consumed is its length in the source (0 at the end of the source). Code
// page 0, or one the platform does not know, is the thread's code page.
// From FENK, the character's attribute codes are left out, so a styled
// character converts like a plain one.
void ConvertCodePageCharacterToFENK(TICharacterDataSource<std::string>& source, uint32_t position,
                                    uint32_t length, uint32_t codePage, uint16_t language,
                                    int32_t mode, CFENKString& output, uint32_t& consumed);
void ConvertFENKCharacterToCodePage(TICharacterDataSource<CFENKString>& source, uint32_t position,
                                    uint32_t length, uint32_t codePage, uint16_t language,
                                    int32_t mode, std::string& output, uint32_t& consumed);

// Whether the FENK character has code-page bytes usable in mode 1, for the
// code-page RTF export. Loads the tables it needs.
bool IsFENKCharacterConvertibleToCodePage(uint32_t codePage, const char16_t* codes, uint32_t count);

}  // namespace fenk

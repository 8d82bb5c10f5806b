#pragma once
// One character between FENK codes and Unicode, over the default session's
// conversion tables: a binary table per direction (a double-array trie
// with several candidates per key, chosen by language, script and mode)
// and an optional extra table of whole-character exceptions, both served
// by the session's resource manager under "UNICODE_CONVERSION". Arabic
// text gets contextual fallback and shaping in code, and Unicode private-
// use units map back to the FENK codes of nine scripts when the setting
// "Unicode Private Area Conversion" is on.
//
// Tables load on the first conversion after an invalidation and are
// published only when complete; a failed load publishes nothing and its
// exception leaves the conversion, so the next one tries again. The
// Unicode-to-FENK extra table, whose candidates depend on the language, is
// built once per language. A reload never frees tables that another
// thread is still converting with. Any thread may convert.

#include <cstdint>
#include <string>

#include "fenkbase/strings/characterdatasource.h"
#include "fenkbase/strings/fenkstring.h"

namespace fenk {

class CFENKStringDataSource;
class CUnicodeStringDataSource;

// Appends the Unicode of the FENK character at the position (its codes up
// to the source's character end) to the output; consumed is the number of
// codes taken, 0 when the character has no conversion. Language 0xFFFF
// means none; the mode selects table variants.
void ConvertFENKCharacterToUnicode(TICharacterDataSource<CFENKString>& source, uint32_t position,
                                   uint32_t length, uint16_t language, int32_t mode,
                                   std::u16string& output, uint32_t& consumed);
// The reverse: the FENK codes of the Unicode character at the position.
void ConvertUnicodeCharacterToFENK(TICharacterDataSource<std::u16string>& source, uint32_t position,
                                   uint32_t length, uint16_t language, int32_t mode,
                                   CFENKString& output, uint32_t& consumed);
// For a Unicode character at the position that nothing converts: appends
// the FENK codes of the replacement character, where the tables hold one,
// so that the character is not lost without a trace. Controls and format
// characters (direction marks, joiners, the byte order mark) have no form
// to show and are left out.
void AppendUnconvertibleUnicodeToFENK(TICharacterDataSource<std::u16string>& source,
                                      uint32_t position, uint16_t language, int32_t mode,
                                      CFENKString& output);

// From the position, every character that starts before stop, converted
// as a step of a whole-text conversion with no transforms converts it (in
// the source's language, which must be fixed; a character nothing converts
// becomes the replacement character); returns the position after the last, which may lie beyond
// stop. A source that tracks its language is left to the steps: the
// position comes back unchanged. Lets a whole-text conversion take a
// stretch without a step per character.
uint32_t ConvertFENKRunToUnicode(CFENKStringDataSource& source, uint32_t position, uint32_t stop,
                                 int32_t mode, std::u16string& output);
uint32_t ConvertUnicodeRunToFENK(CUnicodeStringDataSource& source, uint32_t position, uint32_t stop,
                                 int32_t mode, CFENKString& output);

// A whole buffer of FENK codes, over a FENK data source in the default
// session that tracks the language; a character without conversion is
// skipped. Appends to the output.
void ConvertFENKBufferToUnicode(const char16_t* codes, uint32_t count, uint16_t language,
                                int32_t mode, std::u16string& output);
// A whole buffer of Unicode units in a fixed language; a character without
// conversion becomes the replacement character (see above). Appends to the
// output.
void ConvertUnicodeBufferToFENK(const char16_t* units, uint32_t count, uint16_t language,
                                int32_t mode, CFENKString& output);

// The private-use unit of a FENK code of one of the nine scripts that have
// a private-use range; false for a code of another script. A code of no
// script throws the scripts information's CInvalidScriptException.
bool GetPrivateAreaUnicode(char16_t code, char16_t& unit);
// Whether characters without a Unicode form are exported as their
// private-use unit: the "Unicode Private Area Conversion" value of the
// RTF conversion settings, the user's over the machine's; read once.
bool IsPrivateAreaConversionOn();

// Mark a direction's tables for reloading at its next conversion.
void InvalidateFENKToUnicodeTables();
void InvalidateUnicodeToFENKTables();

}  // namespace fenk

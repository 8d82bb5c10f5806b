#pragma once
// The Windows ANSI code page that goes with a FENK language or script, for
// FENK text exported to or read from 8-bit text, and the platform's
// code-page tests that cut such text into characters.
//
// A language outside the fixed table is asked of the default session's
// languages information (CFENKSystemObjectsProvider): its failures pass
// on, and before the FENK system starts it throws
// CFENKSystemNotInitializedException. Nothing here keeps state; any thread
// may call.

#include <cstdint>

namespace fenk {

// 0 for no language (0xFFFF) or a language without a code page.
uint32_t GetLanguageCodePage(uint16_t language);
// 0 for a script without a code page.
uint32_t GetScriptCodePage(int script);
// True for 0 and for every code page the platform knows.
bool IsValidCodePageOrZero(uint32_t codePage);
// Whether the byte leads a double-byte character in the code page.
bool IsLeadByte(uint32_t codePage, uint8_t byte);

}  // namespace fenk

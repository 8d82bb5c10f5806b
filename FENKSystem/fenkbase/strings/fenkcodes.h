#pragma once
// Small helpers over FENK codes that the text layer shares: the value of a
// run of FENK digits, the values of the special codes FB40-FB49, and
// 0-terminated 16-bit code strings. (The blank test is IsBlankCode of
// fenkstring.h.)

#include <cstdint>

namespace fenk {

// Reads the digit codes at the start (FA34-FA3C are 1-9, FA3D is 0) into
// value, at most count codes; returns the number of codes used (value 0
// when none). The value is accumulated modulo 2^32.
uint32_t ParseFENKNumber(const char16_t* codes, uint32_t count, uint32_t& value);

// The value of the code FB40 + index for the line-break and tokenizer
// code; 0 for an index outside 0-9.
int GetSpecialCodeValue(uint32_t index);

// -1, 0 or 1 by unsigned unit comparison of two 0-terminated strings.
int CompareCodes(const char16_t* a, const char16_t* b);
// The same over at most count units, stopping after a 0.
int CompareCodesN(const char16_t* a, const char16_t* b, uint32_t count);
// The number of units before the 0.
uint32_t GetCodesLength(const char16_t* codes);
// Copies count units and writes a 0 after them; returns the position of
// that 0 in the target.
char16_t* CopyCodesTerminated(char16_t* target, const char16_t* source, uint32_t count);

}  // namespace fenk

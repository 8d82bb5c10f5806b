#pragma once
// Conversions the whole system shares: numbers to and from wide text in any
// radix, case mapping of part of a text, Windows code pages and GDI character
// sets, narrow text in a code page, UTF-32, and decoding of text bytes whose
// encoding a byte-order mark tells or that is guessed. No function keeps
// state; all may be called from any thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sgutil {

// --- Numbers and text -------------------------------------------------------

// The decimal number at the start of the text (leading blanks and one sign
// allowed); 0 when there is none or when it lies outside the signed 32-bit
// range. Never throws.
int32_t StringToLong(std::u16string_view text);
// The same in a radix: 2 to 36, or 0 to tell it from the text ("0x" or "0X"
// for 16, a leading "0" for 8, else 10); radix 16 also accepts the "0x"
// prefix. Any other radix gives 0.
int32_t StringToLongRadix(std::u16string_view text, int radix);
// The decimal number at the start of the text without the range rule: a
// value outside the int range is clamped to its nearest end.
int StringToInt(std::u16string_view text);

// The value in a radix of 2 to 36 (digits 0-9, then lower-case letters).
// Signed values get a minus sign in radix 10 only; in other radixes their
// 32-bit two's complement is written. An invalid radix gives an empty text.
std::u16string ByteToWString(uint32_t value, int radix);    // low 8 bits
std::u16string UShortToWString(uint32_t value, int radix);  // low 16 bits
std::u16string IntToWString(int value, int radix);
std::u16string LongToWString(int32_t value, int radix);
std::u16string UIntToWString(uint32_t value, int radix);
// Same results as IntToWString and LongToWString.
std::u16string IntToWStringStatic(int value, int radix);
std::u16string LongToWStringStatic(int32_t value, int radix);

// The characters from position on, at most count of them (npos: to the end),
// mapped with the C runtime's wide upper-case or lower-case mapping of the
// current locale. Empty when position lies at or beyond the end.
std::u16string ToUpperSubstring(std::u16string_view text, std::size_t position,
                                std::size_t count = std::u16string_view::npos);
std::u16string ToLowerSubstring(std::u16string_view text, std::size_t position,
                                std::size_t count = std::u16string_view::npos);

// --- Code pages and Unicode -------------------------------------------------

// The GDI character set of a Windows code page; 1 (the default character
// set) for a code page without one.
uint32_t CodePageToCharSet(uint32_t codePage);
// The code page of a GDI character set (only its low 8 bits count); 0 for a
// character set without one.
uint32_t CharSetToCodePage(uint32_t charSet);

// Narrow text in a code page (0: the thread's code page) to UTF-16. Byte
// sequences the code page does not define are dropped; zero bytes become
// zero units.
std::u16string NarrowToWide(std::string_view text, uint32_t codePage);
// UTF-16 to narrow text in a code page (0: the thread's code page).
// Characters the code page lacks become its default character; zero units
// become zero bytes. Throws CConverterInternalOverrunException for a
// character followed by more than 20 nonspacing marks.
std::string WideToNarrow(std::u16string_view text, uint32_t codePage);

// UTF-32 to UTF-16. Throws CFormatException "Badly formatted UTF-32 string!"
// for a surrogate code point or a value above U+10FFFF.
std::u16string Utf32ToUtf16(std::u32string_view text);

// Kinds of byte-order mark.
enum ByteOrderMark : int {
  kBomUtf8 = 0,
  kBomUtf16LittleEndian = 1,
  kBomUtf16BigEndian = 2,
  kBomUtf32LittleEndian = 3,
  kBomUtf32BigEndian = 4,
  kBomNone = 5,
};

// The byte-order mark at the start of the bytes. FF FE 00 00 counts as the
// UTF-32 mark, not as a UTF-16 mark followed by U+0000.
ByteOrderMark DetectByteOrderMark(const uint8_t* bytes, std::size_t length);

// The number of continuation bytes that follow a lead byte (0 to 5, the
// original UTF-8 design's forms included), or -1 for a byte that cannot
// begin a sequence.
int GetUtf8SequenceLength(uint8_t lead);

// Whether the bytes have the shape of UTF-8: every lead byte is followed by
// as many continuation bytes as it announces, and a zero byte appears only as
// the very last byte. It does not test for overlong forms, surrogates or the
// code point range; the empty buffer passes.
bool IsValidUtf8(const uint8_t* bytes, std::size_t length);

// The text of a file or resource. With a byte-order mark the bytes after it
// are decoded in its encoding: UTF-8 strictly (CFormatException "Badly
// formatted UTF-8 string!"), UTF-16 units as they are (an odd last byte is
// ignored), UTF-32 through Utf32ToUtf16 (incomplete last unit ignored;
// CFormatException "Badly formatted UTF-32 string!"). Without a mark, text
// that is well-formed UTF-8 is decoded as such, anything else as narrow text
// in the code page (0: the thread's code page).
std::u16string DecodeTextBytes(const uint8_t* bytes, std::size_t length, uint32_t codePage);

}  // namespace sgutil

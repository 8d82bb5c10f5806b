#pragma once
// CFENKString: text in the FENK character code, the 16-bit units in which
// documents, indexes, searches and language data hold their text. One FENK
// character is a run of codes: attribute markers and diacritics come before
// the code that ends it. The string is the standard 16-bit string under a
// name of its own (no added data, no virtual operations), so every standard
// operation works on it and it converts to and from std::u16string by
// copying units; the code units are FENK codes, not UTF-16.
//
// The character-wise operations (case, reversal, text attributes) ask the
// scripts information where characters end, and the case operations the
// character information of a language (fenkbase/strings/fenkstringcharacters.h).
//
// This header also holds the classes of codes that the text layers treat by
// value (blanks, the regular space, fixed digits, signs, attribute markers and
// style codes) and the operations that look at codes alone. Nothing here
// consults any other object; everything may be called from any thread.
//
// Index errors throw std::out_of_range and growth past max_size()
// std::length_error, as the standard string does.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace fenk {

class ILanguageCharacterInfo;
struct TextAttributeStates;

// The language index that names no language.
inline constexpr uint16_t kNoLanguageIndex = 0xFFFF;

// Code values of the classes below.
inline constexpr char16_t kRegularSpaceCode = 0xFB61;
// Not a blank, but trimmed together with the blanks.
inline constexpr char16_t kTrimmedNonBlankCode = 0xFB6E;
inline constexpr char16_t kMinusSignCode = 0x0182;
inline constexpr char16_t kPlusSignCode = 0x0181;
// Fixed digits: FA34-FA3C are 1-9, FA3D is 0, in every language.
inline constexpr char16_t kFixedDigitOneCode = 0xFA34;
inline constexpr char16_t kFixedDigitZeroCode = 0xFA3D;
// Attribute markers.
inline constexpr char16_t kAttributeFB53Code = 0xFB53;
inline constexpr char16_t kSubscriptCode = 0xFB55;
inline constexpr char16_t kSuperscriptCode = 0xFB56;
inline constexpr char16_t kStrikeThroughCode = 0xFBD2;
inline constexpr char16_t kDoubleUnderlineCode = 0xFBD3;
// Style codes FC40-FC4F: bold, italic, underline and a fourth attribute.
inline constexpr char16_t kFirstStyleCode = 0xFC40;
inline constexpr char16_t kLastStyleCode = 0xFC4F;

class CFENKString : public std::u16string {
 public:
  using std::u16string::basic_string;
  CFENKString() = default;
  // A FENK string and a 16-bit string convert into each other unit by unit.
  CFENKString(const std::u16string& units) : std::u16string(units) {}
  CFENKString(std::u16string&& units) noexcept : std::u16string(std::move(units)) {}

  // Remove the leading / trailing blank codes and FB6E codes; TrimWhiteSpace
  // trims the end, then the start. Codes, not characters, are removed.
  void TrimLeft();
  void TrimRight();
  void TrimWhiteSpace();
  // The same for the regular space FB61 alone.
  void TrimLeftSpaces();
  void TrimRightSpaces();
  void TrimSpaces();

  // Case conversion through a language's character information, of the
  // default session for a language index; see fenkstringcharacters.h.
  void MakeUpper(uint16_t language);
  void MakeLower(uint16_t language);
  void MakeUpperWith(ILanguageCharacterInfo& characterInfo);
  void MakeLowerWith(ILanguageCharacterInfo& characterInfo);
  // Reverses the order of the characters, keeping the codes of each.
  void ReverseCharacters();
  // Makes the attribute codes of the range's characters match the states;
  // returns the range's new length.
  uint32_t SetTextAttributes(const TextAttributeStates& states);
  // The states of the eight attributes over the range.
  void GetTextAttributes(uint32_t start, uint32_t length, uint32_t& attributeFB53, uint32_t& bold,
                         uint32_t& italic, uint32_t& underline, uint32_t& doubleUnderline,
                         uint32_t& strikeThrough, uint32_t& subscript, uint32_t& superscript) const;
};

// The blank codes: FB57-FB62, FB6B and FB6C.
constexpr bool IsWhiteSpaceCode(char16_t code) {
  return (code >= 0xFB57 && code <= 0xFB62) || code == 0xFB6B || code == 0xFB6C;
}

// The blank codes and FB64, FB68 (the line end), FB6A (the end code) and
// FB93.
constexpr bool IsBlankCode(char16_t code) {
  return IsWhiteSpaceCode(code) || code == 0xFB64 || code == 0xFB68 || code == 0xFB6A ||
         code == 0xFB93;
}

// The attribute markers FB53, FB55, FB56 and FBD2-FBDA (FB54 is none).
constexpr bool IsCodeGroupFB(char16_t code) {
  return code == 0xFB53 || code == 0xFB55 || code == 0xFB56 || (code >= 0xFBD2 && code <= 0xFBDA);
}

// The style codes FC40-FC4F and again the markers FBD2-FBDA.
constexpr bool IsCodeGroupFC(char16_t code) {
  return (code >= kFirstStyleCode && code <= kLastStyleCode) || (code >= 0xFBD2 && code <= 0xFBDA);
}

// Every attribute code: FB53, FB55, FB56, FBD2-FBDA and FC40-FC4F.
constexpr bool AllFenkAttributes(char16_t code) {
  return IsCodeGroupFB(code) || IsCodeGroupFC(code);
}

// The value in decimal as fixed digit codes (0 is the single code FA3D).
CFENKString UnsignedToFENKDigits(uint32_t value);

// The value of the run of fixed digit codes FA34-FA3D that starts at index,
// with the number of codes read in count; 0 and a count of 0 when no digit
// code lies there, also at or past the end of the text. The value is
// accumulated modulo 2^32.
uint32_t ParseFENKDigitsAt(const std::u16string& text, std::size_t index, std::size_t& count);

struct SStyleFlags {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const SStyleFlags&) const = default;
};

// The flags a style code stands for; none for any other code. In the codes
// with bit 2 set (FC44-FC47, FC4C-FC4F) bits 1 and 3 exchange their roles
// and bit 2 is a fourth attribute that is not reported.
SStyleFlags DecodeStyleCode(char16_t code);

// True for the odd style codes FC41-FC4F.
constexpr bool IsBoldStyleCode(char16_t code) {
  return code >= kFirstStyleCode && code <= kLastStyleCode && (code & 1) != 0;
}

}  // namespace fenk

#pragma once
// IStringCompare: the collation of one FENK language: how texts sort,
// compare and match in it. Comparisons answer 0 (equal), 1 (the first text
// orders first) or 2 (the second orders first); sort keys are byte strings
// compared byte by byte, whose order agrees with Compare's up to equal
// keys. Texts are a pointer to FENK codes and a count.
//
// The FENK configuration hands out one collation per language and session
// and keeps it for its own lifetime. Operations never throw; every
// operation of every collation runs under one process-wide lock.

#include <cstdint>

namespace fenk {

class IStringCompare {
 public:
  virtual ~IStringCompare() = default;

  // Code by code; a prefix orders first.
  virtual uint16_t CompareBinary(const char16_t* a, uint32_t countA, const char16_t* b,
                                 uint32_t countB) = 0;
  // CompareEquivalent; when equal, the letters as written.
  virtual uint16_t Compare(const char16_t* a, uint32_t countA, const char16_t* b,
                           uint32_t countB) = 0;
  // The separator characters only.
  virtual uint16_t CompareSeparators(const char16_t* a, uint32_t countA, const char16_t* b,
                                     uint32_t countB) = 0;
  // The letters with every character mapped to its equivalent form.
  virtual uint16_t CompareEquivalent(const char16_t* a, uint32_t countA, const char16_t* b,
                                     uint32_t countB) = 0;
  // The letters with only the first character mapped.
  virtual uint16_t CompareFirstEquivalent(const char16_t* a, uint32_t countA, const char16_t* b,
                                          uint32_t countB) = 0;
  // Mode 0 Compare, 1 CompareSeparators, 2 separators then Compare, 3
  // CompareEquivalent, 4 separators then CompareEquivalent, 5
  // CompareFirstEquivalent, 6 separators then CompareFirstEquivalent, 7
  // CompareBinary; any other mode 0.
  virtual uint16_t CompareByMode(const char16_t* a, uint32_t countA, const char16_t* b,
                                 uint32_t countB, int mode) = 0;
  // Whether the pattern matches the start (end) of the text, character by
  // character, with the codes of the matched part. Modes: 0 and 2 letters
  // with exact codes; 1 separators with equivalent codes; 3 and 4 letters
  // with equivalent codes; 5 and 6 letters with equivalent codes for the
  // prefix and exact codes for the suffix; any other mode false.
  virtual bool MatchPrefix(const char16_t* text, uint32_t count, const char16_t* pattern,
                           uint32_t patternCount, int mode, uint32_t& matched) = 0;
  virtual bool MatchSuffix(const char16_t* text, uint32_t count, const char16_t* pattern,
                           uint32_t patternCount, int mode, uint32_t& matched) = 0;
  // The order of two characters; two blank codes are equal.
  virtual uint16_t CompareCharacters(const char16_t* a, uint32_t countA, const char16_t* b,
                                     uint32_t countB) = 0;
  // Writes the text's sort key as far as its whole values fit the buffer;
  // the bytes written. The key starts with the letters' fixed-width ranks,
  // most significant byte first; byte order of whole keys (a key that is
  // the other's start first) is Compare's order, and two keys are equal
  // only where Compare answers equal. A key cut by the buffer is the start
  // of the whole key, so it never contradicts Compare but may tie.
  virtual uint32_t GetSortKey(const char16_t* text, uint32_t count, uint8_t* buffer,
                              uint32_t bytes) = 0;
  // Whether the character's last code is 0xFFFF, 0x185 or 0x181.
  virtual bool IsSeparatorCharacter(const char16_t* character, uint32_t count) = 0;
  // The text as the language's dictionary rewrites it (the text itself
  // without a dictionary), valid until the next operation. Returns 1.
  virtual int ApplyDictionary(const char16_t* text, uint32_t count, const char16_t*& codes,
                              uint32_t& outCount) = 0;
  // The text as comparisons see it. With a buffer, copies as much as fits
  // and reports that; without one, reports the prepared length. True when
  // the whole prepared text fits the capacity.
  virtual bool GetPreparedText(const char16_t* text, uint32_t count, char16_t* buffer,
                               uint32_t capacity, uint32_t& length) = 0;
};

}  // namespace fenk

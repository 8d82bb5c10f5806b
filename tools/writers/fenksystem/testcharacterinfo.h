/*
 * Answers the case and property questions of one language by arithmetic on the code, with no
 * tables and no files. The four case conversions of whole texts all end in Map, which asks ToLower
 * or ToUpper for each code, and these in turn ask GetCase. The texts that other services would
 * change pass through Copy as they are. Apart from the language index, which is fixed at
 * construction, the object has no state, so calls do not affect each other.
 */
#pragma once
// CTestCharacterInfo: character information for tests that need a
// language's case rules and nothing else: the codes 'A' to 'Z' are upper
// case with 'a' to 'z' as their lower case; every other code has no case
// and no property. Install it for a language with
// CTestFENKSystem::SetCharacterInfo.

#include <cstdint>

#include "fenkboimp/languages/ilanguagecharacterinfo.h"

namespace fenksystem {

class CTestCharacterInfo : public fenk::ILanguageCharacterInfo {
 public:
  explicit CTestCharacterInfo(uint16_t language) : m_language(language) {}

  uint16_t GetLanguageIndex() override { return m_language; }
  // The last bool is ignored here and in the three conversions below; only the direction handed to
  // Map differs.
  bool ToLowerCharacter(const char16_t* text, uint32_t count, char16_t* output, uint32_t capacity,
                        uint32_t& produced, bool) override {
    return Map(text, count, output, capacity, produced, true);
  }
  bool ToUpperCharacter(const char16_t* text, uint32_t count, char16_t* output, uint32_t capacity,
                        uint32_t& produced, bool) override {
    return Map(text, count, output, capacity, produced, false);
  }
  // Gives the same result as ToLowerCharacter, so code under test sees no difference between the
  // two calls.
  bool MakeLower(const char16_t* text, uint32_t count, char16_t* output, uint32_t capacity,
                 uint32_t& produced, bool) override {
    return Map(text, count, output, capacity, produced, true);
  }
  bool MakeUpper(const char16_t* text, uint32_t count, char16_t* output, uint32_t capacity,
                 uint32_t& produced, bool) override {
    return Map(text, count, output, capacity, produced, false);
  }
  // The requested form is ignored and the text comes out unchanged, in line with
  // HasContextualForms.
  bool GetContextualForm(const char16_t* text, uint32_t count, int, char16_t* output,
                         uint32_t capacity, uint32_t& produced) override {
    return Copy(text, count, output, capacity, produced);
  }
  bool SubstituteSequences(const char16_t* text, uint32_t count, char16_t* output,
                           uint32_t capacity, uint32_t& produced) override {
    return Copy(text, count, output, capacity, produced);
  }
  uint32_t GetCharacterProperties(char16_t) override { return 0; }
  bool HasCharacterProperty(char16_t, uint32_t) override { return false; }
  char16_t GetFirstCharacterOfType(int) override { return 0; }
  // With a count of zero, a loop over the characters of a type ends before it asks
  // GetCharacterOfType for one.
  int GetCharacterOfTypeCount(int) override { return 0; }
  char16_t GetCharacterOfType(int, int) override { return 0; }
  // The digit must be 0 to 9, which is not checked: 7 gives u'7', the range that IsDigit accepts.
  char16_t GetDigit(int digit) override { return static_cast<char16_t>(u'0' + digit); }
  bool IsDigit(char16_t code) override { return code >= u'0' && code <= u'9'; }
  bool IsCharacterOfType(char16_t, int) override { return false; }
  // 1 upper, 2 lower, 0 none.
  int GetCase(char16_t code) override {
    return code >= u'A' && code <= u'Z' ? 1 : (code >= u'a' && code <= u'z' ? 2 : 0);
  }
  // Upper and lower case lie 32 apart: 'A' is 65 and 'a' is 97. The test of the case comes first
  // so that a digit or an accented letter is not shifted to an unrelated code.
  char16_t ToLower(char16_t code) override { return GetCase(code) == 1 ? code + 32 : code; }
  char16_t ToUpper(char16_t code) override { return GetCase(code) == 2 ? code - 32 : code; }
  bool IsClass127Or128Code(char16_t) override { return false; }
  bool IsClass128Code(char16_t) override { return false; }
  bool IsGroupedCode(char16_t) override { return false; }
  bool IsInEntry11(char16_t) override { return false; }
  bool IsInEntry12(char16_t) override { return false; }
  bool IsInEntry13(char16_t) override { return false; }
  bool IsInEntry14(char16_t) override { return false; }
  bool IsEntry25Code(char16_t) override { return false; }
  bool HasLigatureSplit(char16_t) override { return false; }
  bool GetLigatureSplit(char16_t, char16_t*, uint32_t, uint32_t& produced) override {
    // Set even though the answer is false, so that a caller who reads the length finds no
    // characters.
    produced = 0;
    return false;
  }
  bool HasContextualForms() override { return false; }
  bool HasContextualForm(char16_t) override { return false; }
  bool UsesIdeographicScript() override { return false; }
  bool HasEntry46() override { return false; }
  bool HasEquivalents() override { return false; }
  // The callback is not called, which agrees with HasEquivalents.
  bool EnumerateEquivalentVariations(const char16_t*, uint32_t,
                                     IEquivalentVariationCallback&) override {
    return false;
  }
  bool HasEntry55() override { return false; }
  bool StripListedCharacters(const char16_t*, uint32_t, char16_t*, uint32_t,
                             uint32_t& produced) override {
    produced = 0;
    return true;
  }

 private:
  // The codes converted; a null output only measures.
  bool Map(const char16_t* text, uint32_t count, char16_t* output, uint32_t capacity,
           uint32_t& produced, bool lower) {
    produced = 0;
    for (uint32_t k = 0; k < count; ++k) {
      if (output != nullptr) {
        // Checked before each write, so the output is not overrun. For "abc" and a capacity of 2,
        // two codes are written and the result is false with produced at 2, not at the 3 needed.
        if (produced >= capacity) return false;
        output[produced] = lower ? ToLower(text[k]) : ToUpper(text[k]);
      }
      // Counted with a null output too, where the capacity plays no part: "abc" then gives 3. One
      // code always yields one code, so that count is the exact size for the second call.
      ++produced;
    }
    return true;
  }
  bool Copy(const char16_t* text, uint32_t count, char16_t* output, uint32_t capacity,
            uint32_t& produced) {
    produced = 0;
    for (uint32_t k = 0; k < count && output != nullptr; ++k) {
      if (produced >= capacity) return false;
      output[produced++] = text[k];
    }
    return true;
  }

  uint16_t m_language;
};

}  // namespace fenksystem

#pragma once
// ILanguageCharacterInfo: the character data of one FENK language (its
// "CHAR_DEF.INE"): case of codes, multi-code characters and special
// sequences, ligatures and their split forms, contextual forms, digits,
// characters with a fixed role (numbered types), character classes and
// property flags, sequence substitution and equivalent spellings. One
// object per language and session, owned by the session's FENK
// configuration; read-only once built and used from any thread.
//
// A text argument is a pointer to codes and a count. An output is a
// pointer, a capacity in codes and the count of codes produced. The text
// operations never throw for a small output: they cut or drop what does
// not fit and answer false. MakeLower and MakeUpper with a null output
// only measure (the count grows as if the codes had been written);
// SubstituteSequences and StripListedCharacters write nothing then.

#include <cstdint>

namespace fenk {

// Contextual forms, numbered as the entries that hold them.
inline constexpr int kIsolatedForm = 26;
inline constexpr int kInitialForm = 27;
inline constexpr int kMedialForm = 28;
inline constexpr int kFinalForm = 29;

class ILanguageCharacterInfo {
 public:
  // Receives the equivalent spellings of a text, one at a time.
  class IEquivalentVariationCallback {
   public:
    virtual ~IEquivalentVariationCallback() = default;
    // One variation; false stops the enumeration.
    virtual bool OnVariation(const char16_t* codes, uint32_t count) = 0;
  };

  virtual ~ILanguageCharacterInfo() = default;

  virtual uint16_t GetLanguageIndex() = 0;
  // The case of one character with its attribute marks kept (with direct
  // set, the codes are converted as they stand); false when the output was
  // too small.
  virtual bool ToLowerCharacter(const char16_t* text, uint32_t count, char16_t* output,
                                uint32_t capacity, uint32_t& produced, bool direct) = 0;
  virtual bool ToUpperCharacter(const char16_t* text, uint32_t count, char16_t* output,
                                uint32_t capacity, uint32_t& produced, bool direct) = 0;
  // The case of a text, special sequences included.
  virtual bool MakeLower(const char16_t* text, uint32_t count, char16_t* output, uint32_t capacity,
                         uint32_t& produced, bool direct) = 0;
  virtual bool MakeUpper(const char16_t* text, uint32_t count, char16_t* output, uint32_t capacity,
                         uint32_t& produced, bool direct) = 0;
  // The text with its last character in the form (kIsolatedForm …
  // kFinalForm). Always true.
  virtual bool GetContextualForm(const char16_t* text, uint32_t count, int form, char16_t* output,
                                 uint32_t capacity, uint32_t& produced) = 0;
  // The text with the listed sequences replaced; false when the output was
  // too small.
  virtual bool SubstituteSequences(const char16_t* text, uint32_t count, char16_t* output,
                                   uint32_t capacity, uint32_t& produced) = 0;

  // The code's flag word plus the bit of its class kind 123 to 132
  // (0x10000 << (kind - 123)).
  virtual uint32_t GetCharacterProperties(char16_t code) = 0;
  // For a property up to 0xFFFF: whether the flags share a bit with it;
  // above: whether it holds the bit of the code's kind.
  virtual bool HasCharacterProperty(char16_t code, uint32_t property) = 0;

  // The characters of types 1 to 23 (a type's entry, else a default of the
  // script). GetCharacterOfType throws CLanguageCharacterInfoLogicException
  // for a type outside 1 to 23 or a column the type lacks.
  virtual char16_t GetFirstCharacterOfType(int type) = 0;
  virtual int GetCharacterOfTypeCount(int type) = 0;
  virtual char16_t GetCharacterOfType(int type, int column) = 0;
  // The language's digit codes.
  virtual char16_t GetDigit(int digit) = 0;
  virtual bool IsDigit(char16_t code) = 0;
  // Whether the code's class kind is that type (1 to 23).
  virtual bool IsCharacterOfType(char16_t code, int type) = 0;

  // 1 lower, 2 upper, 0 neither.
  virtual int GetCase(char16_t code) = 0;
  virtual char16_t ToLower(char16_t code) = 0;
  virtual char16_t ToUpper(char16_t code) = 0;
  virtual bool IsClass127Or128Code(char16_t code) = 0;
  virtual bool IsClass128Code(char16_t code) = 0;
  virtual bool IsGroupedCode(char16_t code) = 0;
  virtual bool IsInEntry11(char16_t code) = 0;
  virtual bool IsInEntry12(char16_t code) = 0;
  virtual bool IsInEntry13(char16_t code) = 0;
  virtual bool IsInEntry14(char16_t code) = 0;
  virtual bool IsEntry25Code(char16_t code) = 0;
  virtual bool HasLigatureSplit(char16_t code) = 0;
  // The split form of a ligature, the code itself for any other code (when
  // the capacity is not 0); false when it does not fit.
  virtual bool GetLigatureSplit(char16_t code, char16_t* output, uint32_t capacity,
                                uint32_t& produced) = 0;
  virtual bool HasContextualForms() = 0;
  virtual bool HasContextualForm(char16_t code) = 0;
  // Scripts 23, 25 and 29.
  virtual bool UsesIdeographicScript() = 0;
  virtual bool HasEntry46() = 0;
  virtual bool HasEquivalents() = 0;
  // Hands every spelling of the text that replaces some of its listed
  // spellings by their equivalents to the callback; false when the text
  // holds none.
  virtual bool EnumerateEquivalentVariations(const char16_t* text, uint32_t count,
                                             IEquivalentVariationCallback& callback) = 0;
  virtual bool HasEntry55() = 0;
  // The text with each listed character reduced to its final code; a count
  // of 0 (and true) when no character is listed.
  virtual bool StripListedCharacters(const char16_t* text, uint32_t count, char16_t* output,
                                     uint32_t capacity, uint32_t& produced) = 0;
};

}  // namespace fenk

#pragma once
// IFindCharTraits: what the FENK regular expressions and the find in a
// document ask about characters: which codes the search passes over, when
// two characters count as equal, and which codes make words. The research
// layer's document find has an implementation of its own.
//
// CFindCharTraits is the text services' one: ignorable are the zero-width
// blanks 0xFB57 and 0xFB58, 0xFB67 and 0xFBBE; word characters are the
// codes below 0xFA00 whose properties in the language's character
// information have a bit of 0xC0040; equality compares the codes of two
// characters, optionally passing over attribute codes and folding blanks,
// script equivalents and case.
//
// A traits object is immutable once made and may be shared between threads.
// The constructor takes the scripts information and the language's
// character information from the default session (CFENKSystemObjectsProvider:
// CFENKSystemNotInitializedException before the system start, and the
// provider's exception for a language it does not know); with
// kNoLanguageIndex there are no word characters and no case.

#include <cstdint>

namespace fenk {

class ILanguageCharacterInfo;
class IScriptsInfo;

class IFindCharTraits {
 public:
  virtual ~IFindCharTraits() = default;

  // Whether a search passes over a character that ends with the code.
  virtual bool IsIgnorable(char16_t code) const = 0;
  // Whether the two characters (codes and count each) are equal.
  virtual bool AreEqual(const char16_t* codes, uint32_t count, const char16_t* other,
                        uint32_t otherCount) const = 0;
  virtual bool IsWordCharacter(char16_t code) const = 0;
};

class CFindCharTraits final : public IFindCharTraits {
 public:
  CFindCharTraits(uint16_t language, bool caseInsensitive, bool attributeInsensitive,
                  bool spaceInsensitive);

  bool IsIgnorable(char16_t code) const override;
  // Without attribute insensitivity the counts must be equal and all codes
  // but the last identical; with it the attribute codes of both are passed
  // over and the rest but the last compared pair by pair. The last codes
  // must then be equal after folding: with space insensitivity the blanks
  // 0xFB5D-0xFB60 and 0xFB62 become the regular space and a code of another
  // script becomes its Latin equivalent where the scripts define one; with
  // case insensitivity the code becomes upper case.
  bool AreEqual(const char16_t* codes, uint32_t count, const char16_t* other,
                uint32_t otherCount) const override;
  bool IsWordCharacter(char16_t code) const override;

 private:
  char16_t Fold(char16_t code) const;
  char16_t LatinEquivalent(char16_t code) const;

  uint16_t m_language;
  bool m_caseInsensitive;
  bool m_attributeInsensitive;
  bool m_spaceInsensitive;
  IScriptsInfo* m_scripts;
  ILanguageCharacterInfo* m_characters;
};

}  // namespace fenk

#pragma once
// CCompoundWordFunctor: how the research document browser finds the word
// at a place of FENK text. A word is a run of word characters followed by
// joiner codes (hyphens and the marks that bind the parts of a compound);
// it ends before a code that ends words (every code above 63999 but the
// joiners and 64502 to 64504) and before a word character that follows a
// joiner. Code 64362 at the start of a forward scan is stepped over with
// the code after it.
//
// Which codes are word characters comes from the language's character
// information (a code without the word-break flags that is not one of the
// language's opening marks, the codes whose class is that of the character
// definitions' thirteenth entry), or, without it, every code below 64000;
// 64502 to 64504 always are. The blank 0xFB61 is a joiner:
// words joined by blanks make one compound. The scans work on a text in memory, bounded by its
// size: document text is outside data, and any code at any place is
// handled.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fenk {
class ILanguageCharacterInfo;
}

namespace ureappframework {

class CCompoundWordFunctor {
 public:
  // info may be null; it must outlive the functor. Without `compound` the
  // language's opening marks count as word characters too (the plain word
  // of the base scanning).
  explicit CCompoundWordFunctor(fenk::ILanguageCharacterInfo* info = nullptr, bool compound = true)
      : m_info(info), m_compound(compound) {}

  bool IsWordCharacter(char16_t code) const;
  // A code whose character class is the opening marks' (entry 13 of the
  // language's character definitions, not reclassified later).
  bool IsOpeningMark(char16_t code) const;
  static bool IsJoiner(char16_t code);
  static bool EndsWord(char16_t code);

  // The index after the word that starts at or after from (from itself
  // when there is none), at most text.size().
  size_t ScanToWordEnd(std::u16string_view text, size_t from) const;
  // The first index of the word that holds the code before from (from when
  // that code is in no word).
  size_t ScanToWordStart(std::u16string_view text, size_t from) const;
  // The word that holds the code at index: false when the code is in none
  // (between words, or index past the text).
  bool GetWordAt(std::u16string_view text, size_t index, size_t& start, size_t& end) const;

 private:
  fenk::ILanguageCharacterInfo* m_info;
  bool m_compound;
};

// The start of the compound word that holds the byte position of a text
// whose first code is at byte position base (positions are byte offsets
// into 16-bit text: code k is at base + 2k); the position unchanged when it
// is at or past rangeEnd, outside the text, odd, or between words.
int32_t CompoundWordStartAt(std::u16string_view text, int32_t base, int32_t position,
                            int32_t rangeEnd, const CCompoundWordFunctor& functor);

}  // namespace ureappframework

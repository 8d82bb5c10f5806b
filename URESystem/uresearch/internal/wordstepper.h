#pragma once
// CWordStepper: steps over the words of a paragraph's codes as the document
// index counts them, one token per word, so that a word position of the
// index can be turned into a range of the text. A word starts at a word
// code (the end of a character of a word class); blanks and punctuation
// before it belong to no word. A letter or mark runs on over the word codes
// right after it, passing over the style and marker codes that may sit
// inside a word; a word that starts with a number ends after its digits.
// The codes are not owned and must outlive the stepper.

#include <cstdint>

namespace fenk {
class ILanguageCharacterInfo;
class IScriptsInfo;
}  // namespace fenk

namespace ure::internal {

class CWordStepper {
 public:
  // Null information gives a stepper that finds no word.
  CWordStepper(const char16_t* codes, uint32_t count, fenk::IScriptsInfo* scripts,
               fenk::ILanguageCharacterInfo* characters);

  // The next word at or after the cursor: the index of its first code and
  // the index just after its last; the cursor moves to the word's end.
  // False when no word code is left.
  bool Next(uint32_t& cursor, uint32_t& start, uint32_t& end);

 private:
  uint32_t Properties(uint32_t at) const;
  // Whether the code at the index ends a character.
  bool EndsCharacter(uint32_t at) const;

  const char16_t* m_codes;
  uint32_t m_count;
  fenk::IScriptsInfo* m_scripts;
  fenk::ILanguageCharacterInfo* m_characters;
};

}  // namespace ure::internal

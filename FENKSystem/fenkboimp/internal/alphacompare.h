#pragma once
// alphacompare: the comparison engine of a collation. It prepares texts
// (drops ignored codes, decomposes ligatures, applies expansions, orders
// marks, maps characters to their equivalents, applies the dictionary)
// into its two buffers and compares them with the letter tables, letter by
// letter and then code by code. Used under the collation lock only.

#include <cstdint>
#include <vector>

#include "fenkboimp/stringcompare.h"

namespace fenk {

class CStringCompare::alphacompare {
 public:
  enum class EMapping { kNone, kFirst, kAll };

  // Nothing is owned; all must outlive the engine.
  alphacompare(uint16_t language, IScriptsInfo& scripts, ILanguageCharacterInfo& characters,
               alphasort& letters);
  virtual ~alphacompare();

  // Prepares the text into the first (or second) buffer.
  std::vector<char16_t>& Prepare(const char16_t* text, uint32_t count, EMapping mapping,
                                 bool second);
  // The letter comparison with a mapping: letters, the second pass of the
  // special code mapping, then codes.
  int CompareLetters(const char16_t* a, uint32_t countA, const char16_t* b, uint32_t countB,
                     EMapping mapping);
  // The bytes a rank takes in a sort key.
  uint32_t GetRankWidth() const { return rankWidth_; }
  bool IsClusterEnd(char16_t code) const;
  // The number of codes of the character that starts the text: up to and
  // including the next cluster end, or the rest of the text.
  uint32_t CharacterLength(const char16_t* text, uint32_t count) const;

 private:
  void SpecialMapping(std::vector<char16_t>& codes) const;

  uint16_t language_;
  uint16_t specialMapping_ = 1;
  bool hasDictionary_;
  uint32_t rankWidth_;
  std::vector<char16_t> first_;
  std::vector<char16_t> second_;
  IScriptsInfo& scripts_;
  ILanguageCharacterInfo& characters_;
  alphasort& letters_;
};

}  // namespace fenk

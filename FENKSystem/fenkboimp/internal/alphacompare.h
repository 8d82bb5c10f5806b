#pragma once
// alphacompare: the comparison engine of a collation. It prepares texts
// (drops ignored codes, decomposes ligatures, applies expansions, orders
// marks, maps characters to their equivalents, applies the dictionary)
// into its two buffers and compares them with the letter tables, letter by
// letter and then code by code. Used under the collation lock only.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "fenkboimp/text/stringcompare.h"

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
  // A sort key being written into a caller's buffer: each value whole or
  // not at all, and nothing after the first value that does not fit.
  struct SKeyWriter {
    uint8_t* buffer;
    uint32_t capacity;
    uint32_t written = 0;
    bool full = false;
    void Put(uint64_t value, uint32_t width) {
      if (full || capacity - written < width) {
        full = true;
        return;
      }
      for (uint32_t i = width; i-- > 0;) buffer[written++] = static_cast<uint8_t>(value >> (8 * i));
    }
  };
  // Appends what CompareLetters with the mapping compares, level after
  // level in the order it decides by: the letters' ranks (rankWidth bytes
  // each, ranks being at least 1) ended by a rank of 0, their secondary
  // values, their tertiary values (2 bytes each), the same again without
  // the special code mapping where it applies, then each code with its
  // class (3 bytes) ended by 3 bytes of 0. Byte order of two such keys is
  // the comparison's order.
  void AppendSortKey(const char16_t* text, uint32_t count, EMapping mapping, SKeyWriter& key);
  // The bytes a rank takes in a sort key.
  uint32_t GetRankWidth() const { return rankWidth_; }
  bool IsClusterEnd(char16_t code) const;
  // The number of codes of the character that starts the text: up to and
  // including the next cluster end, or the rest of the text.
  uint32_t CharacterLength(const char16_t* text, uint32_t count) const;

 private:
  // What preparation needs to know of a code, asked of the character
  // information, the scripts and the letter tables once and kept: bits
  // below, and in the low 16 bits the equivalent of the code standing
  // alone as a character when kSingleEquivalent is set.
  static constexpr uint32_t kKnown = 1u << 31;
  static constexpr uint32_t kDropped = 1u << 16;
  static constexpr uint32_t kDiacritic = 1u << 17;
  static constexpr uint32_t kClusterEnd = 1u << 18;
  static constexpr uint32_t kReplaced = 1u << 19;  // a ligature or an expansion
  static constexpr uint32_t kSingleEquivalent = 1u << 20;
  static constexpr uint32_t kNoEquivalent = 1u << 21;
  uint32_t Traits(char16_t code) {
    const std::unique_ptr<uint32_t[]>& page = traits_[code >> 8];
    const uint32_t traits = page != nullptr ? page[code & 0xFF] : 0;
    return (traits & kKnown) != 0 ? traits : LearnTraits(code);
  }
  uint32_t LearnTraits(char16_t code);
  // Steps 1 and 2 for a text whose every code is dropped or a character of
  // its own with a known equivalent, nothing replaced: most texts. False,
  // with the output undefined, for any other text.
  bool PrepareSimple(const char16_t* text, uint32_t count, EMapping mapping,
                     std::vector<char16_t>& out);
  // Steps 1 and 2 for any text.
  void PrepareAny(const char16_t* text, uint32_t count, EMapping mapping,
                  std::vector<char16_t>& out);
  // Step 1 for a code that a ligature or an expansion replaces.
  void Replace(char16_t x, bool& inRun, bool& diacritic, uint32_t& run, std::vector<char16_t>& out);
  void MapEquivalents(std::vector<char16_t>& out, EMapping mapping);
  void SpecialMapping(std::vector<char16_t>& codes) const;
  void AppendLetterLevels(const std::vector<char16_t>& prepared, SKeyWriter& key);

  uint16_t language_;
  uint16_t specialMapping_ = 1;
  bool hasDictionary_;
  uint32_t rankWidth_;
  std::vector<char16_t> first_;
  std::vector<char16_t> second_;
  // Work space of Prepare, kept so that preparing allocates nothing once
  // the buffers have grown.
  std::vector<char16_t> mapped_;
  std::vector<char16_t> replacement_;
  std::vector<char16_t> marks_;
  std::vector<uint8_t> classes_;
  IScriptsInfo& scripts_;
  ILanguageCharacterInfo& characters_;
  alphasort& letters_;
  // The traits learned so far, by code, in pages of 256 codes made when a
  // code of the page is first met: a text touches few pages, and a
  // comparer is made for every collation.
  std::array<std::unique_ptr<uint32_t[]>, 256> traits_;
};

}  // namespace fenk

#pragma once
// alphasort: the letter tables of a language, built from its ALPHABET
// lists. They answer which letter starts at a position of a prepared text
// (its rank, the order of its line, and its secondary and tertiary values),
// compare two prepared texts letter by letter and, when the letters tie,
// code by code, and give the expansion of a code. Syllable patterns, when
// the alphabet has them, are matched whole and ranked by their pattern and
// components. A dictionary named by the alphabet rewrites texts before they
// are compared.
//
// Immutable after construction except for its work buffers and the
// in-place reordering of a text during matching: used under the collation
// lock only.

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "fenkboimp/internal/alphaload.h"
#include "fenkboimp/text/stringcompare.h"

namespace fenk {

class CStringCompare::alphasort {
 public:
  static constexpr std::size_t kValues = 5;
  // The letter comparison looks at this many codes of each text; the
  // letter levels of sort keys look at no more, so that key order never
  // contradicts it.
  static constexpr uint32_t kComparedCodes = 250;
  // The classes of codes that the code comparison orders by before the
  // codes themselves (ClassifyCodes).
  static constexpr uint8_t kLetterCode = 1;
  static constexpr uint8_t kSkippedLetterCode = 2;
  static constexpr uint8_t kOtherCode = 3;
  struct SLetter {
    uint32_t rank = 0;
    std::array<uint16_t, kValues> secondary{};
    std::array<uint16_t, kValues> tertiary{};
    uint16_t length = 0;
  };

  // Reads the alphabet with `reader` and builds the tables; the reader's and
  // the dictionary loading's exceptions pass.
  alphasort(alphaload& reader, IScriptsInfo& scripts, IScript& script, uint16_t language,
            ILanguage& languageObject);
  // The tables of lists already read; `symbol` is the language folder a
  // relative dictionary name is looked up in.
  alphasort(alphaload::SLists lists, IScriptsInfo& scripts, IScript& script, uint16_t language,
            const std::u16string& symbol);
  virtual ~alphasort();
  alphasort(const alphasort&) = delete;
  alphasort& operator=(const alphasort&) = delete;

  // The letter that starts the text; the text may be reordered in place
  // when a syllable matches.
  bool FindLetter(char16_t* text, uint32_t count, SLetter& letter);
  // FindLetter at `position`, moving on one code at a time until a letter
  // starts; past the letter afterwards, or at the end (remaining 0) when no
  // letter is left.
  bool NextLetter(char16_t* text, uint32_t& remaining, uint32_t& position, SLetter& letter);
  // 0 equal, 1 A orders first, 2 B orders first.
  int CompareLetters(const char16_t* a, uint32_t countA, const char16_t* b, uint32_t countB);
  // The letters that CompareLetters walks in the text, in order.
  void CollectLetters(const char16_t* text, uint32_t count, std::vector<SLetter>& letters);
  // The number of secondary values per letter that CompareLetters reads.
  std::size_t GetSecondaryValues() const { return S_ == 0 ? 1 : kValues; }
  // Code by code, each code ranked first by its class: a code of a letter
  // orders before a code of a letter the alphabet skips, and both before a
  // code of no letter; a text that is the other's start orders first. A
  // total order, which sort keys follow exactly.
  int CompareCodes(char16_t* a, uint32_t countA, char16_t* b, uint32_t countB);
  // The class of each code of the text as CompareCodes ranks it: the text
  // is walked letter by letter (a code that starts no letter is a step of
  // its own), and each code takes the class of the step it lies in.
  void ClassifyCodes(char16_t* text, uint32_t count, std::vector<uint8_t>& classes);
  // The codes that the code expands to; false when it has none.
  bool GetExpansion(char16_t code, const char16_t*& codes, uint32_t& count) const;

  // The rank total that the sort-key width is taken from, and the highest
  // rank that a letter or syllable can be given, which may exceed it.
  uint32_t GetRankTotal() const { return s_ + S_ + T_; }
  uint64_t GetHighestRank() const { return highestRank_; }
  bool HasDictionary() const;
  diccontext* GetDictionary() { return dictionary_.get(); }

 private:
  struct SEntry {
    std::u16string codes;
    SLetter letter;
  };
  struct SComponent {
    uint16_t line;
    uint32_t start;
  };
  struct SPattern {
    uint32_t start;
    uint16_t length;
  };
  using Page = std::array<std::vector<SEntry>, 256>;

  void Build(const std::u16string& symbol);
  void AddEntry(const char16_t* codes, uint16_t length, uint32_t rank, uint16_t secondary,
                uint16_t tertiary);
  const std::vector<SEntry>* ListOf(char16_t code) const;
  // Indexes the codes that start no letter longer than one code.
  void IndexLoneLetters();
  uint32_t Shifted(uint32_t rank) const;
  int EquivalenceLine(char16_t x, bool section1Only) const;
  bool IsSkipped(char16_t code) const { return !lists_.skipped.empty() && skippedBits_.test(code); }
  void BuildSyllables();
  bool IndexPattern(const char16_t* codes, std::size_t count, uint32_t start);
  bool MatchSyllable(const std::vector<SPattern>& patterns, char16_t* text, uint32_t count,
                     SLetter& letter);
  uint64_t Weight(std::size_t component) const;

  alphaload::SLists lists_;
  IScriptsInfo& scripts_;
  IScript& script_;
  uint16_t language_;
  std::array<char16_t, kComparedCodes> workA_{};
  std::array<char16_t, kComparedCodes> workB_{};
  std::vector<uint8_t> classesA_;
  std::vector<uint8_t> classesB_;
  uint32_t m0_ = 0, m1_ = 0, m2_ = 0;
  uint16_t maxLetterLength_ = 0;
  uint16_t foundComponents_ = 0;
  uint16_t m_ = 0;
  uint32_t T_ = 0;
  uint32_t S_ = 0;
  uint32_t s_ = 0;
  uint64_t highestRank_ = 0;
  std::array<std::unique_ptr<Page>, 256> firstCodes_;
  // The letter of each code that starts no longer one (lone letter index
  // + 1; 0 for the others), looked up without walking the code's list; a
  // page of 256 codes only where the letters have codes.
  std::array<std::unique_ptr<uint32_t[]>, 256> loneLetterOf_;
  std::vector<SLetter> loneLetters_;
  std::unordered_map<std::u16string, SComponent> components_;
  uint32_t maxComponentLength_ = 0;
  std::unordered_map<char16_t, std::pair<uint32_t, uint16_t>> expansions_;
  std::bitset<65536> skippedBits_;
  std::unordered_map<std::u16string, std::vector<SPattern>> syllables_;
  std::u16string sortedEquivalents_;
  std::unordered_map<char16_t, int> equivalenceLineOf_;
  std::unique_ptr<diccontext> dictionary_;
};

}  // namespace fenk

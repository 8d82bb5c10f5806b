#pragma once
// CMiniIndex: a library index built in memory from a corpus, for the tests
// and benchmarks of the search. The corpus is written unit by unit with
// CMiniIndexBuilder: each Begin… opens the next unit of its level under the
// current one (opening the levels above it when there are none yet), and
// AddWord puts a word in the current sentence. Words take the next word
// positions of their sentence (span1 + span2 of them, from 0).
//
// The index answers through the index's interfaces:
// - the word list, sorted by code units (the order of the index's
//   collation for the plain Latin texts of the tests), with one occurrence
//   cursor per word;
// - each character's places, as (word number, offset in the word) pairs;
// - the words' lengths in characters (their code units);
// - the Bible verses' citation lists (CiteVerse marks the last word added).
// Every token of the corpus stays readable (GetTokens) for brute-force
// models. Cursors share the index's lists: the index outlives them.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "ureformats/libraryindex/indexedbiblecitationinfoset.h"
#include "ureformats/libraryindex/indexedcharacterset.h"
#include "ureformats/libraryindex/indexedwordcharacterlengthtable.h"
#include "ureformats/libraryindex/indexedwordinfoset.h"
#include "ureformats/occurrences/ioccurrenceinfo.h"

namespace miniindex {

// One word of the corpus: where it stands and its number in the word list.
struct SToken {
  ure::COccurrence position;
  uint32_t word = 0;
};

class CMiniIndex final : public ure::IIndexedWordInfoSet,
                         public ure::IIndexedCharacterSet,
                         public ure::IIndexedWordCharacterLengthTable,
                         public ure::IIndexedBibleCitationInfoSet {
 public:
  // Word list.
  uint16_t GetLanguage() const override { return m_language; }
  uint32_t GetWordCount() const override { return static_cast<uint32_t>(m_words.size()); }
  sgutil::TMngPointer<ure::IOccurrenceInfo> GetOccurrences(uint32_t word) override;
  fenk::CFENKString GetWord(uint32_t word) override;
  uint32_t FindWord(const fenk::CFENKString& text, bool& exact) override;
  bool FindCleanedWord(const fenk::CFENKString& word, const ure::IEntryCleaner& cleaner,
                       uint32_t& index) override;
  bool FindExactWord(const fenk::CFENKString& text, uint32_t& index) override;
  uint32_t GetCount(uint32_t word) override;

  // Characters: the places of a text of one code unit.
  sgutil::TMngPointer<ure::IIndexedCharacterInfo> GetCharacterInfo(
      const fenk::CFENKString& text) override;

  // Lengths.
  uint32_t GetCharacterLength(uint32_t word) override;

  // Verses.
  sgutil::TMngPointer<ure::IOccurrenceInfo> GetOccurrences(uint32_t book, uint32_t chapter,
                                                           uint32_t verse) override;
  bool HasBook(uint32_t book) override;
  bool HasChapter(uint32_t book, uint32_t chapter) override;
  bool GetListRange(uint32_t book, uint32_t chapter, uint32_t verse, uint64_t& start,
                    uint64_t& length) override;

  // The number of the word; throws std::out_of_range for a word not in the
  // list.
  uint32_t WordNumber(const std::u16string& text) const;
  // Every token, in position order.
  const std::vector<SToken>& GetTokens() const { return m_tokens; }
  // The occurrences of one word, in position order.
  const std::vector<ure::COccurrence>& GetWordOccurrences(uint32_t word) const;

 private:
  friend class CMiniIndexBuilder;
  using SVerse = std::tuple<uint32_t, uint32_t, uint32_t>;

  uint16_t m_language = 0;
  std::vector<std::u16string> m_words;
  std::vector<std::shared_ptr<const std::vector<ure::COccurrence>>> m_lists;
  std::vector<SToken> m_tokens;
  std::map<SVerse, std::shared_ptr<const std::vector<ure::COccurrence>>> m_verses;
};

class CMiniIndexBuilder {
 public:
  explicit CMiniIndexBuilder(uint16_t language = 0) : m_language(language) {}

  void BeginPublication();
  void BeginDocument();
  void BeginSection();
  void BeginParagraph();
  void BeginSentence();
  // A word in the current sentence, with the extent of its occurrence.
  void AddWord(const std::u16string& text, uint32_t span1 = 1, uint32_t span2 = 0);
  // An entry of several words (a text with a space) over the last `words`
  // positions of the current sentence, at the places of the words already
  // added there, as an index that keeps both has it.
  void AddEntryOver(const std::u16string& text, uint32_t words);
  // The words of the text, split at spaces, as one new sentence.
  void AddSentence(const std::u16string& text);
  // The last word added cites the verse.
  void CiteVerse(uint32_t book, uint32_t chapter, uint32_t verse);

  std::unique_ptr<CMiniIndex> Build() const;

 private:
  struct SRawToken {
    ure::COccurrence position;
    std::u16string text;
  };
  // Opens level `level` (0 publication … 4 sentence), and the levels above
  // it that are not open yet.
  void Begin(int level);

  uint16_t m_language;
  // The counters of the open units, -1 while a level is not open.
  int64_t m_counters[5] = {-1, -1, -1, -1, -1};
  uint32_t m_nextWord = 0;
  std::vector<SRawToken> m_tokens;
  std::vector<std::pair<std::tuple<uint32_t, uint32_t, uint32_t>, ure::COccurrence>> m_citations;
};

}  // namespace miniindex

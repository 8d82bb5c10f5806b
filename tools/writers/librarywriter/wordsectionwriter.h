#pragma once
// Writers of the library index sections that add to the word list and
// answer word searches (docs/formats/wordsections.md): word character
// lengths (15), composite word flags (17), the visible word index (18),
// synonyms (22), dated texts (23), the character set (3) and the Bible
// citation tree (4). Each returns the section's bytes, version byte
// included. Nothing is checked, so that tests can write damaged sections.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace librarywriter {

// Section 15: the main table of valueWidth bits per word, a length that
// does not fit (or 0) going to the exception table, whose keys are
// keyWidth and values exceptionWidth bits wide.
std::string CharacterLengthSection(const std::vector<uint32_t>& lengths, uint32_t valueWidth,
                                   uint32_t keyWidth = 16, uint32_t exceptionWidth = 16,
                                   uint32_t version = 1);

// Section 17: one flag per word.
std::string CompositeWordSection(const std::vector<bool>& composite, uint32_t version = 1);

// Section 18: the positions of the visible words (increasing), groupSize
// per group.
std::string VisibleWordSection(const std::vector<uint32_t>& positions, uint32_t groupSize,
                               uint32_t version = 1);

// Section 22: tables of a kind, each covering words first to first +
// lists.size() - 1 with their lists of related words (empty: none), the
// first word of each list its smallest.
struct SSynonymTable {
  uint32_t kind;
  uint32_t firstWord;
  std::vector<std::vector<uint32_t>> lists;
  uint32_t groupSize = 4;
};
std::string SynonymSection(const std::vector<SSynonymTable>& tables, uint32_t version = 1);

// Section 23: the texts of the days from firstDay (a day number) on,
// sorted by day.
struct SDatedText {
  uint32_t day;
  uint16_t publication;
  uint32_t document;
  uint32_t position;
};
std::string DatedTextSection(uint32_t firstDay, uint32_t dayCount,
                             const std::vector<SDatedText>& texts, uint32_t version = 1);

// Section 3: each key (code units) with its (item, offset) pairs, in
// bucketCount buckets; the pairs must be items ascending, offsets
// ascending within an item, and item 0's offsets above 0.
struct SCharacterPair {
  uint32_t item;
  uint32_t offset;
};
std::string CharacterSetSection(const std::map<std::u16string, std::vector<SCharacterPair>>& keys,
                                uint32_t bucketCount, uint32_t version = 1);

// Section 4: firstBook, then per book (from firstBook) its chapters from
// firstChapter, each with its verses from its first verse: the bit
// position of each verse's list, 0 for none. An empty book or chapter has
// offset 0.
struct SCitationChapter {
  uint32_t firstVerse = 1;
  std::vector<uint32_t> verses;
};
struct SCitationBook {
  uint32_t firstChapter = 1;
  std::vector<SCitationChapter> chapters;
};
std::string BibleCitationSection(uint32_t firstBook, const std::vector<SCitationBook>& books,
                                 uint32_t version = 1);

}  // namespace librarywriter

#pragma once
// Writers of the index segment areas that describe elements of a document's
// text (docs/formats/documentindex.md): chapters and verses, question texts,
// dated texts, text citations, range links, typed links, Bible citations and
// publication citations. Positions and lengths are given in bytes and
// stored halved; widths are the fewest bits that hold the values. Where an
// area predicts record starts from the record index, the writer picks a span
// and base that leave every stored difference non-negative.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codecwriters/bitwriter.h"
#include "librarywriter/documentindexwriter.h"

namespace librarywriter::indexsegment {

// The chapter area (tag 8) and, when any chapter has verses, the verse
// area (tag 7). Without verse ends no chapter has verses.
struct SChapterAreas {
  codecwriters::CBitWriter chapters;
  std::optional<codecwriters::CBitWriter> verses;
};
SChapterAreas WriteChapterAreas(const std::vector<SIndexedChapter>& chapters,
                                bool verseEnds = true);

struct SQuestionText {
  uint32_t start;
  uint32_t length;
  uint32_t number;
  uint32_t targetStart;
  uint32_t targetLength;
};
codecwriters::CBitWriter WriteQuestionTexts(const std::vector<SQuestionText>& questions,
                                            bool flag1 = false, bool flag2 = false);

struct SDatedText {
  uint32_t day;  // a day number
  uint16_t value;
  uint32_t start;
  uint32_t length;
};
// With `dateOrder`, the table of record indexes in date order follows the
// header.
codecwriters::CBitWriter WriteDatedTexts(const std::vector<SDatedText>& texts, bool dateOrder);

// A text citation's stored values: its item number (with `items` set on the
// area), first level, the two lower levels, end span and the end's lower
// levels; the area's six bases as given.
struct STextCitation {
  uint32_t start;
  uint32_t length;
  uint32_t item;
  uint32_t first;
  uint32_t second;
  uint32_t third;
  uint32_t span;
  uint32_t endSecond;
  uint32_t endThird;
};
codecwriters::CBitWriter WriteTextCitations(const std::vector<STextCitation>& citations,
                                            const std::array<uint32_t, 6>& bases, bool items,
                                            bool lowerLevels);

// A target start of 0 means no target.
struct SRangeLink {
  uint32_t start;
  uint32_t length;
  uint32_t targetStart;
  uint32_t targetLength;
};
codecwriters::CBitWriter WriteRangeLinks(const std::vector<SRangeLink>& links);

// A typed link: its range, its inner offset and inner length in codes as
// stored (with the area's bases added), and the index of its type.
struct SGeneralLink {
  uint32_t start;
  uint32_t length;
  uint32_t innerOffset;
  uint32_t innerLength;
  uint32_t type;
};
// `statedUnits` overrides the total length of the type symbols.
codecwriters::CBitWriter WriteGeneralLinks(const std::vector<SGeneralLink>& links,
                                           const std::vector<std::u16string>& types,
                                           std::optional<uint32_t> statedUnits = std::nullopt);

// A Bible citation record: tag 1 (book change, `value` the book), 2 (one
// verse) or 3 (`count` verses); `length` only with the group's flag A.
struct SBibleRecord {
  uint32_t tag;
  uint32_t value;
  uint32_t verse = 0;
  uint32_t count = 0;
  uint32_t length = 0;
};
struct SBibleGroup {
  bool ownLengths;  // flag A
  bool flag;        // flag B
  uint32_t start;
  uint32_t length;
  uint32_t book;
  std::vector<SBibleRecord> records;
};
codecwriters::CBitWriter WriteBibleCitations(const std::vector<SBibleGroup>& groups);

// A publication citation as tokens of the two levels (tag, parameter), and
// its own length when it has one.
struct SPublicationCitation {
  std::vector<std::pair<uint32_t, uint32_t>> work;
  std::vector<std::pair<uint32_t, uint32_t>> place;
  std::optional<uint32_t> length;
};
struct SPublicationBlock {
  uint32_t start;
  uint32_t length;
  std::vector<SPublicationCitation> citations;
};
// A level's tags 1 and up: (kind, parameter width).
using TCitationLevel = std::vector<std::pair<uint32_t, uint32_t>>;
struct SPublicationCitationArea {
  TCitationLevel work;
  TCitationLevel place;
  std::vector<uint32_t> numbers;
  uint32_t yearBase = 0;
  std::vector<SPublicationBlock> blocks;
  // Overrides the number of tags of the first level (besides tag 0).
  std::optional<uint32_t> statedWorkTags;
};
codecwriters::CBitWriter WritePublicationCitations(const SPublicationCitationArea& area);

}  // namespace librarywriter::indexsegment

#pragma once
// CTitlesIndexWriter: the titles index of a publication or volume-set file
// (docs/formats/publication.md): texts, title programs, the documents'
// programs and text lists, list tables, kind records and volumes, with the
// coded value sequences that hold them. Texts are stored as 16-bit codes,
// or as MTEC3 codes of a dictionary.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "codecwriters/bitwriter.h"
#include "codecwriters/mtec3encoder.h"

namespace librarywriter {

class CTitlesIndexWriter {
 public:
  // The six sequences of a kind record, by their use: [0] mode-0 values,
  // [1] mode-0 stored values plus one, [2] mode-1 values, [3] mode-1 stored
  // values, [4] mode-2 bounds, [5] mode-2 stored values.
  using KindSequences = std::array<std::vector<uint32_t>, 6>;

  uint32_t AddText(std::u16string text);
  // Texts are stored as the dictionary's codes (the dictionary must outlive
  // the writer).
  void SetCompressed(const codecwriters::CMtec3Dictionary* dictionary) {
    m_dictionary = dictionary;
  }
  // The largest text size stated (default: that of the longest text).
  void SetMaxTextSize(uint32_t size) { m_maxTextSize = static_cast<int64_t>(size); }

  // A title program of bytes; returns its number.
  uint32_t AddProgram(std::string bytes);
  // A document with its program and its texts; returns its number.
  uint32_t AddDocument(uint32_t program, std::vector<uint32_t> texts);

  // Lists of table B and C, and the text numbers of the items of table B.
  void AddListB(std::vector<uint32_t> values) { m_listsB.push_back(std::move(values)); }
  void AddListC(std::vector<uint32_t> values) { m_listsC.push_back(std::move(values)); }
  void SetItemTexts(std::vector<uint32_t> texts) { m_itemTexts = std::move(texts); }

  void AddKindRecord(uint32_t kind, uint32_t subKind, KindSequences sequences);

  // The volumes' document counts, the bound of the walk that locates a
  // document (default: every volume), and each entry's (volume, document)
  // pairs.
  void SetVolumes(std::vector<uint32_t> counts, int64_t walkBound = -1);
  void AddEntryLocations(std::vector<std::pair<uint32_t, uint32_t>> pairs) {
    m_entryLocations.push_back(std::move(pairs));
  }

  // A block as given, written after the others.
  void AddRawBlock(uint32_t tag, const codecwriters::CBitWriter& payload);
  void SetVersion(uint32_t version) { m_version = version; }
  // Sequences are written with a checkpoint every so many operations.
  void SetCheckpointEvery(uint32_t operations) { m_checkpointEvery = operations; }

  std::string Build() const;

 private:
  struct SKindRecord {
    uint32_t kind;
    uint32_t subKind;
    KindSequences sequences;
  };

  std::vector<std::u16string> m_texts;
  const codecwriters::CMtec3Dictionary* m_dictionary = nullptr;
  int64_t m_maxTextSize = -1;
  std::vector<std::string> m_programs;
  std::vector<uint32_t> m_documentPrograms;
  std::vector<std::vector<uint32_t>> m_documentTexts;
  std::vector<std::vector<uint32_t>> m_listsB;
  std::vector<std::vector<uint32_t>> m_listsC;
  std::vector<uint32_t> m_itemTexts;
  std::vector<SKindRecord> m_kindRecords;
  bool m_hasVolumes = false;
  std::vector<uint32_t> m_volumeCounts;
  uint32_t m_walkBound = 0;
  std::vector<std::vector<std::pair<uint32_t, uint32_t>>> m_entryLocations;
  std::vector<std::pair<uint32_t, codecwriters::CBitWriter>> m_rawBlocks;
  uint32_t m_version = 1;
  uint32_t m_checkpointEvery = 0;
};

// A running-total bounds list and the values of lists, as the index stores
// a list table.
std::pair<std::vector<uint32_t>, std::vector<uint32_t>> FlattenLists(
    const std::vector<std::vector<uint32_t>>& lists);

}  // namespace librarywriter

/*
 * Packs texts, title programs, documents, list tables, kind records and volumes into one bit
 * stream of tagged blocks. The Add and Set methods only collect data, and the numbers that some of
 * them return are plain indices for use in later calls. Build encodes each block into its own bit
 * writer; number lists go into a shared sequence table, and the blocks refer to them by sequence
 * number. The block of that table is therefore made after the blocks that add to it.
 */
#include "librarywriter/titlesindexwriter.h"

#include <algorithm>

#include "librarywriter/btecencoder.h"

namespace librarywriter {

namespace {

using codecwriters::CBitWriter;

// Collects the value sequences of the index and hands out their numbers.
class CSequenceTable {
 public:
  explicit CSequenceTable(uint32_t checkpointEvery) : m_checkpointEvery(checkpointEvery) {}

  // Equal lists are not merged: each call stores a new sequence, so the order of calls fixes the
  // numbers written in the blocks.
  uint32_t Add(const std::vector<uint32_t>& values) {
    m_sequences.push_back(CValueSequenceWriter::Encode(values, m_checkpointEvery).Build());
    return static_cast<uint32_t>(m_sequences.size() - 1);
  }

  // Block 6: the count, the lengths, the sequences.
  CBitWriter Block() const {
    CBitWriter bits;
    WriteBTEC2(bits, static_cast<uint16_t>(m_sequences.size()));
    // With the lengths in front, in bits, a reader can add them up to reach a sequence without
    // decoding those before it.
    for (const CBitWriter& s : m_sequences)
      WriteBTEC1(bits, static_cast<uint32_t>(s.GetBitCount()));
    for (const CBitWriter& s : m_sequences) bits.Append(s);
    return bits;
  }

 private:
  uint32_t m_checkpointEvery;
  std::vector<CBitWriter> m_sequences;
};

// The width of sequence numbers, and the numbers.
void WriteNumbers(CBitWriter& bits, const std::vector<uint32_t>& numbers) {
  // The numbers share the width of the largest: 3 and 9 both take four bits. The width itself goes
  // into five bits, so it can be 31 at most.
  unsigned width = 0;
  for (const uint32_t n : numbers) width = std::max(width, BitWidth(n));
  bits.Write(width, 5);
  for (const uint32_t n : numbers) bits.Write(n, width);
}

void WriteBlock(CBitWriter& index, uint32_t tag, const CBitWriter& payload) {
  index.Write(tag, 5);
  // The length is in bits, since a payload need not fill its last byte.
  WriteBTEC1(index, static_cast<uint32_t>(payload.GetBitCount()));
  index.Append(payload);
}

}  // namespace

// Bounds are ends, not starts: {4, 5}, {}, {7} gives bounds 2, 2, 3 and values 4, 5, 7. A list
// starts at the bound before its own, or at 0 for the first, and an empty list repeats the
// previous bound.
std::pair<std::vector<uint32_t>, std::vector<uint32_t>> FlattenLists(
    const std::vector<std::vector<uint32_t>>& lists) {
  std::vector<uint32_t> bounds;
  std::vector<uint32_t> values;
  for (const auto& list : lists) {
    values.insert(values.end(), list.begin(), list.end());
    bounds.push_back(static_cast<uint32_t>(values.size()));
  }
  return {bounds, values};
}

uint32_t CTitlesIndexWriter::AddText(std::u16string text) {
  m_texts.push_back(std::move(text));
  return static_cast<uint32_t>(m_texts.size() - 1);
}

uint32_t CTitlesIndexWriter::AddProgram(std::string bytes) {
  m_programs.push_back(std::move(bytes));
  return static_cast<uint32_t>(m_programs.size() - 1);
}

uint32_t CTitlesIndexWriter::AddDocument(uint32_t program, std::vector<uint32_t> texts) {
  m_documentPrograms.push_back(program);
  m_documentTexts.push_back(std::move(texts));
  return static_cast<uint32_t>(m_documentPrograms.size() - 1);
}

void CTitlesIndexWriter::AddKindRecord(uint32_t kind, uint32_t subKind, KindSequences sequences) {
  m_kindRecords.push_back({kind, subKind, std::move(sequences)});
}

void CTitlesIndexWriter::SetVolumes(std::vector<uint32_t> counts, int64_t walkBound) {
  m_hasVolumes = true;
  // The size of counts must be read before the move below. A negative bound means the number of
  // volumes.
  m_walkBound =
      walkBound < 0 ? static_cast<uint32_t>(counts.size()) : static_cast<uint32_t>(walkBound);
  m_volumeCounts = std::move(counts);
}

void CTitlesIndexWriter::AddRawBlock(uint32_t tag, const CBitWriter& payload) {
  m_rawBlocks.emplace_back(tag, payload);
}

std::string CTitlesIndexWriter::Build() const {
  CSequenceTable sequences(m_checkpointEvery);
  std::vector<std::pair<uint32_t, CBitWriter>> blocks;

  // Block 0: the documents' programs.
  {
    CBitWriter b;
    WriteBTEC1(b, 0);
    WriteBTEC2(b, 1);
    WriteBTEC2(b, 1);
    const uint32_t programs = sequences.Add(m_documentPrograms);
    // One sequence serves all three numbers, so it is added once and its number repeated.
    WriteNumbers(b, {programs, programs, programs});
    blocks.emplace_back(0, b);
  }
  // Block 1: the list tables.
  {
    CBitWriter b;
    WriteBTEC2(b, 1);
    WriteBTEC2(b, 1);
    const auto [textBounds, textValues] = FlattenLists(m_documentTexts);
    const auto [boundsB, valuesB] = FlattenLists(m_listsB);
    const auto [boundsC, valuesC] = FlattenLists(m_listsC);
    // Values in a braced list are evaluated left to right, so the sequences are numbered in the
    // order written here. An empty table still adds its sequences, which keeps the seven numbers
    // in place.
    WriteNumbers(b, {sequences.Add(textBounds), sequences.Add(textValues), sequences.Add(boundsB),
                     sequences.Add(valuesB), sequences.Add(boundsC), sequences.Add(valuesC),
                     sequences.Add(m_itemTexts)});
    blocks.emplace_back(1, b);
  }
  // Block 2: the kind records.
  if (!m_kindRecords.empty()) {
    CBitWriter b;
    WriteBTEC2(b, static_cast<uint16_t>(m_kindRecords.size()));
    WriteBTEC2(b, 1);
    // The widths stand before the records but depend on all of them, so a first pass adds the
    // sequences and keeps their numbers for the second.
    std::vector<std::vector<uint32_t>> numbers;
    unsigned subKindWidth = 0;
    unsigned numberWidth = 0;
    for (const SKindRecord& r : m_kindRecords) {
      // The sub-kind is written plus one, so the width is measured on that value: 3 is written as
      // 4 and needs three bits, not two.
      subKindWidth = std::max(subKindWidth, BitWidth(r.subKind + 1));
      numbers.emplace_back();
      for (const auto& s : r.sequences) {
        numbers.back().push_back(sequences.Add(s));
        numberWidth = std::max(numberWidth, BitWidth(numbers.back().back()));
      }
    }
    b.Write(subKindWidth, 5);
    b.Write(numberWidth, 5);
    for (size_t i = 0; i < m_kindRecords.size(); ++i) {
      b.Write(m_kindRecords[i].kind, 5);
      b.Write(m_kindRecords[i].subKind + 1, subKindWidth);
      b.Write(0, 5);
      for (const uint32_t n : numbers[i]) b.Write(n, numberWidth);
    }
    blocks.emplace_back(2, b);
  }
  // Block 3: the texts.
  {
    std::vector<CBitWriter> texts;
    uint64_t maxSize = 0;
    for (const std::u16string& text : m_texts) {
      maxSize = std::max<uint64_t>(maxSize, text.size());
      if (m_dictionary != nullptr) {
        texts.push_back(m_dictionary->EncodeBits(text));
      } else {
        texts.emplace_back();
        for (const char16_t unit : text) texts.back().Write(unit, 16);
      }
    }
    std::vector<uint32_t> ends;
    uint64_t end = 0;
    // Running ends in bits: uncompressed texts of 3 and 2 units give 48 and 80.
    for (const CBitWriter& t : texts) ends.push_back(static_cast<uint32_t>(end += t.GetBitCount()));
    unsigned endWidth = 0;
    for (const uint32_t e : ends) endWidth = std::max(endWidth, BitWidth(e));
    CBitWriter b;
    WriteBTEC1(b, static_cast<uint32_t>(texts.size()));
    b.Write(endWidth, 5);
    b.Write(m_dictionary != nullptr ? 1 : 0, 1);
    for (const uint32_t e : ends) b.Write(e, endWidth);
    for (const CBitWriter& t : texts) b.Append(t);
    blocks.emplace_back(3, b);

    // Block 5: the programs, with the largest text size.
    CBitWriter p;
    WriteBTEC2(p, static_cast<uint16_t>(m_programs.size()));
    // A size set by the caller wins over the measured one, which is counted in code units even for
    // compressed texts.
    WriteBTEC2(p, static_cast<uint16_t>(m_maxTextSize >= 0 ? m_maxTextSize : maxSize));
    std::vector<uint32_t> programEnds;
    uint32_t programEnd = 0;
    for (const std::string& program : m_programs) {
      programEnds.push_back(programEnd += static_cast<uint32_t>(program.size()) * 8);
    }
    WriteNumbers(p, programEnds);
    for (const std::string& program : m_programs) p.WriteBytes(program);
    blocks.emplace_back(5, p);
  }
  // Block 4: the volumes.
  if (m_hasVolumes) {
    // Entry locations reach the index only through this block, so they are left out unless
    // SetVolumes was called.
    CBitWriter b;
    WriteBTEC2(b, static_cast<uint16_t>(m_volumeCounts.size()));
    WriteBTEC2(b, 1);
    WriteBTEC1(b, m_walkBound);
    unsigned countWidth = 0;
    for (const uint32_t c : m_volumeCounts) countWidth = std::max(countWidth, BitWidth(c));
    std::vector<std::vector<uint32_t>> volumes;
    std::vector<std::vector<uint32_t>> documents;
    for (const auto& entry : m_entryLocations) {
      volumes.emplace_back();
      documents.emplace_back();
      // Each pair is split over two lists of equal length, so one set of bounds fits both and the
      // documents' own bounds are dropped.
      for (const auto& [volume, document] : entry) {
        volumes.back().push_back(volume);
        documents.back().push_back(document);
      }
    }
    const auto [bounds, volumeValues] = FlattenLists(volumes);
    const std::vector<uint32_t> documentValues = FlattenLists(documents).second;
    const uint32_t numbers[3] = {sequences.Add(bounds), sequences.Add(volumeValues),
                                 sequences.Add(documentValues)};
    unsigned numberWidth = 0;
    for (const uint32_t n : numbers) numberWidth = std::max(numberWidth, BitWidth(n));
    b.Write(countWidth, 5);
    b.Write(numberWidth, 5);
    for (const uint32_t c : m_volumeCounts) b.Write(c, countWidth);
    for (const uint32_t n : numbers) b.Write(n, numberWidth);
    blocks.emplace_back(4, b);
  }
  // No sequence may be added after this point, as the block copies the table as it stands.
  blocks.emplace_back(6, sequences.Block());
  for (const auto& raw : m_rawBlocks) blocks.push_back(raw);

  CBitWriter index;
  index.Write(m_version, 8);
  WriteBTEC2(index, static_cast<uint16_t>(blocks.size()));
  for (const auto& [tag, payload] : blocks) WriteBlock(index, tag, payload);
  return index.GetBytes();
}

}  // namespace librarywriter

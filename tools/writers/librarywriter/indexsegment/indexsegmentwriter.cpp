/*
 * Builds the parts of an index segment as bit strings and joins them. The table writers and
 * CParagraphAreaWriter return a CBitWriter that can be passed to AddArea, and BuildBits places the
 * areas one after another behind the properties block, without alignment. The builders measure
 * their values when called, so the setters can run in any order before that.
 */
#include "librarywriter/indexsegment/indexsegmentwriter.h"

#include <algorithm>

#include "librarywriter/btecencoder.h"

namespace librarywriter::indexsegment {

namespace {

using codecwriters::CBitWriter;

// For each size class, the bits of a paragraph's halved length and, below, of its body's bit
// count.
constexpr unsigned kLengthBits[8] = {4, 5, 6, 7, 8, 9, 11, 16};
constexpr unsigned kBodyBits[8] = {4, 5, 5, 6, 6, 6, 7, 14};

enum EForm { kPlain, kLead, kList };

}  // namespace

CBitWriter CIndexSegmentWriter::BuildBits() const {
  CBitWriter values;
  for (uint32_t stored : m_stored) WriteBTEC1(values, stored);
  CBitWriter bits;
  // The values are written apart first because their bit count, padding included, goes ahead of
  // them. The sum has to fit 8 bits.
  bits.Write(values.GetBitCount() + m_padding, 8);
  bits.Append(values);
  bits.Write(0, m_padding);
  bits.Write(m_tagWidth, 3);
  for (const SArea& area : m_areas) {
    bits.Write(area.tag, m_tagWidth);
    // A stated length changes only this number; the area's bits are appended whole.
    WriteBTEC1(bits, area.statedLength.value_or(static_cast<uint32_t>(area.bits.GetBitCount())));
    bits.Append(area.bits);
  }
  // A tag of 0 ends the directory, so an area needs another tag.
  bits.Write(0, m_tagWidth);
  return bits;
}

// `firstWidthBits` sizes the field that states the first column's width, not the column: 4 allows
// widths up to 15. Each column is as wide as its largest value, so the records (1, 0, 40) and (2,
// 40, 300) give 2, 6 and 9.
CBitWriter WriteRecordTable(unsigned firstWidthBits,
                            const std::vector<std::array<uint32_t, 3>>& records,
                            std::optional<uint32_t> statedCount) {
  std::array<unsigned, 3> widths{};
  for (const auto& record : records) {
    for (size_t f = 0; f < 3; ++f) widths[f] = std::max(widths[f], BitWidth(record[f]));
  }
  CBitWriter bits;
  WriteBTEC1(bits, statedCount.value_or(static_cast<uint32_t>(records.size())));
  bits.Write(widths[0], firstWidthBits);
  bits.Write(widths[1], 5);
  bits.Write(widths[2], 5);
  for (const auto& record : records) {
    for (size_t f = 0; f < 3; ++f) bits.Write(record[f], widths[f]);
  }
  return bits;
}

CBitWriter WritePages(const std::vector<SPage>& pages) {
  std::vector<std::array<uint32_t, 3>> records;
  for (const SPage& page : pages) records.push_back({page.number, page.start / 2, page.length / 2});
  return WriteRecordTable(4, records);
}

CBitWriter WriteIndexReferences(const std::vector<SPage>& references) {
  std::vector<std::array<uint32_t, 3>> records;
  for (const SPage& r : references) records.push_back({r.number, r.start / 2, r.length / 2});
  return WriteRecordTable(5, records);
}

CBitWriter WriteFootnotes(const std::vector<SFootnote>& notes) {
  std::vector<std::array<uint32_t, 3>> records;
  for (const SFootnote& note : notes) {
    // The text start is stored as its distance from the anchor and must not lie before it. Anchor
    // 100, start 140 and length 60 give 50, 20, 30.
    records.push_back({note.anchor / 2, (note.textStart - note.anchor) / 2, note.textLength / 2});
  }
  return WriteRecordTable(5, records);
}

CParagraphBody& CParagraphBody::Plain(uint16_t words) {
  m_entries.push_back({kPlain, 0, words, {}});
  return *this;
}

CParagraphBody& CParagraphBody::Lead(uint32_t tokens, uint16_t words) {
  m_entries.push_back({kLead, tokens, words, {}});
  return *this;
}

CParagraphBody& CParagraphBody::List(const std::vector<SItem>& items) {
  m_entries.push_back({kList, 0, 0, items});
  return *this;
}

CBitWriter CParagraphAreaWriter::Build() const {
  const auto paragraphCount = static_cast<uint32_t>(m_paragraphs.size());
  unsigned kindBits = 0;
  unsigned endBits = 0;
  for (const auto& [kind, end] : m_divisions) {
    kindBits = std::max(kindBits, BitWidth(kind));
    endBits = std::max(endBits, BitWidth(end));
  }
  unsigned numberBits = 0;
  // Without SetNumbers the width stays 0, which leaves the bounds out below. With it the width is
  // at least 1, even for bounds of 0.
  if (m_numbers)
    numberBits = std::max({1u, BitWidth(m_numbers->first), BitWidth(m_numbers->second)});
  // At least one bit, as a list needs 0 for its end and 1 for a run.
  unsigned tokenBits = 1;
  for (const SParagraph& paragraph : m_paragraphs) {
    if (m_numbers) numberBits = std::max(numberBits, BitWidth(paragraph.number));
    for (const auto& entry : paragraph.body.m_entries) {
      tokenBits = std::max(tokenBits, BitWidth(entry.tokens));
      for (const auto& item : entry.items)
        tokenBits = std::max(tokenBits, BitWidth(item.run ? 1 : item.value));
    }
  }

  // The records, with each block's start and record offset.
  CBitWriter records;
  std::vector<std::pair<uint32_t, uint64_t>> blocks;
  uint32_t start = m_textStart / 2;
  for (uint32_t i = 0; i < paragraphCount; ++i) {
    const SParagraph& paragraph = m_paragraphs[i];
    // Every 16th paragraph is an entry point: 40 paragraphs give blocks at 0, 16 and 32.
    if (i % 16 == 0) blocks.emplace_back(start, records.GetBitCount());
    CBitWriter body;
    for (const auto& entry : paragraph.body.m_entries) {
      if (entry.form == kPlain) {
        body.Write(0, 1);
        WriteBTEC2(body, entry.words);
      } else if (entry.form == kLead) {
        body.Write(1, 1);
        body.Write(0, 1);
        body.Write(entry.tokens, tokenBits);
        WriteBTEC2(body, entry.words);
      } else {
        body.Write(1, 1);
        body.Write(1, 1);
        for (const auto& item : entry.items) {
          // A 1 announces a run whose length follows, so a single word needs 2 tokens or more. A
          // word of 3 tokens and a run of 5 write 3, 1, 5, then the closing 0.
          body.Write(item.run ? 1 : item.value, tokenBits);
          if (item.run) WriteBTEC2(body, static_cast<uint16_t>(item.value));
        }
        body.Write(0, tokenBits);
      }
    }
    const uint32_t half = paragraph.length / 2;
    unsigned sizeClass = 0;
    // Takes the first class in which both fields fit. A half length of 300 needs 9 bits and would
    // fit class 5, but a body of 70 bits needs 7, so class 6 is used. Class 7 is the last and is
    // taken without a check.
    while (sizeClass < 7 && (BitWidth(half) > kLengthBits[sizeClass] ||
                             BitWidth(body.GetBitCount()) > kBodyBits[sizeClass])) {
      ++sizeClass;
    }
    records.Write(paragraph.number, numberBits);
    records.Write(sizeClass, 3);
    records.Write(half, kLengthBits[sizeClass]);
    records.Write(body.GetBitCount(), kBodyBits[sizeClass]);
    records.Append(body);
    start += half;
  }
  unsigned startBits = 0;
  unsigned offsetBits = 0;
  for (const auto& [blockStart, offset] : blocks) {
    startBits = std::max(startBits, BitWidth(blockStart));
    offsetBits = std::max(offsetBits, BitWidth(offset));
  }

  CBitWriter bits;
  WriteBTEC1(bits, m_statedDivisions.value_or(static_cast<uint32_t>(m_divisions.size())));
  WriteBTEC1(bits, m_statedParagraphs.value_or(paragraphCount));
  bits.Write(kindBits, 3);
  bits.Write(m_numberingFlag ? 1 : 0, 1);
  bits.Write(endBits, 5);
  bits.Write(startBits, 5);
  bits.Write(offsetBits, 5);
  bits.Write(numberBits, 4);
  // Only a set `m_numbers` makes this width nonzero, so it can be dereferenced here.
  if (numberBits != 0) {
    bits.Write(m_numbers->first, numberBits);
    bits.Write(m_numbers->second, numberBits);
  }
  bits.Write(tokenBits, 5);
  for (const auto& [kind, end] : m_divisions) {
    bits.Write(kind, kindBits);
    bits.Write(end, endBits);
  }
  // Offsets count from the first record, which follows this table directly.
  for (const auto& [blockStart, offset] : blocks) {
    bits.Write(blockStart, startBits);
    bits.Write(offset, offsetBits);
  }
  bits.Append(records);
  return bits;
}

}  // namespace librarywriter::indexsegment

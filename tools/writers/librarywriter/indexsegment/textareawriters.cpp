/*
 * Turns lists describing a document's text elements into bit-packed areas, one returned bit writer
 * per area. Field widths come before the records they describe, so the writers measure their whole
 * input before they write the first record. Column pulls one field out of the records, Widest
 * measures it, and Spread or Least makes the stored numbers smaller. FieldTable, or WriteWidths
 * followed by WriteRecords, then emits flat tables, while the Bible and publication writers walk
 * their nested lists themselves, once to measure and once to write. No state is kept between
 * calls.
 */
#include "librarywriter/indexsegment/textareawriters.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

#include "librarywriter/btecencoder.h"

namespace librarywriter::indexsegment {

namespace {

using codecwriters::CBitWriter;

// An empty list gives 0, so a table without records gets zero widths.
unsigned Widest(const std::vector<uint32_t>& values) {
  unsigned width = 0;
  for (const uint32_t v : values) width = std::max(width, BitWidth(v));
  return width;
}

// Applies `field` to each record in order, so entry i of the column belongs to record i; the
// callers rely on that when they index differences by record number.
template <class T, class Field>
std::vector<uint32_t> Column(const std::vector<T>& records, const Field& field) {
  std::vector<uint32_t> column;
  for (const T& r : records) column.push_back(field(r));
  return column;
}

// The least value serves as a base that can be subtracted from each value without going below
// zero. An empty list gives 0, because min_element would return end() there and must not be
// dereferenced.
uint32_t Least(const std::vector<uint32_t>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

// A span and base for predicted starts, and the differences they leave.
// One record needs neither: the reader ignores what is stored, so odd
// values are written to show it.
struct SSpread {
  uint32_t span = 5;
  uint32_t base = 3;
  std::vector<uint32_t> differences;
};

// Predicts value i as base + i * span / (n - 1) and keeps what is left over. For 10, 14, 20 the
// span is 10 and the predictions before the base are 0, 5, 10; the remainders 10, 9, 10 give base
// 9 and differences 1, 0, 1.
SSpread Spread(const std::vector<uint32_t>& values) {
  SSpread spread;
  const auto n = static_cast<uint32_t>(values.size());
  // This return also keeps the divisor n - 1 from being 0 for one record. The single value becomes
  // its own difference, stored whole.
  if (n <= 1) {
    spread.differences = values;
    return spread;
  }
  const uint32_t divisor = n - 1;
  // The product is kept to 32 bits and the division rounds down. The fit test, the base and the
  // differences all go through this one function, so they agree on each prediction.
  const auto predicted = [&](uint32_t i, uint32_t span) {
    return static_cast<uint32_t>(i * span) / divisor;
  };
  // The first try runs from the first value to the last; the second is a span of 0, which predicts
  // 0 everywhere and therefore fits all values. For 0, 1, 10 the span 10 predicts 5 for the middle
  // value, which is more than 1, so span 0 is taken with base 0. A last value below the first
  // gives span 0 at once.
  for (const uint32_t span :
       {values.back() >= values.front() ? values.back() - values.front() : 0u, 0u}) {
    bool fits = true;
    uint32_t base = UINT32_MAX;
    for (uint32_t i = 0; i < n; ++i) {
      // A value below its prediction would make an unsigned difference wrap, so it rules out this
      // span.
      if (values[i] < predicted(i, span))
        fits = false;
      else
        base = std::min(base, values[i] - predicted(i, span));
    }
    if (!fits) continue;
    spread.span = span;
    spread.base = base;
    for (uint32_t i = 0; i < n; ++i)
      spread.differences.push_back(values[i] - base - predicted(i, span));
    return spread;
  }
  // Not reached, since span 0 fits any values; it closes the path after the loop.
  throw std::logic_error("no spread");
}

// Span comes before base. The differences are not written here; they go into the records as an
// ordinary field.
void WriteSpread(CBitWriter& bits, const SSpread& spread) {
  WriteBTEC1(bits, spread.span);
  WriteBTEC1(bits, spread.base);
}

// The widths of the records' fields, each written in `widthBits` bits.
std::vector<unsigned> WriteWidths(CBitWriter& bits,
                                  const std::vector<std::vector<uint32_t>>& records, size_t fields,
                                  unsigned widthBits) {
  std::vector<unsigned> widths;
  for (size_t f = 0; f < fields; ++f) {
    widths.push_back(Widest(Column(records, [&](const auto& r) { return r[f]; })));
    bits.Write(widths.back(), widthBits);
  }
  return widths;
}

// The number of widths decides how many fields are written, so each record must have at least that
// many, in the same order as the widths.
void WriteRecords(CBitWriter& bits, const std::vector<std::vector<uint32_t>>& records,
                  const std::vector<unsigned>& widths) {
  for (const auto& r : records) {
    for (size_t f = 0; f < widths.size(); ++f) bits.Write(r[f], widths[f]);
  }
}

// A table: the count, the field widths (each in its width field), then the
// records: a flag bit (unless flagless) and the fields.
CBitWriter FieldTable(const std::vector<std::vector<uint32_t>>& records,
                      const std::vector<unsigned>& widthBits) {
  std::vector<unsigned> widths(widthBits.size(), 0);
  for (size_t f = 0; f < widthBits.size(); ++f) {
    widths[f] = Widest(Column(records, [&](const auto& r) { return r[f]; }));
    // A width field of 4 bits can state widths up to 15 and one of 5 bits up to 31. The check runs
    // before anything is written: a value of 32768 needs 16 bits and is refused in a 4-bit width
    // field.
    if (widths[f] >= (1u << widthBits[f])) throw std::invalid_argument("a field too wide");
  }
  CBitWriter bits;
  WriteBTEC1(bits, static_cast<uint32_t>(records.size()));
  for (size_t f = 0; f < widths.size(); ++f) bits.Write(widths[f], widthBits[f]);
  for (const auto& r : records) {
    bits.Write(0, 1);
    for (size_t f = 0; f < widths.size(); ++f) bits.Write(r[f], widths[f]);
  }
  return bits;
}

}  // namespace

// Puts the verses of all chapters into one list and links each chapter to its part by a running
// end. Chapters with 3 and 2 verses store the ends 3 and 5, so a chapter's verses start where the
// previous chapter's stop.
SChapterAreas WriteChapterAreas(const std::vector<SIndexedChapter>& chapters, bool verseEnds) {
  std::vector<std::vector<uint32_t>> chapterRecords;
  std::vector<std::vector<uint32_t>> verses;
  for (const SIndexedChapter& c : chapters) {
    for (const SIndexedVerse& v : c.verses) {
      verses.push_back(
          {v.number, v.start / 2, v.length / 2, v.numberOffset / 2, v.numberLength / 2});
    }
    // The lead is stored relative to the chapter, so leadStart must not lie before start, or the
    // unsigned subtraction wraps. The verse end is taken after this chapter's verses were added,
    // so it counts them too.
    chapterRecords.push_back({c.number, c.start / 2, c.length / 2, (c.leadStart - c.start) / 2,
                              c.leadLength / 2, c.numberOffset / 2, c.numberLength / 2,
                              verseEnds ? static_cast<uint32_t>(verses.size()) : 0});
  }
  SChapterAreas areas{FieldTable(chapterRecords, {4, 5, 5, 4, 4, 4, 4, 4}), std::nullopt};
  // With no verses at all the optional stays empty, which differs from a verse area holding a
  // count of 0.
  if (!verses.empty()) areas.verses = FieldTable(verses, {4, 5, 5, 4, 4});
  return areas;
}

// Predicts two start columns independently, the question's own and its target's, since each has
// its own span. Question numbers are stored above their least value: 7, 8, 9 become base 7 and 0,
// 1, 2.
CBitWriter WriteQuestionTexts(const std::vector<SQuestionText>& questions, bool flag1, bool flag2) {
  const SSpread first =
      Spread(Column(questions, [](const SQuestionText& q) { return q.start / 2; }));
  const SSpread second =
      Spread(Column(questions, [](const SQuestionText& q) { return q.targetStart / 2; }));
  const std::vector<uint32_t> numbers =
      Column(questions, [](const SQuestionText& q) { return q.number; });
  const uint32_t numberBase = Least(numbers);
  std::vector<std::vector<uint32_t>> records;
  for (size_t i = 0; i < questions.size(); ++i) {
    const SQuestionText& q = questions[i];
    records.push_back({first.differences[i], q.length / 2, q.number - numberBase,
                       second.differences[i], q.targetLength / 2});
  }
  CBitWriter bits;
  WriteBTEC1(bits, static_cast<uint32_t>(questions.size()));
  WriteSpread(bits, first);
  WriteBTEC1(bits, numberBase);
  WriteSpread(bits, second);
  // The widths are measured on the reduced records, not on the input. The two flag bits stand
  // between the widths and the records, so both steps are called separately.
  const std::vector<unsigned> widths = WriteWidths(bits, records, 5, 5);
  bits.Write(flag1 ? 1 : 0, 1);
  bits.Write(flag2 ? 1 : 0, 1);
  WriteRecords(bits, records, widths);
  return bits;
}

// Stores the texts in the order given and predicts both their days and their starts. The order by
// date, when asked for, is a separate list of record indexes, so the records need not be sorted.
CBitWriter WriteDatedTexts(const std::vector<SDatedText>& texts, bool dateOrder) {
  const SSpread days = Spread(Column(texts, [](const SDatedText& t) { return t.day; }));
  const SSpread starts = Spread(Column(texts, [](const SDatedText& t) { return t.start / 2; }));
  // The base is written in 5 bits, so it is capped at 31 and the rest stays in the records. Values
  // 40 and 45 give base 31 and stored values 9 and 14.
  const uint32_t valueBase =
      std::min(31u, Least(Column(texts, [](const SDatedText& t) { return uint32_t{t.value}; })));
  const uint32_t lengthBase =
      Least(Column(texts, [](const SDatedText& t) { return t.length / 2; }));
  std::vector<std::vector<uint32_t>> records;
  for (size_t i = 0; i < texts.size(); ++i) {
    records.push_back({days.differences[i], texts[i].value - valueBase, starts.differences[i],
                       texts[i].length / 2 - lengthBase});
  }
  // The widths are measured here rather than with WriteWidths because the header mixes them with
  // the bases instead of listing them together.
  std::vector<unsigned> w;
  for (size_t f = 0; f < 4; ++f)
    w.push_back(Widest(Column(records, [&](const auto& r) { return r[f]; })));
  std::vector<uint32_t> order(texts.size());
  std::iota(order.begin(), order.end(), 0u);
  // The stable sort keeps texts of the same day in record order. Days 30, 10, 10 give the indexes
  // 1, 2, 0.
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return texts[a].day < texts[b].day; });
  // A width of 0 says that there is no order table. A single record has only index 0, so the width
  // is raised to 1 to keep the table recognizable.
  const unsigned orderBits = dateOrder ? std::max(1u, Widest(order)) : 0;
  CBitWriter bits;
  WriteBTEC1(bits, static_cast<uint32_t>(texts.size()));
  WriteSpread(bits, days);
  bits.Write(w[0], 5);
  bits.Write(valueBase, 5);
  bits.Write(w[1], 5);
  WriteSpread(bits, starts);
  bits.Write(w[2], 5);
  WriteBTEC1(bits, lengthBase);
  bits.Write(w[3], 5);
  bits.Write(orderBits, 5);
  if (orderBits != 0) {
    for (const uint32_t index : order) bits.Write(index, orderBits);
  }
  WriteRecords(bits, records, w);
  return bits;
}

// Only bases[0] is subtracted here, from the halved lengths, so no halved length may be below it.
// The other five bases go into the header as given, and the remaining fields are stored as the
// caller passed them.
CBitWriter WriteTextCitations(const std::vector<STextCitation>& citations,
                              const std::array<uint32_t, 6>& bases, bool items, bool lowerLevels) {
  const SSpread starts =
      Spread(Column(citations, [](const STextCitation& c) { return c.start / 2; }));
  const auto widest = [&](const auto& field) { return Widest(Column(citations, field)); };
  const unsigned w0 = Widest(starts.differences);
  const unsigned w1 = widest([&](const STextCitation& c) { return c.length / 2 - bases[0]; });
  // With `items` off the width is 0 and the item takes no room in a record. With it on, the width
  // is at least 1 even if all items are 0, so the two cases differ in the header.
  const unsigned w2 =
      items ? std::max(1u, widest([](const STextCitation& c) { return c.item; })) : 0;
  const unsigned w3 = widest([](const STextCitation& c) { return c.first; });
  const unsigned w4 = widest([](const STextCitation& c) { return c.span; });
  // The start's and the end's second level share one width, and the third levels share w6 in the
  // same way. If the largest second is 3 and the largest endSecond is 12, both are written in 4
  // bits.
  const unsigned w5 = lowerLevels ? std::max(1u, widest([](const STextCitation& c) {
                                               return std::max(c.second, c.endSecond);
                                             }))
                                  : 0;
  const unsigned w6 = lowerLevels ? std::max(1u, widest([](const STextCitation& c) {
                                               return std::max(c.third, c.endThird);
                                             }))
                                  : 0;
  CBitWriter bits;
  WriteBTEC1(bits, static_cast<uint32_t>(citations.size()));
  WriteSpread(bits, starts);
  for (const uint32_t base : bases) WriteBTEC1(bits, base);
  for (const unsigned w : {w0, w1, w2, w3, w4, w5, w6}) bits.Write(w, 6);
  // The order of the fields is not the order of the widths: w5 and w6 are used before w4 and then
  // again for the end levels.
  for (size_t i = 0; i < citations.size(); ++i) {
    const STextCitation& c = citations[i];
    bits.Write(starts.differences[i], w0);
    bits.Write(c.length / 2 - bases[0], w1);
    bits.Write(c.item, w2);
    bits.Write(c.first, w3);
    bits.Write(c.second, w5);
    bits.Write(c.third, w6);
    bits.Write(c.span, w4);
    bits.Write(c.endSecond, w5);
    bits.Write(c.endThird, w6);
  }
  return bits;
}

// Starts are predicted and lengths reduced by their least value, but the targets are stored
// without a base, so a target start of 0 is still 0 in the record.
CBitWriter WriteRangeLinks(const std::vector<SRangeLink>& links) {
  const SSpread starts = Spread(Column(links, [](const SRangeLink& l) { return l.start / 2; }));
  const uint32_t lengthBase =
      Least(Column(links, [](const SRangeLink& l) { return l.length / 2; }));
  std::vector<std::vector<uint32_t>> records;
  for (size_t i = 0; i < links.size(); ++i) {
    records.push_back({starts.differences[i], links[i].length / 2 - lengthBase,
                       links[i].targetStart / 2, links[i].targetLength / 2});
  }
  CBitWriter bits;
  WriteBTEC1(bits, static_cast<uint32_t>(links.size()));
  WriteSpread(bits, starts);
  WriteBTEC1(bits, lengthBase);
  WriteBTEC1(bits, 0);
  WriteBTEC1(bits, 0);
  // WriteWidths is evaluated as an argument, before WriteRecords begins, so the widths land ahead
  // of the records.
  WriteRecords(bits, records, WriteWidths(bits, records, 4, 6));
  return bits;
}

// Stores the link-to-type relation both ways: each record has its type index, and each type lists
// the links that use it. Link types 0, 1, 0 give the lists 0, 2 and 1. Inner offset and length are
// not halved, unlike start and length.
CBitWriter WriteGeneralLinks(const std::vector<SGeneralLink>& links,
                             const std::vector<std::u16string>& types,
                             std::optional<uint32_t> statedUnits) {
  const SSpread starts = Spread(Column(links, [](const SGeneralLink& l) { return l.start / 2; }));
  const uint32_t lengthBase =
      Least(Column(links, [](const SGeneralLink& l) { return l.length / 2; }));
  std::vector<std::vector<uint32_t>> records;
  for (size_t i = 0; i < links.size(); ++i) {
    const SGeneralLink& l = links[i];
    records.push_back(
        {starts.differences[i], l.length / 2 - lengthBase, l.innerOffset, l.innerLength, l.type});
  }
  std::vector<std::vector<uint32_t>> lists(types.size());
  for (size_t i = 0; i < links.size(); ++i)
    lists.at(links[i].type).push_back(static_cast<uint32_t>(i));
  uint32_t units = 0;
  unsigned countBits = 0;
  unsigned lengthBits = 0;
  unsigned indexBits = 0;
  // One set of widths serves all types, so it must cover the longest list, the longest symbol and
  // the largest link index. The units are summed over all symbols for the header.
  for (size_t k = 0; k < types.size(); ++k) {
    units += static_cast<uint32_t>(types[k].size());
    countBits = std::max(countBits, BitWidth(lists[k].size()));
    lengthBits = std::max(lengthBits, BitWidth(types[k].size()));
    indexBits = std::max(indexBits, Widest(lists[k]));
  }
  CBitWriter bits;
  WriteBTEC1(bits, static_cast<uint32_t>(links.size()));
  WriteSpread(bits, starts);
  WriteBTEC1(bits, lengthBase);
  WriteBTEC1(bits, 0);
  WriteBTEC1(bits, 0);
  WriteBTEC1(bits, static_cast<uint32_t>(types.size()));
  WriteBTEC1(bits, 0);
  // The stated total replaces only this header number; the symbols below are written in full with
  // their real lengths.
  WriteBTEC1(bits, statedUnits.value_or(units));
  const std::vector<unsigned> w = WriteWidths(bits, records, 5, 6);
  for (const unsigned width : {countBits, lengthBits, indexBits}) bits.Write(width, 6);
  for (size_t k = 0; k < types.size(); ++k) {
    bits.Write(lists[k].size(), countBits);
    bits.Write(types[k].size(), lengthBits);
    for (const char16_t unit : types[k]) bits.Write(unit, 16);
    for (const uint32_t index : lists[k]) bits.Write(index, indexBits);
  }
  WriteRecords(bits, records, w);
  return bits;
}

// The first pass finds seven shared widths, the second writes the groups. Both passes must take
// the same branches for each tag, or a field would be written in a width that never took it into
// account.
CBitWriter WriteBibleCitations(const std::vector<SBibleGroup>& groups) {
  std::array<unsigned, 7> w{};
  const auto widen = [&](size_t f, uint32_t value) { w[f] = std::max(w[f], BitWidth(value)); };
  for (const SBibleGroup& g : groups) {
    widen(0, g.start / 2);
    widen(1, g.length / 2);
    widen(2, g.book);
    for (const SBibleRecord& r : g.records) {
      // A book change shares width 2 with the groups' own books and carries no verse, count or
      // length.
      if (r.tag == 1) {
        widen(2, r.value);
        continue;
      }
      widen(3, r.value);
      widen(4, r.verse);
      if (r.tag == 3) widen(5, r.count);
      if (g.ownLengths) widen(6, r.length / 2);
    }
  }
  CBitWriter bits;
  WriteBTEC1(bits, static_cast<uint32_t>(groups.size()));
  const std::array<unsigned, 7> widthBits{5, 4, 4, 4, 4, 4, 4};
  for (size_t f = 0; f < 7; ++f) bits.Write(w[f], widthBits[f]);
  for (const SBibleGroup& g : groups) {
    // Record tags are 1 to 3, so a 0 in the same two bits ends the records of the group before.
    // That is why no record count is stored.
    bits.Write(0, 2);
    bits.Write(g.ownLengths ? 1 : 0, 1);
    bits.Write(g.flag ? 1 : 0, 1);
    bits.Write(g.start / 2, w[0]);
    bits.Write(g.length / 2, w[1]);
    bits.Write(g.book, w[2]);
    for (const SBibleRecord& r : g.records) {
      bits.Write(r.tag, 2);
      if (r.tag == 1) {
        bits.Write(r.value, w[2]);
        continue;
      }
      bits.Write(r.value, w[3]);
      bits.Write(r.verse, w[4]);
      if (r.tag == 3) bits.Write(r.count, w[5]);
      if (g.ownLengths) bits.Write(r.length / 2, w[6]);
    }
  }
  // Ends the records of the last group, which has no following group to do so.
  bits.Write(0, 2);
  return bits;
}

namespace {

// Writes the tag count, two widths and one pair per tag. Entries (1, 4) and (4, 9) need 3 bits for
// the kinds and 4 for the parameter widths. A stated count replaces only the number, not the
// entries that follow.
void WriteLevelTable(CBitWriter& bits, const TCitationLevel& level,
                     std::optional<uint32_t> stated) {
  WriteBTEC1(bits, stated.value_or(static_cast<uint32_t>(level.size())));
  // An empty level consists of its count alone, without the two widths.
  if (level.empty()) return;
  unsigned kindBits = 0;
  unsigned widthBits = 0;
  for (const auto& [kind, width] : level) {
    kindBits = std::max(kindBits, BitWidth(kind));
    widthBits = std::max(widthBits, BitWidth(width));
  }
  bits.Write(kindBits, 3);
  bits.Write(widthBits, 4);
  for (const auto& [kind, width] : level) {
    bits.Write(kind, kindBits);
    bits.Write(width, widthBits);
  }
}

// Tag t refers to entry t - 1 of the level, and 0 is kept for the end, so the tag width must hold
// level.size() itself: three entries take 2 bits, four take 3. A tag beyond the level throws
// through at().
void WriteTokens(CBitWriter& bits, const TCitationLevel& level,
                 const std::vector<std::pair<uint32_t, uint32_t>>& tokens, bool closeOnKind4) {
  const unsigned tagBits = BitWidth(level.size());
  for (const auto& [tag, value] : tokens) {
    bits.Write(tag, tagBits);
    if (tag != 0) bits.Write(value, level.at(tag - 1).second);
  }
  // A first level also ends at its day token.
  const bool closed = closeOnKind4 && !tokens.empty() && tokens.back().first != 0 &&
                      level[tokens.back().first - 1].first == 4;
  // Otherwise tag 0 ends the list, and an empty list is just that tag. The unchecked lookup above
  // relies on the loop having already passed the last tag through at().
  if (!closed) bits.Write(0, tagBits);
}

}  // namespace

// Measures the blocks first, then writes the header with both level tables, the number list and
// the year base, then the blocks. Only citations that have their own length count toward ownBits.
CBitWriter WritePublicationCitations(const SPublicationCitationArea& area) {
  unsigned startBits = 0;
  unsigned lengthBits = 0;
  unsigned ownBits = 0;
  for (const SPublicationBlock& b : area.blocks) {
    startBits = std::max(startBits, BitWidth(b.start / 2));
    lengthBits = std::max(lengthBits, BitWidth(b.length / 2));
    for (const SPublicationCitation& c : b.citations) {
      if (c.length) ownBits = std::max(ownBits, BitWidth(*c.length / 2));
    }
  }
  CBitWriter bits;
  WriteBTEC1(bits, static_cast<uint32_t>(area.blocks.size()));
  bits.Write(startBits, 5);
  bits.Write(lengthBits, 4);
  bits.Write(ownBits, 4);
  WriteLevelTable(bits, area.work, area.statedWorkTags);
  WriteLevelTable(bits, area.place, std::nullopt);
  WriteBTEC1(bits, static_cast<uint32_t>(area.numbers.size()));
  if (!area.numbers.empty()) {
    // At least one bit per number, even when all numbers are 0.
    const unsigned numberBits = std::max(1u, Widest(area.numbers));
    bits.Write(numberBits, 6);
    for (const uint32_t n : area.numbers) bits.Write(n, numberBits);
  }
  WriteBTEC1(bits, area.yearBase);
  for (size_t d = 0; d < area.blocks.size(); ++d) {
    const SPublicationBlock& b = area.blocks[d];
    bits.Write(b.start / 2, startBits);
    bits.Write(b.length / 2, lengthBits);
    for (size_t i = 0; i < b.citations.size(); ++i) {
      const SPublicationCitation& c = b.citations[i];
      WriteTokens(bits, area.work, c.work, true);
      WriteTokens(bits, area.place, c.place, false);
      // The bit tells whether a length is present, not whether it is nonzero, so a present length
      // of 0 is still written.
      bits.Write(c.length ? 1 : 0, 1);
      if (c.length) bits.Write(*c.length / 2, ownBits);
      // No citation count is stored; this bit marks the last one of the block, and a further 1 bit
      // follows only there. Three citations write 0, 0, 1. A block without citations writes
      // neither bit.
      const bool last = i + 1 == b.citations.size();
      bits.Write(last ? 1 : 0, 1);  // G
      if (last) bits.Write(1, 1);   // H
    }
    // Set on the last block only, in addition to the block count in the header.
    bits.Write(d + 1 == area.blocks.size() ? 1 : 0, 1);
  }
  return bits;
}

}  // namespace librarywriter::indexsegment

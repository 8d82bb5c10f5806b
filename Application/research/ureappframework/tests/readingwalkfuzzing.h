#pragma once
// The body of readingwalk_fuzz, also run by the tests on random inputs:
// over any FENK codes, with a document index of any records (questions,
// paragraphs, verses, footnotes, scripture citation groups) and any links,
// the indexed and the unindexed reading iterators, the links reader and the
// character reader walk forward to the end and back towards the start,
// under any reading switches and from any reading position. Every forward
// walk ends within a bound of one unit a code, and nothing reads outside
// the text; a violation aborts.
//
// Input: one byte of switches, two bytes of reading position (in codes),
// one byte of record count (its high bit: the range ends inside the text,
// as many codes before its end as the next byte says), then records of 8 bytes (kind, three 16-bit
// values, one byte), then the text's codes as UTF-16LE.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fenkdocument/textdocument.h"
#include "sgutil/core/exception.h"
#include "ureappframework/accessibility/documentspeakableitemiterators.h"
#include "ureappframework/accessibility/indexeddocumentspeakableitemiterator.h"
#include "ureappframework/accessibility/ispeakableitemslistener.h"
#include "ureappframework/accessibility/speakableitems.h"
#include "ureappframework/tests/readingfakes.h"

namespace readingwalkfuzzing {

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "reading walk: %s\n", what);
  std::abort();
}

// A document that fails the run when it is read past its text.
class CCheckedDocument : public fenkdocument::CTextDocument {
 public:
  using CTextDocument::CTextDocument;
  uint32_t ReadText(char16_t* buffer, uint32_t count, uint32_t position) override {
    if (position > GetTextLength() || (count > 0 && position % 2 != 0))
      Fail("a read outside the text");
    return CTextDocument::ReadText(buffer, count, position);
  }
};

class CRangeChecker : public ureappframework::accessibility::ISpeakableItemsListener {
 public:
  explicit CRangeChecker(int64_t length) : m_length(length) {}
  void SpeakableItemReached(int32_t start, int32_t end) override {
    if (start < 0 || end < start || end > m_length) Fail("an item outside the text");
  }
  void MoveCursorTo(int32_t position) override {
    if (position < 0 || position > m_length) Fail("a cursor outside the text");
  }

 private:
  int64_t m_length;
};

struct SCursor {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  uint16_t Word() { return static_cast<uint16_t>(Byte() | Byte() << 8); }
};

template <class Iterator>
inline void Walk(Iterator& iterator, size_t bound, const std::u16string& beginning) {
  size_t steps = 0;
  while (iterator.HasNext()) {
    iterator.Next();
    iterator.GetCurrentItem();
    iterator.MoveCursorToCurrentItem();
    if (++steps > bound) Fail("a forward walk that does not end");
  }
  // Back: at the range's start Previous may repeat an item for good (the
  // beginning item, or the first item of a range inside the text), so the
  // walk back is only bounded.
  for (steps = 0; steps <= bound && iterator.HasPrevious(); ++steps) {
    iterator.Previous();
    if (!beginning.empty() && iterator.GetCurrentItem() == beginning) break;
  }
}

// One input (see the fuzz target); aborts where a walk does not end or
// reads outside the text. Needs a FENK session.
inline void WalkOne(const uint8_t* data, std::size_t size) {
  namespace tts = ureappframework::accessibility;
  SCursor input{data, size};
  const uint8_t switches = input.Byte();
  const int64_t reading = 2 * int64_t{input.Word()};
  const uint8_t recordByte = input.Byte();
  const uint8_t records = recordByte & 0x7F;
  const int64_t endCut = recordByte & 0x80 ? 2 * int64_t{input.Byte()} : 0;

  sgutil::TMngPointer<readingfakes::CReadingIndex> index(new readingfakes::CReadingIndex);
  index->questions = (switches & 0x80) != 0;
  index->paragraphNumbers = index->pages = true;
  index->verses = (switches & 0x01) != 0;
  index->bookNumber = index->verses ? 1 : -1;
  readingfakes::CLinkList links;
  for (uint8_t r = 0; r < records && r < 24; ++r) {
    const uint8_t kind = input.Byte();
    const int32_t a = 2 * input.Word();
    const int32_t b = 2 * input.Word();
    const int32_t c = 2 * input.Word();
    const uint8_t extra = input.Byte();
    switch (kind % 6) {
      case 0:
        index->questionRecords.push_back(readingfakes::Element(a, b, c, b));
        break;
      case 1:
        index->footnotes.push_back(readingfakes::Element(a, b, c, extra));
        links.links.emplace_back(a, a + b, 1 + extra % 2, 0);
        break;
      case 2:
        index->paragraphs.emplace_back(r, a, b, extra);
        break;
      case 3:
        index->verseRecords.emplace_back(extra % 3, extra, 0, a, b, c, 2 * (extra % 4));
        break;
      case 4: {
        readingfakes::SCitationGroup group;
        group.notRead = extra & 1;
        group.marginal = extra & 2;
        group.start = a;
        group.length = b;
        group.citations.emplace_back(1 + extra % 66, 1 + kind / 6, 1 + extra / 4, 0, a, b);
        index->groups.push_back(group);
        links.links.emplace_back(a, a + b, 0, 0);
        break;
      }
      default:
        links.links.emplace_back(a, a + c, extra % 9, 0);
        break;
    }
  }
  std::u16string codes;
  while (input.at + 1 < input.size) codes.push_back(input.Word());
  CCheckedDocument document(codes);
  const int64_t length = document.GetTextLength();
  // At most the items of one unit a code (or a code and its end item), and
  // a link item for every link of a unit.
  const size_t bound = (codes.size() + 2) * (4 + 2 * links.links.size());

  const tts::CIndexedDocumentSpeakableItemIterator::CReadingOptions options(
      switches & 0x02, switches & 0x04, switches & 0x08, switches & 0x10, switches & 0x20,
      switches & 0x40, switches & 0x01);
  readingfakes::CSpellingRangePreprocessor range;
  readingfakes::CSpellingTextPreprocessor text;
  readingfakes::CSpellingDocumentPreprocessor plain;
  CRangeChecker checker(length);
  const std::u16string beginning =
      tts::speakable::BundleText(u"ACCESSIBILITY_BEGINNING_OF_DOCUMENT");
  const int64_t rangeStart = switches & 0x20 ? reading / 3 : 0;
  const int64_t rangeEnd = std::max<int64_t>(length - endCut, 0);
  try {
    tts::CIndexedDocumentSpeakableItemIterator indexed(
        &document, index.DynamicCast<ure::IDocumentIndex>(), &links, {}, rangeStart, rangeEnd,
        reading, reading / 2, reading, &range, &text, options, nullptr, &checker);
    Walk(indexed, bound, beginning);
  } catch (const sgutil::CException&) {
    // Index data the iterator cannot use ends the reading with the index's
    // exception.
  }
  tts::CFENKDocumentSpeakableItemIterator unindexed(&document, rangeStart, rangeEnd, reading,
                                                    &plain, nullptr);
  Walk(unindexed, codes.size() + 4, beginning);
  tts::CIndexedLinksSpeakableItemIterator linkReader(
      &document, index.DynamicCast<ure::IDocumentIndex>(), &links, {}, 0, length, &range, &text,
      &checker);
  Walk(linkReader, links.links.size() + 2, std::u16string());
  tts::CFENKCharacterSpeakableItemIterator character(
      &document, index.DynamicCast<ure::IDocumentIndex>(), reading / 2, reading, &range, &text);
  Walk(character, 2, std::u16string());
}

}  // namespace readingwalkfuzzing

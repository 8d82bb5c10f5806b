#pragma once
// Research links made from random selections over random index segments:
// the input builds a text of letters, blanks and paragraph ends, an index
// whose paragraph records start and end anywhere (before the text, inside a
// code, past the end, overlapping), and two selection ends anywhere in 64
// bits. Whatever the index says, the link's places stay in the text: every
// paragraph start taken is even and at or before its place, the word count
// and the pad never exceed the codes counted, paragraphs count from 1, and
// the character positions are ordered and inside the text. Used by the fuzz
// target and by a unit test over seeded inputs.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "compositefixtures/compositefixtures.h"
#include "librarystubs.h"
#include "researchbrowserplugin/researchlinkplace.h"

namespace researchbrowserplugin::linkfuzzing {

// Paragraph records as the input gives them: the first that holds the
// position answers; with `pastEnd`, one that does not is answered too.
class CSegmentIndex : public stubs::CStubDocumentIndex {
 public:
  struct SSegment {
    int32_t start;
    int32_t length;
  };
  std::vector<SSegment> segments;
  bool pastEnd = false;

  bool FindParagraph(CTextRange& paragraph, int32_t position) override {
    for (size_t i = 0; i < segments.size(); ++i) {
      const int64_t start = segments[i].start;
      if (position >= start && position < start + int64_t{segments[i].length}) {
        paragraph = CTextRange(static_cast<int32_t>(i), segments[i].start, segments[i].length, 0);
        return true;
      }
    }
    if (!pastEnd || segments.empty()) return false;
    paragraph = CTextRange(INT32_MAX, segments.back().start, segments.back().length, 0);
    return true;
  }
};

// Reads the input front to back; past its end every read gives 0.
class CInput {
 public:
  CInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  template <class T>
  T Value() {
    T value{};
    unsigned char bytes[sizeof(T)] = {};
    for (unsigned char& byte : bytes) byte = Byte();
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};

// Checks one place; false when a rule is broken.
inline bool PlaceFits(const SResearchLinkPlace& place, uint32_t length, uint32_t at) {
  if (place.paragraph < 1 || (place.paragraphStart & 1) != 0 || place.paragraphStart > at ||
      at > length) {
    return false;
  }
  const uint32_t codes = (at - place.paragraphStart) / 2;
  return place.words <= codes && place.pad <= codes;
}

// 0 when every rule held; a number naming the broken rule otherwise.
inline int RunResearchLinkPlace(const uint8_t* data, size_t size) {
  CInput input(data, size);
  const size_t codes = input.Byte() % 200;
  std::u16string text;
  for (size_t i = 0; i < codes; ++i) {
    const uint8_t kind = input.Byte();
    switch (kind % 6) {
      case 0:
        text += char16_t{0xFB61};
        break;  // a space
      case 1:
        text += char16_t{0xFB68};
        break;  // a paragraph end
      case 2:
        text += char16_t{0xFB57};
        break;  // a blank of another kind
      default:
        text += static_cast<char16_t>(u'a' + kind % 26);
        break;
    }
  }
  compositefixtures::CMemoryDocument document(text);
  CSegmentIndex index;
  const uint8_t flags = input.Byte();
  index.pastEnd = (flags & 1) != 0;
  for (size_t count = input.Byte() % 12; count > 0; --count) {
    // Near the text most of the time, anywhere now and then.
    const bool wild = (input.Byte() & 7) == 0;
    const int32_t start = wild ? input.Value<int32_t>()
                               : static_cast<int32_t>(input.Byte()) * 2 - 16 + (input.Byte() & 1);
    const int32_t length = wild ? input.Value<int32_t>() : static_cast<int32_t>(input.Byte());
    index.segments.push_back({start, length});
  }
  const int64_t first =
      (flags & 2) != 0 ? input.Value<int64_t>() : static_cast<int64_t>(input.Byte()) * 3 - 20;
  const int64_t second =
      (flags & 4) != 0 ? input.Value<int64_t>() : static_cast<int64_t>(input.Byte()) * 3 - 20;
  ure::IDocumentIndex* used = (flags & 8) != 0 ? nullptr : &index;

  const uint32_t length = document.GetTextLength();
  for (const int64_t position : {first, second}) {
    const uint32_t at =
        static_cast<uint32_t>(std::clamp<int64_t>(position, 0, length) & ~int64_t{1});
    if (!PlaceFits(MeasureResearchLinkPlace(document, used, position), length, at)) return 1;
  }
  ure::CResearchLink link;
  SetResearchLinkRange(link, document, used, first, second);
  if (link.GetBeginPosition() < 0 || link.GetBeginPosition() > link.GetEndPosition() ||
      static_cast<uint32_t>(link.GetEndPosition()) > length / 2) {
    return 2;
  }
  if (link.GetBeginParagraph() < 1 || link.GetEndParagraph() < 1) return 3;
  return 0;
}

}  // namespace researchbrowserplugin::linkfuzzing

#include "ureapputil/text/wordoffsets.h"

#include <algorithm>
#include <array>

#include "fenkbase/document/document.h"

namespace ureapputil {

namespace word_offsets {

constexpr char16_t kParagraphMark = 0xFB68;
constexpr char16_t kLastParagraphMark = 0xFB6A;
// Codes are read in pieces of this many, whatever the range's size.
constexpr uint32_t kChunkCodes = 1024;

// Calls visit(index, code) for the codes in [start, start + 2 * count) as
// far as the document gives them; stops early when visit answers false.
// Answers the number of codes visited. start + 2 * count lies inside the
// text, so no position here passes 2^32.
template <class Visit>
uint32_t ForEachCode(fenk::IDocument& document, uint32_t start, uint32_t count, Visit&& visit) {
  std::array<char16_t, kChunkCodes> buffer{};
  uint32_t done = 0;
  while (done < count) {
    const uint32_t want = std::min(kChunkCodes, count - done);
    const uint32_t got = std::min(want, document.ReadText(buffer.data(), want, start + 2 * done));
    for (uint32_t i = 0; i < got; ++i) {
      if (!visit(done + i, buffer[i])) return done + i + 1;
    }
    done += got;
    if (got < want) break;
  }
  return done;
}

// The document's end of the paragraph holding the position, even and kept
// within [position, length].
uint64_t ParagraphEnd(fenk::IDocument& document, uint64_t position, uint64_t length) {
  const uint64_t end = document.GetParagraphEnd(static_cast<uint32_t>(position)) & ~uint32_t{1};
  return std::clamp(end, position, length);
}

}  // namespace word_offsets

bool IsWordOffsetBlank(char16_t code) {
  return (code >= 0xFB57 && code <= 0xFB62) || code == 0xFB6B || code == 0xFB6C || code == 0xFB6E ||
         code == 0xFB93 || code == 0xFBF0;
}

void CountWordStarts(fenk::IDocument& document, uint32_t from, uint32_t to, uint32_t& words,
                     uint32_t& pad) {
  words = 0;
  pad = 0;
  const uint32_t length = document.GetTextLength() & ~uint32_t{1};
  const uint32_t start = std::min(from & ~uint32_t{1}, length);
  const uint32_t end = std::clamp(to, start, length);
  const uint32_t count = (end - start) / 2;
  if (count == 0) return;
  if (count == 1) {
    pad = 1;
    return;
  }
  uint32_t lastStart = 0;
  bool inBlanks = false;
  const uint32_t read =
      word_offsets::ForEachCode(document, start, count, [&](uint32_t index, char16_t code) {
        if (!IsWordOffsetBlank(code)) {
          inBlanks = false;
        } else if (!inBlanks) {
          ++words;
          lastStart = index + 1;
          inBlanks = true;
        }
        return true;
      });
  pad = read - lastStart;
}

uint32_t PositionFromWordOffsets(fenk::IDocument& document, uint32_t paragraphs, uint32_t words,
                                 uint32_t pad, bool stopAtParagraphEnd) {
  const uint64_t length = document.GetTextLength() & ~uint32_t{1};
  const uint64_t last = length >= 2 ? length - 2 : 0;
  const auto clamped = [&](uint64_t position) {
    return static_cast<uint32_t>(std::min(position, last));
  };
  uint64_t position = 0;
  // Every step moves forward by two bytes at least, so the walk ends with
  // the text whatever the count says.
  for (uint32_t i = 0; i < paragraphs; ++i) {
    if (position + 2 >= length) break;
    char16_t code = 0;
    if (document.ReadText(&code, 1, static_cast<uint32_t>(position)) != 1) break;
    if (code == word_offsets::kParagraphMark) {
      position += 2;
      continue;
    }
    const uint64_t end = word_offsets::ParagraphEnd(document, position + 2, length);
    if (end <= position) break;
    position = end;
  }
  if (position >= length) return clamped(position);
  const uint64_t paragraphEnd = word_offsets::ParagraphEnd(document, position, length);
  if (words == kWordOffsetParagraphEnd && pad == kWordOffsetParagraphEnd)
    return clamped(paragraphEnd);
  const uint32_t count = static_cast<uint32_t>((paragraphEnd - position) / 2);
  uint64_t scanned = 0;
  if (count != 1 && words > 0) {
    bool inBlanks = false;
    bool atEnd = false;
    scanned = word_offsets::ForEachCode(
        document, static_cast<uint32_t>(position), count, [&](uint32_t index, char16_t code) {
          if (stopAtParagraphEnd && index + 1 == count &&
              (code == word_offsets::kParagraphMark || code == word_offsets::kLastParagraphMark)) {
            atEnd = true;
            return false;
          }
          if (!IsWordOffsetBlank(code)) {
            inBlanks = false;
            return true;
          }
          if (inBlanks) return true;
          inBlanks = true;
          return --words > 0;
        });
    if (atEnd) return clamped(position + (scanned - 1) * 2);
  }
  return clamped(position + (scanned + pad) * 2);
}

}  // namespace ureapputil

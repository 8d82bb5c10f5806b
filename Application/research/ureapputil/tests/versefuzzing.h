#pragma once
// The body of the verse citation index fuzz target
// (testing/fuzz/versecitationindex_fuzz.cpp), shared with the test that replays
// generated inputs through it. The input makes a library of up to four
// fake Bibles (some missing or withheld), each with up to three book
// documents of citation entries whose book, chapter and verse bytes come
// from the input; the rest are questions (book, chapter, verse) with values
// from -128 to 32767. No question may throw, every place must carry the
// verse asked for, and a verse is present exactly when it has places; a
// fault ends the process.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fenkapputil/bibleversetable.h"
#include "ureapputil/tests/versefakes.h"
#include "ureapputil/verses/versecitationindex.h"

namespace versefuzzing {

inline void Check(bool condition) {
  if (!condition) std::abort();
}

class CReader {
 public:
  CReader(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool AtEnd() const { return m_position >= m_size; }
  uint8_t Byte() { return m_position < m_size ? m_data[m_position++] : 0; }
  int32_t Small() { return static_cast<int8_t>(Byte()); }
  int32_t Wide() { return Small() * 256 + Byte(); }

 private:
  const uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_position = 0;
};

inline int RunVerseQuestions(const fenkapputil::CBibleVerseTable& table, const uint8_t* data,
                             std::size_t size) {
  CReader input(data, size);
  sgutil::TMngPointer<versefakes::CFakeLibrary> library(new versefakes::CFakeLibrary);
  const uint32_t bibles = input.Byte() % 5;
  for (uint32_t b = 0; b < bibles; ++b) {
    const uint8_t flags = input.Byte();
    versefakes::CFakeBible& bible = library->Add("B" + std::to_string(b));
    library->entries.back().fileMissing = (flags & 1) != 0;
    library->entries.back().withheld = (flags & 2) != 0;
    const uint32_t books = (flags >> 2) % 4;
    for (uint32_t k = 0; k < books; ++k) {
      versefakes::CEntries& entries = bible.books[input.Byte() % 48 + 1];
      const uint32_t count = input.Byte() % 16;
      for (uint32_t e = 0; e < count; ++e) {
        const uint8_t chapter = input.Byte();
        entries.emplace_back(chapter, input.Byte());
      }
    }
  }
  library->hasBibleCategory = (input.Byte() & 1) == 0;

  ureapputil::CVerseCitationIndex index(library.DynamicCast<ure::ILibrary>(), table);
  while (!input.AtEnd()) {
    const int32_t book = input.Small();
    const int32_t chapter = input.Wide();
    const int32_t verse = input.Wide();
    try {
      const bool has = index.HasVerse(book, chapter, verse);
      std::vector<ureapputil::SVersePlace> places;
      index.CollectVerseDocuments(book, chapter, verse, places);
      Check(has == !places.empty());
      for (const auto& place : places) {
        uint32_t b = 0, c = 0, v = 0;
        table.GetBookChapterVerse(place.verse, b, c, v);
        Check(static_cast<int32_t>(b) == book && static_cast<int32_t>(c) == chapter);
        Check(static_cast<int32_t>(v) == (verse == -1 || verse == 255 ? 1 : verse));
      }
    } catch (...) {
      std::abort();
    }
  }
  return 0;
}

}  // namespace versefuzzing

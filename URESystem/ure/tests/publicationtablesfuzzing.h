#pragma once
// The body of the fuzz target publicationtables_fuzz (testing/fuzz/), shared with
// the test that replays its seeds: the tables a publication decodes itself.
// The first byte picks the reader: 0 a chapter table, 1 a section table, 2
// a document index segment. Each decoded table answers lookups of what it
// names; refusals are the expected outcome of most inputs.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sgutil/core/exception.h"
#include "ure/publication/documentruntable.h"
#include "ure/search/documentindex.h"

namespace ure::fuzzing {

namespace internal {

inline void FuzzRunTable(const uint8_t* data, size_t size, ure::CDocumentRunTable::EKind kind) {
  const ure::CDocumentRunTable table(data, static_cast<uint32_t>(size), kind);
  // A few runs' lookups: every lookup walks the table, and a table of
  // 65,535 empty-width entries would make all of them quadratic here.
  const auto& runs = table.GetRuns();
  for (size_t r = 0; r < runs.size() && r < 64; ++r) {
    const auto& run = runs[r];
    std::vector<uint32_t> firsts;
    std::vector<uint32_t> counts;
    table.GetDocuments(run.number, firsts, counts);
    uint32_t number = 0;
    table.FindDocument(run.first, number);
  }
}

inline void FuzzDocumentIndex(const uint8_t* data, size_t size) {
  const sgutil::TMngPointer<uint8_t> bytes = ure::MakeSharedBytes(static_cast<uint32_t>(size));
  if (size != 0) std::memcpy(bytes.Get(), data, size);
  ure::CDocumentIndex index(bytes, static_cast<uint32_t>(size), 0, ure::CDocumentReference());
  const uint32_t count = index.GetChapterCount();
  for (uint32_t c = 0; c < count && c < 64; ++c) {
    ure::IDocumentIndex::CChapterInfo chapter;
    index.GetChapter(chapter, c);
    std::vector<ure::IDocumentIndex::CVerseInfo> verses;
    if (index.HasVerses()) index.FindVersesByNumber(chapter.GetNumber(), 1, verses);
    bool exact = false;
    index.FindChapter(chapter.GetTextStart(), false, exact, chapter);
    ure::IDocumentIndex::CVerseInfo verse;
    if (index.HasVerses()) index.FindVerse(chapter.GetTextStart(), false, exact, verse);
  }
}

}  // namespace internal

inline void FuzzPublicationTables(const uint8_t* data, size_t size) {
  if (size == 0 || size > (1u << 20)) return;
  try {
    switch (data[0] % 3) {
      case 0:
        internal::FuzzRunTable(data + 1, size - 1, CDocumentRunTable::EKind::kChapter);
        break;
      case 1:
        internal::FuzzRunTable(data + 1, size - 1, CDocumentRunTable::EKind::kSection);
        break;
      default:
        internal::FuzzDocumentIndex(data + 1, size - 1);
        break;
    }
  } catch (const sgutil::CException&) {
    // Refused.
  }
}

}  // namespace ure::fuzzing

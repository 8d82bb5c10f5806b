// Document index segments come from publication files: any bytes must give
// an index whose queries answer, or throw the index's own exceptions,
// without reading outside the segment or running long.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "fenksystem/standardsystem.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/membitpackedstream.h"
#include "ure/search/documentindex.h"
#include "ure/ureexceptions.h"
#include "ureformats/publication/publicationsymboltable.h"

namespace {

using ure::CDocumentIndex;
using ure::IDocumentIndex;

// Copies the input into a bit stream, makes one CDocumentIndex over it and puts its queries to
// positions around both ends and the middle of the indexed text. Try runs a group of queries and
// swallows the index's three exceptions, so that a refusal ends that group alone and the next
// still runs; any other exception leaves the target and ends the run. The text length is asked
// first, because the probe positions are derived from it.
template <class Call>
void Try(Call call) {
  try {
    call();
  } catch (const ure::CDocumentIndexAreaFormatException&) {
  } catch (const ure::CDocumentIndexDataNotIndexed&) {
  } catch (const ure::CDocumentIndexElementIndexOutOfBounds&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Bible citations of several verses are ended on the Bible data of a
  // started FENK system.
  static auto* standard = [] {
    // Made on the first call and never deleted, since later inputs share it; this comes before the
    // size check, so even an empty input sets it up.
    auto* system = new fenksystem::CStandardFENKSystem();
    system->Unit().WriteStandardBibleFiles();
    return system;
  }();
  (void)standard;
  // At most 65536 bytes pass, so the bit count given to the stream is at most 524288 and fits its
  // 32-bit cast.
  if (size > 1 << 16) return 0;
  // The extra byte gives an empty input an array of one zeroed element; memory from new[] needs
  // the delete[] of this deleter.
  const sgutil::TMngPointer<uint8_t> bytes(new uint8_t[size + 1](),
                                           [](void* p) { delete[] static_cast<uint8_t*>(p); });
  std::memcpy(bytes.Get(), data, size);
  const sgutil::TMngPointer<sgutil::IRBitPackedStream> stream(
      new sgutil::CMemBitPackedStream(bytes, static_cast<uint32_t>(size * 8), 0));
  // A properties block or directory cut short is refused when the index is
  // made.
  std::optional<CDocumentIndex> made;
  try {
    // The optional lets the index be constructed inside the try and still be used after it.
    made.emplace(stream, 0, sgutil::TMngPointer<ure::CPublicationSymbolTable>(), 1,
                 ure::CDocumentReference(0, 0));
  } catch (const ure::CDocumentIndexAreaFormatException&) {
    return 0;
  }
  CDocumentIndex& index = *made;
  int32_t value = 0;
  index.GetDocumentID(value);
  int32_t length = 0;
  // If this throws, length stays 0 and the probes become 0, 1, 2, 0, -2, 0, 2, -2.
  Try([&] { length = index.GetIndexedTextLength(); });
  // Sums are made in 64 bits and then clamped, so an extreme length from the data cannot overflow:
  // 2147483647 + 2 gives 2147483647.
  const auto at = [](int64_t position) {
    return static_cast<int32_t>(std::clamp<int64_t>(position, INT32_MIN, INT32_MAX));
  };
  // A length of 100 gives 0, 1, 2, 50, 98, 100, 102 and -2, so positions outside the text are
  // asked for too.
  const int32_t probes[] = {
      0, 1, 2, length / 2, at(int64_t{length} - 2), length, at(int64_t{length} + 2), -2};
  IDocumentIndex::CTextRange range;
  IDocumentIndex::CDivisionInfo division;
  std::vector<IDocumentIndex::CElementInfo> notes;
  std::vector<IDocumentIndex::CTextRange> references;
  Try([&] { index.GetMainTextEnd(); });
  Try([&] {
    std::vector<IDocumentIndex::CDatedTextInfo> texts;
    index.GetDatedTextsOnDate(2024, 3, 1, texts);
    if (index.HasDatedTexts() && index.GetDatedTextCount() > 0) index.GetDatedTextInDateOrder(0);
  });
  Try([&] { index.GetDivisionOfKind5Start(value); });
  Try([&] { index.FindParagraphByNumber(1, range); });
  for (const int32_t p : probes) {
    Try([&] { index.FindParagraph(range, p); });
    Try([&] {
      if (index.FindDivision(division, p)) {
        const uint32_t count = index.GetDivisionParagraphCount(division);
        // With a count of 0, count - 1 would wrap to 4294967295.
        if (count != 0) index.GetDivisionParagraph(range, division, count - 1);
      }
    });
    Try([&] {
      uint32_t ordinal = 0;
      IDocumentIndex::CTextRange page;
      if (index.FindPage(p, page, true)) {
        index.GetPageParagraphCount(page);
        index.GetPageParagraph(range, page, 0);
      }
      // The result is not checked, so FindParagraphPage is asked even where no paragraph was
      // found.
      index.FindParagraph(range, p);
      index.FindParagraphPage(range, page, ordinal);
    });
    Try([&] {
      std::vector<uint32_t> pages;
      std::vector<int32_t> footnotes;
      index.GetPageAndFootnoteIndexes(p, at(int64_t{p} + 200), pages, footnotes);
    });
    Try([&] { index.GetFootnotesAnchoredIn(p, at(int64_t{p} + 100), notes); });
    Try([&] { index.GetReferenceFootnotesWithTextIn(p, at(int64_t{p} + 100), notes); });
    Try([&] { index.GetIndexReferencesAt(p, references); });
    Try([&] {
      bool exact = false;
      IDocumentIndex::CChapterInfo chapter;
      IDocumentIndex::CVerseInfo verse;
      // Verse 0 is asked for only in a chapter that has verses; FindVerse below does not depend on
      // this test.
      if (index.HasChapters() && index.FindChapter(p, true, exact, chapter) &&
          chapter.GetVerseCount() > 0) {
        index.GetVerse(verse, chapter, 0);
      }
      index.FindVerse(p, true, exact, verse);
    });
    const int32_t until = at(int64_t{p} + 200);
    Try([&] {
      std::vector<ure::CDocumentIndexBibleCitation> bible;
      index.CountBibleCitations(p, until);
      index.GetBibleCitations(p, until, bible);
      uint8_t flag = 0;
      int32_t start = 0;
      int32_t count = 0;
      index.FindBibleCitationRange(p, flag, start, count);
    });
    Try([&] {
      std::vector<ure::CDocumentIndexPublicationCitationInfo> citations;
      index.GetPublicationCitations(p, until, true, citations);
      int32_t start = 0;
      int32_t count = 0;
      index.FindPublicationCitationRange(p, start, count);
    });
    Try([&] {
      std::vector<IDocumentIndex::CGeneralLinkInfo> links;
      index.GetGeneralLinks(p, until, links);
      std::vector<fenk::CFENKString> types;
      index.GetGeneralLinkTypes(types);
      for (const fenk::CFENKString& type : types)
        index.GetGeneralLinksOfType(p, until, type, links);
      index.IsGeneralLinkAt(p);
    });
    Try([&] {
      std::vector<ure::CDocumentIndexTextCitationInfo> citations;
      index.GetTextCitations(p, until, citations);
      index.IsTextCitationAt(p);
      index.GetRangeLinks(p, until, notes);
      index.GetRangeLinkTargets(p, until, notes);
      index.IsRangeLinkTargetAt(p);
    });
    Try([&] {
      index.GetQuestionTexts(p, until, notes);
      index.GetQuestionTextsByTarget(p, until, notes);
    });
    for (uint32_t sentence = 0; sentence < 3; ++sentence) {
      IDocumentIndex::CWordPosition word;
      word.sentence = sentence;
      // The cast makes a negative probe a large unsigned value before the remainder: -2 becomes
      // 4294967294 and gives word 2.
      word.word = static_cast<uint32_t>(p) % 7;
      uint32_t offset = 0;
      uint32_t count = 0;
      Try([&] { index.GetWordTokenRange(word, offset, count); });
    }
  }
  return 0;
}

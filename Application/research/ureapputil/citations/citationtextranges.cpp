/*
 * Turns Bible citations into position ranges in a book's document, and moves paragraph references
 * to where a resolver says they went. A Bible citation is split into a start and an end place,
 * each looked up in the document index as a whole chapter or as a verse; the range runs from the
 * start of the first place to the end of the last. A synchronized reference is asked paragraph by
 * paragraph, and the answers are folded into one document, paragraph range and pair of details.
 */
#include "ureapputil/citations/citationtextranges.h"

#include <vector>

#include "fenkboimp/bible/biblecitation.h"
#include "sgutil/core/mngpointer.h"
#include "ure/library/ilibrarian.h"
#include "ure/publication/ipublication.h"
#include "ure/references/isynchronizereferenceresolver.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/search/idocumentindex.h"

namespace ureapputil {

namespace {

using Index = ure::IDocumentIndex;

constexpr uint8_t kNone = fenk::CBibleCitation::kNoVerse;

// The index takes -1 where the citation holds kNoVerse; other values pass unchanged.
int32_t Number(uint8_t value) { return value == kNone ? -1 : value; }

bool ChapterRange(Index& index, uint8_t chapter, int64_t& start, int64_t& end) {
  Index::CChapterInfo info;
  if (!index.FindChapterByNumber(Number(chapter), info)) return false;
  start = info.GetTextStart();
  // The sum is made in 64 bits, so start plus length is not cut to a narrower type before Position
  // tests it.
  end = int64_t{info.GetTextStart()} + info.GetTextLength();
  return true;
}

// A verse split over several records runs from the first record's start
// (its number included) to the end of the last record's text.
bool VerseRange(Index& index, uint8_t chapter, uint8_t verse, int64_t& start, int64_t& end) {
  std::vector<Index::CVerseInfo> verses;
  if (!index.FindVersesByNumber(Number(chapter), Number(verse), verses) || verses.empty()) {
    return false;
  }
  start = verses.front().GetSecondStart();
  end = int64_t{verses.back().GetTextStart()} + verses.back().GetTextLength();
  return true;
}

// Only verse 0 takes the chapter route; kNoVerse goes to the verse lookup as -1.
bool PlaceRange(Index& index, uint8_t chapter, uint8_t verse, int64_t& start, int64_t& end) {
  return verse == 0 ? ChapterRange(index, chapter, start, end)
                    : VerseRange(index, chapter, verse, start, end);
}

bool Position(int64_t value) { return value >= 0 && value <= int64_t{UINT32_MAX}; }

}  // namespace

bool GetBibleCitationRangeInIndex(ure::IBiblePublication&, const fenk::CBibleCitation& citation,
                                  ure::IDocumentIndex& index, uint32_t& start, uint32_t& end) {
  int64_t first = 0;
  int64_t firstEnd = 0;
  if (!PlaceRange(index, citation.GetStartChapter(), citation.GetStartVerse(), first, firstEnd)) {
    return false;
  }
  int64_t last = firstEnd;
  // A citation of one place already has its end from the first lookup, so the second is skipped.
  // Otherwise a start place at 100 to 150 and an end place at 300 to 340 give 100 to 340.
  const bool single = citation.GetStartChapter() == citation.GetEndChapter() &&
                      citation.GetStartVerse() == citation.GetEndVerse();
  if (!single) {
    int64_t lastStart = 0;
    if (!PlaceRange(index, citation.GetEndChapter(), citation.GetEndVerse(), lastStart, last)) {
      return false;
    }
  }
  // Both checks must come before the casts, which would silently cut a value that does not fit 32
  // bits.
  if (last < first || !Position(first) || !Position(last)) return false;
  start = static_cast<uint32_t>(first);
  end = static_cast<uint32_t>(last);
  return true;
}

bool GetBibleCitationRange(ure::IBiblePublication& bible, const fenk::CBibleCitation& citation,
                           uint32_t& document, uint32_t& start, uint32_t& end) {
  uint32_t book = 0;
  if (!bible.FindBookDocument(citation.GetBook(), book)) return false;
  if (!bible.HasDocumentIndex(book)) return false;
  const sgutil::TMngPointer<ure::IDocumentIndex> index = bible.GetDocumentIndex(book);
  if (index.Get() == nullptr || !index->HasChapters() || !index->HasVerses()) return false;
  if (!GetBibleCitationRangeInIndex(bible, citation, *index, start, end)) return false;
  // Written last, so a failure in any earlier step leaves all three outs untouched.
  document = book;
  return true;
}

namespace {

constexpr uint32_t kStartParagraphNumber = 8;
constexpr uint32_t kEndParagraphNumber = 9;
// These are indexes for GetFlag, not bit masks, so 0 is a real flag.
constexpr uint32_t kWholeDocumentFlag = 0;
constexpr uint32_t kFromStartFlag = 1;
constexpr uint32_t kToEndFlag = 2;

// Holds the resolver by reference: the managed pointer it was made from must outlive the query.
struct SQuery {
  ure::ISynchronizeReferenceResolver& resolver;
  uint32_t documentId;

  // Paragraph counted from 0; the resolver counts from 1.
  bool Resolve(uint32_t paragraph, ure::CSynchronizedCitation& result) const {
    ure::CPublicationCitationInfo query;
    query.GetNumberList().assign(1, documentId);
    // Paragraph 4 is asked as 5; kNoParagraph wraps round to 0.
    query.SetNumber(kStartParagraphNumber, static_cast<int32_t>(paragraph + 1));
    return resolver.Resolve(query, result);
  }
};

// The last paragraph to ask about: the given last, at most the bound after
// the first.
uint32_t FollowingEnd(uint32_t first, uint32_t last) {
  // The subtraction needs last above first, which both callers make sure of through runs. First 10
  // and last 0xFFFFFFFE give 4106.
  return last - first > kMaxFollowingParagraphs ? first + kMaxFollowingParagraphs : last;
}

bool Given(uint32_t value) { return value != kNoParagraph; }

uint32_t Unsigned(int32_t value) { return static_cast<uint32_t>(value); }

}  // namespace

bool ResolveSynchronizedReference(uint32_t documentId, uint32_t firstParagraph,
                                  uint32_t startDetail, uint32_t lastParagraph, uint32_t endDetail,
                                  uint32_t& outDocumentId, uint32_t& outFirstParagraph,
                                  uint32_t& outStartDetail, uint32_t& outLastParagraph,
                                  uint32_t& outEndDetail, ure::ILibrarian& librarian) {
  // The inputs are taken by value, so a caller may pass the same variables as inputs and outs.
  outDocumentId = documentId;
  outFirstParagraph = firstParagraph;
  outStartDetail = startDetail;
  outLastParagraph = lastParagraph;
  outEndDetail = endDetail;
  const sgutil::TMngPointer<ure::ISynchronizeReferenceResolver> resolver =
      librarian.CreateSynchronizeReferenceResolver();
  if (resolver.Get() == nullptr) return false;
  const SQuery query{*resolver, documentId};
  // Excluding kNoParagraph also keeps the loops below finite: their end is at most 0xFFFFFFFE, so
  // the counter passes it without wrapping.
  const bool runs = Given(lastParagraph) && Given(firstParagraph) && lastParagraph > firstParagraph;

  ure::CSynchronizedCitation first;
  if (!query.Resolve(firstParagraph, first)) {
    // The reference ends where the next mapped paragraph begins.
    if (runs) {
      // With first 4 and last 10, where 7 is the next paragraph to resolve, the reference becomes
      // 4 to 6. If none resolves, the last paragraph stays as given.
      const uint32_t end = FollowingEnd(firstParagraph, lastParagraph);
      for (uint32_t i = firstParagraph + 1; i <= end; ++i) {
        ure::CSynchronizedCitation next;
        if (query.Resolve(i, next)) {
          outLastParagraph = i - 1;
          break;
        }
      }
    }
    return true;
  }
  if (!first.IsFound()) return false;

  bool answer = true;
  const ure::CPublicationCitationInfo& result = first.GetCitation();
  if (result.GetNumberList().empty()) {
    answer = false;
  } else {
    outDocumentId = result.GetNumberList().front();
  }
  const int32_t p = result.GetNumber(kStartParagraphNumber);
  int32_t q = result.GetNumber(kEndParagraphNumber);
  bool exact = first.IsNumberMapped();
  if (runs && p > 0) {
    // Following paragraphs moved one after another extend the target.
    const uint32_t end = FollowingEnd(firstParagraph, lastParagraph);
    for (uint32_t i = firstParagraph + 1; i <= end; ++i) {
      ure::CSynchronizedCitation next;
      if (!query.Resolve(i, next) || next.GetCitation().GetNumberList().empty() ||
          next.GetCitation().GetNumberList().front() != documentId) {
        break;
      }
      const int32_t nextFirst = next.GetCitation().GetNumber(kStartParagraphNumber);
      if (nextFirst == p + 1) {
        const int32_t nextLast = next.GetCitation().GetNumber(kEndParagraphNumber);
        q = nextLast > 0 ? nextLast : nextFirst;
      }
      // One paragraph whose number is not mapped is enough to make the whole result inexact.
      if (exact) exact = next.IsNumberMapped();
    }
  }
  // The details belong to the old paragraphs and mean nothing in the target unless the numbers
  // were mapped.
  if (!exact) {
    outStartDetail = kNoParagraph;
    outEndDetail = kNoParagraph;
  }
  const bool hasP = p > 0;
  // The first flag that is set decides: whole document, then to the end, then from the start,
  // where p is the last paragraph. Without flags p 5 and q 7 give 4 to 6, and a q that is not
  // positive gives the single paragraph 4. Without p and flags the paragraphs stay as given.
  if (result.GetFlag(kWholeDocumentFlag) != 0) {
    outFirstParagraph = kNoParagraph;
    outLastParagraph = kNoParagraph;
  } else if (result.GetFlag(kToEndFlag) != 0) {
    if (hasP) outFirstParagraph = Unsigned(p - 1);
    outLastParagraph = kNoParagraph;
    outEndDetail = kNoParagraph;
  } else if (result.GetFlag(kFromStartFlag) != 0) {
    outFirstParagraph = kNoParagraph;
    if (hasP) outLastParagraph = Unsigned(p - 1);
  } else if (hasP) {
    outFirstParagraph = Unsigned(p - 1);
    outLastParagraph = q > 0 ? Unsigned(q - 1) : Unsigned(p - 1);
  }
  return answer;
}

}  // namespace ureapputil

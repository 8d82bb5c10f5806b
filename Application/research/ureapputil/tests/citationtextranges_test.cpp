/*
 * Checks how a Bible citation becomes a text range in a book document, and how a paragraph
 * reference is redirected to another document. The range tests run a table of citations over a
 * fake Bible, whose index answers from maps of chapters and verse records. The redirection tests
 * give a scripted librarian a resolver that looks paragraphs up in a table, and compare the
 * complete resulting reference. The resolver also counts its questions, which lets the last test
 * bound the work done for an extreme paragraph number.
 */
#include "ureapputil/citations/citationtextranges.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "fenkboimp/bible/biblecitation.h"
#include "librarystubs.h"
#include "queryfakes/queryfakes.h"
#include "stubpublication.h"
#include "ure/references/isynchronizereferenceresolver.h"
#include "ure/references/publicationcitationinfo.h"

namespace ureapputil {
namespace {

using Index = ure::IDocumentIndex;

// A book's index: chapters by number (text start, length) and verse records
// by (chapter, verse): (number start, text start, text length).
class CRangeIndex final : public stubs::CStubDocumentIndex {
 public:
  std::map<int32_t, std::pair<int32_t, int32_t>> chapters;
  // One verse may have several records, which is how a split verse is represented.
  std::map<std::pair<int32_t, int32_t>, std::vector<std::array<int32_t, 3>>> verses;
  // Cleared by a test to make the index report no verses although its records are still there.
  bool verseArea = true;

  bool HasChapters() override { return true; }
  bool HasVerses() override { return verseArea; }
  bool FindChapterByNumber(int32_t number, CChapterInfo& chapter) override {
    const auto it = chapters.find(number);
    if (it == chapters.end()) return false;
    chapter = CChapterInfo(0, number, 0, 0, it->second.first, it->second.second, 0, 0, 0, 0);
    return true;
  }
  // Appends to out without clearing it, and leaves it untouched when the verse is absent.
  bool FindVersesByNumber(int32_t chapter, int32_t verse, std::vector<CVerseInfo>& out) override {
    const auto it = verses.find({chapter, verse});
    if (it == verses.end()) return false;
    for (const auto& [numberStart, start, length] : it->second) {
      // The last argument is the length of the verse number: 1204 - 1200 = 4 for verse 16, and 0
      // for the second record of verse 17, which starts directly with text.
      out.emplace_back(0, verse, 0, start, length, numberStart, start - numberStart);
    }
    return true;
  }
};

// Book 43 is document 42 with the shared index; other books are missing.
class CRangeBible final : public uretest::CStubEveryKind {
 public:
  explicit CRangeBible(sgutil::TMngPointer<Index> index) : m_index(std::move(index)) {}
  bool FindBookDocument(uint32_t book, uint32_t& document) override {
    if (book != 43) return false;
    document = 42;
    return true;
  }
  bool HasDocumentIndex(uint32_t document) override { return document == 42; }
  sgutil::TMngPointer<Index> GetDocumentIndex(uint32_t) override { return m_index; }

 private:
  sgutil::TMngPointer<Index> m_index;
};

TEST(BibleCitationRange, ChaptersVersesAndSplitVerses) {
  // The raw pointer is for changing the index later in the test; held and the Bible's own pointer
  // keep the object alive.
  auto* index = new CRangeIndex();
  const sgutil::TMngPointer<Index> held(index);
  index->chapters = {{3, {1000, 800}}, {4, {1800, 600}}};
  index->verses[{3, 16}] = {{1200, 1204, 40}};
  // Verse 17 is split over two records (a heading between them).
  index->verses[{3, 17}] = {{1244, 1248, 20}, {1300, 1300, 30}};
  index->verses[{4, 5}] = {{1900, 1904, 10}};
  index->verses[{4, 7}] = {{2100, 2104, 10}};
  CRangeBible bible(held);

  struct SRow {
    fenk::CBibleCitation citation;
    bool found;
    uint32_t start;
    uint32_t end;
  };
  // Ends are start plus length: chapter 3 ends at 1000 + 800 = 1800, verse 16 at 1204 + 40 = 1244,
  // and the split verse 17 at 1300 + 30 = 1330. The backwards citation would start at 2100 and end
  // at 1904 + 10 = 1914, so it is refused.
  const SRow rows[] = {
      {{43, 3, 0, 3, 0}, true, 1000, 1800},    // the whole chapter
      {{43, 3, 16}, true, 1200, 1244},         // one verse, from its number
      {{43, 3, 17}, true, 1244, 1330},         // a split verse: first start to last end
      {{43, 3, 16, 3, 17}, true, 1200, 1330},  // a range of verses
      {{43, 3, 16, 4, 0}, true, 1200, 2400},   // a verse to the end of the next chapter
      {{43, 3, 15, 3, 17}, false, 7, 7},       // the first verse is absent
      {{43, 3, 16, 3, 18}, false, 7, 7},       // the last verse is absent
      {{43, 4, 7, 4, 5}, false, 7, 7},         // written backwards: ends before it starts
      {{43, 9, 0, 9, 0}, false, 7, 7},         // no such chapter
      {{1, 1, 1}, false, 7, 7},                // no such book
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << int{row.citation.GetStartChapter()} << ":" << int{row.citation.GetStartVerse()}
                 << "-" << int{row.citation.GetEndChapter()} << ":"
                 << int{row.citation.GetEndVerse()} << " book " << int{row.citation.GetBook()});
    // 7 is a marker that no successful row yields, so a refused citation must leave all three
    // outputs as they were.
    uint32_t document = 7;
    uint32_t start = 7;
    uint32_t end = 7;
    EXPECT_EQ(GetBibleCitationRange(bible, row.citation, document, start, end), row.found);
    EXPECT_EQ(start, row.start);
    EXPECT_EQ(end, row.end);
    EXPECT_EQ(document, row.found ? 42u : 7u);
  }

  index->verseArea = false;
  uint32_t document = 7;
  uint32_t start = 7;
  uint32_t end = 7;
  // 3:16 was found in the table above; only the missing verse area makes it fail here.
  EXPECT_FALSE(GetBibleCitationRange(bible, fenk::CBibleCitation(43, 3, 16), document, start, end));
}

// Resolves document 5's paragraphs (counted from 1) by a table to
// (target document, first, last, flags, exact); counts the questions.
class CTableResolver final : public ure::ISynchronizeReferenceResolver {
 public:
  // first and last count from 1, like the table's keys. A last of -1 stands for a target without
  // an end of its own, and a target of 0 leaves the result without a document number.
  struct SRecord {
    uint32_t target;
    int32_t first;
    int32_t last;
    uint8_t flag = 0xFF;  // the range flag set, none when 0xFF
    bool exact = true;
    bool found = true;
  };
  std::map<int32_t, SRecord> records;
  int questions = 0;

  bool Resolve(const ure::CPublicationCitationInfo& source,
               ure::CSynchronizedCitation& target) override {
    ++questions;
    // Only document 5 has redirections. Number 8 carries the paragraph asked for, and in the
    // answer numbers 8 and 9 carry the first and last target paragraph.
    if (source.GetNumberList() != std::vector<uint32_t>{5}) return false;
    const auto it = records.find(source.GetNumber(8));
    if (it == records.end()) return false;
    ure::CPublicationCitationInfo result;
    // All three range flags are first set to 0, so that a record turns on at most one of them.
    result.SetFlag(0, 0);
    result.SetFlag(1, 0);
    result.SetFlag(2, 0);
    if (it->second.target != 0) result.GetNumberList().assign(1, it->second.target);
    result.SetNumber(8, it->second.first);
    result.SetNumber(9, it->second.last);
    if (it->second.flag != 0xFF) result.SetFlag(it->second.flag, 1);
    target = result;
    // Set after the assignment, which therefore cannot overwrite them. A record with found false
    // still returns true, so the caller has to look at the found state too.
    target.SetFound(it->second.found);
    target.SetNumberMapped(it->second.exact);
    return true;
  }
  bool ResolveReverse(const ure::CPublicationCitationInfo&, ure::CSynchronizedCitation&) override {
    return false;
  }
};

// Serves as both input and expected output; the defaulted comparison checks all five values at
// once.
struct SReference {
  uint32_t document, first, startDetail, last, endDetail;
  bool operator==(const SReference&) const = default;
};

// Lets a failed comparison print the values of both references.
std::ostream& operator<<(std::ostream& out, const SReference& r) {
  return out << "(" << r.document << ", " << r.first << ", " << r.startDetail << ", " << r.last
             << ", " << r.endDetail << ")";
}

constexpr uint32_t kNone = kNoParagraph;

TEST(SynchronizedReference, FollowsTheRulesAndTheirRangeFlags) {
  struct SRow {
    const char* name;
    std::map<int32_t, CTableResolver::SRecord> records;
    SReference in;
    bool answer;
    SReference out;
  };
  using R = CTableResolver::SRecord;
  // References count paragraphs from 0 and the resolver from 1: paragraph 2 is looked up as 3, and
  // its target 11 comes back as 10. In the last row paragraph 2 has no record and the next one
  // with a record is key 6, paragraph 5, so the range is cut to end at 4. The row without a target
  // document answers false, yet its paragraphs are changed.
  const SRow rows[] = {
      {"moved paragraph", {{3, R{9, 11, -1}}}, {5, 2, 4, 2, 6}, true, {9, 10, 4, 10, 6}},
      {"moved run extends to the next paragraph",
       {{3, R{9, 11, -1}}, {4, R{5, 12, 13}}},
       {5, 2, 4, 3, 6},
       true,
       {9, 10, 4, 12, 6}},
      {"inexact mapping drops the details",
       {{3, R{9, 11, 12, 0xFF, false}}},
       {5, 2, 4, 2, 6},
       true,
       {9, 10, kNone, 11, kNone}},
      {"whole document", {{3, R{9, 11, -1, 0}}}, {5, 2, 4, 2, 6}, true, {9, kNone, 4, kNone, 6}},
      {"from the start", {{3, R{9, 11, -1, 1}}}, {5, 2, 4, 2, 6}, true, {9, kNone, 4, 10, 6}},
      {"to the end", {{3, R{9, 11, -1, 2}}}, {5, 2, 4, 2, 6}, true, {9, 10, 4, kNone, kNone}},
      {"no redirection",
       {{3, R{9, 11, -1, 0xFF, true, false}}},
       {5, 2, 4, 2, 6},
       false,
       {5, 2, 4, 2, 6}},
      {"no target document", {{3, R{0, 11, -1}}}, {5, 2, 4, 2, 6}, false, {5, 10, 4, 10, 6}},
      {"unmapped first ends before the next mapped",
       {{6, R{9, 1, -1}}},
       {5, 2, 4, 8, 6},
       true,
       {5, 2, 4, 4, 6}},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.name);
    auto* resolver = new CTableResolver();
    resolver->records = row.records;
    queryfakes::CScriptedLibrarian librarian(
        [](const fenk::CFENKString&) { return queryfakes::SLibrarianAnswer{}; });
    // The librarian's pointer takes over the resolver, which lives until the end of this round.
    librarian.resolver = sgutil::TMngPointer<ure::ISynchronizeReferenceResolver>(resolver);
    SReference out{};
    EXPECT_EQ(ResolveSynchronizedReference(row.in.document, row.in.first, row.in.startDetail,
                                           row.in.last, row.in.endDetail, out.document, out.first,
                                           out.startDetail, out.last, out.endDetail, librarian),
              row.answer);
    EXPECT_EQ(out, row.out);
  }
}

// A last paragraph from link data may be anything: the walk over the
// following paragraphs stays bounded whether or not the first resolves.
TEST(SynchronizedReference, AFarLastParagraphIsNotWalkedToTheEnd) {
  for (const bool firstResolves : {false, true}) {
    SCOPED_TRACE(firstResolves);
    auto* resolver = new CTableResolver();
    if (firstResolves) {
      // The first paragraph moves to document 9 and the next two stay in document 5, so the walk
      // begins from a resolved paragraph; the other round has no records at all.
      resolver->records = {{1, {9, 1, -1}}, {2, {5, 2, -1}}, {3, {5, 3, -1}}};
    } else {
      resolver->records = {};
    }
    queryfakes::CScriptedLibrarian librarian(
        [](const fenk::CFENKString&) { return queryfakes::SLibrarianAnswer{}; });
    librarian.resolver = sgutil::TMngPointer<ure::ISynchronizeReferenceResolver>(resolver);
    SReference out{};
    // From paragraph 0 to 0xFFFFFFFE an unbounded walk could ask over four billion questions.
    ResolveSynchronizedReference(5, 0, kNone, 0xFFFFFFFE, kNone, out.document, out.first,
                                 out.startDetail, out.last, out.endDetail, librarian);
    // One question is for the first paragraph, the rest for those following it.
    EXPECT_LE(resolver->questions, static_cast<int>(kMaxFollowingParagraphs) + 1);
  }
}

}  // namespace
}  // namespace ureapputil

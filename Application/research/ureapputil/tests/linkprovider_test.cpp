// The link provider over an index fake that holds link records group by
// group: which records become links of a range, in which order and kind,
// the book filter, whether a publication citation's target is available,
// and the marks the user's selections leave.

#include "ureapputil/text/linkprovider.h"

#include <gtest/gtest.h>

#include <vector>

#include "linkfakes.h"

namespace ureapputil_linkprovider_test {

using linkfakes::CLinkLibrary;
using linkfakes::CLinkRecordIndex;
using ureapputil::CLinkProvider;

// The end of the text given to each provider here. No link may reach beyond it.
constexpr uint32_t kTextEnd = 200;

// The provider works from the index alone in these tests, so it gets a null document.
sgutil::TMngPointer<fenk::IDocument> NoDocument() { return {}; }

// A link reduced to plain values with a memberwise comparison, so a whole result can be compared
// as a vector, order included.
struct SLink {
  uint32_t start;
  uint32_t end;
  int32_t kind;
  uint8_t flag;
  bool operator==(const SLink&) const = default;
};

// Lets the test framework print links when a comparison fails. The flag is cast to int because a
// uint8_t would be written as a character.
std::ostream& operator<<(std::ostream& out, const SLink& link) {
  return out << "{" << link.start << ", " << link.end << ", kind " << link.kind << ", flag "
             << int{link.flag} << "}";
}

class LinkProviderTest : public ::testing::Test {
 protected:
  LinkProviderTest() {
    for (bool& indexed : m_index->indexed) indexed = true;
  }

  // Gives a new provider without marks and without a book filter. It shares the fixture's library
  // and index, so changes a test makes to them later are seen by a provider that already exists.
  CLinkProvider Provider() { return CLinkProvider(m_library, NoDocument(), 0, kTextEnd, m_index); }

  // Runs one query into a list that already holds a link, checks that this link is still in front,
  // and returns only what was added.
  static std::vector<SLink> Links(CLinkProvider& provider, uint32_t a, uint32_t b) {
    // What the list held before stays in front: the provider appends.
    const fenk::CTextLink held(1, 2, 3, 0);
    std::vector<fenk::CTextLink> links{held};
    provider.GetLinksOverlappingRange(a, b, links);
    EXPECT_FALSE(links.empty());
    // EXPECT_FALSE does not leave the function and ASSERT cannot be used where a value is
    // returned, so this guards the call to front() on an empty list.
    if (links.empty()) return {};
    EXPECT_EQ(links.front(), held);
    std::vector<SLink> out;
    for (size_t i = 1; i < links.size(); ++i) {
      out.push_back(
          {links[i].GetStart(), links[i].GetEnd(), links[i].GetKind(), links[i].GetFlag()});
    }
    return out;
  }

  sgutil::TMngPointer<CLinkLibrary> m_library{new CLinkLibrary};
  sgutil::TMngPointer<CLinkRecordIndex> m_index{new CLinkRecordIndex};
};

// The index fake also hands back records that merely touch the range: 40 + 10 = 50 meets a range
// starting at 50, and a start of 100 meets an end of 100. The provider itself must drop these two.
TEST_F(LinkProviderTest, ARecordIsALinkOfTheRangeWhenItOverlapsIt) {
  struct SCase {
    int32_t start;
    int32_t length;
    bool link;
  };
  // The range asked is [50, 100).
  const SCase cases[] = {
      {40, 10, false},                   // ends at the range start
      {40, 11, true},  {100, 5, false},  // starts at the range end
      {99, 1, true},   {10, 150, true},  // covers the range
      {60, 10, true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " + " << c.length);
    m_index->groups[linkfakes::kGeneral] = {{c.start, c.length}};
    CLinkProvider provider = Provider();
    const std::vector<SLink> links = Links(provider, 50, 100);
    if (c.link) {
      // The link keeps the record's full extent and is not cut to the range asked: {10, 150} gives
      // 10 to 160 for the range 50 to 100.
      EXPECT_EQ(links, (std::vector<SLink>{{static_cast<uint32_t>(c.start),
                                            static_cast<uint32_t>(c.start + c.length), 9, 0}}));
    } else {
      EXPECT_TRUE(links.empty());
    }
  }
}

// The order of the groups is Bible citations, publication citations, footnotes, reference
// footnotes, range links, question texts, text citations, general links, with kinds 0, 4, 1, 2, 5,
// 6, 8 and 9.
TEST_F(LinkProviderTest, GroupsComeInTheirOrderWithTheirKindsAndFlagConditions) {
  // Records in reverse text order across the groups: the result keeps the
  // group order, not the text order.
  m_index->groups[linkfakes::kGeneral] = {{10, 2}};
  m_index->groups[linkfakes::kText] = {{20, 2}};
  // The third value is the record's flag byte. For question texts, footnotes and reference
  // footnotes a record with 0 gives no link.
  m_index->groups[linkfakes::kQuestion] = {{30, 2, 1}, {32, 2, 0}};
  // A range link becomes a link even with a flag byte of 0.
  m_index->groups[linkfakes::kRangeLink] = {{40, 2, 0}};
  m_index->groups[linkfakes::kReferenceFootnote] = {{50, 2, 1}, {52, 2, 0}};
  m_index->groups[linkfakes::kFootnote] = {{60, 2, 1}, {62, 2, 0}};
  // This citation has no symbol and no document ids, so its kind is 4, target not available, and
  // not 3.
  m_index->groups[linkfakes::kPublication] = {{70, 2}};
  // Within a group the order of the index is kept too: the record at 90 comes before the one at
  // 80.
  m_index->groups[linkfakes::kBible] = {{90, 4, 1}, {80, 4, 43}};
  CLinkProvider provider = Provider();
  EXPECT_EQ(Links(provider, 0, kTextEnd), (std::vector<SLink>{{90, 94, 0, 0},
                                                              {80, 84, 0, 0},
                                                              {70, 72, 4, 0},
                                                              {60, 62, 1, 0},
                                                              {50, 52, 2, 0},
                                                              {40, 42, 5, 0},
                                                              {30, 32, 6, 0},
                                                              {20, 22, 8, 0},
                                                              {10, 12, 9, 0}}));

  // A group without its area, or with a count of 0, is not asked.
  m_index->indexed[linkfakes::kBible] = false;
  m_index->groups[linkfakes::kGeneral].clear();
  const std::vector<SLink> links = Links(provider, 0, kTextEnd);
  // The nine links lose the two Bible citations, whose records are still there but whose area is
  // switched off, and the one general link. The provider was built before these changes, so it
  // must ask the index anew at each query.
  ASSERT_EQ(links.size(), 6u);
  EXPECT_EQ(links.front().kind, 4);
  EXPECT_EQ(links.back().kind, 8);
}

// The second query must neither clear the list nor touch the first result; its record gives 120 +
// 6 = 126 as the end.
TEST_F(LinkProviderTest, TwoRangesAskedIntoOneListLeaveTheLinksOfBoth) {
  m_index->groups[linkfakes::kGeneral] = {{10, 4}, {120, 6}};
  CLinkProvider provider = Provider();
  std::vector<fenk::CTextLink> links;
  provider.GetLinksOverlappingRange(0, 50, links);
  provider.GetLinksOverlappingRange(100, 150, links);
  EXPECT_EQ(links, (std::vector<fenk::CTextLink>{fenk::CTextLink(10, 14, 9, 0),
                                                 fenk::CTextLink(120, 126, 9, 0)}));
}

// An empty list of books lets no Bible citation through, while Provider(), which leaves the
// argument out, lets every book through. The footnote stays in both cases.
TEST_F(LinkProviderTest, TheBookFilterDropsOnlyBibleCitationsOfOtherBooks) {
  m_index->groups[linkfakes::kBible] = {{10, 4, 1}, {20, 4, 43}};
  m_index->groups[linkfakes::kFootnote] = {{30, 2, 1}};
  CLinkProvider none(m_library, NoDocument(), 0, kTextEnd, m_index, {});
  EXPECT_EQ(Links(none, 0, kTextEnd), (std::vector<SLink>{{30, 32, 1, 0}}));
  CLinkProvider john(m_library, NoDocument(), 0, kTextEnd, m_index, {43});
  EXPECT_EQ(Links(john, 0, kTextEnd), (std::vector<SLink>{{20, 24, 0, 0}, {30, 32, 1, 0}}));
}

// Kind 3 means the target is available and kind 4 that it is not. The target is looked for through
// text references, document ids at the librarian, or symbol and year in the card catalogue.
TEST_F(LinkProviderTest, APublicationCitationIsAvailableWhenTheLibraryCanShowItsTarget) {
  m_library->catalog.cards = {{u"w", 1990, false}, {u"w", 1995, true}, {u"g", 2001, true}};
  m_library->librarian.documents[4711] = ure::CDocumentReference(3, 7);
  struct SCase {
    const char* what;
    std::u16string symbol;
    int32_t year;
    std::vector<uint32_t> ids;
    bool textReference;
    int32_t kind;
    // The years the catalogue is expected to be searched for. An empty list means the answer must
    // be found without the catalogue.
    std::vector<uint32_t> askedYears;
  };
  // The last case shows that document ids take precedence over the symbol: g 2001 has an included
  // card, but the unknown id 12 decides and the catalogue is not asked.
  const SCase cases[] = {
      {"a resolved text reference", u"", -1, {}, true, 3, {}},
      {"no symbol and no ids", u"", -1, {}, false, 4, {}},
      {"the card of its own year", u"w", 1995, {}, false, 3, {1995}},
      {"the other year's card is not included", u"w", 1990, {}, false, 4, {1990}},
      {"a year of -1 searches year 0", u"g", -1, {}, false, 3, {0}},
      {"an unknown symbol", u"x", 2001, {}, false, 4, {2001}},
      {"a known document id", u"", -1, {12, 4711}, false, 3, {}},
      {"unknown document ids", u"g", 2001, {12}, false, 4, {}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    ure::CPublicationCitationInfo info;
    info.SetSymbol(c.symbol);
    info.SetNumber(0, c.year);
    info.GetNumberList() = c.ids;
    if (c.textReference) info.GetTextReferences().emplace_back(1, 2, 0, 4);
    m_index->citations = {info};
    m_index->groups[linkfakes::kPublication] = {{10, 4}};
    // The fake collects the years of all searches, so those of the previous case have to go first.
    m_library->catalog.askedYears.clear();
    CLinkProvider provider = Provider();
    EXPECT_EQ(Links(provider, 0, kTextEnd), (std::vector<SLink>{{10, 14, c.kind, 0}}));
    EXPECT_EQ(m_library->catalog.askedYears, c.askedYears);
  }

  // An index in another language than the library's finds no target.
  ure::CPublicationCitationInfo known;
  known.GetNumberList() = {4711};
  m_index->citations = {known};
  // Document 4711 was available in the table above. The library's language is 0, so the index
  // language alone turns the kind from 3 to 4.
  m_index->language = 5;
  CLinkProvider provider = Provider();
  EXPECT_EQ(Links(provider, 0, kTextEnd), (std::vector<SLink>{{10, 14, 4, 0}}));
}

// Marked ranges stay sorted and never overlap: a new one takes its whole extent, and what it
// covers of older ones is cut away.
TEST_F(LinkProviderTest, MarkingCutsTheRangesItOverlapsAndMarksLinksThatStartThere) {
  CLinkProvider provider = Provider();
  using SRange = CLinkProvider::SMarkedRange;
  // A marked range takes start, end and flag from the link; the kind is not kept.
  provider.LinkSelected(fenk::CTextLink(10, 20, 9, 0));
  provider.MarkLink(fenk::CTextLink(15, 30, 9, 0));
  EXPECT_EQ(provider.GetMarkedRanges(), (std::vector<SRange>{{10, 15, 0}, {15, 30, 0}}));
  // This range covers both earlier ones completely, so neither leaves a piece.
  provider.LinkSelected(fenk::CTextLink(5, 40, 9, 1));
  EXPECT_EQ(provider.GetMarkedRanges(), (std::vector<SRange>{{5, 40, 1}}));
  // A range inside splits the one around it.
  provider.LinkSelected(fenk::CTextLink(20, 25, 9, 0));
  // Both remaining pieces keep flag 1 of the range that was split.
  EXPECT_EQ(provider.GetMarkedRanges(),
            (std::vector<SRange>{{5, 20, 1}, {20, 25, 0}, {25, 40, 1}}));

  // A link is flagged when a marked range starts exactly where it does. The one at 6 lies inside
  // the range 5 to 20 but is not flagged, and the one at 20 gets flag 1 although its range carries
  // 0.
  m_index->groups[linkfakes::kGeneral] = {{5, 4}, {6, 4}, {20, 2}, {100, 2}};
  EXPECT_EQ(Links(provider, 0, kTextEnd),
            (std::vector<SLink>{{5, 9, 9, 1}, {6, 10, 9, 0}, {20, 22, 9, 1}, {100, 102, 9, 0}}));
}

// The record at 198 would end at 208 and is cut to 200. Those with length 0 and -4 give nothing,
// nor does the last, whose end exceeds the largest int32_t.
TEST_F(LinkProviderTest, RecordsOfNoLengthOrPastTheTextNeverBecomeLinksOutsideIt) {
  m_index->groups[linkfakes::kGeneral] = {
      {static_cast<int32_t>(kTextEnd) - 2, 10}, {5, 0}, {20, -4}, {0x7FFFFFF0, 0x40}};
  CLinkProvider provider = Provider();
  // Read as a signed number this range end would be -1 and match no record in the fake, so the
  // provider has to bring it down before it asks the index.
  EXPECT_EQ(Links(provider, 0, 0xFFFFFFFF), (std::vector<SLink>{{kTextEnd - 2, kTextEnd, 9, 0}}));
  // A range that starts at the text end asks nothing.
  m_index->queries = 0;
  EXPECT_TRUE(Links(provider, kTextEnd, kTextEnd + 10).empty());
  EXPECT_EQ(m_index->queries, 0);
}

}  // namespace ureapputil_linkprovider_test

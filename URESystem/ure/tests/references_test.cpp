/*
 * Fixes the value behaviour of the records that carry references, citations and index entries:
 * what equality and ordering look at, what a fresh or reset record holds, and what survives a copy
 * or an assignment. The tests build their records directly from numbers, share no state and can
 * run in any order. Many constructors take rows of plain integers, so the tests use distinct
 * values to show which argument ends up behind which getter.
 */
#include <gtest/gtest.h>

#include <map>

#include "ure/records/documentindexcitations.h"
#include "ure/records/researchdocumentproperties.h"
#include "ure/references/documenttextcitationinfo.h"
#include "ure/references/documenttextreference.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/references/publicationreference.h"
#include "ure/search/idocumentindex.h"
#include "ure/search/searchsettings.h"

namespace {

using ure::CDocumentReference;
using ure::CDocumentTextReference;

// Collection 0 means unknown and matches any other. Equality is therefore not transitive: unknown
// equals both seven and nine, which differ from each other, so it can't be used to group
// references.
TEST(DocumentReference, AnUnknownCollectionEqualsEveryCollectionButTwoKnownOnesDiffer) {
  const CDocumentReference unknown(5, 2, 0);
  const CDocumentReference seven(5, 2, 7);
  const CDocumentReference nine(5, 2, 9);
  EXPECT_TRUE(unknown == seven);
  EXPECT_TRUE(unknown == nine);
  EXPECT_FALSE(seven == nine);
  EXPECT_TRUE(seven != nine);
  EXPECT_FALSE(CDocumentReference(6, 2, 7) == seven);
  EXPECT_TRUE(CDocumentReference() == CDocumentReference());

  // Publication references follow the same rule; their arguments are publication, then collection.
  const ure::CPublicationReference publicationUnknown(2, 0);
  EXPECT_TRUE(publicationUnknown == ure::CPublicationReference(2, 7));
  EXPECT_FALSE(ure::CPublicationReference(2, 7) == ure::CPublicationReference(2, 9));
  EXPECT_TRUE(ure::CPublicationReference(2, 7) != ure::CPublicationReference(3, 7));
}

TEST(DocumentReference, OrdersByPublicationThenDocumentAsUnsignedIgnoringTheCollection) {
  EXPECT_TRUE(CDocumentReference(0, 0) < CDocumentReference());
  EXPECT_FALSE(CDocumentReference() < CDocumentReference(0, 0));
  // The document is the first argument and the publication the second, so document 9 of
  // publication 1 comes before document 0 of publication 2.
  EXPECT_TRUE(CDocumentReference(9, 1) < CDocumentReference(0, 2));
  EXPECT_TRUE(CDocumentReference(1, 2) < CDocumentReference(2, 2));
  // Differing only in their collections, two references are one key.
  std::map<CDocumentReference, int> keyed;
  keyed[CDocumentReference(5, 2, 7)] = 1;
  keyed[CDocumentReference(5, 2, 9)] = 2;
  // The second write finds the first key and replaces its value, while the map keeps the key with
  // collection 7. Ordering thus treats as one key two references that == tells apart.
  EXPECT_EQ(keyed.size(), 1u);
  EXPECT_EQ(keyed.begin()->second, 2);
}

TEST(DocumentReference, TextReferencesAlsoCompareStartAndLength) {
  // With five numbers the collection stands third; with four there is none, and the last two are
  // still start and length.
  const CDocumentTextReference range(5, 2, 7, 100, 20);
  EXPECT_TRUE(range == CDocumentTextReference(CDocumentReference(5, 2), 100, 20));
  EXPECT_FALSE(range == CDocumentTextReference(5, 2, 7, 100, 21));
  EXPECT_FALSE(range == CDocumentTextReference(5, 2, 7, 101, 20));
  // An unset range is not the same as an empty range at position 0.
  EXPECT_FALSE(CDocumentTextReference(5, 2, -1, -1) == CDocumentTextReference(5, 2, 0, 0));
  EXPECT_EQ(CDocumentTextReference().GetTextStart(), -1);
  EXPECT_EQ(CDocumentTextReference().GetTextLength(), -1);

  CDocumentTextReference assigned = range;
  const CDocumentTextReference& self = assigned;
  assigned = self;
  EXPECT_TRUE(assigned == range);
  // Checked on its own because == would also hold if the self-assignment had reset the collection
  // to 0.
  EXPECT_EQ(assigned.GetCollection(), 7u);
}

TEST(DocumentReference, CitationsKeepLanguageAndTextReferenceThroughCopies) {
  ure::CDocumentTextCitationInfo citation(1234, 1, 2, 3, -1);
  EXPECT_EQ(citation.GetLanguage(), -1);
  citation.SetLanguage(3);
  citation.SetTextReference(CDocumentTextReference(5, 2, 7, 10, 4));
  // The last two arguments are the third value and then the second, so 33 comes before 22.
  const ure::CDocumentIndexTextCitationInfo indexed(11, citation, 33, 22);
  EXPECT_EQ(indexed.GetFirstValue(), 11);
  EXPECT_EQ(indexed.GetSecondValue(), 22);
  EXPECT_EQ(indexed.GetThirdValue(), 33);
  EXPECT_EQ(indexed.GetDocumentId(), 1234);
  EXPECT_EQ(indexed.GetLanguage(), 3);
  EXPECT_TRUE(indexed.GetTextReference() == CDocumentTextReference(5, 2, 7, 10, 4));
  EXPECT_EQ(indexed.GetStart()[2], 3);
}

TEST(PublicationCitation, StartsUnsetWithFlagFiveAndCopiesEveryFlag) {
  ure::CPublicationCitationInfo citation;
  EXPECT_EQ(citation.GetIdentifier(), -1);
  for (uint32_t i = 0; i < ure::CPublicationCitationInfo::kNumberCount; ++i) {
    EXPECT_EQ(citation.GetNumber(i), -1) << i;
  }
  for (uint32_t i = 0; i < ure::CPublicationCitationInfo::kFlagCount; ++i) {
    EXPECT_EQ(citation.GetFlag(i), i == 5 ? 1 : 0) << i;
  }
  EXPECT_TRUE(citation.GetSymbol().empty() && citation.GetTitle().empty());
  EXPECT_TRUE(citation.GetNumberList().empty() && citation.GetTextReferences().empty() &&
              citation.GetStrings().empty());
  // There are 22 numbers, 0 to 21; an index past them throws instead of answering -1.
  EXPECT_THROW(citation.GetNumber(22), std::out_of_range);

  // The flags get values other than their defaults, and 7 and 2 besides 0, so a copy that skipped
  // a flag or narrowed it to true or false would be noticed.
  citation.SetFlag(0, 7);
  citation.SetFlag(5, 0);
  citation.SetFlag(6, 2);
  citation.SetNumber(8, 40);
  citation.SetTitle(u"Title");
  citation.GetNumberList().push_back(77);
  citation.GetTextReferences().emplace_back(1, 2, 3, 4);
  citation.GetStrings().push_back(u"s");
  ure::CPublicationCitationInfo assigned;
  assigned = citation;
  const ure::CPublicationCitationInfo copied(citation);
  // Assignment and copy construction are separate paths, and both have to carry every flag,
  // number, text and list.
  for (const ure::CPublicationCitationInfo* copy :
       std::initializer_list<const ure::CPublicationCitationInfo*>{&assigned, &copied}) {
    for (uint32_t i = 0; i < ure::CPublicationCitationInfo::kFlagCount; ++i) {
      EXPECT_EQ(copy->GetFlag(i), citation.GetFlag(i)) << i;
    }
    EXPECT_EQ(copy->GetNumber(8), 40);
    EXPECT_EQ(copy->GetTitle(), u"Title");
    EXPECT_EQ(copy->GetNumberList(), std::vector<uint32_t>{77});
    EXPECT_EQ(copy->GetTextReferences().size(), 1u);
    EXPECT_EQ(copy->GetStrings().size(), 1u);
  }
}

TEST(PublicationCitation, AssigningIntoASynchronizedCitationKeepsItsBytes) {
  ure::CSynchronizedCitation synchronized;
  EXPECT_FALSE(synchronized.IsFound());
  EXPECT_FALSE(synchronized.IsNumberMapped());
  synchronized.SetFound(true);
  synchronized.SetNumberMapped(true);
  ure::CPublicationCitationInfo citation;
  citation.SetSymbol(u"w");
  // Assigning a plain citation replaces just the citation part; the found and number-mapped marks
  // stay as they were set.
  synchronized = citation;
  EXPECT_TRUE(synchronized.IsFound());
  EXPECT_TRUE(synchronized.IsNumberMapped());
  EXPECT_EQ(synchronized.GetCitation().GetSymbol(), u"w");

  ure::CDocumentIndexPublicationCitationInfo indexed(citation, 10, 20);
  const ure::CDocumentIndexPublicationCitationInfo& self = indexed;
  indexed = self;
  EXPECT_EQ(indexed.GetPositionValue(), 10);
  EXPECT_EQ(indexed.GetDataValue(), 20);
  EXPECT_EQ(indexed.GetSymbol(), u"w");
  EXPECT_EQ(ure::CDocumentIndexPublicationCitationInfo().GetPositionValue(), 0);
}

TEST(PublicationCitation, AnIndexedCitationCopiesItsPlacesOnlyWhenItNamesAny) {
  ure::CDocumentIndexPublicationCitationInfo indexed;
  // Filled beforehand, so that the refused call can be seen to leave the caller's list alone.
  std::vector<ure::CDocumentTextReference> places{ure::CDocumentTextReference(1, 2, 3, 4)};
  EXPECT_FALSE(indexed.GetTextReferences(places));
  ASSERT_EQ(places.size(), 1u);
  EXPECT_EQ(places[0].GetTextStart(), 3);
  indexed.GetTextReferences().emplace_back(7, 8, 9, 10);
  indexed.GetTextReferences().emplace_back(11, 12, 13, 14);
  EXPECT_TRUE(indexed.GetTextReferences(places));
  // Two and not three: a successful call replaces the earlier content of the list instead of
  // adding to it.
  ASSERT_EQ(places.size(), 2u);
  EXPECT_EQ(places[0].GetDocument(), 7);
  EXPECT_EQ(places[1].GetTextLength(), 14);
}

TEST(IndexRecords, ResetPropertiesAreUnknown) {
  ure::CResearchDocumentProperties properties(1, 2, 3, 2024, 5, 6, 7, 8, 9, 10, 11, 12);
  EXPECT_EQ(properties.GetLastPage(), 10);
  properties.Reset();
  // Ten of the twelve fields reset to -1. The remaining two have their own unknown values, 0xFF
  // for the classification and 0 for the last value, and are checked after the loop.
  for (const int32_t field :
       {properties.GetDocumentId(), properties.GetFirstValue(), properties.GetSecondValue(),
        properties.GetYear(), properties.GetMonth(), properties.GetDay(),
        properties.GetThirdValue(), properties.GetFourthValue(), properties.GetFirstPage(),
        properties.GetLastPage()}) {
    EXPECT_EQ(field, -1);
  }
  EXPECT_EQ(properties.GetClassification(), 0xFF);
  EXPECT_EQ(properties.GetLastValue(), 0);
}

TEST(IndexRecords, RangesContainTheirStartButNotTheirEnd) {
  // The text starts at 100 and is 30 long, so it covers 100 to 129, and 130 already belongs to
  // what follows.
  const ure::IDocumentIndex::CChapterInfo chapter(0, 1, 0, 20, 0, 500, 100, 30, 0, 0);
  EXPECT_TRUE(chapter.Contains(100));
  EXPECT_TRUE(chapter.Contains(129));
  EXPECT_FALSE(chapter.Contains(130));
  EXPECT_FALSE(chapter.Contains(99));
  // A range at the top of the positions does not wrap round.
  EXPECT_FALSE(
      ure::IDocumentIndex::CChapterInfo(0, 0, 0, 0, 0, 0, 0x7FFFFFF0, 0x20, 0, 0).Contains(-5));
  // The last two arguments are the start and length, 60 and 10, so the verse covers 60 to 69.
  const ure::IDocumentIndex::CVerseInfo verse(1, 1, 0, 0, 50, 60, 10);
  EXPECT_TRUE(verse.Contains(60));
  EXPECT_FALSE(verse.Contains(70));
  EXPECT_FALSE(verse.Contains(0));

  // Starts at -1 to show that GetExtra writes its output even when it answers false. An extra of 0
  // counts as none.
  int32_t extra = -1;
  EXPECT_FALSE(ure::IDocumentIndex::CTextRange(1, 2, 3, 0).GetExtra(extra));
  EXPECT_EQ(extra, 0);
  EXPECT_TRUE(ure::IDocumentIndex::CTextRange(1, 2, 3, 4).GetExtra(extra));
  EXPECT_EQ(extra, 4);

  // The two words come from the first and fourth arguments, the short value from the second, and
  // the second byte from the last.
  const ure::IDocumentIndex::CElementInfo footnote(3, 0x10, 99, 400, 2, 800, 40, 1, 9);
  EXPECT_EQ(footnote.GetWord(0), 3);
  EXPECT_EQ(footnote.GetWord(1), 400);
  EXPECT_EQ(footnote.GetShortValue(), 0x10);
  EXPECT_EQ(footnote.GetSecondByte(), 9);
}

TEST(IndexRecords, SearchSettingsDefaultsAndSharedCondition) {
  ure::CSearchSettings settings;
  EXPECT_EQ(settings.resultKind, 2);
  EXPECT_EQ(settings.option, 0);
  EXPECT_EQ(settings.scope, 1);
  EXPECT_EQ(settings.limit, 0xFFFF);
  EXPECT_TRUE(settings.condition == nullptr);
  EXPECT_EQ(settings.publication, -1);
  EXPECT_EQ(settings.document, -1);
  class CAnyCondition : public ure::IQueryCondition {
   public:
    fenk::CFENKString GetText() override { return {}; }
  };
  // The settings take over the new condition; nothing here deletes it.
  settings.condition.Reset(new CAnyCondition());
  const ure::CSearchSettings copy = settings;
  // Copying the settings shares the condition instead of cloning it, so both copies point to the
  // same object.
  EXPECT_EQ(copy.condition.Get(), settings.condition.Get());
}

}  // namespace

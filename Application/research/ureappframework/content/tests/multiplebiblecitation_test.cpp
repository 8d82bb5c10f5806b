// Several Bible passages as one generated document: captions and verses in
// each Bible's language, passages that cannot be placed left out, and the
// empty list.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "compositefixtures/compositefixtures.h"
#include "fenkapputil/bibleversetable.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenksystem/sessionunit.h"
#include "printfixture/printfixture.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureappframework/composite/compositedocument.h"
#include "ureappframework/content/multiplebiblecitationcontentprovider.h"
#include "ureappframework/tests/contentproviderfakes.h"

namespace ureappframework {
namespace multiple_bible_citation_test {
namespace {

using SPassage = CMultipleBibleCitationDocumentEditorInput::SPassage;

std::u16string TextOf(fenk::IDocument& document) {
  std::u16string codes(document.GetTextLength() / 2, u'\0');
  codes.resize(document.ReadText(codes.data(), static_cast<uint32_t>(codes.size()), 0));
  return codes;
}

// The text without its attribute codes.
std::u16string WithoutAttributes(const std::u16string& text) {
  std::u16string plain;
  for (const char16_t code : text) {
    if (code < 0xFC00 || code > 0xFCFF) plain += code;
  }
  return plain;
}

// A Bible that places the citations of its books: book -> (document,
// start, end) in bytes; it records every citation it is asked to place.
class CPlacingBible : public compositefixtures::CFakeBibleWalk {
 public:
  uint16_t language = 0;
  std::map<uint32_t, std::tuple<uint32_t, int32_t, int32_t>> places;
  std::vector<fenk::CBibleCitation> asked;

  bool GetCitationRange(const fenk::CBibleCitation& citation, uint32_t& document, int32_t& start,
                        int32_t& end) override {
    asked.push_back(citation);
    const auto found = places.find(citation.GetBook());
    if (found == places.end()) return false;
    std::tie(document, start, end) = found->second;
    return true;
  }
  uint16_t GetLanguage() override { return language; }
};

class CThemelessLibrary : public content_fakes::CLanguageLibrary {
 public:
  uint32_t GetThemeCount() override { return 0; }
};

// The Bible collection: publications by entry.
class CBibleCollection : public compositefixtures::CMemoryCollection {
 public:
  std::map<uint32_t, sgutil::TMngPointer<ure::IPublication>> publications;
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication,
                      uint32_t entry) override {
    publication = publications.at(entry);
  }
};

class CBibleObjects : public content_fakes::CObjects {
 public:
  CBibleObjects() { library.Reset(new CThemelessLibrary); }
  std::vector<sgutil::TMngPointer<ure::IBiblePublication>> GetBibles() override { return bibles; }
  std::vector<ure::CPublicationReference> GetBibleReferences() override { return references; }

  std::vector<sgutil::TMngPointer<ure::IBiblePublication>> bibles;
  std::vector<ure::CPublicationReference> references;
};

class MultipleBibleCitation : public ::testing::Test {
 protected:
  MultipleBibleCitation() : session(fenksystem::kTestSessionName) {
    // An English Bible whose John has an index with an id, a German one
    // whose Genesis has none.
    english->language = 1;
    english->documents[0].Reset(new compositefixtures::CMemoryDocument(
        u"Title\xFB68In the beginning was the Word.\xFB68More.\xFB6A", 0, 1));
    english->documentIds[0] = 500;
    english->places[43] = {0, 12, 12 + 2 * 30};
    german->language = 2;
    german->documents[4].Reset(
        new compositefixtures::CMemoryDocument(u"Am Anfang schuf Gott.", 0, 2));
    // Past the book's end: only the book's own codes may come out.
    german->places[1] = {4, 6, 100000};
    objects->bibles = {english, german};
    bibleCollection->publications[3] = english.DynamicCast<ure::IPublication>();
    bibleCollection->publications[7] = german.DynamicCast<ure::IPublication>();
    objects->configuration->collections[2] = bibleCollection;
    objects->references = {ure::CPublicationReference(3, 2), ure::CPublicationReference(7, 2)};
  }

  uint32_t Verse(uint32_t book, uint32_t chapter, uint32_t verse) const {
    return fenkapputil::CBibleVerseTable::GetInstance().GetVerseNumber(book, chapter, verse);
  }
  SPassage Passage(uint32_t first, uint32_t last, int32_t bible) const {
    return {static_cast<int32_t>(first), static_cast<int32_t>(last), bible};
  }
  std::u16string Affix(const std::u16string& text, uint16_t language) const {
    return fenk::WStringToFENK(text, language, 1);
  }

  printfixture::CPrintSession session;
  sgutil::TMngPointer<CBibleObjects> objects{new CBibleObjects};
  sgutil::TMngPointer<CPlacingBible> english{new CPlacingBible};
  sgutil::TMngPointer<CPlacingBible> german{new CPlacingBible};
  sgutil::TMngPointer<CBibleCollection> bibleCollection{new CBibleCollection};
};

TEST_F(MultipleBibleCitation, EachPassageIsCaptionedAndWrittenInItsBiblesLanguage) {
  CMultipleBibleCitationDocumentEditorInput input(
      objects,
      {Passage(Verse(43, 1, 1), Verse(43, 1, 1), 0), Passage(Verse(1, 1, 1), Verse(1, 1, 3), 1)});
  const sgutil::TMngPointer<IResearchBrowserContentProvider> made =
      CreateResearchBrowserContentProvider(&input);
  auto* provider = dynamic_cast<CMultipleBibleCitationDocumentBrowserContentProvider*>(made.Get());
  ASSERT_NE(provider, nullptr);
  ASSERT_NE(provider->GetDocumentIndex(), nullptr);

  // Equal first and last verses ask for one verse; others for the range.
  ASSERT_EQ(english->asked.size(), 1u);
  EXPECT_FALSE(english->asked[0].IsRange());
  EXPECT_EQ(english->asked[0], fenk::CBibleCitation(43, 1, 1));
  ASSERT_EQ(german->asked.size(), 1u);
  EXPECT_TRUE(german->asked[0].IsRange());
  EXPECT_EQ(german->asked[0].GetBook(), 1);
  EXPECT_EQ(german->asked[0].GetEndVerse(), 3);

  auto* document = dynamic_cast<CCompositeDocument*>(provider->GetDocument().Get());
  ASSERT_NE(document, nullptr);
  const std::u16string text = TextOf(*document);
  const std::vector<SCompositeSegment>& segments = document->GetSegments();
  // caption, break, verses, break for each passage; then the end.
  ASSERT_EQ(segments.size(), 9u);
  const auto segmentText = [&](size_t i) {
    return text.substr(segments[i].compositeStart / 2, segments[i].compositeLength / 2);
  };
  const uint16_t languages[] = {1, 0, 1, 0, 2, 0, 2, 0, 0};
  for (size_t i = 0; i < segments.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(segments[i].language, languages[i]);
  }
  for (const size_t i : {1u, 3u, 5u, 7u}) EXPECT_EQ(segmentText(i), u"\xFB68");
  EXPECT_EQ(segmentText(8), u"\xFB6A");
  EXPECT_EQ(text.back(), u'\xFB6A');

  // Captions: the caption mark, then the Bible language's affixes around
  // the passage's description (of the range clamped to the book), bold.
  const std::u16string captions[] = {segmentText(0), segmentText(4)};
  const std::u16string described[] = {u"D0:12,60/10", u"D0:6,36/10"};
  const uint16_t bibleLanguages[] = {1, 2};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(WithoutAttributes(captions[i]), u"\xFA9C" + Affix(u"*** ", bibleLanguages[i]) +
                                                  described[i] + Affix(u" ***", bibleLanguages[i]));
    EXPECT_NE(captions[i], WithoutAttributes(captions[i]));
  }
  // John's verse keeps its document id; Genesis, without an index, is
  // copied as codes, and only as far as the book goes.
  EXPECT_EQ(segments[2].documentId, 500u);
  EXPECT_NE(segmentText(2).find(u"In the beginning was the Word."), std::u16string::npos);
  EXPECT_FALSE(segments[6].HasDocument());
  EXPECT_EQ(segmentText(6), u"Anfang schuf Gott.");

  EXPECT_EQ(provider->GetCaption(0, 10), provider->GetCaption(40, 2));
  EXPECT_EQ(WithoutAttributes(provider->GetDefaultCaption()),
            Affix(u"Multiple Citation Document", 0));
  EXPECT_EQ(provider->GetTitle(), provider->GetDefaultCaption());
  EXPECT_EQ(provider->GetRangeCitation(0, 4), provider->GetDefaultCaption());
  EXPECT_EQ(provider->GetDocumentId(), -1);
}

// A book the Bible lacks, a Bible the list does not hold, verses the table
// does not have and a backward range: those passages are left out, the
// others still show.
TEST_F(MultipleBibleCitation, PassagesThatCannotBePlacedLeaveTheOthers) {
  // A psalm the Bible places on an empty range keeps its caption.
  english->places[19] = {0, 12, 12};
  CMultipleBibleCitationDocumentEditorInput input(
      objects,
      {Passage(Verse(43, 1, 1), Verse(43, 1, 1), 0), Passage(Verse(2, 1, 1), Verse(2, 1, 2), 0),
       Passage(Verse(19, 23, 1), Verse(19, 23, 1), 0), Passage(Verse(1, 1, 1), Verse(1, 1, 1), 5),
       Passage(Verse(1, 1, 1), Verse(1, 1, 1), -1), Passage(0x7FFFFFF0, 0x7FFFFFF0, 1),
       Passage(Verse(1, 1, 3), Verse(1, 1, 1), 1), Passage(Verse(1, 1, 1), Verse(1, 1, 3), 1)});
  CMultipleBibleCitationDocumentBrowserContentProvider provider(&input);
  ASSERT_NE(provider.GetDocumentIndex(), nullptr);
  const std::u16string text = TextOf(*provider.GetDocument());
  size_t captions = 0;
  for (const char16_t code : text) captions += code == u'\xFA9C';
  EXPECT_EQ(captions, 3u);
  EXPECT_NE(text.find(u"In the beginning was the Word."), std::u16string::npos);
  EXPECT_NE(text.find(u"Anfang schuf Gott."), std::u16string::npos);
  EXPECT_NE(WithoutAttributes(text).find(u"D0:12,0/10"), std::u16string::npos);
  EXPECT_EQ(english->asked.size(), 3u);
}

TEST_F(MultipleBibleCitation, NoPassagesGiveTheEndCodeAlone) {
  CMultipleBibleCitationDocumentEditorInput input(objects, {});
  CMultipleBibleCitationDocumentBrowserContentProvider provider(&input);
  EXPECT_EQ(TextOf(*provider.GetDocument()), u"\xFB6A");
  EXPECT_TRUE(english->asked.empty());

  // The input: equal for the same research objects and passages.
  CMultipleBibleCitationDocumentEditorInput same(objects, {});
  CMultipleBibleCitationDocumentEditorInput other(objects, {Passage(1, 1, 0)});
  sgutil::TMngPointer<CBibleObjects> otherObjects(new CBibleObjects);
  CMultipleBibleCitationDocumentEditorInput elsewhere(otherObjects, {});
  EXPECT_TRUE(input.Equals(&same));
  EXPECT_FALSE(input.Equals(&other));
  EXPECT_FALSE(input.Equals(&elsewhere));
}

}  // namespace
}  // namespace multiple_bible_citation_test
}  // namespace ureappframework

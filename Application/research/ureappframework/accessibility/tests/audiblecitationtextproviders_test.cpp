// The texts behind citation links, over a scripted Bible walk in the
// sample unit's session.

#include "ureappframework/accessibility/audiblecitationtextproviders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "compositefixtures/compositefixtures.h"
#include "fenkbase/styles/styleimpl.h"
#include "fenksystem/sessionunit.h"
#include "printfixture/printfixture.h"
#include "ure/records/documentindexcitations.h"
#include "ure/ureexceptions.h"
#include "ureappframework/accessibility/audiblebiblecitationformatter.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureapputil/descriptions/idocumentdescriptionsupplier.h"

namespace ureappframework::accessibility {
namespace {

using compositefixtures::CFakeBibleWalk;
using compositefixtures::CFakeLibrary;
using compositefixtures::CMemoryDocument;
template <class T>
using Ptr = sgutil::TMngPointer<T>;

constexpr uint8_t kGenesis = 1;

// A walk that hands on only the citations asked for.
class CSelectingWalk : public CFakeBibleWalk {
 public:
  // Counts calls, not citations, so the tests can tell one walk per citation from one walk for
  // all, and a stored text from one built again.
  int walks = 0;
  // Narrows the inherited script to the entries asked for, lets the base class play it, then puts
  // the full script back. Only start verses are compared, which is enough because the fixture's
  // citations all lie in Genesis 1.
  bool ProcessScriptureText(const std::vector<fenk::CBibleCitation>& citations,
                            IScriptureTextProcessor& processor) override {
    ++walks;
    const std::vector<compositefixtures::SWalkCitation> all = script;
    script.clear();
    for (const auto& entry : all) {
      for (const auto& asked : citations) {
        if (entry.citation.GetStartVerse() == asked.GetStartVerse()) script.push_back(entry);
      }
    }
    const bool result = CFakeBibleWalk::ProcessScriptureText(citations, processor);
    // The next call filters the full script again; without this, a walk for verse 2 after one for
    // verse 1 would find nothing.
    script = all;
    return result;
  }
};

class CCitationsIndex : public stubs::CStubDocumentIndex {
 public:
  std::vector<ure::CDocumentIndexBibleCitation> citations;
  bool notIndexed = false;
  // Ignores the position asked for and hands out the whole list. With notIndexed set it throws
  // before out is touched.
  void GetBibleCitationsAt(int32_t, std::vector<ure::CDocumentIndexBibleCitation>& out) override {
    if (notIndexed) SG_THROW(ure::CDocumentIndexDataNotIndexed, u"not indexed");
    out = citations;
  }
};

// Only the Bible and the library are asked for.
class CBibleProvider : public ureapputil::IResearchObjectsProvider {
 public:
  // Both are read anew on each call, so a test can take the Bible away or give it back while a
  // text provider already holds this object.
  Ptr<ure::IBiblePublication> bible;
  Ptr<ure::ILibrary> library;
  Ptr<ure::IBiblePublication> GetPreferredBible() override { return bible; }
  Ptr<ure::ILibrary> GetLibrary() override { return library; }
  Ptr<ure::IResearchConfiguration> GetResearchConfiguration() override { return {}; }
  std::u16string GetResearchConfigurationId() override { return {}; }
  uint32_t GetLibraryId() override { return 0; }
  Ptr<ure::IBibleCollection> GetBibleCollection() override { return {}; }
  uint32_t GetBibleCollectionId() override { return 0; }
  Ptr<ure::IReferenceWorkCollection> GetReferenceWorkCollection() override { return {}; }
  uint32_t GetReferenceWorkCollectionId() override { return 0; }
  Ptr<ure::IMultimediaManagerCollection> GetMultimediaManagerCollection() override { return {}; }
  Ptr<ure::IMultimediaManager> GetMultimediaManager(const fenk::CFENKString&, int32_t) override {
    return {};
  }
  Ptr<ure::IMultimediaManager> FindMultimediaManager(const fenk::CFENKString&,
                                                     const fenk::CFENKString&) override {
    return {};
  }
  std::vector<Ptr<ure::IBiblePublication>> GetBibles() override { return {}; }
  std::vector<ure::CPublicationReference> GetBibleReferences() override { return {}; }
  Ptr<ure::IReferenceWorkPublication> GetPreferredReferenceWork() override { return {}; }
  std::vector<Ptr<ure::IReferenceWorkPublication>> GetReferenceWorks() override { return {}; }
  std::vector<ure::CPublicationReference> GetReferenceWorkReferences() override { return {}; }
  std::vector<ureapputil::CMultimediaManagerInfo> GetMultimediaManagers() override { return {}; }
  Ptr<ure::IPublicationCollectionObjectsProvider> GetCollectionObjectsProvider(uint32_t) override {
    return {};
  }
  Ptr<ure::IDocumentIndex> GetDocumentIndex(const ure::CDocumentReference&) override { return {}; }
  Ptr<fenk::IDocument> GetDocument(const ure::CDocumentReference&) override { return {}; }
  Ptr<fenk::IDocumentStyleInfo> GetThemeStyle(const ure::CDocumentReference&) override {
    return {};
  }
  Ptr<ureapputil::IDocumentDescriptionSupplier> GetDocumentDescriptionSupplier(
      const ure::CDocumentReference&) override {
    return {};
  }
};

class AudibleCitationTextProvidersTest : public ::testing::Test {
 protected:
  AudibleCitationTextProvidersTest() {
    walk->books = {kGenesis};
    // Three verses of 20 bytes: a 4-byte verse number, then text with the
    // paragraph-format codes in it.
    walk->documents[0] =
        Ptr<fenk::IDocument>(new CMemoryDocument(u"#1\xFB65"
                                                 u"aaaaaaa"
                                                 u"#2\xFB66"
                                                 u"bbbbbbb"
                                                 u"#3cccccc\xFB65"
                                                 u"c"));
    walk->documentIds[0] = 501;
    library->documentIds = {501};
    // Verse v starts at byte 20 * (v - 1), so verse 3 covers bytes 40 to 59, the first 4 of them
    // its number. The index lists the same three citations as the walk's script.
    for (uint8_t v = 1; v <= 3; ++v) {
      walk->script.push_back(
          {fenk::CBibleCitation(kGenesis, 1, v), {{{0, 20 * (v - 1), 20, 0, 4}}}});
      index->citations.emplace_back(kGenesis, 1, v, 0, 100, 0);
    }
    provider->bible = walk;
    provider->library = library;
  }

  // Declared first, so it is built before the fakes below and destroyed after them.
  printfixture::CPrintSession session{fenksystem::kTestSessionName};
  // Kept by its concrete type so that tests can read the walk count; the provider's bible points
  // to this same object.
  Ptr<CSelectingWalk> walk{new CSelectingWalk};
  Ptr<CFakeLibrary> library{new CFakeLibrary};
  Ptr<CCitationsIndex> index{new CCitationsIndex};
  Ptr<CBibleProvider> provider{new CBibleProvider};
  const fenk::CTextLink link{100, 110, 0, 0};
};

// Three citations make three walks, and their texts are joined in index order without the
// paragraph-format codes.
TEST_F(AudibleCitationTextProvidersTest, ACitationLinkGivesEachCitationsVersesOnItsOwnLine) {
  CAudibleBibleCitationTextProvider textProvider(link, index, provider, false);
  fenk::CFENKString text;
  textProvider.GetText(text);
  EXPECT_EQ(text.find(u'\xFB65'), fenk::CFENKString::npos);
  EXPECT_EQ(text.find(u'\xFB66'), fenk::CFENKString::npos);
  const size_t a = text.find(u"aaaaaaa");
  const size_t b = text.find(u"bbbbbbb");
  const size_t c = text.find(u"cccccc");
  ASSERT_NE(a, fenk::CFENKString::npos);
  ASSERT_NE(b, fenk::CFENKString::npos);
  ASSERT_NE(c, fenk::CFENKString::npos);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  // Two breaks for three verses: the break stands between citations and does not follow the last
  // one.
  EXPECT_EQ(std::count(text.begin(), text.end(), u'\xFB68'), 2);
  EXPECT_EQ(walk->walks, 3);
  // Computed once.
  fenk::CFENKString again;
  // An equal text alone could come from a second build; the walk count staying at 3 shows that the
  // first result was kept.
  textProvider.GetText(again);
  EXPECT_EQ(again, text);
  EXPECT_EQ(walk->walks, 3);
}

// One citation goes through one builder straight into the text; an index
// without citations throws and leaves the text to be asked for again.
TEST_F(AudibleCitationTextProvidersTest, OneCitationIsOneWalkAndAnUnindexedDocumentIsAskedAgain) {
  // Leaves only verse 1, so any text of verse 2 would have to come from a walk that was asked for
  // too much.
  index->citations.erase(index->citations.begin() + 1, index->citations.end());
  index->notIndexed = true;
  CAudibleBibleCitationTextProvider textProvider(link, index, provider, true);
  fenk::CFENKString text;
  EXPECT_THROW(textProvider.GetText(text), ure::CDocumentIndexDataNotIndexed);
  // The index is asked before the Bible, so a failure there costs no walk.
  EXPECT_EQ(walk->walks, 0);
  index->notIndexed = false;
  // The same provider object is used again: the exception must not have marked its text as
  // computed, or this call would give nothing.
  textProvider.GetText(text);
  EXPECT_EQ(walk->walks, 1);
  EXPECT_NE(text.find(u"aaaaaaa"), fenk::CFENKString::npos);
  EXPECT_EQ(text.find(u"bbbbbbb"), fenk::CFENKString::npos);
  EXPECT_EQ(text.find(u'\xFB65'), fenk::CFENKString::npos);
}

TEST_F(AudibleCitationTextProvidersTest, AMarginalReferenceSpeaksEachCitationEndedByAFullStop) {
  // Leaves verses 1 and 2, enough to show what stands between two citations and what follows the
  // last.
  index->citations.pop_back();
  CAudibleMarginalReferenceTextProvider textProvider(link, index, provider);
  fenk::CFENKString text;
  textProvider.GetText(text);
  // The expected wording comes from the formatter itself, so this test fixes only how the
  // citations are joined; the formatter's own tests fix the words.
  CAudibleBibleCitationFormatter formatter(0, 0, false, false);
  fenk::CFENKString first;
  fenk::CFENKString second;
  formatter.Format(first, index->citations[0]);
  formatter.Format(second, index->citations[1]);
  // The full stop and the break follow each citation, the last included, unlike the verse texts,
  // where the break only separates.
  EXPECT_EQ(text, first + u"\u0843\xFB68" + second + u"\u0843\xFB68");
}

TEST_F(AudibleCitationTextProvidersTest, WithoutABibleTheTextIsEmptyAndComputed) {
  provider->bible = {};
  CAudibleBibleCitationTextProvider verses(link, index, provider, true);
  CAudibleMarginalReferenceTextProvider marginal(link, index, provider);
  // Starts with old content to show that GetText replaces what the caller's string held, even when
  // the result is empty.
  fenk::CFENKString text(u"old");
  verses.GetText(text);
  EXPECT_TRUE(text.empty());
  marginal.GetText(text);
  EXPECT_TRUE(text.empty());
  provider->bible = walk;
  // The Bible is back, yet the text stays empty: a result found without a Bible counts as
  // computed, whereas an exception from the index leaves the text open to another try.
  verses.GetText(text);
  EXPECT_TRUE(text.empty());
}

}  // namespace
}  // namespace ureappframework::accessibility

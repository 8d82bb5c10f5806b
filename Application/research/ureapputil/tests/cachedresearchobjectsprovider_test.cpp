// The research objects provider over a configuration held in memory: what
// it follows of the configuration, the preferred Bible and the lists, the
// multimedia managers of the library, the last-reference cache, and a
// failing fetch.

#include "ureapputil/caches/cachedresearchobjectsprovider.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "fenkbase/styles/styleimpl.h"
#include "librarystubs.h"
#include "researchconfigurationfakes.h"
#include "stubpublication.h"
#include "ure/multimedia/imultimediamanager.h"
#include "ure/multimedia/multimediamanagercollection.h"
#include "ure/ureexceptions.h"
#include "ure/views/ilibrarytheme.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediadictionary.h"
#include "ureformats/multimedia/multimediaindex.h"

namespace ureapputil_objectsprovider_test {

using ure::IResearchConfiguration;
using ureapputil::CCachedResearchObjectsProvider;
using ureapputil_configfakes::CFakeConfiguration;

constexpr int kLibrary = IResearchConfiguration::kLibrary;
constexpr int kBibles = IResearchConfiguration::kBibleCollection;
constexpr int kLists = IResearchConfiguration::kPublicationCollection;

// A publication that names its entry by its symbol and has a document
// index for every document.
class CMarkedPublication final : public uretest::CStubEveryKind {
 public:
  explicit CMarkedPublication(uint32_t entry) : m_entry(entry) {}
  fenk::CFENKString GetSymbol() override {
    return fenk::CFENKString(1, static_cast<char16_t>(u'0' + m_entry));
  }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(uint32_t) override {
    return sgutil::TMngPointer<ure::IDocumentIndex>(new stubs::CStubDocumentIndex);
  }

 private:
  uint32_t m_entry;
};

// Bibles B0, whose file is missing, and B1.
class CMissingFirstBibles final : public stubs::TStubCollection<ure::IBibleCollection> {
 public:
  uint32_t GetEntryCount() override { return 2; }
  bool IsEntryOfKind(uint32_t, uint32_t) override { return true; }
  bool IsEntryAvailable(uint32_t entry) override { return entry == 1; }
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication,
                      uint32_t entry) override {
    if (entry != 1) throw ure::CPublicationNotAvailableException(u"fake", __LINE__);
    publication = sgutil::TMngPointer<ure::IPublication>(new CMarkedPublication(entry));
  }
  void GetBiblePublication(sgutil::TMngPointer<ure::IBiblePublication>& publication,
                           uint32_t entry) override {
    if (entry != 1) throw ure::CPublicationNotAvailableException(u"fake", __LINE__);
    publication = sgutil::TMngPointer<ure::IBiblePublication>(new CMarkedPublication(entry));
  }
  void GetBibleTitle(fenk::CFENKString&, uint32_t) override { stubs::Unused(); }
  void GetBibleShortTitle(fenk::CFENKString&, uint32_t) override { stubs::Unused(); }
  void GetBibleSymbol(fenk::CFENKString&, uint32_t) override { stubs::Unused(); }
  uint16_t GetBibleLanguage(uint32_t) override { return 0; }
};

// A publication list whose every entry is a marked publication.
class CMarkedList final : public stubs::TStubCollection<ure::IPublicationCollection> {
 public:
  uint32_t GetEntryCount() override { return 4; }
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication,
                      uint32_t entry) override {
    publication = sgutil::TMngPointer<ure::IPublication>(new CMarkedPublication(entry));
  }
};

// A manager without data while it is registered (registration reads the
// data's language), with data afterwards.
class CFakeManager final : public ure::IMultimediaManager {
 public:
  explicit CFakeManager(std::u16string symbol) : m_symbol(std::move(symbol)) {}
  bool hasData = false;
  int32_t GetKind() override { return 0; }
  void GetRestrictions(fenk::CFENKString&, fenk::CFENKString&, int32_t&) override {}
  fenk::CFENKString GetTitle() override { return m_symbol; }
  fenk::CFENKString GetSymbol() override { return m_symbol; }
  bool HasData() override { return hasData; }
  bool HasIndex() override { return false; }
  sgutil::TMngPointer<ure::IMultimediaIndex> GetIndex() override { return {}; }
  bool HasDictionary() override { return false; }
  sgutil::TMngPointer<ure::IMultimediaDictionary> GetDictionary() override { return {}; }
  sgutil::TMngPointer<ure::IMultimediaData> GetData() override { return {}; }

 private:
  std::u16string m_symbol;
};

// A publication of a symbol and first year with five documents.
class CDatedPublication final : public uretest::CStubEveryKind {
 public:
  CDatedPublication(std::u16string symbol, int32_t year)
      : m_symbol(std::move(symbol)), m_year(year) {}
  fenk::CFENKString GetSymbol() override { return m_symbol; }
  int32_t GetFirstYear() override { return m_year; }
  uint32_t GetDocumentCount() override { return 5; }
  // As a publication file does, a number past the documents throws.
  sgutil::TMngPointer<fenk::IDocument> GetDocument(uint32_t document) override {
    if (document >= 5) throw std::out_of_range("no such document");
    return {};
  }

 private:
  std::u16string m_symbol;
  int32_t m_year;
};

// A list of one publication, "PS" of 2001.
class CDatedList final : public stubs::TStubCollection<ure::IPublicationCollection> {
 public:
  uint32_t GetEntryCount() override { return 1; }
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication, uint32_t) override {
    publication = sgutil::TMngPointer<ure::IPublication>(new CDatedPublication(u"PS", 2001));
  }
};

// Records the publications (symbol and first year) it is asked to style.
class CRecordingTheme final : public ure::ILibraryTheme {
 public:
  std::vector<std::pair<std::u16string, int32_t>> asked;
  fenk::CFENKString GetTitle() override { return u"theme"; }
  fenk::CFENKString GetSymbol() override { return u"T"; }
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetDefaultStyle() override { return {}; }
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetStyle(const std::u16string&) override {
    return {};
  }
  sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetDocumentStyle(ure::IPublication& publication,
                                                                 int32_t) override {
    asked.emplace_back(publication.GetSymbol(), publication.GetFirstYear());
    return {};
  }
};

// Cards 0 and 1 share the symbol "PS" (years 1999 and 2001); entry = card.
class CThemedCatalog final : public stubs::CStubCardCatalog {
 public:
  std::vector<uint32_t>& FindEntriesBySymbol(std::vector<uint32_t>& entries,
                                             const fenk::CFENKString& symbol, bool, uint32_t,
                                             uint32_t) override {
    entries.clear();
    if (symbol == fenk::CFENKString(u"PS")) entries = {0, 1};
    return entries;
  }
  bool FindCardBySymbol(const fenk::CFENKString& symbol, uint32_t year, uint32_t& card, bool,
                        uint32_t, uint32_t) override {
    if (symbol != fenk::CFENKString(u"PS") || (year != 1999 && year != 2001)) return false;
    card = year == 1999 ? 0 : 1;
    return true;
  }
  ure::IPublicationCard* GetCard(uint32_t card) override { return &m_cards.at(card); }

 private:
  class CEntryCard final : public stubs::CStubPublicationCard {
   public:
    explicit CEntryCard(uint32_t entry) : m_entry(entry) {}
    uint32_t GetEntry() override { return m_entry; }

   private:
    uint32_t m_entry;
  };
  std::vector<CEntryCard> m_cards{CEntryCard(0), CEntryCard(1)};
};

class CThemedLibrary final : public stubs::CStubLibrary {
 public:
  sgutil::TMngPointer<CRecordingTheme> theme{new CRecordingTheme};
  ure::ICardCatalog* GetCardCatalog() override { return &m_catalog; }
  uint32_t GetThemeCount() override { return 1; }
  sgutil::TMngPointer<ure::ILibraryTheme> GetTheme(uint32_t) override {
    return theme.DynamicCast<ure::ILibraryTheme>();
  }
  uint32_t GetEntryCount() override { return 2; }
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication,
                      uint32_t entry) override {
    publication = sgutil::TMngPointer<ure::IPublication>(
        new CDatedPublication(u"PS", entry == 0 ? 1999 : 2001));
  }

 private:
  CThemedCatalog m_catalog;
};

// Libraries are named "L" and their position; the Bible collection is the
// fake with a missing first Bible; multimedia collections are a list.
class CProviderConfiguration final : public CFakeConfiguration {
 public:
  std::vector<ure::CPublicationChoice> bibleChoices;
  ure::CPublicationReference preferredBible;
  std::vector<sgutil::TMngPointer<ure::IMultimediaManagerCollection>> multimedia;
  // When set, the library of every id.
  sgutil::TMngPointer<ure::ILibrary> library;
  // When set, the publication list's collection.
  sgutil::TMngPointer<ure::IPublicationCollection> list;

  sgutil::TMngPointer<ure::ILibrary> GetLibrary(uint32_t id) override {
    if (library == nullptr) return CFakeConfiguration::GetLibrary(id);
    Fetch(id);
    return library;
  }

  fenk::CFENKString GetCollectionSymbol(uint32_t id) override {
    return u"L" + std::u16string(1, static_cast<char16_t>(u'0' + (id - 1) % 10));
  }
  sgutil::TMngPointer<ure::IPublicationCollection> GetCollection(uint32_t id) override {
    if (Kind(id) == kLists) {
      Fetch(id);
      if (list != nullptr) return list;
      return sgutil::TMngPointer<ure::IPublicationCollection>(new CMarkedList);
    }
    return CFakeConfiguration::GetCollection(id);
  }
  sgutil::TMngPointer<ure::IBibleCollection> GetBibleCollection(uint32_t id) override {
    Fetch(id);
    return sgutil::TMngPointer<ure::IBibleCollection>(new CMissingFirstBibles);
  }
  uint32_t GetBibleChoices(uint32_t, std::vector<ure::CPublicationChoice>& choices) override {
    choices = bibleChoices;
    return static_cast<uint32_t>(choices.size());
  }
  ure::CPublicationReference GetPreferredBible(uint32_t) override { return preferredBible; }
  uint32_t GetMultimediaCollectionCount() override {
    return static_cast<uint32_t>(multimedia.size());
  }
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> GetCurrentMultimediaCollection() override {
    return multimedia.empty() ? sgutil::TMngPointer<ure::IMultimediaManagerCollection>()
                              : multimedia.front();
  }
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> GetMultimediaCollection(
      uint32_t index) override {
    return index < multimedia.size() ? multimedia[index]
                                     : sgutil::TMngPointer<ure::IMultimediaManagerCollection>();
  }
  bool FindMultimediaCollection(const fenk::CFENKString& symbol, uint32_t& index) override {
    for (uint32_t i = 0; i < multimedia.size(); ++i) {
      if (multimedia[i]->GetSymbol() == symbol) {
        index = i;
        return true;
      }
    }
    return false;
  }
};

class CachedResearchObjectsProviderTest : public ::testing::Test {
 protected:
  CachedResearchObjectsProviderTest() {
    m_configuration->kinds[kLibrary] = {true, true};
    m_configuration->kinds[kBibles] = {true};
    m_configuration->kinds[kLists] = {true};
  }
  CCachedResearchObjectsProvider& Make() {
    m_provider = std::make_unique<CCachedResearchObjectsProvider>(
        m_configuration.DynamicCast<IResearchConfiguration>(), u"Fake");
    return *m_provider;
  }
  static uint32_t Id(int kind, uint32_t index) { return CFakeConfiguration::Id(kind, index); }

  sgutil::TMngPointer<CProviderConfiguration> m_configuration{new CProviderConfiguration};
  std::unique_ptr<CCachedResearchObjectsProvider> m_provider;
};

TEST_F(CachedResearchObjectsProviderTest, PreferredBibleFallsBackToTheListedOneItCanHave) {
  const uint32_t bibles = Id(kBibles, 0);
  m_configuration->bibleChoices = {{ure::CPublicationReference(0, bibles), true},
                                   {ure::CPublicationReference(1, bibles), true}};
  m_configuration->preferredBible = ure::CPublicationReference(0, bibles);
  CCachedResearchObjectsProvider& provider = Make();
  EXPECT_EQ(provider.GetResearchConfigurationId(), u"Fake");
  EXPECT_EQ(provider.GetBibleCollectionId(), bibles);
  const auto preferred = provider.GetPreferredBible();
  ASSERT_NE(preferred, nullptr);
  EXPECT_EQ(preferred->GetSymbol(), fenk::CFENKString(u"1"));
  // B0's file is missing: only B1 is listed.
  const std::vector<ure::CPublicationReference> references = provider.GetBibleReferences();
  ASSERT_EQ(references.size(), 1u);
  EXPECT_EQ(references[0].GetPublication(), 1);
  const auto listed = provider.GetBibles();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]->GetSymbol(), fenk::CFENKString(u"1"));
  // The list is kept while the configuration's list is the same.
  EXPECT_EQ(provider.GetBibles()[0].Get(), listed[0].Get());
  // No reference works: none preferred, none listed.
  EXPECT_EQ(provider.GetPreferredReferenceWork(), nullptr);
  EXPECT_TRUE(provider.GetReferenceWorks().empty());
  EXPECT_EQ(provider.SelectBible(2), 2u);
}

TEST_F(CachedResearchObjectsProviderTest, FollowsTheLibraryOnlyWhenAskedForIt) {
  CCachedResearchObjectsProvider& provider = Make();
  const auto first = provider.GetLibrary();
  EXPECT_EQ(provider.GetLibrary().Get(), first.Get());
  m_configuration->current[kLibrary] = 1;
  EXPECT_EQ(provider.GetLibraryId(), Id(kLibrary, 0));
  // A failing fetch leaves the library held as it was.
  m_configuration->failNextFetch = true;
  EXPECT_THROW(provider.GetLibrary(), std::runtime_error);
  EXPECT_EQ(provider.GetLibraryId(), Id(kLibrary, 0));
  const auto second = provider.GetLibrary();
  EXPECT_NE(second.Get(), first.Get());
  EXPECT_EQ(provider.GetLibraryId(), Id(kLibrary, 1));
  // The current library's objects provider is kept; another collection's
  // is made anew.
  EXPECT_EQ(provider.GetCollectionObjectsProvider(Id(kLibrary, 1)).Get(),
            provider.GetCollectionObjectsProvider(Id(kLibrary, 1)).Get());
  EXPECT_NE(provider.GetCollectionObjectsProvider(Id(kLists, 0)).Get(),
            provider.GetCollectionObjectsProvider(Id(kLists, 0)).Get());
}

// A library whose files are damaged throws as it is opened: the provider
// is made all the same and holds it as none, without opening it again at
// every question; its objects are as unavailable as the library; the next
// library is fetched once it is current.
TEST_F(CachedResearchObjectsProviderTest, ALibraryThatCannotBeOpenedIsHeldAsNone) {
  class CDamagedFirstLibrary final : public CFakeConfiguration {
   public:
    sgutil::TMngPointer<ure::ILibrary> GetLibrary(uint32_t id) override {
      ++opened[id];
      if (id == Id(kLibrary, 0)) SG_THROW(sgutil::CFormatException, u"Sample.lib: damaged");
      return CFakeConfiguration::GetLibrary(id);
    }
    std::map<uint32_t, int> opened;
  };
  sgutil::TMngPointer<CDamagedFirstLibrary> configuration(new CDamagedFirstLibrary);
  configuration->kinds[kLibrary] = {true, true};
  CCachedResearchObjectsProvider provider(configuration.DynamicCast<IResearchConfiguration>(),
                                          u"Fake");
  EXPECT_EQ(provider.GetLibrary(), nullptr);
  EXPECT_EQ(provider.GetLibrary(), nullptr);
  EXPECT_EQ(configuration->opened[Id(kLibrary, 0)], 1);
  // It lists no Bibles and no reference works, and prefers none.
  EXPECT_TRUE(provider.GetBibleReferences().empty());
  EXPECT_TRUE(provider.GetReferenceWorkReferences().empty());
  EXPECT_EQ(provider.GetPreferredBible(), nullptr);
  EXPECT_EQ(provider.GetPreferredReferenceWork(), nullptr);
  EXPECT_THROW(provider.GetCollectionObjectsProvider(Id(kLibrary, 0)),
               ure::CPublicationCollectionUnavailableException);
  configuration->current[kLibrary] = 1;
  EXPECT_NE(provider.GetLibrary(), nullptr);
  EXPECT_EQ(provider.GetLibraryId(), Id(kLibrary, 1));
}

TEST_F(CachedResearchObjectsProviderTest, MultimediaManagersFollowTheLibraryAndIndexesAreChecked) {
  sgutil::TMngPointer<ure::CRegisterOnlyMultimediaManagerCollection> media(
      new ure::CRegisterOnlyMultimediaManagerCollection(u"Media", u"MM"));
  sgutil::TMngPointer<CFakeManager> first(new CFakeManager(u"first"));
  sgutil::TMngPointer<CFakeManager> second(new CFakeManager(u"second"));
  media->AddMultimediaManager(u"L0", first.DynamicCast<ure::IMultimediaManager>());
  media->AddMultimediaManager(u"L1", second.DynamicCast<ure::IMultimediaManager>());
  first->hasData = true;
  second->hasData = true;
  m_configuration->multimedia = {media.DynamicCast<ure::IMultimediaManagerCollection>()};
  CCachedResearchObjectsProvider& provider = Make();
  ASSERT_NE(provider.GetMultimediaManagerCollection(), nullptr);

  auto managers = provider.GetMultimediaManagers();
  ASSERT_EQ(managers.size(), 1u);
  EXPECT_EQ(managers[0].manager->GetSymbol(), fenk::CFENKString(u"first"));
  EXPECT_EQ(managers[0].collectionName, fenk::CFENKString(u"MM"));
  // Another library is current: the list follows once GetLibrary ran.
  m_configuration->current[kLibrary] = 1;
  EXPECT_EQ(provider.GetMultimediaManagers()[0].manager->GetSymbol(), fenk::CFENKString(u"first"));
  provider.GetLibrary();
  managers = provider.GetMultimediaManagers();
  ASSERT_EQ(managers.size(), 1u);
  EXPECT_EQ(managers[0].manager->GetSymbol(), fenk::CFENKString(u"second"));

  // Manager indexes come from links in library data.
  EXPECT_NE(provider.GetMultimediaManager(u"MM", 1), nullptr);
  EXPECT_EQ(provider.GetMultimediaManager(u"MM", 2), nullptr);
  EXPECT_EQ(provider.GetMultimediaManager(u"MM", -1), nullptr);
  EXPECT_EQ(provider.GetMultimediaManager(u"none", 0), nullptr);
  EXPECT_NE(provider.FindMultimediaManager(u"MM", u"second"), nullptr);
  EXPECT_EQ(provider.FindMultimediaManager(u"MM", u"third"), nullptr);
}

TEST_F(CachedResearchObjectsProviderTest, KeepsTheObjectsOfTheLastReferenceOfAList) {
  CCachedResearchObjectsProvider& provider = Make();
  const uint32_t list = Id(kLists, 0);
  const ure::CDocumentReference first(0, 1, list);
  const ure::CDocumentReference second(0, 2, list);
  const auto index = provider.GetDocumentIndex(first);
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(provider.GetDocumentIndex(first).Get(), index.Get());
  EXPECT_EQ(m_configuration->fetches[list], 1);
  // Two references in turn fetch every time.
  for (int round = 0; round < 2; ++round) {
    provider.GetDocumentIndex(second);
    provider.GetDocumentIndex(first);
  }
  EXPECT_EQ(m_configuration->fetches[list], 5);
  EXPECT_NE(provider.GetDocumentIndex(first).Get(), index.Get());
}

TEST_F(CachedResearchObjectsProviderTest, ThemeStyleOfAListedPublicationTakesTheCardOfItsYear) {
  sgutil::TMngPointer<CThemedLibrary> library(new CThemedLibrary);
  m_configuration->library = library.DynamicCast<ure::ILibrary>();
  m_configuration->list = sgutil::TMngPointer<ure::IPublicationCollection>(new CDatedList);
  CCachedResearchObjectsProvider& provider = Make();
  // "PS" stands on two cards: the one of the publication's year 2001.
  provider.GetThemeStyle(ure::CDocumentReference(2, 0, Id(kLists, 0)));
  ASSERT_EQ(library->theme->asked.size(), 1u);
  EXPECT_EQ(library->theme->asked[0], std::make_pair(std::u16string(u"PS"), 2001));
  // A document of the library itself goes to its theme directly; one past
  // the list publication's documents gets no style.
  provider.GetThemeStyle(ure::CDocumentReference(1, 0, Id(kLibrary, 0)));
  ASSERT_EQ(library->theme->asked.size(), 2u);
  EXPECT_EQ(library->theme->asked[1].second, 1999);
  provider.GetThemeStyle(ure::CDocumentReference(7, 0, Id(kLists, 0)));
  EXPECT_EQ(library->theme->asked.size(), 2u);
}

TEST_F(CachedResearchObjectsProviderTest, ADocumentPastItsPublicationIsNone) {
  m_configuration->library = sgutil::TMngPointer<ure::ILibrary>(new CThemedLibrary);
  m_configuration->list = sgutil::TMngPointer<ure::IPublicationCollection>(new CDatedList);
  CCachedResearchObjectsProvider& provider = Make();
  // Document numbers come with favorites and other instances' events: one
  // past the publication's five documents gives none, in the current
  // library as in a list.
  for (const uint32_t collection : {Id(kLibrary, 0), Id(kLists, 0)}) {
    SCOPED_TRACE(collection);
    EXPECT_NO_THROW(
        EXPECT_EQ(provider.GetDocument(ure::CDocumentReference(5, 0, collection)), nullptr));
    EXPECT_NO_THROW(provider.GetDocument(ure::CDocumentReference(4, 0, collection)));
  }
  // A publication the current Bible collection cannot provide has none.
  const uint32_t bibles = Id(kBibles, 0);
  EXPECT_NO_THROW(EXPECT_EQ(provider.GetDocument(ure::CDocumentReference(0, 0, bibles)), nullptr));
}

}  // namespace ureapputil_objectsprovider_test

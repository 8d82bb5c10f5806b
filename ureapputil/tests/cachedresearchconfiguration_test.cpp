// The cached research configuration over a configuration held in memory:
// which collections it lists, which it moves to, what it keeps, and the
// collection wrappers it hands out.

#include "ureapputil/caches/cachedresearchconfiguration.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <vector>

#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ureapputil/caches/cachedcollections.h"
#include "versefakes.h"

namespace ureapputil_cachedconfiguration_test {

using ure::IResearchConfiguration;
using ureapputil::CCachedResearchConfiguration;

// A Bible collection of three entries that says it is blocked and counts
// how often it opens a publication.
class CFakeBibles final : public stubs::TStubCollection<ure::IBibleCollection> {
 public:
  int opened = 0;
  // Blocked on purpose: a wrapper that merely passed the question on would answer true, and the
  // last test expects false.
  bool IsBlocked() override { return true; }
  uint32_t GetEntryCount() override { return 3; }
  // One shared bit is enough, so a mask that combines Bibles with other kinds still matches. The
  // entry number plays no part.
  bool IsEntryOfKind(uint32_t, uint32_t mask) override {
    return (mask & (kAnyPublication | kBible)) != 0;
  }
  bool IsEntryAvailable(uint32_t) override { return true; }
  // Makes a new object per call, so two equal pointers from a wrapper can only come from its
  // cache, and opened tells how often it came here.
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication, uint32_t) override {
    ++opened;
    publication = sgutil::TMngPointer<ure::IPublication>(new uretest::CStubEveryKind);
  }
  void GetBibleTitle(fenk::CFENKString&, uint32_t) override { stubs::Unused(); }
  void GetBibleShortTitle(fenk::CFENKString&, uint32_t) override { stubs::Unused(); }
  void GetBibleSymbol(fenk::CFENKString&, uint32_t) override { stubs::Unused(); }
  uint16_t GetBibleLanguage(uint32_t) override { return 7; }
};

class CFakeReferenceWorks final : public stubs::TStubCollection<ure::IReferenceWorkCollection> {
 public:
  uint32_t GetEntryCount() override { return 1; }
  void GetReferenceWorkTitle(fenk::CFENKString&, uint32_t) override { stubs::Unused(); }
  void GetReferenceWorkShortTitle(fenk::CFENKString&, uint32_t) override { stubs::Unused(); }
  void GetReferenceWorkCategory(fenk::CFENKString&, uint32_t) override { stubs::Unused(); }
  void GetReferenceWorkSymbol(fenk::CFENKString&, uint32_t) override { stubs::Unused(); }
  // There is no return statement, so this relies on stubs::Unused not coming back.
  uint16_t GetReferenceWorkLanguage(uint32_t) override { stubs::Unused(); }
};

// Ids: libraries 1.., Bible collections 11.., reference-work collections
// 21.., publication lists 31..; each kind a list of availabilities. Every
// fetch makes a new object and is counted; a fetch fails once when asked.
class CFakeConfiguration final : public IResearchConfiguration {
 public:
  // The outer index is the collection kind and the inner one the position. The lists are read on
  // demand, so a test fills them before it builds the cached configuration.
  std::vector<bool> kinds[4];
  // The selected position per kind, counted over all collections, available or not. Publication
  // lists have no selection, hence three slots for four kinds.
  uint32_t current[3] = {0, 0, 0};
  std::map<uint32_t, int> fetches;
  bool failNextFetch = false;

  // Kind 1 at position 2 gives 1 + 10 + 2 = 13. Ids start at 1 so that 0 can mean no collection,
  // and a kind may hold at most ten entries before its ids run into those of the next kind.
  static uint32_t Id(int kind, uint32_t index) { return 1 + 10 * kind + index; }

  bool Open(const sgutil::TMngPointer<ure::ICollectionIDProvider>&) override { return true; }
  bool IsOpen() override { return true; }
  bool GetCreationFlag() override { return false; }
  bool IsBlocked() override { return false; }
  void Close() override {}
  bool HasCollection(uint32_t) override { return true; }
  // Undoes Id: 13 gives kind 1 and position (13 - 1) % 10 = 2. A position past the end of the list
  // throws std::out_of_range from at().
  bool IsCollectionAvailable(uint32_t id) override { return kinds[Kind(id)].at((id - 1) % 10); }
  fenk::CFENKString GetCollectionTitle(uint32_t) override { return {}; }
  fenk::CFENKString GetCollectionSymbol(uint32_t) override { return {}; }
  // Ids other than those of publication lists end in GetLibrary, which fetches again, so one call
  // with a library id adds two to its count. A publication list adds one.
  sgutil::TMngPointer<ure::IPublicationCollection> GetCollection(uint32_t id) override {
    Fetch(id);
    if (Kind(id) == kPublicationCollection) {
      return sgutil::TMngPointer<ure::IPublicationCollection>(new CFakeBibles);
    }
    return GetLibrary(id);
  }
  int GetCollectionKind(uint32_t id) override { return Kind(id); }
  bool GetCollectionFileStorage(uint32_t, sgutil::TMngPointer<sgdas::IFileStorage>&) override {
    return false;
  }
  uint32_t NewCollectionID() override { return 99; }
  bool RegisterCollection(ure::CCollectionRegistration) override { return false; }

  uint32_t GetLibraryCount() override { return Count(kLibrary); }
  uint32_t GetLibraryID(uint32_t index) override { return IdAt(kLibrary, index); }
  void SelectLibrary(uint32_t index) override { current[kLibrary] = index; }
  // Gives 0 only when the selected position is past the end of the list. An unavailable library
  // still gives its id, so the cached configuration can't get its answer for "none" from here.
  uint32_t GetCurrentLibraryID() override { return IdAt(kLibrary, current[kLibrary]); }
  // Sets the title alone, as a mark that the answer came from the wrapped configuration, and
  // fetches no library.
  bool GetLibraryInformation(uint32_t, fenk::CFENKString& title, fenk::CFENKString&,
                             uint16_t&) override {
    title = u"wrapped";
    return true;
  }
  sgutil::TMngPointer<ure::ILibrary> GetLibrary(uint32_t id) override {
    Fetch(id);
    return sgutil::TMngPointer<ure::ILibrary>(new versefakes::CFakeLibrary);
  }
  uint32_t GetReferenceWorkChoices(uint32_t, std::vector<ure::CPublicationChoice>&) override {
    return 0;
  }
  ure::CPublicationReference GetPreferredReferenceWork(uint32_t) override { return {}; }
  void SetReferenceWorkChoices(uint32_t, const std::vector<ure::CPublicationChoice>&,
                               uint32_t) override {}
  uint32_t GetBibleChoices(uint32_t, std::vector<ure::CPublicationChoice>&) override { return 0; }
  ure::CPublicationReference GetPreferredBible(uint32_t) override { return {}; }
  void SetBibleChoices(uint32_t, const std::vector<ure::CPublicationChoice>&, uint32_t) override {}
  uint32_t GetMultimediaEntries(uint32_t, std::vector<ure::CMultimediaEntryReference>&) override {
    return 0;
  }
  void SetMultimediaEntries(uint32_t, const std::vector<ure::CMultimediaEntryReference>&) override {
  }
  uint32_t GetReferenceWorkCollectionCount() override { return Count(kReferenceWorkCollection); }
  uint32_t GetReferenceWorkCollectionID(uint32_t index) override {
    return IdAt(kReferenceWorkCollection, index);
  }
  void SelectReferenceWorkCollection(uint32_t index) override {
    current[kReferenceWorkCollection] = index;
  }
  uint32_t GetCurrentReferenceWorkCollectionID() override {
    return IdAt(kReferenceWorkCollection, current[kReferenceWorkCollection]);
  }
  sgutil::TMngPointer<ure::IReferenceWorkCollection> GetReferenceWorkCollection(
      uint32_t id) override {
    Fetch(id);
    return sgutil::TMngPointer<ure::IReferenceWorkCollection>(new CFakeReferenceWorks);
  }
  uint32_t GetBibleCollectionCount() override { return Count(kBibleCollection); }
  uint32_t GetBibleCollectionID(uint32_t index) override { return IdAt(kBibleCollection, index); }
  void SelectBibleCollection(uint32_t index) override { current[kBibleCollection] = index; }
  uint32_t GetCurrentBibleCollectionID() override {
    return IdAt(kBibleCollection, current[kBibleCollection]);
  }
  sgutil::TMngPointer<ure::IBibleCollection> GetBibleCollection(uint32_t id) override {
    Fetch(id);
    return sgutil::TMngPointer<ure::IBibleCollection>(new CFakeBibles);
  }
  uint32_t GetPublicationCollectionCount() override { return Count(kPublicationCollection); }
  uint32_t GetPublicationCollectionID(uint32_t index) override {
    return IdAt(kPublicationCollection, index);
  }
  uint32_t GetMultimediaCollectionCount() override { return 0; }
  void SelectMultimediaCollection(uint32_t) override {}
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> GetCurrentMultimediaCollection() override {
    return {};
  }
  sgutil::TMngPointer<ure::IMultimediaManagerCollection> GetMultimediaCollection(
      uint32_t) override {
    return {};
  }
  bool FindMultimediaCollection(const fenk::CFENKString&, uint32_t&) override { return false; }

 private:
  // Needs an id of at least 1: for 0 the unsigned subtraction wraps round and the result is no
  // valid index into kinds.
  static int Kind(uint32_t id) { return static_cast<int>((id - 1) / 10); }
  uint32_t Count(int kind) const { return static_cast<uint32_t>(kinds[kind].size()); }
  uint32_t IdAt(int kind, uint32_t index) const {
    return index < kinds[kind].size() ? Id(kind, index) : 0;
  }
  // The flag is cleared before the throw, so exactly one fetch fails and the next succeeds. The
  // failed one isn't counted.
  void Fetch(uint32_t id) {
    if (failNextFetch) {
      failNextFetch = false;
      throw std::runtime_error("fetch failed");
    }
    ++fetches[id];
  }
};

class CachedResearchConfigurationTest : public ::testing::Test {
 protected:
  // Call this after the wrapped lists and selections are set, because construction already moves
  // the wrapped selection. A second call destroys the earlier object and leaves references to it
  // dangling.
  CCachedResearchConfiguration& Make() {
    m_cached = std::make_unique<CCachedResearchConfiguration>(
        m_wrapped.DynamicCast<IResearchConfiguration>());
    return *m_cached;
  }
  // Declared before m_cached, so it is destroyed after it. Tests keep this pointer to the concrete
  // fake to change its state and read its counters.
  sgutil::TMngPointer<CFakeConfiguration> m_wrapped{new CFakeConfiguration};
  std::unique_ptr<CCachedResearchConfiguration> m_cached;
};

// These values also index kinds and current in the fake. kLists must not be used with current,
// which has no slot for it.
constexpr int kLibrary = IResearchConfiguration::kLibrary;
constexpr int kBibles = IResearchConfiguration::kBibleCollection;
constexpr int kReferenceWorks = IResearchConfiguration::kReferenceWorkCollection;
constexpr int kLists = IResearchConfiguration::kPublicationCollection;

TEST_F(CachedResearchConfigurationTest, ListsTheAvailableCollectionsAndMovesToThem) {
  CFakeConfiguration& wrapped = *m_wrapped;
  wrapped.kinds[kLibrary] = {false, true, false, true};
  wrapped.kinds[kBibles] = {true, false};
  wrapped.current[kBibles] = 1;  // unavailable: moved to the first available
  wrapped.kinds[kReferenceWorks] = {false};
  wrapped.kinds[kLists] = {false, true, true};
  CCachedResearchConfiguration& cached = Make();

  // Position 0 is unavailable, so construction alone has moved the wrapped selection to position
  // 1, the first available library.
  EXPECT_EQ(wrapped.current[kLibrary], 1u);
  EXPECT_EQ(cached.GetLibraryCount(), 2u);
  // Cached positions skip unavailable entries: 0 and 1 stand for wrapped positions 1 and 3, so the
  // ids are 2 and 4.
  EXPECT_EQ(cached.GetLibraryID(0), CFakeConfiguration::Id(kLibrary, 1));
  EXPECT_EQ(cached.GetLibraryID(1), CFakeConfiguration::Id(kLibrary, 3));
  EXPECT_EQ(cached.GetCurrentLibraryID(), CFakeConfiguration::Id(kLibrary, 1));
  cached.SelectLibrary(1);
  // Selecting goes through the same mapping: cached position 1 must reach the wrapped
  // configuration as 3, not 1.
  EXPECT_EQ(wrapped.current[kLibrary], 3u);
  EXPECT_EQ(wrapped.current[kBibles], 0u);
  EXPECT_EQ(cached.GetBibleCollectionCount(), 1u);
  EXPECT_EQ(cached.GetPublicationCollectionCount(), 2u);
  // The first list is unavailable, so cached position 0 is wrapped position 1, with id 1 + 30 + 1
  // = 32.
  EXPECT_EQ(cached.GetPublicationCollectionID(0), CFakeConfiguration::Id(kLists, 1));

  // No available reference-work collection: none current, every one uncached.
  EXPECT_EQ(cached.GetReferenceWorkCollectionCount(), 0u);
  // The wrapped configuration would answer 21 here, since its position 0 exists. The 0 shows that
  // the cached one checks availability itself.
  EXPECT_EQ(cached.GetCurrentReferenceWorkCollectionID(), 0u);
  const uint32_t works = CFakeConfiguration::Id(kReferenceWorks, 0);
  // Both temporaries live until the comparison is done, so the second object can't reuse the
  // address of the first and look equal.
  EXPECT_NE(cached.GetReferenceWorkCollection(works).Get(),
            cached.GetReferenceWorkCollection(works).Get());

  // Position 2 exists among the four wrapped libraries but is one past the two available ones, so
  // the bound must be the filtered count. 100 is beyond both.
  for (const uint32_t position : {2u, 100u}) {
    EXPECT_THROW(cached.GetLibraryID(position), std::out_of_range);
    EXPECT_THROW(cached.SelectLibrary(position), std::out_of_range);
  }
  EXPECT_THROW(cached.GetReferenceWorkCollectionID(0), std::out_of_range);
  // Again valid in the wrapped configuration, which has two Bible collections, but past the single
  // available one.
  EXPECT_THROW(cached.GetBibleCollectionID(1), std::out_of_range);
  EXPECT_THROW(cached.GetPublicationCollectionID(2), std::out_of_range);
}

TEST_F(CachedResearchConfigurationTest, NoAvailableLibraryMeansNoCurrentOne) {
  m_wrapped->kinds[kLibrary] = {false, false};
  CCachedResearchConfiguration& cached = Make();
  EXPECT_EQ(cached.GetLibraryCount(), 0u);
  // The wrapped selection stays at an existing position with id 1, so passing the question on
  // would give 1 instead of 0.
  EXPECT_EQ(cached.GetCurrentLibraryID(), 0u);
}

TEST_F(CachedResearchConfigurationTest, KeepsTheCurrentLibraryFromItsFirstFetch) {
  CFakeConfiguration& wrapped = *m_wrapped;
  wrapped.kinds[kLibrary] = {true, true};
  CCachedResearchConfiguration& cached = Make();
  const uint32_t first = CFakeConfiguration::Id(kLibrary, 0);
  const uint32_t second = CFakeConfiguration::Id(kLibrary, 1);

  // A failing fetch leaves nothing cached.
  wrapped.failNextFetch = true;
  // The exception reaches the caller, and the next call must fetch afresh instead of returning an
  // empty cached pointer.
  EXPECT_THROW(cached.GetLibrary(first), std::runtime_error);
  const auto library = cached.GetLibrary(first);
  EXPECT_EQ(cached.GetLibrary(first).Get(), library.Get());
  EXPECT_EQ(cached.GetCollection(first).Get(), library.Get());
  // Two GetLibrary calls and one GetCollection call share one successful fetch. A GetCollection
  // passed on to the fake would have raised the count to 3.
  EXPECT_EQ(wrapped.fetches[first], 1);
  fenk::CFENKString title, symbol;
  uint16_t language = 0;
  EXPECT_TRUE(cached.GetLibraryInformation(first, title, symbol, language));
  EXPECT_EQ(wrapped.fetches[first], 1);
  EXPECT_TRUE(cached.GetLibraryInformation(second, title, symbol, language));
  // The second library isn't current, so its title comes from the wrapped configuration,
  // recognisable by the fake's fixed text.
  EXPECT_EQ(title, fenk::CFENKString(u"wrapped"));

  // Another library is passed on uncached until it becomes current.
  EXPECT_NE(cached.GetLibrary(second).Get(), cached.GetLibrary(second).Get());
  // Makes the second library current, so the next fetch of it is the one kept.
  cached.SelectLibrary(1);
  const auto now = cached.GetLibrary(second);
  EXPECT_EQ(cached.GetLibrary(second).Get(), now.Get());
  // The first library is no longer served from the cache. The old object is still held by library,
  // so a new one can't have its address.
  EXPECT_NE(cached.GetLibrary(first).Get(), library.Get());
}

TEST_F(CachedResearchConfigurationTest, CachesOneBibleCollectionAndOneList) {
  CFakeConfiguration& wrapped = *m_wrapped;
  wrapped.kinds[kBibles] = {true, true};
  wrapped.kinds[kLists] = {true, true};
  CCachedResearchConfiguration& cached = Make();
  const uint32_t current = CFakeConfiguration::Id(kBibles, 0);
  const uint32_t other = CFakeConfiguration::Id(kBibles, 1);

  // The first wrapper made through GetCollection is kept, whatever its id.
  const auto first = cached.GetCollection(other);
  EXPECT_EQ(cached.GetCollection(other).Get(), first.Get());
  const auto kept = cached.GetBibleCollection(current);
  EXPECT_EQ(cached.GetBibleCollection(current).Get(), kept.Get());
  // The cast turns the kept Bible collection into the interface that GetCollection returns, so
  // both sides point to the same base. Both ways of asking must share one wrapper.
  EXPECT_EQ(cached.GetCollection(current).Get(),
            static_cast<ure::IPublicationCollection*>(kept.Get()));
  // Fetching the current Bible collection ended the keeping of the other one, so asking for that
  // again gives a new wrapper.
  EXPECT_NE(cached.GetCollection(other).Get(), first.Get());
  EXPECT_EQ(wrapped.fetches[current], 1);

  const uint32_t listA = CFakeConfiguration::Id(kLists, 0);
  const uint32_t listB = CFakeConfiguration::Id(kLists, 1);
  cached.GetCollection(listA);
  cached.GetCollection(listA);
  cached.GetCollection(listB);
  cached.GetCollection(listA);
  // The order A, A, B, A needs A twice: the second call is answered from the cache, B takes the
  // only place, and the last call has to fetch A again.
  EXPECT_EQ(wrapped.fetches[listA], 2);
  EXPECT_EQ(wrapped.fetches[listB], 1);
}

TEST(CachedCollectionsTest, AWrappedBibleCollectionKeepsItsPublicationsAndIsNeverBlocked) {
  sgutil::TMngPointer<CFakeBibles> bibles(new CFakeBibles);
  ureapputil::CCachedBibleCollection cached(bibles.DynamicCast<ure::IBibleCollection>());
  EXPECT_FALSE(cached.IsBlocked());
  EXPECT_EQ(cached.GetBibleLanguage(0), 7);
  sgutil::TMngPointer<ure::IBiblePublication> first;
  sgutil::TMngPointer<ure::IBiblePublication> again;
  // Fills the cache for all three entries. first is overwritten each time, so it doesn't keep the
  // earlier publications alive; the wrapper has to.
  for (uint32_t entry = 0; entry < 3; ++entry) cached.GetBiblePublication(first, entry);
  cached.GetBiblePublication(first, 0);
  cached.GetBiblePublication(again, 0);
  EXPECT_EQ(first.Get(), again.Get());
  // Five requests but three openings: entry 0 was still kept after entries 1 and 2 were opened, so
  // the wrapper holds more than the latest publication.
  EXPECT_EQ(bibles->opened, 3);
}

}  // namespace ureapputil_cachedconfiguration_test

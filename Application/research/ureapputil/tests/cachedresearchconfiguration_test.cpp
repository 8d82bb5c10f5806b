// The cached research configuration over a configuration held in memory:
// which collections it lists, which it moves to, what it keeps, and the
// collection wrappers it hands out.

#include "ureapputil/caches/cachedresearchconfiguration.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <vector>

#include "researchconfigurationfakes.h"
#include "ure/collections/ibiblecollection.h"
#include "ure/collections/ireferenceworkcollection.h"
#include "ureapputil/caches/cachedcollections.h"

namespace ureapputil_cachedconfiguration_test {

using ure::IResearchConfiguration;
using ureapputil::CCachedResearchConfiguration;
using ureapputil_configfakes::CFakeBibles;
using ureapputil_configfakes::CFakeConfiguration;
using ureapputil_configfakes::CFakeReferenceWorks;

// A test first fills the lists of m_wrapped and only then calls Make, because the cached
// configuration already reads them and moves the current positions while it is constructed.
class CachedResearchConfigurationTest : public ::testing::Test {
 protected:
  // The reference stays valid until the next Make or the end of the test, since m_cached owns the
  // object.
  CCachedResearchConfiguration& Make() {
    m_cached = std::make_unique<CCachedResearchConfiguration>(
        m_wrapped.DynamicCast<IResearchConfiguration>());
    return *m_cached;
  }
  sgutil::TMngPointer<CFakeConfiguration> m_wrapped{new CFakeConfiguration};
  std::unique_ptr<CCachedResearchConfiguration> m_cached;
};

constexpr int kLibrary = IResearchConfiguration::kLibrary;
constexpr int kBibles = IResearchConfiguration::kBibleCollection;
constexpr int kReferenceWorks = IResearchConfiguration::kReferenceWorkCollection;
constexpr int kLists = IResearchConfiguration::kPublicationCollection;

TEST_F(CachedResearchConfigurationTest, ListsTheAvailableCollectionsAndMovesToThem) {
  CFakeConfiguration& wrapped = *m_wrapped;
  // The flags say which wrapped positions are available. The cached configuration numbers only
  // those, so here its library positions 0 and 1 stand for wrapped positions 1 and 3.
  wrapped.kinds[kLibrary] = {false, true, false, true};
  wrapped.kinds[kBibles] = {true, false};
  wrapped.current[kBibles] = 1;  // unavailable: moved to the first available
  wrapped.kinds[kReferenceWorks] = {false};
  wrapped.kinds[kLists] = {false, true, true};
  CCachedResearchConfiguration& cached = Make();

  // Checked before any call on the cached object, so the move to the first available library must
  // have happened during construction.
  EXPECT_EQ(wrapped.current[kLibrary], 1u);
  EXPECT_EQ(cached.GetLibraryCount(), 2u);
  EXPECT_EQ(cached.GetLibraryID(0), CFakeConfiguration::Id(kLibrary, 1));
  EXPECT_EQ(cached.GetLibraryID(1), CFakeConfiguration::Id(kLibrary, 3));
  EXPECT_EQ(cached.GetCurrentLibraryID(), CFakeConfiguration::Id(kLibrary, 1));
  // The argument counts available libraries only: position 1 is the second available one, which is
  // wrapped position 3.
  cached.SelectLibrary(1);
  EXPECT_EQ(wrapped.current[kLibrary], 3u);
  EXPECT_EQ(wrapped.current[kBibles], 0u);
  EXPECT_EQ(cached.GetBibleCollectionCount(), 1u);
  EXPECT_EQ(cached.GetPublicationCollectionCount(), 2u);
  EXPECT_EQ(cached.GetPublicationCollectionID(0), CFakeConfiguration::Id(kLists, 1));

  // No available reference-work collection: none current, every one uncached.
  EXPECT_EQ(cached.GetReferenceWorkCollectionCount(), 0u);
  // An id of 0 stands for no current collection.
  EXPECT_EQ(cached.GetCurrentReferenceWorkCollectionID(), 0u);
  const uint32_t works = CFakeConfiguration::Id(kReferenceWorks, 0);
  // Both returned pointers live until the comparison ends, so two wrappers cannot share an address
  // by reuse and unequal pointers prove that nothing was kept.
  EXPECT_NE(cached.GetReferenceWorkCollection(works).Get(),
            cached.GetReferenceWorkCollection(works).Get());

  // Position 2 exists in the wrapped list of four but is one past the two available libraries, so
  // the limit has to be the filtered count.
  for (const uint32_t position : {2u, 100u}) {
    EXPECT_THROW(cached.GetLibraryID(position), std::out_of_range);
    EXPECT_THROW(cached.SelectLibrary(position), std::out_of_range);
  }
  EXPECT_THROW(cached.GetReferenceWorkCollectionID(0), std::out_of_range);
  EXPECT_THROW(cached.GetBibleCollectionID(1), std::out_of_range);
  EXPECT_THROW(cached.GetPublicationCollectionID(2), std::out_of_range);
}

TEST_F(CachedResearchConfigurationTest, NoAvailableLibraryMeansNoCurrentOne) {
  m_wrapped->kinds[kLibrary] = {false, false};
  CCachedResearchConfiguration& cached = Make();
  EXPECT_EQ(cached.GetLibraryCount(), 0u);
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
  // The failure applies to one fetch only, so the same call succeeds on the next line.
  EXPECT_THROW(cached.GetLibrary(first), std::runtime_error);
  const auto library = cached.GetLibrary(first);
  EXPECT_EQ(cached.GetLibrary(first).Get(), library.Get());
  EXPECT_EQ(cached.GetCollection(first).Get(), library.Get());
  // One successful fetch serves both GetLibrary calls and GetCollection.
  EXPECT_EQ(wrapped.fetches[first], 1);
  fenk::CFENKString title, symbol;
  uint16_t language = 0;
  EXPECT_TRUE(cached.GetLibraryInformation(first, title, symbol, language));
  // The count stays at 1 because the information on the current library comes from the wrapper
  // already kept.
  EXPECT_EQ(wrapped.fetches[first], 1);
  EXPECT_TRUE(cached.GetLibraryInformation(second, title, symbol, language));
  EXPECT_EQ(title, fenk::CFENKString(u"wrapped"));

  // Another library is passed on uncached until it becomes current.
  EXPECT_NE(cached.GetLibrary(second).Get(), cached.GetLibrary(second).Get());
  cached.SelectLibrary(1);
  const auto now = cached.GetLibrary(second);
  EXPECT_EQ(cached.GetLibrary(second).Get(), now.Get());
  // The local pointer still holds the old wrapper, so its address cannot be reused; a different
  // pointer shows that selecting another library ended the caching of the first.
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
  // Fetching the current Bible collection takes over the single place that the wrapper of the
  // other id held until now.
  const auto kept = cached.GetBibleCollection(current);
  EXPECT_EQ(cached.GetBibleCollection(current).Get(), kept.Get());
  // GetCollection finds the wrapper that GetBibleCollection made; the cast brings both pointers to
  // the same base type before they are compared.
  EXPECT_EQ(cached.GetCollection(current).Get(),
            static_cast<ure::IPublicationCollection*>(kept.Get()));
  EXPECT_NE(cached.GetCollection(other).Get(), first.Get());
  EXPECT_EQ(wrapped.fetches[current], 1);

  const uint32_t listA = CFakeConfiguration::Id(kLists, 0);
  const uint32_t listB = CFakeConfiguration::Id(kLists, 1);
  cached.GetCollection(listA);
  cached.GetCollection(listA);
  cached.GetCollection(listB);
  cached.GetCollection(listA);
  // One list is kept at a time: A is fetched, A is answered from the cache, B replaces it, and A
  // has to be fetched again, which gives 2 fetches for A and 1 for B.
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
  for (uint32_t entry = 0; entry < 3; ++entry) cached.GetBiblePublication(first, entry);
  // After the loop this pointer holds entry 2, so entry 0 is asked for again to compare like with
  // like.
  cached.GetBiblePublication(first, 0);
  cached.GetBiblePublication(again, 0);
  EXPECT_EQ(first.Get(), again.Get());
  // The loop opened three publications; the two later requests for entry 0 were answered from the
  // kept ones and add nothing.
  EXPECT_EQ(bibles->opened, 3);
}

}  // namespace ureapputil_cachedconfiguration_test

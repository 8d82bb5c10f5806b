/*
 * Tests the typed getters of a publication collection, which rest on one overridden call,
 * GetPublication. That call opens an entry and hands it over in a counted pointer; a typed getter
 * then passes on the facet asked for, or throws when the opened object lacks it. The stub
 * collection makes a new object for entries 0 and 1 and throws for entry 2. The destructors of the
 * stub publications raise one shared counter, which shows when a publication is really freed. Both
 * tests use that counter, so each sets it to 0 before its first request.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "testenvironment/messageof.h"
#include "ure/collections/ipublicationcollection.h"
#include "ure/tests/stubpublication.h"
#include "ure/ureexceptions.h"

namespace {

using testenvironment::MessageOf;

// A publication that is every facet, and one that is only a publication;
// both count their destructions.
std::atomic<int> g_destroyed = 0;

class CBible : public uretest::CStubEveryKind {
 public:
  ~CBible() override { ++g_destroyed; }
  // A member of the object itself and of no facet, so reading it through a facet shows that the
  // whole object still lives.
  int verses = 31102;
};

class CPlain : public uretest::CStubPublication {
 public:
  ~CPlain() override { ++g_destroyed; }
};

// Entry 0 is a Bible, entry 1 a plain publication, entry 2 cannot be
// opened.
class CCollection : public ure::IPublicationCollection {
 public:
  bool FindDocument(uint16_t, uint32_t, ure::CDocumentReference&) override { return false; }
  ure::CDocumentReference& MakeDocumentReference(ure::CDocumentReference& reference, uint32_t,
                                                 int32_t) override {
    return reference;
  }
  bool TranslateDocumentReference(uint32_t, int32_t, IPublicationCollection&,
                                  ure::CDocumentReference&) override {
    return false;
  }
  bool ImportDocumentReference(IPublicationCollection&, uint32_t, int32_t,
                               ure::CDocumentReference&) override {
    return false;
  }
  void GetTitle(std::u16string&) override {}
  void GetSymbol(std::u16string&) override {}
  bool IsBlocked() override { return false; }
  uint32_t GetEntryCount() override { return 3; }
  bool IsEntryOfKind(uint32_t, uint32_t) override { return false; }
  // The new object belongs to the caller's pointer alone; the collection keeps no reference, so
  // the counts in the tests depend only on the pointers they hold.
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication,
                      uint32_t entry) override {
    // Thrown before Reset, so the caller's pointer is not touched for entry 2.
    if (entry == 2) SG_THROW(ure::CPublicationNotAvailableException, u"gone");
    // The cast gives both branches of the conditional one type, IPublication*; the two classes are
    // unrelated, so their pointers have no common type otherwise.
    publication.Reset(entry == 0 ? static_cast<ure::IPublication*>(new CBible()) : new CPlain());
  }
  bool IsEntryAvailable(uint32_t) override { return true; }
  void GetEntryTitle(fenk::CFENKString&, uint32_t) override {}
  void GetEntryShortTitle(fenk::CFENKString&, uint32_t) override {}
  void GetEntryCategory(fenk::CFENKString&, uint32_t) override {}
  void GetEntrySymbol(fenk::CFENKString&, uint32_t) override {}
  int32_t GetEntryYear(uint32_t) override { return 0; }
  uint16_t GetEntryLanguage(uint32_t) override { return 0; }
  bool GetEntryFileStorage(uint32_t, sgutil::TMngPointer<sgdas::IFileStorage>&) override {
    return false;
  }
};

TEST(PublicationCollection, TypedGettersRefuseAnotherKindWithItsText) {
  CCollection collection;
  // Each of the four refused requests below opens its own CPlain and must drop it while throwing,
  // which makes the expected count 4.
  g_destroyed = 0;
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  sgutil::TMngPointer<ure::IPeriodicalPublication> periodical;
  sgutil::TMngPointer<ure::IReferenceWorkPublication> referenceWork;
  sgutil::TMngPointer<ure::IVolumeSetPublication> volumeSet;
  EXPECT_EQ(MessageOf<ure::CPublicationNotFoundException>(
                [&] { collection.GetBiblePublication(bible, 1); }),
            "The requested publication is not a bible publication.");
  EXPECT_EQ(MessageOf<ure::CPublicationNotFoundException>(
                [&] { collection.GetPeriodicalPublication(periodical, 1); }),
            "The requested publication is not a periodical publication.");
  EXPECT_EQ(MessageOf<ure::CPublicationNotFoundException>(
                [&] { collection.GetReferenceWorkPublication(referenceWork, 1); }),
            "The requested publication is not a reference work publication.");
  EXPECT_EQ(MessageOf<ure::CPublicationNotFoundException>(
                [&] { collection.GetVolumeSetPublication(volumeSet, 1); }),
            "The requested publication is not a volume set publication.");
  // Nothing is kept of a refused publication.
  EXPECT_EQ(g_destroyed, 4);
  EXPECT_TRUE(bible == nullptr);
  // What GetPublication throws passes through.
  EXPECT_THROW(collection.GetBiblePublication(bible, 2), ure::CPublicationNotAvailableException);
}

TEST(PublicationCollection, AFacetKeepsItsPublicationAlive) {
  CCollection collection;
  g_destroyed = 0;
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  collection.GetBiblePublication(bible, 0);
  ASSERT_FALSE(bible == nullptr);
  EXPECT_EQ(g_destroyed, 0);
  // Other facets of the same object share its count; every request opens
  // a new publication.
  sgutil::TMngPointer<ure::IPublicationTOC> toc = bible.DynamicCast<ure::IPublicationTOC>();
  // The second request for entry 0 makes a second CBible, so from here two objects are alive and
  // the counter can reach 2.
  sgutil::TMngPointer<ure::IVolumeSetPublication> volumes;
  collection.GetVolumeSetPublication(volumes, 0);
  // Both facets are cast back to the full class, because pointers to different facets cannot be
  // compared for identity directly.
  EXPECT_NE(dynamic_cast<CBible*>(volumes.Get()), dynamic_cast<CBible*>(bible.Get()));
  // The first CBible is now held by toc alone, so the count must stay 0 until toc lets go as well.
  bible.Release();
  EXPECT_EQ(g_destroyed, 0);
  EXPECT_EQ(dynamic_cast<CBible*>(toc.Get())->verses, 31102);
  toc.Release();
  EXPECT_EQ(g_destroyed, 1);
  volumes.Release();
  EXPECT_EQ(g_destroyed, 2);
}

}  // namespace

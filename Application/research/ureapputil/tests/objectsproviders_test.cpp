// The two objects providers over a collection that counts what it is asked:
// which publications, documents and indexes they keep, what they fetch
// again, and what they throw.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "librarystubs.h"
#include "referenceformatfake.h"
#include "stubpublication.h"
#include "testenvironment/messageof.h"
#include "ure/ureexceptions.h"
#include "ureapputil/collections/cachedpublicationcollectionobjectsprovider.h"
#include "ureapputil/collections/publicationcollectionobjectsprovider.h"
#include "ureapputil/descriptions/documentdescriptionsuppliers.h"
#include "ureapputil/descriptions/publicationdocumentdescriptionsupplierfactory.h"

namespace ureapputil_providers_test {

using ure::IPublicationCollection;

// A publication whose documents and indexes are made on request; the
// document numbers listed in `empty` answer nothing while their count of
// empty answers lasts.
class CCountingPublication final : public uretest::CStubEveryKind {
 public:
  // Titled "T", cited by its title alone.
  fenk::CFENKString GetDisplayTitle() override { return u"T"; }
  sgutil::TMngPointer<ure::IPublicationReferenceFormatInfo> GetReferenceFormatInfo() override {
    sgutil::TMngPointer<ureapputil_test::CReferenceFormatFake> info(
        new ureapputil_test::CReferenceFormatFake());
    info->Set(1, 1, {fenk::CFENKString(1, 0xFB8E)});
    return info.DynamicCast<ure::IPublicationReferenceFormatInfo>();
  }
  sgutil::TMngPointer<fenk::IDocument> GetDocument(uint32_t document) override {
    ++documentFetches;
    if (emptyAnswers[document] > 0) {
      --emptyAnswers[document];
      return {};
    }
    return sgutil::TMngPointer<fenk::IDocument>(new stubs::CStubDocument());
  }
  bool HasDocumentIndex(uint32_t document) override { return document < 20; }
  sgutil::TMngPointer<ure::IDocumentIndex> GetDocumentIndex(uint32_t) override {
    ++indexFetches;
    return sgutil::TMngPointer<ure::IDocumentIndex>(new stubs::CStubDocumentIndex());
  }

  uint32_t documentFetches = 0;
  uint32_t indexFetches = 0;
  std::map<uint32_t, uint32_t> emptyAnswers;
};

// Entries 0 to 5; entry 1 is a periodical, every other one a Bible. Entry 4
// is not available; entry 2's Bible getter answers empty at first.
class CCountingCollection final : public stubs::TStubCollection<IPublicationCollection> {
 public:
  uint32_t GetEntryCount() override { return 6; }
  bool IsEntryOfKind(uint32_t entry, uint32_t kind) override {
    const uint32_t own = entry == 1 ? kPeriodical : kBible;
    return (own | kAnyPublication) & kind;
  }
  void GetPublication(sgutil::TMngPointer<ure::IPublication>& publication,
                      uint32_t entry) override {
    ++fetches[entry];
    if (entry == 4) SG_THROW(ure::CPublicationNotAvailableException, u"not there");
    publication = Publication(entry);
  }
  void GetBiblePublication(sgutil::TMngPointer<ure::IBiblePublication>& publication,
                           uint32_t entry) override {
    ++bibleFetches[entry];
    if (entry == 2 && emptyBibleAnswers > 0) {
      --emptyBibleAnswers;
      publication.Reset();
      return;
    }
    IPublicationCollection::GetBiblePublication(publication, entry);
  }

  sgutil::TMngPointer<CCountingPublication> Publication(uint32_t entry) {
    auto& publication = publications[entry];
    if (publication == nullptr)
      publication = sgutil::TMngPointer<CCountingPublication>(new CCountingPublication());
    return publication;
  }

  std::map<uint32_t, uint32_t> fetches;
  std::map<uint32_t, uint32_t> bibleFetches;
  std::map<uint32_t, sgutil::TMngPointer<CCountingPublication>> publications;
  uint32_t emptyBibleAnswers = 1;
};

template <class Call>
std::string MessageOf(Call&& call) {
  return testenvironment::MessageOf<ure::CPublicationNotFoundException>(call);
}

class ObjectsProvidersTest : public ::testing::Test {
 protected:
  sgutil::TMngPointer<CCountingCollection> m_collection{new CCountingCollection()};
  sgutil::TMngPointer<IPublicationCollection> Collection() {
    return m_collection.DynamicCast<IPublicationCollection>();
  }
};

TEST_F(ObjectsProvidersTest, TheCacheKeepsTheThreeMostRecentlyUsedPublications) {
  ureapputil::CCachedPublicationCollectionObjectsProvider provider(Collection());
  sgutil::TMngPointer<ure::IPublication> publication;
  for (uint32_t entry : {1, 2, 3, 1, 5}) provider.GetPublication(publication, entry);
  EXPECT_EQ(m_collection->fetches, (std::map<uint32_t, uint32_t>{{1, 1}, {2, 1}, {3, 1}, {5, 1}}));
  // 3, 1 and 5 are kept; 2 went when 5 came.
  for (uint32_t entry : {3, 1, 5}) provider.GetPublication(publication, entry);
  EXPECT_EQ(m_collection->fetches[3] + m_collection->fetches[1] + m_collection->fetches[5], 3u);
  provider.GetPublication(publication, 2);
  EXPECT_EQ(m_collection->fetches[2], 2u);

  // A cache of size 0 keeps nothing.
  ureapputil::CCachedPublicationCollectionObjectsProvider uncached(Collection(), 0, 0);
  uncached.GetPublication(publication, 3);
  uncached.GetPublication(publication, 3);
  EXPECT_EQ(m_collection->fetches[3], 3u);
}

TEST_F(ObjectsProvidersTest, TypedGettersThrowForAnotherKindAndPastTheEntries) {
  ureapputil::CCachedPublicationCollectionObjectsProvider provider(Collection());
  sgutil::TMngPointer<ure::IPublication> publication;
  provider.GetPublication(publication, 1);
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  EXPECT_EQ(MessageOf([&] { provider.GetBiblePublication(bible, 1); }),
            "The requested publication is not a bible publication.");
  EXPECT_EQ(m_collection->fetches[1], 1u);
  EXPECT_TRUE(m_collection->bibleFetches.empty());

  sgutil::TMngPointer<ure::IPeriodicalPublication> periodical;
  provider.GetPeriodicalPublication(periodical, 1);
  EXPECT_NE(periodical, nullptr);

  EXPECT_EQ(MessageOf([&] { provider.GetBiblePublication(bible, 6); }),
            "The requested bible publication could not be provided.");
  sgutil::TMngPointer<ure::IVolumeSetPublication> volumes;
  EXPECT_EQ(MessageOf([&] { provider.GetVolumeSetPublication(volumes, 6); }),
            "The requested volume set publication could not be provided.");
  // The collection's own exceptions pass.
  EXPECT_THROW(provider.GetBiblePublication(bible, 4), ure::CPublicationNotAvailableException);
}

// An empty answer is handed on and not kept, so the next request asks the
// collection again and gets the publication.
TEST_F(ObjectsProvidersTest, AnEmptyTypedAnswerIsNotKept) {
  ureapputil::CCachedPublicationCollectionObjectsProvider provider(Collection());
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  provider.GetBiblePublication(bible, 2);
  EXPECT_EQ(bible, nullptr);
  provider.GetBiblePublication(bible, 2);
  EXPECT_NE(bible, nullptr);
  provider.GetBiblePublication(bible, 2);
  EXPECT_EQ(m_collection->bibleFetches[2], 2u);
  sgutil::TMngPointer<ure::IPublication> publication;
  provider.GetPublication(publication, 2);
  EXPECT_EQ(m_collection->fetches[2], 1u);
}

// Empty documents are not kept and take no second entry: once a document
// came, it is the answer without a further fetch.
TEST_F(ObjectsProvidersTest, TheDocumentCachesKeepOneEntryPerDocument) {
  ureapputil::CCachedPublicationCollectionObjectsProvider provider(Collection());
  m_collection->Publication(5)->emptyAnswers[10] = 2;
  EXPECT_EQ(provider.GetDocument(5, 10), nullptr);
  EXPECT_EQ(provider.GetDocument(5, 10), nullptr);
  const auto document = provider.GetDocument(5, 10);
  EXPECT_NE(document, nullptr);
  EXPECT_EQ(provider.GetDocument(5, 10).Get(), document.Get());
  EXPECT_EQ(m_collection->Publication(5)->documentFetches, 3u);
  // Two more documents leave (5, 10) in the cache of three.
  provider.GetDocument(5, 11);
  provider.GetDocument(5, 12);
  EXPECT_EQ(provider.GetDocument(5, 10).Get(), document.Get());
  EXPECT_EQ(m_collection->Publication(5)->documentFetches, 5u);

  const auto index = provider.GetDocumentIndex(5, 10);
  EXPECT_EQ(provider.GetDocumentIndex(5, 10).Get(), index.Get());
  EXPECT_EQ(m_collection->Publication(5)->indexFetches, 1u);

  // A publication that is not available: empty answers, no exception.
  EXPECT_EQ(provider.GetDocument(4, 1), nullptr);
  EXPECT_EQ(provider.GetDocumentIndex(4, 1), nullptr);
  EXPECT_FALSE(provider.HasDocumentIndex(4, 1));
  EXPECT_TRUE(provider.HasDocumentIndex(5, 1));
}

TEST_F(ObjectsProvidersTest, ThePlainProviderKeepsOneCurrentPublicationAndDocument) {
  ureapputil::CPublicationCollectionObjectsProvider provider(Collection());
  sgutil::TMngPointer<ure::IPublication> publication;
  sgutil::TMngPointer<ure::IBiblePublication> bible;
  provider.GetPublication(publication, 5);
  provider.GetBiblePublication(bible, 5);
  EXPECT_EQ(m_collection->bibleFetches[5], 1u);
  provider.GetPublication(publication, 5);
  EXPECT_EQ(m_collection->fetches[5], 2u);  // the Bible getter asks GetPublication

  const auto document = provider.GetDocument(5, 10);
  provider.GetDocumentIndex(5, 10);
  EXPECT_EQ(provider.GetDocument(5, 10).Get(), document.Get());
  EXPECT_EQ(m_collection->Publication(5)->documentFetches, 1u);
  provider.GetDocumentIndex(5, 11);
  provider.GetDocument(5, 11);
  EXPECT_EQ(m_collection->Publication(5)->documentFetches, 2u);

  EXPECT_EQ(MessageOf([&] { provider.LoadPublication(3, 3); }),
            "The requested publication could not be provided.");
  // A failed fetch leaves the current publication.
  EXPECT_THROW(provider.GetPublication(publication, 4), ure::CPublicationNotAvailableException);
  EXPECT_EQ(provider.GetDocument(5, 11).Get(), provider.GetDocument(5, 11).Get());
  EXPECT_EQ(m_collection->Publication(5)->documentFetches, 2u);
  EXPECT_EQ(provider.GetDocument(4, 0), nullptr);
  EXPECT_FALSE(provider.HasDocumentIndex(4, 0));

  // An empty answer does not stay current: the next request asks again.
  provider.GetBiblePublication(bible, 2);
  EXPECT_EQ(bible, nullptr);
  provider.GetBiblePublication(bible, 2);
  EXPECT_NE(bible, nullptr);
  EXPECT_EQ(m_collection->bibleFetches[2], 2u);
}

// The factory chooses by the entry's kind; a publication that is not
// available gets no supplier.
TEST_F(ObjectsProvidersTest, TheSupplierFactoryChoosesByKindAndSkipsMissingPublications) {
  sgutil::TMngPointer<ure::IPublicationCollectionObjectsProvider> provider(
      new ureapputil::CCachedPublicationCollectionObjectsProvider(Collection()));
  ureapputil::CPublicationDocumentDescriptionSupplierFactory factory(provider);
  EXPECT_EQ(factory.CreateSupplier(ure::CDocumentReference(0, 4)), nullptr);
  // Documents past 20 have no index.
  const auto periodical = factory.CreateSupplier(ure::CDocumentReference(25, 1));
  EXPECT_NE(dynamic_cast<ureapputil::CPeriodicalDocumentDescriptionSupplier*>(periodical.Get()),
            nullptr);
  const auto standard = factory.CreateSupplier(ure::CDocumentReference(25, 3));
  ASSERT_NE(standard, nullptr);
  EXPECT_EQ(dynamic_cast<ureapputil::CPeriodicalDocumentDescriptionSupplier*>(standard.Get()),
            nullptr);
  EXPECT_EQ(dynamic_cast<ureapputil::COutlineDocumentDescriptionSupplier*>(standard.Get()),
            nullptr);
  // Without an index, a part of the document is described from the
  // citation made with the supplier: its title, and no location.
  for (const int32_t kind : {0, 7}) {
    fenk::CFENKString text;
    standard->GetDescription(text, kind, standard->GetDescriptionFormat(kind), 10, 5);
    EXPECT_EQ(text, kind == 0 ? u"T" : u"");
  }
}

}  // namespace ureapputil_providers_test

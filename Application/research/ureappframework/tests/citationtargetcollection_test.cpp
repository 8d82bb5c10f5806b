#include "ureappframework/browser/citationtargetcollection.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "appframework/dialogs/progressmonitor.h"
#include "librarystubs.h"
#include "ure/multimedia/contentdata.h"
#include "ure/ureexceptions.h"
#include "ureapputil/imagelinks/multimediamaplinkinfo.h"

namespace ureappframework {
namespace citation_collection_test {
namespace {

using Citation = ure::CDocumentIndexPublicationCitationInfo;

// A citation of the link at `position`, known by its identifier, naming
// the documents `ids`.
Citation CitationAt(int32_t position, int32_t identifier, std::vector<uint32_t> ids = {}) {
  ure::CPublicationCitationInfo info;
  info.SetIdentifier(identifier);
  info.GetNumberList() = std::move(ids);
  return Citation(info, 2, position);
}

std::vector<int32_t> Identifiers(const std::vector<Citation>& citations) {
  std::vector<int32_t> out;
  for (const Citation& c : citations) out.push_back(c.GetIdentifier());
  return out;
}

// Merge marks by identifier; a library whose citations resolve by
// identifier: 100 and up to one place in document identifier + 1000,
// 900 to an unusable publication, anything else to nothing.
class CitationCollection : public ::testing::Test {
 protected:
  CitationCollection() {
    services.resolve = [](const ure::CPublicationCitationInfo& c,
                          std::vector<ure::CDocumentTextReference>& out) {
      if (c.GetIdentifier() == 900) throw ure::CPublicationNotAvailableException(u"gone", 0);
      if (c.GetIdentifier() < 100) return false;
      out.emplace_back(ure::CDocumentReference(c.GetIdentifier() + 1000, 2, 1), 0, 10);
      return true;
    };
    services.documentId = [](const ure::CDocumentReference& r, uint32_t& id) {
      id = static_cast<uint32_t>(r.GetDocument());
      return true;
    };
    services.mergeOf = [this](const Citation& c) {
      const auto it = merges.find(c.GetIdentifier());
      return it == merges.end() ? SCitationMerge{} : it->second;
    };
  }

  void Collect(const std::vector<Citation>& citations,
               appframework::IProgressMonitor* monitor = nullptr) {
    CollectPublicationCitationTargets(citations, services, reachable, unreachable, monitor);
  }

  SCitationCollectionServices services;
  std::map<int32_t, SCitationMerge> merges;
  std::vector<Citation> reachable{CitationAt(0, -7)};
  std::vector<Citation> unreachable{CitationAt(0, -7)};
};

TEST_F(CitationCollection, AMergeMarkedMemberNamingTheLinksDocumentReplacesTheMembersBeforeIt) {
  // Link at 10: 1 fixes documents 5 and 6; 2 is not marked and joins; 3 is
  // marked and names another document; 4 and 5 are marked and name
  // document 6: 4 empties the group. Link at 20: 6 is not marked.
  merges = {{3, {true, 1}}, {4, {true, 2}}, {5, {true, 3}}};
  Collect({CitationAt(10, 1, {5, 6}), CitationAt(10, 2, {9}), CitationAt(10, 3, {7}),
           CitationAt(10, 4, {6}), CitationAt(10, 5, {8, 5}), CitationAt(20, 6, {7})});
  EXPECT_EQ(Identifiers(reachable), (std::vector<int32_t>{4, 5, 6}));
  EXPECT_TRUE(unreachable.empty());
}

TEST_F(CitationCollection, CitationsTheLibraryCannotReachAreFiledApart) {
  Citation placed = CitationAt(10, 1);
  placed.GetTextReferences().emplace_back(ure::CDocumentReference(3, 2, 1), 0, 4);
  // 1 carries its places; 2 has no ids and resolves to nothing; 900's
  // publication is gone; 150 resolves, keeping its place.
  Collect({placed, CitationAt(20, 2), CitationAt(30, 900), CitationAt(40, 150)});
  EXPECT_EQ(Identifiers(reachable), (std::vector<int32_t>{1, 150}));
  EXPECT_EQ(Identifiers(unreachable), (std::vector<int32_t>{2, 900}));
  ASSERT_EQ(reachable[1].GetTextReferences().size(), 1u);
  EXPECT_EQ(reachable[1].GetTextReferences()[0].GetDocument(), 1150);

  // An index in another language than the library's: nothing resolves.
  services.indexLanguage = 3;
  Collect({placed, CitationAt(20, 150, {5})});
  EXPECT_EQ(Identifiers(reachable), (std::vector<int32_t>{1}));
  EXPECT_EQ(Identifiers(unreachable), (std::vector<int32_t>{150}));
}

TEST_F(CitationCollection, AMergeMarkedCitationIsKeptOncePerValueAndDocumentOverTheRange) {
  merges = {{1, {true, 7}}, {2, {true, 7}}, {3, {true, 8}}, {4, {true, -1}}, {5, {true, 7}}};
  Collect({CitationAt(10, 1, {5}), CitationAt(20, 2, {5, 9}), CitationAt(30, 3, {5}),
           CitationAt(40, 4, {6}), CitationAt(50, 5, {6})});
  EXPECT_EQ(Identifiers(reachable), (std::vector<int32_t>{1, 3, 5}));

  // Over a long range the same rule holds: one citation per value.
  std::vector<Citation> many;
  merges.clear();
  for (int32_t i = 0; i < 20000; ++i) {
    many.push_back(CitationAt(i * 2, 1000 + i, {1}));
    merges[1000 + i] = {true, i % 100};
  }
  Collect(many);
  ASSERT_EQ(reachable.size(), 100u);
  EXPECT_EQ(reachable.back().GetIdentifier(), 1099);
}

class CCancellingMonitor : public appframework::IProgressMonitor {
 public:
  explicit CCancellingMonitor(int32_t allowed) : m_allowed(allowed) {}
  void BeginTask(const std::u16string&, int32_t) override {}
  void Done() override {}
  void InternalWorked(double) override {}
  bool IsCanceled() override { return m_worked >= m_allowed; }
  void SetCanceled(bool) override {}
  void SetTaskName(const std::u16string&) override {}
  void SubTask(const std::u16string&) override {}
  void Worked(int32_t work) override { m_worked += work; }
  int32_t m_worked = 0;

 private:
  int32_t m_allowed;
};

TEST_F(CitationCollection, CancellingStopsAfterTheMemberAtHand) {
  CCancellingMonitor monitor(2);
  Collect({CitationAt(10, 1, {5}), CitationAt(20, 2, {6}), CitationAt(30, 3, {7})}, &monitor);
  EXPECT_EQ(monitor.m_worked, 2);
  EXPECT_EQ(Identifiers(reachable), (std::vector<int32_t>{1, 2}));
}

// A library without an index: no document id is known.
class CIndexlessLibrary : public stubs::CStubLibrary {
 public:
  ure::ILibrarian* GetLibrarian() override { return nullptr; }
};

TEST(ImageLinkCitation, APlaceLinkIsFiledByWhetherTheLibraryHoldsItsDocument) {
  CIndexlessLibrary library;
  std::vector<Citation> available;
  std::vector<Citation> unavailable;
  ure::CContentLinkTarget target;
  target.kind = ureapputil::CMultimediaMapLinkInfo::kPublicationCitation;
  target.number32 = 4711;
  EXPECT_FALSE(CollectImageLinkCitationTarget(ureapputil::CMultimediaMapLinkInfo(1, target),
                                              library, available, unavailable));
  EXPECT_TRUE(available.empty());
  ASSERT_EQ(unavailable.size(), 1u);
  EXPECT_EQ(unavailable[0].GetNumberList(), std::vector<uint32_t>{4711});

  target.kind = ureapputil::CMultimediaMapLinkInfo::kMultimediaItem;
  EXPECT_FALSE(CollectImageLinkCitationTarget(ureapputil::CMultimediaMapLinkInfo(1, target),
                                              library, available, unavailable));
  EXPECT_EQ(unavailable.size(), 1u);
}

}  // namespace
}  // namespace citation_collection_test
}  // namespace ureappframework

// Synchronizing a text link: which kinds can be, the event a Bible citation
// publishes, the one target list of publication citations, and target
// indexes outside the link's list.

#include "ureappframework/synchronization/linksynchronization.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "contentproviderfakes.h"
#include "fenksystem/sessionunit.h"
#include "librarystubs.h"
#include "printfixture/printfixture.h"
#include "publicationcitationfakes.h"
#include "synchronizationtargetinputfuzzing.h"
#include "ure/records/documentindexcitations.h"
#include "ureappshare/synchronizer.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace ureappframework::link_synchronization_test {
namespace {

// One citation range [0, 40) with the given citations.
class CCitationRangeIndex : public stubs::CStubDocumentIndex {
 public:
  std::vector<ure::CDocumentIndexBibleCitation> citations;
  uint16_t GetLanguage() override { return 0; }
  bool HasBibleCitations() override { return true; }
  bool HasPublicationCitations() override { return false; }
  bool FindBibleCitationRange(int32_t position, uint8_t& flag, int32_t& start,
                              int32_t& length) override {
    flag = 0;
    start = 0;
    length = 40;
    return position >= 0 && position < 40;
  }
  void GetBibleCitations(int32_t, int32_t,
                         std::vector<ure::CDocumentIndexBibleCitation>& out) override {
    out = citations;
  }
};

// Records what would be published and keeps the shared block as it was.
class CRecordingValidator : public ureappshare::ISynchronizationRequestValidator {
 public:
  bool IsRequestValid(ureappshare::CSynchronizer&,
                      const ureapputil::CSynchronizationEvent& event) override {
    values.push_back({event.GetValue6(), event.GetChapter(), event.GetVerse(),
                      event.GetLastChapter(), event.GetLastVerse()});
    return false;
  }
  std::vector<std::vector<int32_t>> values;
};

class LinkSynchronization : public ::testing::Test {
 protected:
  LinkSynchronization() : session(fenksystem::kTestSessionName) {
    index->citations.emplace_back(43, 3, 16, 3, 255, 0, 0, 0);
    index->citations.emplace_back(1, 1, 3, 1, 3, 0, 0, 0);
  }
  printfixture::CPrintSession session;
  sgutil::TMngPointer<CCitationRangeIndex> index{new CCitationRangeIndex};
};

TEST_F(LinkSynchronization, ABibleCitationPublishesItsPlaceWithAnOpenEndVerseAsMinusOne) {
  const fenk::CTextLink link(4, 20, 0, 0);
  const auto event =
      BuildTextLinkSynchronizationEvent(link, 0, index, {}, platform::kNoWindow, false);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ((std::vector<int32_t>{event->GetValue6(), event->GetChapter(), event->GetVerse(),
                                  event->GetLastChapter(), event->GetLastVerse()}),
            (std::vector<int32_t>{43, 3, 16, 3, -1}));
  EXPECT_FALSE(event->GetDescription().empty()) << "the citation is named";
  const auto second =
      BuildTextLinkSynchronizationEvent(link, 1, index, {}, platform::kNoWindow, false);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetValue6(), 1);
  EXPECT_TRUE(HasSeveralSynchronizeTargets(link, index, {}));

  // Through the process's synchronizer, over a block of this test program
  // alone: what it is asked to publish.
  setenv("SG_SYNCHRONIZER_SCOPE", ("ureappframework-tests-" + std::to_string(getpid())).c_str(), 0);
  ureappshare::CSynchronizer& synchronizer = ureappshare::CSynchronizer::GetInstance();
  if (!synchronizer.IsAvailable()) GTEST_SKIP() << "no synchronization block";
  CRecordingValidator recorder;
  synchronizer.AddRequestValidator(&recorder);
  EXPECT_FALSE(SynchronizeTextLinkFirstTarget(link, index, {}, platform::kNoWindow, false));
  synchronizer.RemoveRequestValidator(&recorder);
  ASSERT_EQ(recorder.values.size(), 1u);
  EXPECT_EQ(recorder.values[0], (std::vector<int32_t>{43, 3, 16, 3, -1}));
}

TEST_F(LinkSynchronization, OnlyCitationKindsSynchronizeAndATargetOutsideTheListPublishesNothing) {
  for (int32_t kind = 0; kind < 12; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(IsSynchronizableLinkKind(kind), kind == 0 || kind == 3 || kind == 7 || kind == 8);
    if (kind == 0) continue;
    EXPECT_EQ(BuildTextLinkSynchronizationEvent(fenk::CTextLink(4, 20, kind, 0), 0, index, {},
                                                platform::kNoWindow, false),
              nullptr);
    EXPECT_FALSE(HasSeveralSynchronizeTargets(fenk::CTextLink(4, 20, kind, 0), index, {}));
  }
  EXPECT_EQ(BuildTextLinkSynchronizationEvent(fenk::CTextLink(4, 20, 0, 0), 5, index, {},
                                              platform::kNoWindow, false),
            nullptr);
  EXPECT_EQ(BuildTextLinkSynchronizationEvent(fenk::CTextLink(80, 90, 0, 0), 0, index, {},
                                              platform::kNoWindow, false),
            nullptr)
      << "no citation range at the link";
  EXPECT_EQ(BuildTextLinkSynchronizationEvent(fenk::CTextLink(4, 20, 0, 0), 0, {}, {},
                                              platform::kNoWindow, false),
            nullptr);
}

// A Bible book (43) of chapter 3 at [0, 100), its verse 1 at [10, 30) and
// verse 2 at [30, 60); the chapter is cited as a whole when `citedChapter`.
class CChapterIndex : public stubs::CStubDocumentIndex {
 public:
  bool citedChapter = true;
  bool HasChapters() override { return true; }
  bool HasVerses() override { return true; }
  bool GetDocumentProperty3(int32_t& value) override {
    value = 43;
    return true;
  }
  bool FindChapter(int32_t position, bool, bool& exact, CChapterInfo& chapter) override {
    exact = position >= 0 && position < 100;
    chapter = CChapterInfo(0, 3, 0, 2, 0, 100, 0, 10, 0, citedChapter ? 1 : 0);
    return exact;
  }
  bool FindVerse(int32_t position, bool, bool& exact, CVerseInfo& verse) override {
    exact = position >= 10 && position < 60;
    if (!exact) return false;
    // Each verse's number (where the link lies) is its first two codes.
    verse = position < 30 ? CVerseInfo(0, 1, 0, 10, 20, 10, 4) : CVerseInfo(1, 2, 0, 30, 30, 30, 4);
    return true;
  }
};

// Cited places by (chapter, verse), verse 0 for the chapter itself; the
// document number tells them apart.
class CCitedPlaces : public IVerseCitations {
 public:
  bool HasCitingDocuments(int32_t, int32_t, int32_t) override { return true; }
  void FindCitingDocuments(int32_t book, int32_t chapter, int32_t verse,
                           std::vector<SCitingDocument>& documents) override {
    if (book != 43 || chapter != 3) return;
    if (verse == 0) documents.push_back({5, 100, 0, 0});
    if (verse == 1) documents.push_back({5, 101, 0, 1});
    if (verse == 1) documents.push_back({6, 102, 4, 1});
  }
};

std::vector<uint32_t> Documents(const std::vector<IVerseCitations::SCitingDocument>& targets) {
  std::vector<uint32_t> out;
  for (const auto& target : targets) out.push_back(target.document);
  return out;
}

TEST_F(LinkSynchronization, APublicationIndexLinkListsTheChapterFirstThenItsFirstVerse) {
  const sgutil::TMngPointer<CChapterIndex> chapter(new CChapterIndex);
  const sgutil::TMngPointer<IVerseCitations> places(new CCitedPlaces);
  const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider> objects(
      new content_fakes::CObjects);
  struct SCase {
    uint32_t position;
    bool citedChapter;
    std::vector<uint32_t> documents;
  };
  const std::vector<SCase> cases = {
      {12, true, {100, 101, 102}},  // verse 1: the chapter, then the verse
      {12, false, {101, 102}},      // a chapter whose numbers nobody cites
      {2, true, {100}},             // before the first verse
      {32, true, {}},               // verse 2: only its own citations, none
      {300, true, {}},              // outside the chapter
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.position);
    chapter->citedChapter = c.citedChapter;
    const fenk::CTextLink link(c.position, c.position + 4, 7, 0);
    EXPECT_EQ(Documents(GetPublicationIndexSynchronizeTargets(link, chapter.Get(), objects.Get(),
                                                              places)),
              c.documents);
  }
  // Without an objects provider or index nothing is looked for.
  EXPECT_TRUE(GetPublicationIndexSynchronizeTargets(fenk::CTextLink(12, 16, 7, 0), chapter.Get(),
                                                    nullptr, places)
                  .empty());
  EXPECT_TRUE(GetPublicationIndexSynchronizeTargets(fenk::CTextLink(12, 16, 7, 0), nullptr,
                                                    objects.Get(), places)
                  .empty());
}

TEST_F(LinkSynchronization, EachItemActionPublishesItsOwnTargetFromItsBrowsersWindow) {
  ureappshare::CSynchronizer& synchronizer = ureappshare::CSynchronizer::GetInstance();
  if (!synchronizer.IsAvailable()) GTEST_SKIP() << "no synchronization block";
  const fenk::CTextLink link(4, 20, 0, 0);
  CSynchronizeLinkItemAction first(u"Joh 3:16", u"sync.0", {}, link, 0, index, {},
                                   platform::kNoWindow);
  CSynchronizeLinkItemAction second(u"Ge 1:3", u"sync.1", {}, link, 1, index, {},
                                    platform::kNoWindow);
  CSynchronizeLinkItemAction outside(u"none", u"sync.5", {}, link, 5, index, {},
                                     platform::kNoWindow);
  EXPECT_EQ(first.GetId(), u"sync.0");
  CRecordingValidator recorder;
  synchronizer.AddRequestValidator(&recorder);
  second.Run();
  first.Run();
  outside.Run();
  synchronizer.RemoveRequestValidator(&recorder);
  EXPECT_EQ(recorder.values,
            (std::vector<std::vector<int32_t>>{{1, 1, 3, 1, 3}, {43, 3, 16, 3, -1}}));
}

// The menu of a publication citation link and its synchronization take one
// list: the places of the citations the library can reach, in order, a
// reference work's topic among them; an index outside it publishes nothing.
TEST_F(LinkSynchronization, PublicationCitationsGiveOneTargetListReferenceWorkTopicsIncluded) {
  const sgutil::TMngPointer<sync_target_fuzzing::CSyncObjects> objects(
      new sync_target_fuzzing::CSyncObjects);
  auto* library = static_cast<sync_target_fuzzing::CIdLibrary*>(objects->library.Get());
  library->librarian.resolve = [](const ure::CPublicationCitationInfo& citation,
                                  std::vector<ure::CDocumentTextReference>& references) {
    references = citation.GetTextReferences();
    return !references.empty();
  };
  const sgutil::TMngPointer<citation_fakes::CPublicationCitationIndex> citations(
      new citation_fakes::CPublicationCitationIndex);
  const ure::CDocumentTextReference passage(7, 0, 1, 0, 20);
  // Topic 3 of the reference works (collection 2).
  const ure::CDocumentTextReference topic(3, 0, 2, -1, -1);
  citations->Add({}, {555});  // a document this library lacks
  citations->Add({passage});
  citations->Add({topic});
  const fenk::CTextLink link(4, 20, 3, 0);
  const std::vector<ure::CDocumentTextReference> targets =
      GetPublicationCitationSynchronizeTargets(link, citations.Get(), objects.Get());
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0], passage);
  EXPECT_EQ(targets[1], topic);
  EXPECT_TRUE(HasSeveralSynchronizeTargets(link, citations, objects));
  EXPECT_EQ(
      BuildTextLinkSynchronizationEvent(link, 5, citations, objects, platform::kNoWindow, false),
      nullptr);

  // The topic alone is one target: the single command is offered for it.
  citations->citations.clear();
  citations->Add({topic});
  EXPECT_EQ(GetPublicationCitationSynchronizeTargets(link, citations.Get(), objects.Get()),
            (std::vector<ure::CDocumentTextReference>{topic}));
  EXPECT_FALSE(HasSeveralSynchronizeTargets(link, citations, objects));
}

}  // namespace
}  // namespace ureappframework::link_synchronization_test

// Synchronizing a text link: which kinds can be, the event a Bible citation
// publishes, and target indexes outside the link's list.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "fenksystem/sessionunit.h"
#include "librarystubs.h"
#include "printfixture/printfixture.h"
#include "ure/records/documentindexcitations.h"
#include "ureappframework/synchronization/linksynchronization.h"
#include "ureappshare/synchronizer.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace ureappframework::link_synchronization_test {
namespace {

// One citation range [0, 40) with the given citations.
class CCitationRangeIndex : public stubs::CStubDocumentIndex {
 public:
  // Set by the test and handed out whole by GetBibleCitations, so the order here is the order that
  // target indexes count in.
  std::vector<ure::CDocumentIndexBibleCitation> citations;
  uint16_t GetLanguage() override { return 0; }
  bool HasBibleCitations() override { return true; }
  bool HasPublicationCitations() override { return false; }
  // Position 4 yields true with start 0 and length 40. Position 80 yields false, though the out
  // values are written all the same, so a caller has to go by the return value.
  bool FindBibleCitationRange(int32_t position, uint8_t& flag, int32_t& start, int32_t& length) override {
    flag = 0;
    start = 0;
    length = 40;
    return position >= 0 && position < 40;
  }
  // Both position arguments are ignored and out is overwritten, not appended to.
  void GetBibleCitations(int32_t, int32_t, std::vector<ure::CDocumentIndexBibleCitation>& out) override {
    out = citations;
  }
};

// Records what would be published and keeps the shared block as it was.
class CRecordingValidator : public ureappshare::ISynchronizationRequestValidator {
 public:
  // The values are copied out as plain numbers, so a record does not depend on the event's
  // lifetime. Returning false refuses the request, which is why the synchronize call in the test
  // is expected to return false.
  bool IsRequestValid(ureappshare::CSynchronizer&, const ureapputil::CSynchronizationEvent& event) override {
    values.push_back({event.GetValue6(), event.GetChapter(), event.GetVerse(), event.GetLastChapter(),
                      event.GetLastVerse()});
    return false;
  }
  std::vector<std::vector<int32_t>> values;
};

class LinkSynchronization : public ::testing::Test {
 protected:
  LinkSynchronization() : session(fenksystem::kTestSessionName) {
    // Target 0 has 255 as its last verse, the open end that an event carries as -1. Target 1 has
    // an ordinary last verse. Two entries are needed for the check that the link has several
    // targets.
    index->citations.emplace_back(43, 3, 16, 3, 255, 0, 0, 0);
    index->citations.emplace_back(1, 1, 3, 1, 3, 0, 0, 0);
  }
  printfixture::CPrintSession session;
  sgutil::TMngPointer<CCitationRangeIndex> index{new CCitationRangeIndex};
};

TEST_F(LinkSynchronization, ABibleCitationPublishesItsPlaceWithAnOpenEndVerseAsMinusOne) {
  // The link covers 4 to 20, inside the citation range, and its third argument is the kind, here
  // 0.
  const fenk::CTextLink link(4, 20, 0, 0);
  const auto event = BuildTextLinkSynchronizationEvent(link, 0, index, {}, platform::kNoWindow, false);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ((std::vector<int32_t>{event->GetValue6(), event->GetChapter(), event->GetVerse(), event->GetLastChapter(),
                                  event->GetLastVerse()}),
            (std::vector<int32_t>{43, 3, 16, 3, -1}));
  EXPECT_FALSE(event->GetDescription().empty()) << "the citation is named";
  const auto second = BuildTextLinkSynchronizationEvent(link, 1, index, {}, platform::kNoWindow, false);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetValue6(), 1);
  EXPECT_TRUE(HasSeveralSynchronizeTargets(link, index, {}));

  // Through the process's synchronizer, over a block of this test program
  // alone: what it is asked to publish.
  setenv("SG_SYNCHRONIZER_SCOPE", ("ureappframework-tests-" + std::to_string(getpid())).c_str(), 0);
  // The scope above is set with overwrite 0, so a value already in the environment wins. Otherwise
  // the process id keeps test programs running side by side on separate blocks.
  ureappshare::CSynchronizer& synchronizer = ureappshare::CSynchronizer::GetInstance();
  if (!synchronizer.IsAvailable()) GTEST_SKIP() << "no synchronization block";
  CRecordingValidator recorder;
  // The synchronizer is given the address of a local object, so the recorder has to be removed
  // again before this scope ends. The assertion that can leave the test early therefore stands
  // after the removal.
  synchronizer.AddRequestValidator(&recorder);
  EXPECT_FALSE(SynchronizeTextLinkFirstTarget(link, index, {}, platform::kNoWindow, false));
  synchronizer.RemoveRequestValidator(&recorder);
  // Two citations lie at the link, yet one request is expected, and it is for the first.
  ASSERT_EQ(recorder.values.size(), 1u);
  EXPECT_EQ(recorder.values[0], (std::vector<int32_t>{43, 3, 16, 3, -1}));
}

TEST_F(LinkSynchronization, OnlyCitationKindsSynchronizeAndATargetOutsideTheListPublishesNothing) {
  for (int32_t kind = 0; kind < 12; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(IsSynchronizableLinkKind(kind), kind == 0 || kind == 3 || kind == 7 || kind == 8);
    // Kind 0 would build an event from this index. Kinds 3, 7 and 8 count as synchronizable but
    // still give no event here, where the index has no publication citations and the other source
    // is empty.
    if (kind == 0) continue;
    EXPECT_EQ(BuildTextLinkSynchronizationEvent(fenk::CTextLink(4, 20, kind, 0), 0, index, {}, platform::kNoWindow,
                                                false),
              nullptr);
    EXPECT_FALSE(HasSeveralSynchronizeTargets(fenk::CTextLink(4, 20, kind, 0), index, {}));
  }
  // The list has two citations, so index 5 lies past its end.
  EXPECT_EQ(BuildTextLinkSynchronizationEvent(fenk::CTextLink(4, 20, 0, 0), 5, index, {}, platform::kNoWindow, false),
            nullptr);
  EXPECT_EQ(BuildTextLinkSynchronizationEvent(fenk::CTextLink(80, 90, 0, 0), 0, index, {}, platform::kNoWindow, false),
            nullptr)
      << "no citation range at the link";
  // With no document index at all the builder returns null as well.
  EXPECT_EQ(BuildTextLinkSynchronizationEvent(fenk::CTextLink(4, 20, 0, 0), 0, {}, {}, platform::kNoWindow, false),
            nullptr);
}

}  // namespace
}  // namespace ureappframework::link_synchronization_test

// Alt+S in a research document browser: the link at the caret or the
// selection is published with the browser's window as its sender; text
// without a link publishes nothing.

#include "ureappframework/browserwindows/browsersynchronizationsource.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "fenksystem/sessionunit.h"
#include "librarystubs.h"
#include "platform/system/utf.h"
#include "platform/windows/window.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "ure/records/documentindexcitations.h"
#include "ureappframework/browserwindows/researchdocumentbrowser.h"
#include "ureappframework/favorites/synchronizationmanager.h"
#include "ureappshare/synchronizer.h"
#include "ureappshare/win32messagepostingsynchronizable.h"
#include "ureapputil/synchronization/synchronizationevent.h"

namespace ureappframework::browser_sync_source_test {
namespace {

// One Bible citation range [8, 34) citing John 3:16.
class CCitingIndex : public stubs::CStubDocumentIndex {
 public:
  uint16_t GetLanguage() override { return 0; }
  bool HasDivisionOfKind6() override { return false; }
  bool HasChapters() override { return false; }
  bool HasBibleCitations() override { return true; }
  bool HasPublicationCitations() override { return false; }
  // The range is filled in whatever the position, and the result alone says whether the position
  // lies in it: 8 and 33 do, 34 does not. It has to agree with the link given by CCitationLink.
  bool FindBibleCitationRange(int32_t position, uint8_t& flag, int32_t& start,
                              int32_t& length) override {
    flag = 0;
    start = 8;
    length = 26;
    return position >= 8 && position < 34;
  }
  void GetBibleCitations(int32_t, int32_t,
                         std::vector<ure::CDocumentIndexBibleCitation>& out) override {
    // Answers for any range asked, and assign replaces what the caller's vector held. First and
    // last verse are the same, so the citation covers one verse.
    out.assign(1, ure::CDocumentIndexBibleCitation(43, 3, 16, 3, 16, 0, 0, 0));
  }
};

// The citation's link over [8, 34).
class CCitationLink : public fenk::CTextLinkProviderAdapter {
 public:
  void GetLinksOverlappingRange(uint32_t start, uint32_t end,
                                std::vector<fenk::CTextLink>& links) override {
    // Clearing first keeps links of an earlier query out of a vector that is used again.
    links.clear();
    // Ranges that only touch the link do not overlap it: 0 to 8 and 34 to 40 give nothing, 2 to 10
    // gives the link.
    if (start < 34 && end > 8) links.emplace_back(8, 34, 0, 0);
  }
};

// Lets every event through and keeps what it saw.
class CSeen : public ureappshare::ISynchronizationRequestValidator {
 public:
  // Being asked about each request lets the test see the events as they are published. Returning
  // true keeps the validator from holding any back.
  bool IsRequestValid(ureappshare::CSynchronizer&,
                      const ureapputil::CSynchronizationEvent& event) override {
    books.push_back(event.GetValue6());
    const auto* sender = dynamic_cast<const ureappshare::CWin32MessagePostingSynchronizable*>(
        event.GetSender().Get());
    // A sender that is missing or of another kind is kept as 0, so both lists always have the same
    // length.
    senders.push_back(sender != nullptr ? sender->GetToken() : 0);
    return true;
  }
  std::vector<int32_t> books;
  std::vector<uint32_t> senders;
};

// A block and mutex of this test alone: never the user's.
ureappshare::CSynchronizer::SOptions OwnNames() {
  // The process id keeps test programs running side by side apart, the serial the fixtures within
  // one program. Process 4711 would first use sg-test-sync-source-4711-1 and the same name with
  // -mutex.
  static int serial = 0;
  const std::string tail =
      "sg-test-sync-source-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
  ureappshare::CSynchronizer::SOptions options;
  options.blockName = platform::FromUtf8(tail);
  options.mutexName = platform::FromUtf8(tail + "-mutex");
  return options;
}

// The source refers to the browser and the synchronizer, while the browser holds a plain pointer
// back to the source. The destructor has to undo these ties in order.
class BrowserSynchronizationSource : public ::testing::Test {
 protected:
  BrowserSynchronizationSource()
      : session(fenksystem::kTestSessionName),
        map(new fenk::CFontScriptMap()),
        synchronizer(OwnNames()) {
    fenk::CFontInfo font;
    for (int32_t variant = 0; variant < 4; ++variant) {
      font.SetFontByName(u"DejaVu Sans", variant);
      map->SetFontInfo(9, variant, font);
    }
    // The window is never shown. The keys are sent straight to the browser's window, so the test
    // needs no focus.
    parent = platform::CreateWindowEx(0, u"Static", u"", platform::kWsPopup, 0, 0, 400, 200,
                                      platform::kNoWindow, 0, 0, nullptr);
    browser = std::make_unique<CResearchDocumentBrowser>(false);
    EXPECT_TRUE(browser->Create(3, parent, {}, 10, false, 0, 0, sggui::CRect(0, 0, 400, 200),
                                sggui::CRect(8, 6, 8, 6)));
    CResearchDocumentBrowser::SContent content;
    content.document.Reset(
        new printfixture::CTextDocument({u"See the John 3:16 citation, then plain text here."}));
    content.links.Reset(new CCitationLink());
    content.styles.Reset(new printfixture::CStyleSource(
        std::vector<fenk::CDocumentStyle>{printfixture::MakeStyle(27, {}, map)}));
    content.decider.Reset(
        new fenk::CFontInfoDecider(sgutil::TMngPointer<fenk::IFontScriptMap>(map), 0));
    content.index.Reset(new CCitingIndex());
    browser->SetContent(content);
    source = std::make_unique<CBrowserSynchronizationSource>(*browser, &synchronizer);
    browser->SetSynchronizationSource(source.get());
    synchronizer.AddRequestValidator(&seen);
  }
  ~BrowserSynchronizationSource() override {
    // The validator is a member declared after the synchronizer and so destroyed before it. It
    // must be taken out while it still exists.
    synchronizer.RemoveRequestValidator(&seen);
    // The browser lets go of the source before the source is deleted, and the source goes before
    // the browser it refers to.
    browser->SetSynchronizationSource(nullptr);
    source.reset();
    browser.reset();
    platform::DestroyWindow(parent);
  }
  // Alt+S as the display delivers it to the focused browser.
  platform::LResult AltS(bool alt = true) {
    // Bit 29 of a key message's data is set while Alt is held down, and the 1 in the low bits is
    // the repeat count.
    const platform::LParam data = 1 | (alt ? platform::LParam{1} << 29 : 0);
    return platform::SendMessage(browser->GetHookedWindow(),
                                 alt ? platform::kWmSysKeyDown : platform::kWmKeyDown, 'S', data);
  }

  printfixture::CPrintSession session;
  sgutil::TMngPointer<fenk::CFontScriptMap> map;
  ureappshare::CSynchronizer synchronizer;
  platform::WindowHandle parent = platform::kNoWindow;
  std::unique_ptr<CResearchDocumentBrowser> browser;
  std::unique_ptr<CBrowserSynchronizationSource> source;
  CSeen seen;
};

TEST_F(BrowserSynchronizationSource,
       AltSPublishesTheLinkAtTheCaretOrTheSelectionFromTheBrowsersWindow) {
  if (!synchronizer.IsAvailable()) GTEST_SKIP() << "no shared block can be made here";
  // Wrapping the same window once more gives the token that its events should carry as sender.
  const uint32_t window =
      ureappshare::CWin32MessagePostingSynchronizable(browser->GetHookedWindow()).GetToken();
  struct SRow {
    const char* what;
    int32_t anchor;
    int32_t caret;
    bool published;
  };
  // The link covers 8 up to but not including 34. The selection from 60 back to 30 is reversed and
  // meets it in 30 to 34; the one from 0 to 8 ends where the link begins.
  const std::vector<SRow> rows = {
      {"caret in the link", 12, 12, true},
      {"caret at its start", 8, 8, true},
      {"caret right after it", 34, 34, false},
      {"caret in plain text", 70, 70, false},
      {"a selection reaching into the link", 2, 10, true},
      {"a selection from behind it", 60, 30, true},
      {"a selection before it", 0, 8, false},
  };
  for (const SRow& row : rows) {
    SCOPED_TRACE(row.what);
    seen.books.clear();
    seen.senders.clear();
    browser->GetView()->SetSelection(row.anchor, row.caret, false, false);
    // The key counts as handled in each row, also where there is nothing to publish.
    EXPECT_EQ(AltS(), 0);
    if (row.published) {
      // Compares the whole list, so a key press that published twice would fail as well.
      ASSERT_EQ(seen.books, std::vector<int32_t>{43});
      EXPECT_EQ(seen.senders, std::vector<uint32_t>{window});
    } else {
      EXPECT_TRUE(seen.books.empty());
    }
  }
  // The newest event in the block is the citation's verse.
  const sgutil::TMngPointer<ureapputil::CSynchronizationEvent> event = synchronizer.ReadEvent();
  ASSERT_NE(event, nullptr);
  EXPECT_EQ((std::vector<int32_t>{event->GetValue6(), event->GetChapter(), event->GetVerse()}),
            (std::vector<int32_t>{43, 3, 16}));
}

TEST_F(BrowserSynchronizationSource,
       OnlyAltSIsTakenAndAClosedDocumentOrAHeldBackStartPublishesNothing) {
  // The caret stands in the link, so whatever is refused before the document is closed is refused
  // for the key or the suspension, not for want of a link.
  browser->GetView()->SetSelection(12, 12, false, false);
  // The manager is one instance for the whole process, so the suspension is taken back before
  // anything else is tried.
  CSynchronizationManager::GetInstance().Suspend();
  EXPECT_FALSE(source->Synchronize()) << "start-up holds synchronization back";
  CSynchronizationManager::GetInstance().Resume();
  EXPECT_FALSE(source->HandleKey(platform::kWmKeyDown, 'S', 1));
  // The message is the right one, but its data has bit 29 clear. The source must look at that bit
  // and not at the message alone.
  EXPECT_FALSE(source->HandleKey(platform::kWmSysKeyDown, 'S', 1)) << "without Alt";
  EXPECT_FALSE(source->HandleKey(platform::kWmSysKeyDown, 'X', 1 | platform::LParam{1} << 29));
  EXPECT_TRUE(seen.books.empty());
  browser->CloseDocument();
  // Alt+S is still taken with no document open, so the key goes no further, although Synchronize
  // has nothing to publish and returns false.
  EXPECT_TRUE(source->HandleKey(platform::kWmSysKeyDown, 'S', 1 | platform::LParam{1} << 29));
  EXPECT_FALSE(source->Synchronize());
  // The list is not cleared during this test, so it covers every attempt since the start.
  EXPECT_TRUE(seen.books.empty());
}

}  // namespace
}  // namespace ureappframework::browser_sync_source_test

// On the test display: the pointer resting on a Bible citation of a
// research document browser shows the cited verse in the link's tooltip.

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "compositefixtures/compositefixtures.h"
#include "contentproviderfakes.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkctls/fenktooltip.h"
#include "fenksystem/sessionunit.h"
#include "guiwindow/testdisplay.h"
#include "librarystubs.h"
#include "printfixture/browserfixtures.h"
#include "printfixture/printfixture.h"
#include "surfacecheck/surfacecheck.h"
#include "ure/records/documentindexcitations.h"
#include "ureappframework/browser/linkcontextproviders.h"
#include "ureappframework/browserwindows/researchdocumentbrowser.h"
#include "ureappframework/contexttext/contexttextproviders.h"

namespace ureappframework::link_tooltip_display_test {
namespace {

// Puts a browser with a one-line document into a popup frame, moves a synthesized pointer onto the
// link and waits for the tip to show. The content object joins the fakes: the link provider tells
// where the link lies, the index tells which citation stands there, and the research objects hand
// out the Bible that holds the verse. Book, chapter and verse must therefore agree between index
// and Bible. The tip is judged by its dark pixels and its width, so the words themselves are not
// compared.
const std::u16string kText = u"The light is named in Joh 1:5 and in other places.";
// Text positions count bytes, two to a character: the J is character 22 and so lies at 44, and the
// link ends after character 28, at 58.
constexpr uint32_t kLinkStart = 2 * 22;  // "Joh 1:5"
constexpr uint32_t kLinkEnd = 2 * 29;
const std::u16string kVerse = u"And the light shineth in darkness.";

// The index answers only the citation under the link; the browser makes
// no links of its own from it.
class CJohnIndex : public stubs::CStubDocumentIndex {
 public:
  uint16_t GetLanguage() override { return 0; }
  void GetBibleCitationsAt(int32_t, std::vector<ure::CDocumentIndexBibleCitation>& out) override {
    // The position is ignored and the list replaced, so a question about any place gets this one
    // citation. Its 43, 1, 5 has to match the book and the script entry in CJohnObjects.
    out = {ure::CDocumentIndexBibleCitation(43, 1, 5, 1, 5, 0, 0, 0)};
  }
  bool HasBibleCitations() override { return false; }
  bool HasPublicationCitations() override { return false; }
  bool HasFootnotes() override { return false; }
  bool HasReferenceFootnotes() override { return false; }
  bool HasQuestionTexts() override { return false; }
  bool HasRangeLinks() override { return false; }
  bool HasTextCitations() override { return false; }
  bool HasGeneralLinks() override { return false; }
  bool HasDivisionOfKind6() override { return false; }
  bool HasChapters() override { return false; }
};

class CJohnLink : public fenk::ITextLinkProvider {
 public:
  void GetLinksOverlappingRange(uint32_t start, uint32_t end,
                                std::vector<fenk::CTextLink>& links) override {
    links.clear();
    // Both ranges are half open: a query for [56, 58) meets the link, while one that ends at 44 or
    // starts at 58 does not.
    if (start < kLinkEnd && end > kLinkStart) links.emplace_back(kLinkStart, kLinkEnd, 0, 0);
  }
  void MarkLink(const fenk::CTextLink&) override {}
};

class CJohnObjects : public content_fakes::CObjects {
 public:
  // The walk is filled through the raw pointer and only then handed to the member, which holds it
  // from there on.
  CJohnObjects() {
    auto* walk = new compositefixtures::CFakeBibleWalk;
    walk->books = {43};
    // The book document holds FENK codes, as the library's do.
    const fenk::CFENKString codes = fenk::UnicodeToFENK(u"#5" + kVerse, 0, 1);
    walk->documents[0] =
        sgutil::TMngPointer<fenk::IDocument>(new compositefixtures::CMemoryDocument(codes));
    walk->documentIds[0] = 501;
    // Counted in bytes like the text positions, two for each code, so it has to be taken from the
    // converted codes and not from the length of kVerse.
    const auto length = static_cast<int32_t>(2 * codes.size());
    walk->script = {
        {fenk::CBibleCitation(43, 1, 5), {{compositefixtures::SVersePiece{0, 0, length, 0, 4}}}}};
    bible.Reset(walk);
  }
  sgutil::TMngPointer<ure::IBiblePublication> GetPreferredBible() override { return bible; }
  sgutil::TMngPointer<ure::IBiblePublication> bible;
};

// Pumps until done or until 400 rounds of input waits passed: a tip that
// never shows must fail the test, not hang it behind a repeating timer.
bool PumpBounded(const std::function<bool()>& done) {
  platform::Message message;
  for (int round = 0; round < 400; ++round) {
    while (platform::PeekMessage(message, platform::kNoWindow, 0, 0, platform::kPmRemove)) {
      platform::DispatchMessage(message);
      // Asked after each message and not only once the queue is empty, so a state that a later
      // message would undo is still noticed. Messages behind it stay in the queue.
      if (done()) return true;
    }
    if (done()) return true;
    // Each wait ends after 50 ms at the latest, which bounds the idle time of all 400 rounds to
    // about 20 seconds. Arriving input ends a wait early.
    platform::MsgWaitForMultipleObjectsEx({}, 50, platform::kQsAllInput, 0);
  }
  return done();
}

platform::Image Shown(platform::WindowHandle window) {
  // Painting has to be finished and the display synchronized before the pixels are read, or the
  // image could still show the state before.
  testsupport::PumpUntil([&] { return testsupport::HasPaintedAll(window); });
  platform::SyncDisplay();
  return platform::ReadDisplayedWindow(window);
}

TEST(LinkToolTipDisplay, RestingOnABibleCitationShowsTheVerse) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  printfixture::CPrintSession session(fenksystem::kTestSessionName);
  sgutil::TMngPointer<fenk::CFontScriptMap> map(new fenk::CFontScriptMap());
  fenk::CFontInfo font;
  for (int32_t variant = 0; variant < 4; ++variant) {
    font.SetFontByName(u"DejaVu Sans", variant);
    map->SetFontInfo(9, variant, font);
  }
  RegisterContextTextProviders();
  // A failed ASSERT returns from the test body at once, so the factories are taken back in a
  // destructor, which runs on that way out too. Otherwise they would stay set for later tests in
  // the same process.
  struct SUnregister {
    ~SUnregister() {
      for (int32_t kind : {0, 1, 2, 3, 4, 6, 8, 9}) SetLinkContextProviderFactory(kind, nullptr);
    }
  } unregister;

  const platform::WindowHandle frame =
      platform::CreateWindowEx(0, u"Static", u"Genesis", platform::kWsPopup | platform::kWsVisible,
                               40, 40, 560, 200, platform::kNoWindow, 0, 0, nullptr);
  {
    // The browser lives in an inner block so that it is gone before its parent frame is destroyed
    // below.
    CResearchDocumentBrowser browser(false);
    browser.Create(3, frame, {}, 10, false, platform::kWsVisible, 0, sggui::CRect(0, 0, 560, 200),
                   sggui::CRect(8, 6, 8, 6));
    CResearchDocumentBrowser::SContent content;
    content.document.Reset(new printfixture::CTextDocument({kText}));
    content.styles = sgutil::TMngPointer<fenk::IDocumentStyleInfo>(new printfixture::CStyleSource(
        std::vector<fenk::CDocumentStyle>{printfixture::MakeStyle(27, {}, map)}));
    content.decider = sgutil::TMngPointer<fenk::IFontInfoDecider>(
        new fenk::CFontInfoDecider(sgutil::TMngPointer<fenk::IFontScriptMap>(map), 0));
    content.links.Reset(new CJohnLink());
    content.index.Reset(new CJohnIndex());
    content.researchObjects.Reset(new CJohnObjects());
    browser.SetContent(content);
    Shown(frame);
    platform::SetForegroundWindow(frame);
    ASSERT_TRUE(PumpBounded([&] { return platform::GetForegroundWindow() == frame; }));
    ASSERT_NE(browser.GetToolTip(), nullptr);
    // Set before the pointer moves, so that the rest on the link is already timed with this delay.
    browser.GetToolTip()->SetInitialDelay(200);

    // Position 48 is the h of "Joh", well inside the link. The point is taken 2 to the right of
    // the caret there and at half its height, then turned into screen coordinates in place.
    const sggui::CRect caret = browser.GetView()->GetCaretRect(kLinkStart + 4);
    platform::Point point{caret.x + 2, caret.y + caret.height / 2};
    platform::ClientToScreen(browser.GetHookedWindow(), point);
    // The pointer first goes to a place off the link, so that the second call is a real move onto
    // it wherever the pointer stood before.
    platform::SynthesizePointerMove(point.x - 40, point.y + 50);
    platform::SynthesizePointerMove(point.x, point.y);
    ASSERT_TRUE(PumpBounded([&] { return browser.GetToolTip()->IsTipVisible(); }));

    const platform::Image tip = Shown(browser.GetToolTip()->GetHandle());
    std::cout << testsupport::SaveSurface("link-tooltip-verse", tip) << "\n";
    std::cout << testsupport::SaveSurface("link-tooltip-document", Shown(frame)) << "\n";
    size_t ink = 0;
    for (uint32_t y = 0; y < tip.height; ++y) {
      for (uint32_t x = 0; x < tip.width; ++x) {
        const uint32_t p = tip.At(x, y);
        // A pixel counts as ink when red, green and blue are all below 0x60: 0x202020 counts,
        // 0x808080 does not.
        if (((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60) ++ink;
      }
    }
    EXPECT_GT(ink, 200u) << "the verse is written in the tip";
    EXPECT_GT(tip.width, 150u);
  }
  platform::DestroyWindow(frame);
}

}  // namespace
}  // namespace ureappframework::link_tooltip_display_test

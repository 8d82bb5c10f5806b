/*
 * Drives a status line manager and its bar on a frame window and checks what the panes show, how
 * wide they are and which item hears of an event. Pane 0 carries the message, and the item at
 * index n, counted from 0, sits in pane n + 1; the items are packed against the right edge, so
 * pane 0 gets the width they leave. A test usually makes the bar with MakeBar, adds items and then
 * calls Update, which brings the item changes to the bar. The recording panes write to one shared
 * log, so the order of calls can be compared too.
 */
#include "appframework/nativewindow/statuslinemanager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframework/actions/statuslinecontributionitem.h"
#include "appframework/nativewindow/framelayout.h"
#include "appframework/nativewindow/mfcstatusbarcontributionitem.h"
#include "appframework/nativewindow/win32shell.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace appframework {
namespace statusline_test {

namespace controls = sgctls::controls;

// Every character is 7 pixels wide, so widths can be counted.
class CSevenPixelBar : public CStatusLineManager::CStatusLineManagerImpl {
 public:
  using CStatusLineManagerImpl::CStatusLineManagerImpl;
  int32_t MeasureText(std::u16string_view text) const override {
    return 7 * static_cast<int32_t>(text.size());
  }
  // Hands DrawPart a record in which just the pane index is set, so a test can ask for one pane's
  // drawing without a paint message.
  void Draw(uint32_t pane) {
    controls::DrawItemStruct record;
    record.itemId = pane;
    DrawPart(record);
  }

 protected:
  // The last decimal digit of the command marks the prompt: 0xE123 is 57635, which gives "prompt
  // 5".
  std::u16string GetCommandPrompt(uint32_t command) const override {
    return u"prompt " + std::u16string(1, static_cast<char16_t>(u'0' + command % 10));
  }
};

class CSevenPixelManager : public CStatusLineManager {
 protected:
  // The manager gets its bar from here, which is what makes the static_cast in MakeBar valid. A
  // failed Create yields an empty pointer, so MakeBar can return null and callers assert on it.
  sgutil::TMngPointer<CStatusLineManagerImpl> MakeControl(platform::WindowHandle parent) override {
    sgutil::TMngPointer<CStatusLineManagerImpl> bar(new CSevenPixelBar(this));
    if (!bar->Create(parent, platform::kWsVisible, kStatusBarId)) return {};
    return bar;
  }
};

// A pane of a fixed width that records what the bar tells it.
class CRecordingPane : public ext::win32::CMFCStatusBarContributionItem {
 public:
  // The log stays the fixture's; the pane just points to it.
  CRecordingPane(const std::u16string& id, int32_t width, std::vector<std::u16string>* log)
      : CMFCStatusBarContributionItem(id), m_width(width), m_log(log) {}
  void DrawPane(controls::CStatusBar*, controls::DrawItemStruct& record) override {
    // One character is written for the index, so this reads properly for panes 0 to 9.
    m_log->push_back(GetId() + u" draw " +
                     std::u16string(1, static_cast<char16_t>(u'0' + record.itemId)));
  }
  int32_t GetPaneWidth(controls::CStatusBar*) override { return m_width; }
  void OnMouseMove(controls::CStatusBar*, uint32_t, int32_t, int32_t) override {
    m_log->push_back(GetId() + u" move");
  }
  void OnMouseLeave(controls::CStatusBar*) override { m_log->push_back(GetId() + u" leave"); }

 private:
  int32_t m_width;
  std::vector<std::u16string>* m_log;
};

class StatusLineManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        shell.Create(u"frame", platform::kWsVisible, {0, 0, 300, 200}, platform::kNoWindow));
  }
  // A frame of the width with the bar along its bottom.
  CSevenPixelBar* MakeBar(int32_t width) {
    // The frame is sized before the bar exists, so the bar has the right width from its first
    // layout: a test can read the parts {100} without any Update.
    platform::MoveWindow(shell.GetHandle(), 0, 0, width, 200, true);
    manager.CreateControl(shell.GetHandle());
    return static_cast<CSevenPixelBar*>(manager.GetControl());
  }
  ContributionItemPtr AddPane(const std::u16string& id, int32_t width) {
    ContributionItemPtr pane(new CRecordingPane(id, width, &log));
    manager.Add(pane);
    return pane;
  }
  // The message goes straight to the bar's window, so x counts from the bar's left edge and
  // selects the pane; the 5 is just a height inside the bar.
  void Move(int32_t x) {
    platform::SendMessage(manager.GetControl()->GetHandle(), platform::kWmMouseMove, 0,
                          controls::LParamFromPoint({x, 5}));
  }

  ext::win32::CWin32Shell shell;
  // Declared after the shell and therefore destroyed before it: the manager can still take itself
  // off the frame's listener.
  CSevenPixelManager manager;
  std::vector<std::u16string> log;
};

TEST_F(StatusLineManagerTest, TwoTabMessagesAreFittedToPaneZero) {
  struct SRow {
    int32_t paneZero;
    std::u16string message;
    std::u16string shown;
  };
  // The left part measures 11 * 7 = 77 and "Page 3" 42, together 119. At 127 both fit. At 100 the
  // left part becomes "Gene..." (49); "Genes..." (56) would make 98, yet the shorter form is
  // expected, so the fitting keeps a few pixels free. A message without two tabs, or with nothing
  // before them, passes unchanged even when it is wider than the pane, such as the 38 characters
  // (266 pixels) in the fifth row.
  const SRow rows[] = {
      {100, u"Genesis 1:1\t\tPage 3", u"Gene...\t\tPage 3"},
      {45, u"Genesis 1:1\t\tPage 3", u"\t\tPage 3"},
      {127, u"Genesis 1:1\t\tPage 3", u"Genesis 1:1\t\tPage 3"},
      // Too narrow for three letters and the dots: the right part alone.
      {76, u"Genesis 1:1\t\tPage 3", u"\t\tPage 3"},
      {100, u"Genesis 1:1 in a sentence far too long", u"Genesis 1:1 in a sentence far too long"},
      {100, u"\t\tPage 3 with a tab first", u"\t\tPage 3 with a tab first"},
  };
  CSevenPixelBar* bar = MakeBar(300);
  ASSERT_NE(bar, nullptr);
  // Gives the first round of the loop an item to remove.
  AddPane(u"rest", 0);
  for (const SRow& row : rows) {
    SCOPED_TRACE(std::string(row.message.begin(), row.message.end()) + " in " +
                 std::to_string(row.paneZero));
    manager.Remove(u"rest");
    // Pane 0 gets what the item leaves: for 100 the item is 200 wide, and 300 - 200 = 100. The old
    // item has to go first, or both widths would be taken off.
    AddPane(u"rest", 300 - row.paneZero);
    manager.SetMessage(row.message);
    manager.Update(false);
    EXPECT_EQ(bar->GetParts()[0], row.paneZero);
    EXPECT_EQ(bar->GetText(0), row.shown);
  }
}

TEST_F(StatusLineManagerTest, PaneEdgesNeverGoBelowZero) {
  CSevenPixelBar* bar = MakeBar(100);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetParts(), std::vector<int32_t>({100}));  // no items: pane 0 spans the bar
  // Two panes of 80 do not fit in 100: counting back from the right would give the edges -60, 20
  // and 100. The first must be held at 0 or more while the edges still rise strictly and end at
  // the bar's width.
  AddPane(u"a", 80);
  AddPane(u"b", 80);
  manager.Update(true);
  const std::vector<int32_t> edges = bar->GetParts();
  ASSERT_EQ(edges.size(), 3u);
  EXPECT_GE(edges[0], 0);
  EXPECT_LT(edges[0], edges[1]);
  EXPECT_LT(edges[1], edges[2]);
  EXPECT_EQ(edges[2], 100);
}

TEST_F(StatusLineManagerTest, ItemsShowTheirTextsOrDrawTheirPanes) {
  // Only the second text is set, so pane 1 has to fall back to it. The 3 is a width in characters,
  // 21 pixels here.
  sgutil::TMngPointer<CStatusLineContributionItem> text(new CStatusLineContributionItem(u"t", 3));
  text->SetSecondText(u"spare");
  manager.Add(ContributionItemPtr(text));
  AddPane(u"p", 40);
  manager.SetMessage(u"before the bar");
  // Even a forced update cannot clear the dirty state without a bar; the changes wait, and the
  // unforced update after MakeBar delivers them.
  manager.Update(true);
  EXPECT_TRUE(manager.IsDirty());  // no bar yet
  CSevenPixelBar* bar = MakeBar(300);
  manager.Update(false);
  EXPECT_FALSE(manager.IsDirty());
  EXPECT_EQ(bar->GetParts(), std::vector<int32_t>({300 - 40 - 21, 300 - 40, 300}));
  EXPECT_EQ(bar->GetText(0), u"before the bar");
  EXPECT_EQ(bar->GetText(1), u"spare");
  EXPECT_EQ(bar->GetTextStyle(2), controls::kSbtOwnerDraw);
  bar->Draw(2);
  bar->Draw(1);  // a text pane: no item draws it
  EXPECT_EQ(log, std::vector<std::u16string>({u"p draw 2"}));
}

TEST_F(StatusLineManagerTest, TheIdlePromptShowsTheErrorMessageAndUpdateThePlainOne) {
  CSevenPixelBar* bar = MakeBar(300);
  manager.SetMessage(u"plain");
  manager.SetErrorMessage(u"error");
  manager.Update(false);
  EXPECT_EQ(bar->GetText(0), u"plain");
  // Calls SetMessageString directly, as the frame would for a command, so the text changes without
  // the manager's Update.
  bar->SetMessageString(0xE123, nullptr);
  EXPECT_EQ(bar->GetText(0), u"prompt 5");  // no menu entry: the frame's prompt
  bar->SetMessageString(kIdleMessageCommand, nullptr);
  EXPECT_EQ(bar->GetText(0), u"error");
  bar->SetMessageString(0, u"a passing note");
  EXPECT_EQ(bar->GetText(0), u"a passing note");
  manager.SetErrorMessage(u"");
  bar->SetMessageString(0, nullptr);
  EXPECT_EQ(bar->GetText(0), u"plain");
}

TEST_F(StatusLineManagerTest, MouseEventsReachOnlyTheItemsOfTheirPanes) {
  CSevenPixelBar* bar = MakeBar(300);
  AddPane(u"one", 50);
  AddPane(u"two", 50);
  // The edges are now 200, 250 and 300, so x = 260 lies in pane 2, 210 in pane 1 and 10 in pane 0.
  // Leaving a pane is reported to its item before the next item hears of the move.
  manager.Update(true);
  Move(260);  // pane 2
  Move(210);  // pane 1
  Move(10);   // pane 0: no item
  EXPECT_EQ(log,
            std::vector<std::u16string>({u"two move", u"two leave", u"one move", u"one leave"}));
  EXPECT_EQ(bar->GetHoverPane(), 0);

  // Items go before the bar lays its panes out again: its stale panes reach
  // nobody.
  log.clear();
  Move(260);
  // No Update follows, so the bar keeps three panes while the manager has one item left. Pane 2 no
  // longer maps to an item, but the hover index still follows the bar's own edges.
  manager.Remove(u"two");
  bar->Draw(2);
  platform::SendMessage(bar->GetHandle(), platform::kWmMouseLeave, 0, 0);
  Move(270);
  EXPECT_EQ(log, std::vector<std::u16string>({u"two move"}));
  EXPECT_EQ(bar->GetHoverPane(), 2);
}

TEST_F(StatusLineManagerTest, TheManagerStopsListeningToTheFrameWhenItsBarOrItGoes) {
  MakeBar(300);
  EXPECT_EQ(shell.GetWindowListener(), &manager);
  manager.DestroyControl();
  EXPECT_EQ(shell.GetWindowListener(), nullptr);
  {
    // The inner scope ends with the bar still there, so here the destructor has to clear the
    // listener; above, DestroyControl did it.
    CSevenPixelManager second;
    second.CreateControl(shell.GetHandle());
    EXPECT_EQ(shell.GetWindowListener(), &second);
  }
  EXPECT_EQ(shell.GetWindowListener(), nullptr);
  platform::MoveWindow(shell.GetHandle(), 0, 0, 250, 150, true);  // nobody is told
}

TEST_F(StatusLineManagerTest, TheFrameLayoutPutsTheBarAlongTheBottom) {
  CSevenPixelBar* bar = MakeBar(300);
  internal::win32::RecalcFrameLayout(shell.GetHandle());
  platform::Rect rect;
  // The frame lies at the screen's origin, so these screen coordinates can be compared with its
  // size of 300 by 200 directly.
  platform::GetWindowRect(bar->GetHandle(), rect);
  EXPECT_EQ(rect.bottom, 200);
  EXPECT_EQ(rect.right - rect.left, 300);
  EXPECT_EQ(rect.bottom - rect.top, bar->GetIdealHeight());
}

}  // namespace statusline_test
}  // namespace appframework

// The info bar: how its message breaks into lines and how tall the bar
// gets, the close box's click, the one message of the process and its
// listener, and the runners, which do nothing without a page or once
// their view is gone.

#include "infobarplugin/infobar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframework/plugins/pluginregistry.h"
#include "infobarplugin/barwindow/infobarview.h"
#include "infobarplugin/barwindow/infobarwnd.h"
#include "infobarplugin/infobarmanager.h"
#include "infobarplugin/infobarplugin.h"
#include "platform/system/utf.h"
#include "platform/windows/message.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/window.h"
#include "sgctls/controls/control.h"

namespace {

using infobarplugin::CInfoBarManager;
using infobarplugin::CInfoBarWnd;

TEST(InfoBarLines, ALineEndsAtASpaceAnIdeographOrWhereItIsFull) {
  const struct {
    const char16_t* rest;
    std::size_t fitting;
    std::size_t length;
  } cases[] = {
      {u"short", 9, 5},        // the rest fits whole
      {u"abc def ghi", 3, 4},  // a word ends right before a space: the space ends the line
      {u"abc def ghi", 5, 4},  // back to after the last space
      {u"abcdefghij", 4, 4},   // a word longer than the line is cut
      {u"\u3053\u308C\u306F\u65E5\u672C", 2, 2},  // kana and ideographs end a line anywhere
      {u"\u65E5\u672Cabc", 3, 3},  // the last fitting unit decides: a Latin letter, no space
      {u"abc", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ToUtf8(c.rest));
    EXPECT_EQ(CInfoBarWnd::LineLength(c.rest, c.fitting), c.length);
  }
}

class InfoBarWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_parent.CreateControl(0, platform::kWsPopup | platform::kWsVisible,
                                       {0, 0, 400, 100}, platform::kNoWindow, 0));
    ASSERT_TRUE(m_bar.Create(m_parent.GetHandle(), {0, 0, 400, 40}, 0));
  }
  sgctls::controls::CControl m_parent;
  CInfoBarWnd m_bar;
};

TEST_F(InfoBarWindow, AShortMessageTakesOneLineAndALongOneTwo) {
  m_bar.SetText(u"Favorit konnte nicht ge\u00F6ffnet werden: a");
  const int32_t oneLine = m_bar.GetBarHeight(400);
  ASSERT_EQ(m_bar.GetLines().size(), 1u);
  const int32_t lineHeight = m_bar.GetTextRect().bottom - m_bar.GetTextRect().top;
  EXPECT_GT(lineHeight, 0);
  EXPECT_EQ(oneLine, lineHeight + 12);
  EXPECT_EQ(m_bar.GetTextRect().left, 6);
  EXPECT_EQ(m_bar.GetTextRect().right, 400 - 19);
  const platform::Rect box = m_bar.GetCloseBox();
  EXPECT_EQ(box.right - box.left, 7);
  EXPECT_EQ(box.bottom - box.top, 7);
  EXPECT_EQ(box.left, 400 - 13);

  std::u16string longText;
  for (int word = 0; word < 60; ++word) longText += u"Synchronisation ";
  m_bar.SetText(longText);
  const int32_t twoLines = m_bar.GetBarHeight(400);
  ASSERT_EQ(m_bar.GetLines().size(), 2u);
  EXPECT_EQ(twoLines, 2 * lineHeight + 12);
  // Each line but the last ends after a space: no word is cut.
  const auto [start, length] = m_bar.GetLines()[0];
  EXPECT_EQ(longText[start + length - 1], u' ');
}

class CCloseCounter : public CInfoBarWnd::IEventListener {
 public:
  void CloseClicked() override { ++closes; }
  int closes = 0;
};

TEST_F(InfoBarWindow, OnlyAClickThatStartsAndEndsInTheCloseBoxCloses) {
  CCloseCounter counter;
  m_bar.SetListener(&counter);
  m_bar.SetText(u"a");
  m_bar.GetBarHeight(400);
  const platform::Rect box = m_bar.GetCloseBox();
  const platform::Point inside{box.left + 3, box.top + 3};
  const platform::Point outside{box.left - 40, box.top + 3};
  const auto mouse = [&](uint32_t message, platform::Point point) {
    platform::SendMessage(m_bar.GetHandle(), message, message == platform::kWmLButtonDown ? 1 : 0,
                          sgctls::controls::LParamFromPoint(point));
  };
  mouse(platform::kWmLButtonDown, inside);
  EXPECT_TRUE(m_bar.IsHighlighted());
  mouse(platform::kWmLButtonUp, outside);
  EXPECT_EQ(counter.closes, 0);
  mouse(platform::kWmLButtonDown, outside);
  mouse(platform::kWmLButtonUp, inside);
  EXPECT_EQ(counter.closes, 0);
  mouse(platform::kWmLButtonDown, inside);
  mouse(platform::kWmLButtonUp, inside);
  EXPECT_EQ(counter.closes, 1);
}

class CMessageListener : public CInfoBarManager::IEventListener {
 public:
  void MessageChanged() override { seen.push_back(CInfoBarManager::GetInstance().GetMessage()); }
  std::vector<std::u16string> seen;
};

TEST(InfoBarPlugin, TheMessageIsTheProcesssAndReachesTheListenerThroughTheRegistry) {
  auto* registry = appframework::ext::CPluginRegistry::GetInstance();
  // Without the plug-in the functions do nothing.
  SetInfoBarMessage(u"nobody hears this");
  OpenInfoBar();
  HideInfoBar();
  EXPECT_NE(CInfoBarManager::GetInstance().GetMessage(), u"nobody hears this");

  infobarplugin::EnumerateInfoBarPlugin();
  CMessageListener listener;
  CInfoBarManager::GetInstance().SetListener(&listener);
  SetInfoBarMessage(u"Synchronisation fehlgeschlagen");
  EXPECT_EQ(listener.seen, std::vector<std::u16string>{u"Synchronisation fehlgeschlagen"});
  ASSERT_NE(infobarplugin::CInfoBarPlugin::GetDefault(), nullptr);
  EXPECT_EQ(infobarplugin::CInfoBarPlugin::GetDefault()->GetMessage(),
            u"Synchronisation fehlgeschlagen");
  CInfoBarManager::GetInstance().SetListener(nullptr);
  registry->ReleaseForNextTest();
}

TEST(InfoBarRunners, DoNothingWithoutAPageOrOnceTheirViewIsGone) {
  // No workbench runs here: no active window, no page.
  CInfoBarManager::COpenInfoBarRunner open;
  CInfoBarManager::CHideInfoBarRunner hide;
  EXPECT_EQ(open.Run(), 0u);
  EXPECT_EQ(hide.Run(), 0u);
  // A close queued behind an open that replaced its view.
  auto* view = new infobarplugin::CInfoBarView();
  infobarplugin::CInfoBarView::CCloseInfoBarRunner close(*view);
  view->Dispose();
  EXPECT_EQ(close.Run(), 0u);
  delete view;
  EXPECT_EQ(close.Run(), 0u);
}

}  // namespace

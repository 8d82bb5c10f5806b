/*
 * Drives a tracked tool tip against an owner window whose way of answering can be switched between
 * steps. Activating or updating a tool added with kTextCallback sends kTtnNeedTextW to the owner's
 * WindowProc, and the reply written into the record is compared with GetShownText. The steps build
 * on one another: a single tip and owner are used throughout, so each check depends on the tool
 * left active before it.
 */
#include "sgctls/controls/tooltipctrl.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/windows/display.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"

namespace sgctls::controls {
namespace {

// The owner of the tip: answers its text requests as told.
class CTipOwner : public CControl {
 public:
  enum class EAnswer { kBuffer, kUnterminatedBuffer, kOwnText };
  EAnswer answer = EAnswer::kBuffer;
  std::u16string text;
  int asked = 0;
  // 99 is the id of neither tool (3 and 4), so a request that never came can't pass for a right
  // one.
  uintptr_t askedId = 99;

 protected:
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override {
    if (message == platform::kWmNotify) {
      auto* info = reinterpret_cast<SToolTipDispInfo*>(lParam);
      if (info->header.code == kTtnNeedTextW) {
        ++asked;
        askedId = info->header.idFrom;
        if (answer == EAnswer::kOwnText) {
          // Only a pointer is handed over, so text must stay unchanged while the tip may still
          // read it.
          info->text = text.c_str();
        } else if (answer == EAnswer::kUnterminatedBuffer) {
          // Every element is filled and no terminator is left, so the reader has to stop at the
          // buffer's bound by itself.
          std::fill(std::begin(info->buffer), std::end(info->buffer), u'y');
        } else {
          // copy writes no terminator; stopping one short of kToolTipTextMax leaves the last
          // element as the sender set it.
          text.copy(info->buffer, kToolTipTextMax - 1);
        }
        return 0;
      }
    }
    return CControl::WindowProc(message, wParam, lParam);
  }
};

TEST(ToolTipCtrl, TracksOneToolAndReadsItsTextWithinTheBuffer) {
  CTipOwner owner;
  ASSERT_TRUE(owner.CreateControl(0, platform::kWsPopup | platform::kWsVisible, {0, 0, 300, 200},
                                  platform::kNoWindow, 0));
  CToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(owner.GetHandle(), 0));
  EXPECT_EQ(platform::GetWindowRole(tip.GetHandle()), platform::WindowRole::kToolTip);
  ASSERT_TRUE(tip.AddTool(3, CToolTipCtrl::kTextCallback));
  ASSERT_TRUE(tip.AddTool(4, u"Fixed"));

  owner.text = u"Asked";
  tip.TrackPosition({40, 50});
  tip.TrackActivate(3, true);
  EXPECT_EQ(owner.asked, 1);
  EXPECT_EQ(owner.askedId, 3u);
  EXPECT_EQ(tip.GetShownText(), u"Asked");
  ASSERT_TRUE(tip.IsTipVisible());
  platform::Rect placed;
  platform::GetWindowRect(tip.GetHandle(), placed);
  EXPECT_EQ(placed.left, 40);
  EXPECT_EQ(placed.top, 50);

  struct SRow {
    CTipOwner::EAnswer answer;
    std::u16string text;
    std::u16string shown;
  };
  // Both long answers must come out as 79 characters, whether 300 arrive by pointer or the buffer
  // has no end. The empty row has to stay last, because the visibility check after the loop relies
  // on it.
  const SRow rows[] = {
      {CTipOwner::EAnswer::kOwnText, std::u16string(300, u'x'), std::u16string(79, u'x')},
      {CTipOwner::EAnswer::kUnterminatedBuffer, u"", std::u16string(79, u'y')},
      {CTipOwner::EAnswer::kBuffer, u"", u""},
  };
  for (const SRow& row : rows) {
    owner.answer = row.answer;
    owner.text = row.text;
    tip.Update();
    EXPECT_EQ(tip.GetShownText(), row.shown);
  }
  EXPECT_FALSE(tip.IsTipVisible()) << "an empty text shows no tip";

  // Another tool's deactivation leaves the shown one; its own hides it.
  owner.answer = CTipOwner::EAnswer::kBuffer;
  owner.text = u"Again";
  tip.TrackActivate(3, true);
  tip.TrackActivate(4, false);
  EXPECT_TRUE(tip.IsTipVisible());
  tip.TrackActivate(4, true);
  EXPECT_EQ(tip.GetShownText(), u"Fixed");
  const int asked = owner.asked;
  tip.Update();
  EXPECT_EQ(owner.asked, asked) << "a fixed text is not asked for";
  tip.DelTool(4);
  EXPECT_FALSE(tip.IsTipVisible());
  EXPECT_EQ(tip.GetToolCount(), 1u);
  tip.TrackActivate(4, true);
  EXPECT_FALSE(tip.IsTipVisible()) << "a removed tool shows nothing";
}

}  // namespace
}  // namespace sgctls::controls

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/windows/messagequeue.h"
#include "platform/windows/window.h"
#include "sgctls/controls/dialog.h"
#include "sgctls/controls/edit.h"
#include "sgctls/controls/simplecontrols.h"
#include "sgctls/controls/updown.h"

namespace sgctls::controls {
namespace {

constexpr int32_t kEditId = 20;
constexpr int32_t kUpDownId = 21;
constexpr int32_t kCheckId = 22;

// A dialog with a number edit, its up-down and a check box that records
// what reaches it (WM_COMMAND id and code, with the edit's text or the
// check box's state at that moment) and can refuse up-down steps.
class CRecordingDialog : public CDialog {
 public:
  CRecordingDialog() : CDialog(Template()) {}

  std::vector<std::pair<int32_t, uint32_t>> commands;
  std::vector<std::u16string> textsSeen;
  std::vector<int32_t> checksSeen;
  std::vector<std::pair<int32_t, int32_t>> steps;  // position, delta
  bool refuseSteps = false;

  CEdit& Edit() { return *static_cast<CEdit*>(GetItem(kEditId)); }
  CUpDown& UpDown() { return *static_cast<CUpDown*>(GetItem(kUpDownId)); }
  CCheckBox& Check() { return *static_cast<CCheckBox*>(GetItem(kCheckId)); }

 protected:
  bool OnCommand(int32_t id, uint32_t code) override {
    commands.emplace_back(id, code);
    if (id == kEditId) textsSeen.push_back(platform::GetWindowText(GetDlgItem(kEditId)));
    if (id == kCheckId) checksSeen.push_back(Check().GetCheck());
    return CDialog::OnCommand(id, code);
  }
  platform::LResult OnNotify(NmHdr& header) override {
    if (header.code != kUdnDeltaPos || header.idFrom != static_cast<uintptr_t>(kUpDownId)) return 0;
    const auto& notice = reinterpret_cast<const SNmUpDown&>(header);
    steps.emplace_back(notice.position, notice.delta);
    return refuseSteps ? 1 : 0;
  }

 private:
  static SDialogTemplate Template() {
    SDialogTemplate result;
    result.title = u"Input";
    result.width = 240;
    result.height = 120;
    result.items = {{EDialogItemKind::kEdit, kEditId, {8, 8, 60, 30}, u"2"},
                    {EDialogItemKind::kUpDown, kUpDownId, {60, 8, 76, 30}, u""},
                    {EDialogItemKind::kCheckBox, kCheckId, {8, 40, 200, 60}, u"Line between"},
                    {EDialogItemKind::kDefaultButton, kIdOk, {40, 80, 100, 104}, u"OK"}};
    return result;
  }
};

void Key(platform::WindowHandle window, int32_t key) {
  platform::SendMessage(window, platform::kWmKeyDown, static_cast<platform::WParam>(key), 0);
}

TEST(InputControlsTest, EditTypesEditsAndReportsEveryChange) {
  CRecordingDialog dialog;
  ASSERT_TRUE(dialog.Create(platform::kNoWindow));
  CEdit& edit = dialog.Edit();
  const platform::WindowHandle window = edit.GetHandle();
  EXPECT_EQ(edit.GetText(), u"2");
  EXPECT_TRUE(dialog.commands.empty()) << "making the dialog reports no change";

  edit.SetSel(0, -1);
  edit.TypeText(u"abc");  // replaces the selection
  Key(window, kVkLeft);
  Key(window, kVkBack);  // "ac"
  Key(window, kVkHome);
  Key(window, kVkDelete);  // "c"
  edit.TypeText(u"x\t");   // control characters are not text
  EXPECT_EQ(edit.GetText(), u"xc");
  EXPECT_EQ(dialog.textsSeen,
            (std::vector<std::u16string>{u"a", u"ab", u"abc", u"ac", u"c", u"xc"}));
  for (const auto& [id, code] : dialog.commands) EXPECT_EQ(code, kEnChange);

  // Messages: WM_SETTEXT reports a change too; selection and replacement.
  platform::SetWindowText(window, u"hello");
  EXPECT_EQ(dialog.textsSeen.back(), u"hello");
  platform::SendMessage(window, kEmSetSel, 1, 3);
  uint32_t start = 0, end = 0;
  platform::SendMessage(window, kEmGetSel, reinterpret_cast<platform::WParam>(&start),
                        reinterpret_cast<platform::LParam>(&end));
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(1u, 3u));
  const std::u16string replacement = u"EL";
  platform::SendMessage(window, kEmReplaceSel, 0,
                        reinterpret_cast<platform::LParam>(replacement.c_str()));
  EXPECT_EQ(edit.GetText(), u"hELlo");
  EXPECT_EQ(edit.GetCaret(), 3);

  // Out-of-range selections are held to the text; the limit cuts typing.
  edit.SetSel(2, 99);
  int32_t s = 0, e = 0;
  edit.GetSel(s, e);
  EXPECT_EQ(std::make_pair(s, e), std::make_pair(2, 5));
  platform::SendMessage(window, kEmLimitText, 6, 0);
  edit.SetSel(5, 5);
  edit.TypeText(u"12345");
  EXPECT_EQ(edit.GetText(), u"hELlo1");
}

TEST(InputControlsTest, EditFilterRefusesCharactersAndBackspace) {
  CRecordingDialog dialog;
  ASSERT_TRUE(dialog.Create(platform::kNoWindow));
  CEdit& edit = dialog.Edit();
  edit.SetCharacterFilter([](char16_t unit) { return unit >= u'1' && unit <= u'4'; });
  edit.SetSel(1, 1);
  edit.TypeText(u"a35");
  EXPECT_EQ(edit.GetText(), u"23");
  Key(edit.GetHandle(), kVkBack);
  EXPECT_EQ(edit.GetText(), u"23") << "the filter refused Backspace";
  edit.SetCharacterFilter(nullptr);
  Key(edit.GetHandle(), kVkBack);
  EXPECT_EQ(edit.GetText(), u"2");
}

TEST(InputControlsTest, CheckBoxTurnsOverBeforeItsParentHearsAndAnswersMessages) {
  CRecordingDialog dialog;
  ASSERT_TRUE(dialog.Create(platform::kNoWindow));
  const platform::WindowHandle box = dialog.GetDlgItem(kCheckId);
  EXPECT_EQ(platform::SendMessage(box, kBmGetCheck, 0, 0), kBstUnchecked);
  platform::SendMessage(box, platform::kWmLButtonDown, 1, LParamFromPoint({3, 3}));
  platform::SendMessage(box, platform::kWmLButtonUp, 0, LParamFromPoint({3, 3}));
  Key(box, kVkSpace);
  platform::SendMessage(box, kBmSetCheck, kBstChecked, 0);  // the program: no notification
  EXPECT_EQ(dialog.checksSeen, (std::vector<int32_t>{kBstChecked, kBstUnchecked}));
  EXPECT_EQ(dialog.commands, (std::vector<std::pair<int32_t, uint32_t>>{{kCheckId, kBnClicked},
                                                                        {kCheckId, kBnClicked}}));
  EXPECT_EQ(platform::SendMessage(box, kBmGetCheck, 0, 0), kBstChecked);
  // Enter is the dialog's: it presses OK, the box stays as it is.
  Key(box, kVkReturn);
  EXPECT_TRUE(dialog.IsEnded());
  EXPECT_EQ(dialog.GetResult(), kIdOk);
  EXPECT_EQ(dialog.Check().GetCheck(), kBstChecked);
}

// A control enabled or disabled is painted anew, in either direction;
// a call that changes nothing asks for no painting.
TEST(InputControlsTest, EnablingOrDisablingAControlPaintsItAnew) {
  CRecordingDialog dialog;
  ASSERT_TRUE(dialog.Create(platform::kNoWindow));
  for (const int32_t id : {kCheckId, kEditId, kIdOk}) {
    SCOPED_TRACE(id);
    const platform::WindowHandle item = dialog.GetDlgItem(id);
    for (const bool enable : {false, false, true}) {
      platform::ValidateRect(item, nullptr);
      const bool changes = platform::IsWindowEnabled(item) != enable;
      platform::EnableWindow(item, enable);
      platform::Rect invalid{};
      EXPECT_EQ(platform::GetUpdateRect(item, invalid), changes) << "enable " << enable;
    }
  }
}

TEST(InputControlsTest, UpDownStepsItsBuddyWithinTheRange) {
  CRecordingDialog dialog;
  ASSERT_TRUE(dialog.Create(platform::kNoWindow));
  const platform::WindowHandle arrows = dialog.GetDlgItem(kUpDownId);
  EXPECT_EQ(static_cast<platform::WindowHandle>(platform::SendMessage(arrows, kUdmGetBuddy, 0, 0)),
            dialog.GetDlgItem(kEditId));
  platform::SendMessage(arrows, kUdmSetRange, 0, (1 << 16) | 4);  // low 1, high 4
  EXPECT_EQ(platform::SendMessage(arrows, kUdmGetRange, 0, 0), (1 << 16) | 4);
  // The buddy's "2" counts; up twice, then the end stops it.
  for (int i = 0; i < 3; ++i) Key(arrows, kVkUp);
  EXPECT_EQ(dialog.Edit().GetText(), u"4");
  EXPECT_EQ(dialog.steps, (std::vector<std::pair<int32_t, int32_t>>{{2, 1}, {3, 1}}));
  // Clicks: the lower half steps down.
  platform::SendMessage(arrows, platform::kWmLButtonDown, 1, LParamFromPoint({5, 18}));
  platform::SendMessage(arrows, platform::kWmLButtonUp, 0, LParamFromPoint({5, 18}));
  EXPECT_EQ(platform::SendMessage(arrows, kUdmGetPos, 0, 0), 3);
  // A refused step changes nothing.
  dialog.refuseSteps = true;
  Key(arrows, kVkDown);
  EXPECT_EQ(dialog.Edit().GetText(), u"3");
  dialog.refuseSteps = false;

  // What the user typed into the buddy: a number in range is taken, else
  // the error flag with the last good position.
  struct Case {
    std::u16string text;
    int32_t position;
    bool error;
  };
  for (const Case& c :
       {Case{u"1", 1, false}, Case{u"9", 1, true}, Case{u"", 1, true}, Case{u"-", 1, true},
        Case{u"2x", 1, true}, Case{u"99999999999", 1, true}, Case{u"4", 4, false}}) {
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    platform::SetWindowText(dialog.GetDlgItem(kEditId), c.text);
    const platform::LResult packed = platform::SendMessage(arrows, kUdmGetPos, 0, 0);
    EXPECT_EQ(packed & 0xFFFF, c.position);
    EXPECT_EQ((packed >> 16) != 0, c.error);
  }
  // Set from the program: held to the range, shown in the buddy.
  EXPECT_EQ(platform::SendMessage(arrows, kUdmSetPos32, 0, -7), 4);
  EXPECT_EQ(dialog.Edit().GetText(), u"1");
  // A range given high below low turns the arrows round.
  platform::SendMessage(arrows, kUdmSetRange32, 10, 0);
  Key(arrows, kVkUp);
  EXPECT_EQ(dialog.Edit().GetText(), u"0");
}

TEST(InputControlsTest, RadioButtonsOfAGroupCheckOneAtATime) {
  SDialogTemplate layout;
  layout.width = 200;
  layout.height = 120;
  layout.items = {{EDialogItemKind::kRadioButton, 30, {8, 8, 100, 24}, u"All"},
                  {EDialogItemKind::kRadioButton, 31, {8, 28, 100, 44}, u"Pages"},
                  {EDialogItemKind::kStaticText, 32, {8, 48, 100, 64}, u""},
                  {EDialogItemKind::kRadioButton, 33, {8, 68, 100, 84}, u"Other group"}};
  CDialog dialog(layout);
  ASSERT_TRUE(dialog.Create(platform::kNoWindow));
  const auto check = [&](int32_t id) {
    return platform::SendMessage(dialog.GetDlgItem(id), kBmGetCheck, 0, 0);
  };
  platform::SendMessage(dialog.GetDlgItem(33), kBmSetCheck, kBstChecked, 0);
  Key(dialog.GetDlgItem(30), kVkSpace);
  EXPECT_EQ(check(30), kBstChecked);
  Key(dialog.GetDlgItem(31), kVkSpace);
  Key(dialog.GetDlgItem(31), kVkSpace);  // a checked radio button stays checked
  EXPECT_EQ(check(30), kBstUnchecked);
  EXPECT_EQ(check(31), kBstChecked);
  EXPECT_EQ(check(33), kBstChecked) << "another group is left alone";
}

}  // namespace
}  // namespace sgctls::controls

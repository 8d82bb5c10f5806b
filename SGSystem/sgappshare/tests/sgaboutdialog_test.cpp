/*
 * Opens an application's about box and looks at it while it is up. The template supplies empty
 * controls and their ids; CSGAboutDialog fills them from the texts it is given, and the derived
 * class adds one line of its own. On opening, the dialog starts a timer whose callback runs the
 * test's checks and then ends the dialog, so DoModal returns without input. The callback finds the
 * dialog through a static pointer, so one dialog can be open at a time.
 */
#include "sgappshare/sgaboutdialog.h"

#include <gtest/gtest.h>

#include <functional>

#include "guiwindow/testdisplay.h"
#include "platform/files/locations.h"
#include "platform/windows/display.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgappshare/versioninfo.h"
#include "surfacecheck/surfacecheck.h"

namespace sgappshare {
namespace {

using sgctls::controls::EDialogItemKind;
using sgctls::controls::SDialogTemplate;

// The ids run on from 100 and match the template's controls. kOwnLine is not passed to the base
// class, which therefore leaves that line to the application.
enum : int32_t { kIcon = 100, kProduct, kCopyright, kVersion, kComment, kPlatformLine, kOwnLine };

// The title and the text "unset" are there to be noticed: the title must give way to the caption
// from the constructor, and "unset" remains only if the platform line is not filled.
SDialogTemplate AboutTemplate() {
  SDialogTemplate result;
  result.title = u"template title";
  result.width = 320;
  result.height = 170;
  result.items = {
      {EDialogItemKind::kImage, kIcon, {12, 12, 44, 44}, u""},
      {EDialogItemKind::kStaticText, kProduct, {56, 12, 308, 30}, u""},
      {EDialogItemKind::kStaticText, kVersion, {56, 32, 308, 50}, u""},
      {EDialogItemKind::kStaticText, kCopyright, {56, 52, 308, 70}, u""},
      {EDialogItemKind::kStaticText, kComment, {56, 72, 308, 90}, u""},
      {EDialogItemKind::kStaticText, kPlatformLine, {56, 92, 308, 110}, u"unset"},
      {EDialogItemKind::kStaticText, kOwnLine, {56, 112, 308, 130}, u""},
      {EDialogItemKind::kDefaultButton, sgctls::controls::kIdOk, {240, 136, 308, 160}, u"OK"}};
  return result;
}

// A 32 by 32 icon: a green square.
platform::Image Icon() {
  platform::Image icon;
  icon.width = 32;
  icon.height = 32;
  // Opaque green, with the alpha byte set, because the tests compare whole pixels including alpha.
  icon.pixels.assign(32 * 32, 0xFF00A000);
  return icon;
}

// An application's about box: the base's texts, one line of its own, and
// what the test wants to do once it shows.
class CApplicationAbout : public CSGAboutDialog {
 public:
  // The version line is put together from four parts: "Version ", "2.4", " Build " and "17" become
  // "Version 2.4 Build 17". A platformLineId of 0 or a null icon leaves that control as the
  // template has it.
  CApplicationAbout(int32_t platformLineId, const CVersionInfo& version,
                    const platform::Image* icon, platform::WindowHandle parent)
      : CSGAboutDialog(
            AboutTemplate(), kIcon, kProduct, kCopyright, kVersion, kComment, platformLineId,
            u"About " + version.GetProductName(), version.GetProductName(),
            version.GetLegalCopyright(), u"Version ", version.GetProductVersionShort(), u" Build ",
            version.GetProductBuildNumber(), u"A reading and research application", icon, parent) {}

  // Runs once while the dialog is up. If it is empty, the dialog opens and closes by itself.
  std::function<void(CApplicationAbout&)> whileShown;

 protected:
  // The base fills its own controls first, then the line it does not know is added.
  bool OnInitDialog() override {
    CSGAboutDialog::OnInitDialog();
    platform::SetWindowText(GetDlgItem(kOwnLine), u"Licensed to the tests");
    // The timer callback is a plain function without a pointer of its own, so the dialog is handed
    // over here, before the timer starts.
    s_shown = this;
    // A thread timer is the last thing retrieval hands out: the dialog has
    // painted by then.
    platform::SetTimer(platform::kNoWindow, 0, 10, Shown);
    return true;
  }

 private:
  // Stops the timer before anything else, so that the checks run once, then ends the dialog with
  // OK. That is the result each test expects from DoModal.
  static void Shown(platform::WindowHandle, uint32_t, uintptr_t id, uint32_t) {
    platform::KillTimer(platform::kNoWindow, id);
    if (s_shown->whileShown) s_shown->whileShown(*s_shown);
    s_shown->EndDialog(sgctls::controls::kIdOk);
  }
  static inline CApplicationAbout* s_shown = nullptr;
};

// Reads the version information of the test program itself. The check is an EXPECT because an
// ASSERT can't be used in a function that returns a value.
CVersionInfo OwnVersion() {
  std::u16string self;
  EXPECT_EQ(platform::ProgramPath(self), 0u);
  return CVersionInfo(self);
}

std::u16string TextOf(CApplicationAbout& about, int32_t id) {
  return platform::GetWindowText(about.GetDlgItem(id));
}

TEST(AboutDialogTest, FillsItsControlsFromTheTextsAndThePlatformVersion) {
  const CVersionInfo version = OwnVersion();
  const platform::Image icon = Icon();
  const platform::WindowHandle owner =
      platform::CreateWindowEx(0, u"Static", u"main", platform::kWsVisible, 0, 0, 640, 480,
                               platform::kNoWindow, 0, 0, nullptr);
  // Proves that the callback ran. Without it, a dialog that closed early would skip the checks
  // inside and still pass.
  bool shown = false;
  CApplicationAbout about(kPlatformLine, version, &icon, owner);
  about.whileShown = [&](CApplicationAbout& dialog) {
    shown = true;
    EXPECT_EQ(platform::GetWindowText(dialog.GetHandle()), u"About Quillan Test");
    EXPECT_EQ(TextOf(dialog, kProduct), u"Quillan Test");
    EXPECT_EQ(TextOf(dialog, kVersion), u"Version 2.4 Build 17");
    EXPECT_EQ(TextOf(dialog, kCopyright), u"Copyright 2026");
    EXPECT_EQ(TextOf(dialog, kComment), u"A reading and research application");
    EXPECT_EQ(TextOf(dialog, kPlatformLine), u"Powered by FENK Platform 2.4");
    EXPECT_EQ(TextOf(dialog, kOwnLine), u"Licensed to the tests");
    // The dialog is modal: its owner is disabled while it is up and enabled again once DoModal has
    // returned.
    EXPECT_FALSE(platform::IsWindowEnabled(owner));
    const platform::Image picture = platform::CaptureWindow(dialog.GetHandle());
    testsupport::SaveSurface("about", picture);
    // The point lies inside the image control, which covers 12 to 44 both ways.
    EXPECT_EQ(picture.At(20, 20), 0xFF00A000u);  // the icon
  };
  EXPECT_EQ(about.DoModal(), sgctls::controls::kIdOk);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(platform::IsWindowEnabled(owner));
  platform::DestroyWindow(owner);
}

TEST(AboutDialogTest, WithoutAPlatformLineIdOrIconThoseControlsStayAsTheTemplateHasThem) {
  const CVersionInfo version = OwnVersion();
  CApplicationAbout about(0, version, nullptr, platform::kNoWindow);
  std::u16string platformLine;
  // A callback that never ran would leave 0 here, which is not green either. The text check covers
  // that case, as platformLine would then be empty and not "unset".
  uint32_t iconPixel = 0;
  about.whileShown = [&](CApplicationAbout& dialog) {
    platformLine = TextOf(dialog, kPlatformLine);
    iconPixel = platform::CaptureWindow(dialog.GetHandle()).At(20, 20);
  };
  EXPECT_EQ(about.DoModal(), sgctls::controls::kIdOk);
  EXPECT_EQ(platformLine, u"unset");
  EXPECT_NE(iconPixel, 0xFF00A000u);
}

TEST(AboutDialogTest, ShowsOnTheDisplay) {
  testsupport::CTestDisplay display;
  if (!display.IsNamed()) GTEST_SKIP() << "no test display";
  ASSERT_TRUE(display.Open()) << display.GetName();
  const CVersionInfo version = OwnVersion();
  const platform::Image icon = Icon();
  CApplicationAbout about(kPlatformLine, version, &icon, platform::kNoWindow);
  bool shown = false;
  about.whileShown = [&](CApplicationAbout& dialog) {
    const platform::Image picture = testsupport::ReadDisplayedWindowWhenPainted(dialog.GetHandle());
    testsupport::SaveSurface("about-on-display", picture);
    // What the display shows must match what the window composes for itself, pixel by pixel.
    EXPECT_TRUE(testsupport::SurfacesEqual("about-on-display-pixels", picture,
                                           platform::CaptureWindow(dialog.GetHandle())));
    shown = picture.width == 320 && picture.height == 170;
  };
  EXPECT_EQ(about.DoModal(), sgctls::controls::kIdOk);
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace sgappshare

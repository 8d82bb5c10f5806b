// The settings change the platform tells the top-level windows of a thread
// that watches: a fontconfig configuration of the user's that appears
// changes the desktop's interface face and is told once; a look that finds
// nothing new tells nothing, and neither does a thread that stopped
// watching.

#include "platform/windows/settingchange.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/fonts.h"
#include "platform/system/utf.h"
#include "platform/windows/message.h"
#include "platform/windows/messagequeue.h"
#include "platform/windows/window.h"
#include "testenvironment/temporaryfolder.h"

namespace platform {
namespace {

int g_settingChanges = 0;

LResult CountSettingChanges(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
  if (message == kWmSettingChange) ++g_settingChanges;
  return DefWindowProc(window, message, wParam, lParam);
}

// The user's configuration folder, for the test's time.
class CConfigurationHome {
 public:
  explicit CConfigurationHome(const std::filesystem::path& folder) {
    for (const char* name : {"XDG_CONFIG_HOME", "FONTCONFIG_FILE"}) {
      const char* value = std::getenv(name);
      m_saved.emplace_back(name,
                           value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    unsetenv("FONTCONFIG_FILE");
  }
  ~CConfigurationHome() {
    for (const auto& [name, value] : m_saved) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST(SettingChange, AUsersFontConfigurationReachesTheWindowsOnceAndTheInterfaceFace) {
  static const bool registered = [] {
    WindowClass windowClass;
    windowClass.procedure = &CountSettingChanges;
    windowClass.className = u"CountSettingChanges";
    return RegisterClass(windowClass) != 0;
  }();
  ASSERT_TRUE(registered);
  testenvironment::CTemporaryFolder folder;
  const CConfigurationHome home(folder.Native("config"));
  const WindowHandle window =
      CreateWindowEx(0, u"CountSettingChanges", u"", 0, 0, 0, 10, 10, kNoWindow, 0, 0, nullptr);
  ASSERT_NE(window, kNoWindow);
  g_settingChanges = 0;
  const std::u16string before = GetIconTitleFontFace();

  ASSERT_TRUE(WatchSettingChanges());
  EXPECT_TRUE(WatchSettingChanges());  // one watch, however often asked
  EXPECT_FALSE(CheckSettingChanges());
  EXPECT_EQ(g_settingChanges, 0);

  // The interface face follows an alias of the user's.
  const std::string other = before == u"Liberation Serif" ? "DejaVu Serif" : "Liberation Serif";
  folder.Put("config/fontconfig/fonts.conf",
             "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
             "  <alias binding=\"strong\"><family>sans-serif</family><prefer><family>" +
                 other + "</family></prefer></alias>\n</fontconfig>\n");
  // Dated a little back: where files are stamped by a clock a second ahead
  // of the process's (a virtual machine's shared folder), fontconfig would
  // find the file newer than the configuration it has just loaded, and the
  // second look would see a change.
  std::filesystem::last_write_time(
      folder.Native("config/fontconfig/fonts.conf"),
      std::filesystem::file_time_type::clock::now() - std::chrono::seconds(10));
  EXPECT_TRUE(CheckSettingChanges());
  EXPECT_EQ(g_settingChanges, 1);
  EXPECT_EQ(GetIconTitleFontFace(), FromUtf8(other));
  EXPECT_FALSE(CheckSettingChanges());
  EXPECT_EQ(g_settingChanges, 1);

  // Gone again: the face comes back.
  std::filesystem::remove(folder.Native("config/fontconfig/fonts.conf"));
  EXPECT_TRUE(CheckSettingChanges());
  EXPECT_EQ(g_settingChanges, 2);
  EXPECT_EQ(GetIconTitleFontFace(), before);

  StopWatchingSettingChanges();
  folder.Put("config/fontconfig/fonts.conf", "<fontconfig/>\n");
  EXPECT_FALSE(CheckSettingChanges());
  EXPECT_EQ(g_settingChanges, 2);
  DestroyWindow(window);
}

}  // namespace
}  // namespace platform

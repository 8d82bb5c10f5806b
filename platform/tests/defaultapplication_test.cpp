// Default applications through the desktop's registry, in a desktop of the
// test's own (the registry is read once per process): a text viewer that
// only leaves a mark when it runs.

#include "platform/desktop/defaultapplication.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/files/filesystem.h"
#include "testenvironment/temporaryfolder.h"

namespace platform {
namespace {

TEST(DefaultApplication, ATypeWithAnApplicationOpensWithIt) {
  static testenvironment::CTemporaryFolder desktop;
  const std::string marker = desktop.Native("opened").string();
  desktop.Put("data/applications/sgtest-marker.desktop",
              "[Desktop Entry]\nType=Application\nName=Marker\nExec=touch " + marker +
                  "\nMimeType=text/plain;\n");
  desktop.Put("config/mimeapps.list", "[Default Applications]\ntext/plain=sgtest-marker.desktop\n");
  // The registry is read with the first question; the variables go back
  // at once, for the tests that find their own folders through them.
  const char* data = std::getenv("XDG_DATA_HOME");
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::optional<std::string> oldData =
      data != nullptr ? std::optional<std::string>(data) : std::nullopt;
  const std::optional<std::string> oldConfig =
      config != nullptr ? std::optional<std::string>(config) : std::nullopt;
  setenv("XDG_DATA_HOME", desktop.Native("data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", desktop.Native("config").c_str(), 1);
  desktop.Put("notes.txt", "plain text\n");
  HasDefaultApplication(FromNativePath(desktop.Native("notes.txt").string()));
  oldData ? setenv("XDG_DATA_HOME", oldData->c_str(), 1) : unsetenv("XDG_DATA_HOME");
  oldConfig ? setenv("XDG_CONFIG_HOME", oldConfig->c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
  const std::u16string notes = FromNativePath(desktop.Native("notes.txt").string());

  EXPECT_FALSE(HasDefaultApplication(FromNativePath(desktop.Native("missing.txt").string())));
  EXPECT_FALSE(OpenWithDefaultApplication(FromNativePath(desktop.Native("missing.txt").string())));
  EXPECT_FALSE(HasDefaultApplication(u""));
  // Only the test's own viewer may run: a program that read the desktop
  // before (a media test of this process) sees the user's applications.
  if (GetDefaultApplicationId(notes) != "sgtest-marker.desktop") {
    GTEST_SKIP() << "the desktop's registry was read before, or does not know plain text";
  }
  EXPECT_TRUE(HasDefaultApplication(notes));
  ASSERT_TRUE(OpenWithDefaultApplication(notes));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!std::filesystem::exists(marker) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  EXPECT_TRUE(std::filesystem::exists(marker));
}

}  // namespace
}  // namespace platform

#pragma once
// What the launcher's tests share: a registry sandbox with an installation
// folder whose main program is the stand-in program, favorites files, and
// the pipe on which a started stand-in reports.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "launcherwriters/launcherwriters.h"
#include "platform/system/utf.h"
#include "sgutil/registry/registry.h"
#include "testenvironment/registrysandbox.h"
#include "testenvironment/temporaryfolder.h"

namespace launchertest {

inline constexpr char16_t kLocationKey[] = u"SOFTWARE\\Sorrelgate\\FENK\\Location";

class LauncherTest : public testenvironment::RegistrySandboxTest {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(m_files.Native("install"));
    std::filesystem::create_symlink(SG_FAKE_QUILLAN, ProgramPath());
    const std::string report = m_files.Native("report").string();
    ASSERT_EQ(mkfifo(report.c_str(), 0600), 0);
    // Opened before anything can start, so that a started program's report
    // waits in the pipe.
    m_report = open(report.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(m_report, 0);
    // A writer of the test's own keeps the pipe from reading as ended
    // between two reports.
    m_keepOpen = open(report.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(m_keepOpen, 0);
    setenv("SG_FAKE_QUILLAN_REPORT", report.c_str(), 1);
  }
  void TearDown() override {
    close(m_report);
    close(m_keepOpen);
    unsetenv("SG_FAKE_QUILLAN_REPORT");
  }

  std::string InstallFolder() const { return m_files.Native("install").string(); }
  std::string ProgramPath() const { return m_files.Native("install/quillan").string(); }

  static void SetMachineValue(const std::u16string& key, const std::u16string& name,
                              const std::u16string& value) {
    sgutil::CRegistry registry(sgutil::kRegistryMachine, key,
                               sgutil::kRegistryWrite | sgutil::kRegistryCreate);
    registry.SetStringValue(name, value);
  }
  // The installation folder as the edition of that year for the symbol.
  void Install(const std::u16string& symbol, const std::u16string& valueName = u"Quillan2012") {
    SetMachineValue(std::u16string(kLocationKey) + u"\\" + symbol, valueName,
                    platform::FromUtf8(InstallFolder()));
  }

  // A favorites file of the language; its native path.
  std::string Favorites(const std::string& name, uint16_t languageIndex) const {
    m_files.Put(name, launcherwriters::FavoritesHeader(languageIndex) + "rest of the file");
    return m_files.Native(name).string();
  }

  // The stand-in's report of its start: "started FILE in FOLDER". Waits
  // for it (bounded, so that a launcher that started nothing fails the
  // test instead of hanging it).
  std::string StartReport() const {
    std::string text;
    for (;;) {
      pollfd entry{m_report, POLLIN, 0};
      if (poll(&entry, 1, 30000) <= 0) return text;
      char buffer[4096];
      const ssize_t got = read(m_report, buffer, sizeof buffer);
      if (got <= 0) {
        if (got < 0 && errno == EAGAIN) continue;
        return text;
      }
      text.append(buffer, static_cast<std::size_t>(got));
      if (!text.empty() && text.back() == '\n') {
        text.pop_back();
        return text;
      }
    }
  }

  testenvironment::CTemporaryFolder m_files;
  int m_report = -1;
  int m_keepOpen = -1;
};

}  // namespace launchertest

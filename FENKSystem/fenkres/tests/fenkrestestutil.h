#pragma once
// What the fenkres tests share: a written unit with one session, whose
// data-access and resource keys a test gives, and the session's services
// started from the built-in modules.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fenkunit/fenkunit.h"
#include "platform/files/filesystem.h"
#include "platform/system/utf.h"
#include "sgdas/sgdas.h"
#include "sgres/sgres.h"
#include "sgutil/core/exception.h"
#include "sgutil/sessions/sessionmanager.h"

namespace fenkres::testing {

inline sgutil::CSession* TestSession() {
  return sgutil::CSessionManager::GetInstance().GetSession(u"fenkres tests");
}

inline std::string Utf8(const std::u16string& text) { return platform::ToUtf8(text); }

// The stored message (without the kind's header) of what the call throws
// as Exception; "" when it throws nothing.
template <class Exception, class Call>
std::string MessageOf(Call&& call) {
  try {
    call();
  } catch (const Exception& error) {
    std::string message = Utf8(error.sgutil::CException::GetMessage());
    if (message.ends_with("\r\n")) message.resize(message.size() - 2);
    return message;
  }
  return "";
}

inline std::string ReadNative(const std::u16string& path) {
  std::ifstream in(platform::ToNativePath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class CResourceUnit : public ::testing::Test {
 protected:
  ~CResourceUnit() override { StopServices(); }

  std::u16string Folder(const char* relative) {
    return unit.MakeFolder(platform::FromUtf8(relative));
  }
  std::u16string File(const char* relative, const std::string& bytes) {
    return unit.WriteFile(platform::FromUtf8(relative), bytes);
  }
  // Writes the session with these keys into the user compartment.
  void WriteSession(const std::vector<fenkunit::SDASKey>& dasKeys,
                    const std::vector<fenkunit::SResourceKey>& tableKeys,
                    const std::vector<fenkunit::SResourceKey>& fontKeys = {}) {
    fenkunit::SSession session(TestSession()->GetID());
    session.dasKeys = dasKeys;
    session.tableKeys = tableKeys;
    session.fontKeys = fontKeys;
    unit.WriteSession(1, session);
  }
  // Starts the session's data-access and resource services from the
  // built-in modules.
  void StartServices() {
    ASSERT_TRUE(sgdas::InitializeDataAccessServices(u"", TestSession()));
    ASSERT_TRUE(sgres::InitializeResourceServices(u"", TestSession()));
    m_started = true;
  }
  void StopServices() {
    if (!m_started) return;
    sgres::ReleaseResourceServices(TestSession());
    sgdas::ReleaseDataAccessServices(TestSession());
    m_started = false;
  }
  sgres::CResourceManager& Resources() { return *sgres::GetResourceManager(TestSession()); }
  // The files of the sandbox's temporary folder.
  std::vector<std::string> TemporaryFiles() { return unit.GetTempFileNames(); }

  fenkunit::CFENKUnit unit;

 private:
  bool m_started = false;
};

}  // namespace fenkres::testing

/*
 * Loads real shared libraries through the module loader, then feeds it files and names that are
 * not libraries. A path goes through Wide into LoadModule, which returns a handle or null and
 * fills in an error number. A handle then serves FindProcedure and is given back with FreeModule.
 * Failed loads are also checked through the cause text kept with the last error.
 */
#include "platform/processes/module.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "platform/system/utf.h"

namespace {

using platform::ModuleBinding;

using FGetVersion = void (*)(int32_t*, int32_t*);

std::u16string Wide(const std::string& text) { return platform::FromUtf8(text); }

// A file with the given bytes in the test's temporary folder.
std::string WriteTempFile(const std::string& name, const std::string& bytes) {
  // The process id keeps test programs that run at the same time from writing to each other's
  // files.
  const std::string path = testing::TempDir() + name + "-" + std::to_string(getpid());
  // The stream is a temporary, so the file is flushed and closed when this statement ends, before
  // a loader opens it.
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

TEST(Module, LoadsALibraryAndFindsItsProcedures) {
  uint32_t error = 0;
  platform::ModuleHandle module =
      platform::LoadModule(Wide(SG_TEST_PLUGIN), ModuleBinding::kResolveNow, error);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(error, platform::kErrorSuccess);

  // The cast must match the plugin's definition exactly, since nothing checks the signature when
  // it is called.
  auto getVersion =
      reinterpret_cast<FGetVersion>(platform::FindProcedure(module, "GetCODECVersion"));
  ASSERT_NE(getVersion, nullptr);
  int32_t major = 0;
  int32_t minor = 0;
  getVersion(&major, &minor);
  EXPECT_EQ(major, 1);
  EXPECT_EQ(minor, 2);
  EXPECT_EQ(platform::FindProcedure(module, "GetDASVersion"), nullptr);
  EXPECT_TRUE(platform::FreeModule(module));
}

TEST(Module, TakesAPathInWindowsForm) {
  // A path such as /a/b.so becomes C:\a\b.so and must still load.
  std::u16string path = u"C:" + Wide(SG_TEST_PLUGIN);
  for (char16_t& c : path) {
    if (c == u'/') c = u'\\';
  }
  uint32_t error = 0;
  platform::ModuleHandle module = platform::LoadModule(path, ModuleBinding::kResolveNow, error);
  ASSERT_NE(module, nullptr);
  EXPECT_TRUE(platform::FreeModule(module));
}

TEST(Module, AnUnresolvedReferenceFailsOnlyABindingLoad) {
  uint32_t error = 0;
  // The library exports a procedure that calls one defined nowhere, so binding every reference at
  // load time fails.
  EXPECT_EQ(
      platform::LoadModule(Wide(SG_TEST_UNRESOLVED_PLUGIN), ModuleBinding::kResolveNow, error),
      nullptr);
  EXPECT_EQ(error, platform::kErrorProcNotFound);
  // The dynamic linker's words name what is missing.
  EXPECT_NE(platform::ToUtf8(platform::GetLastErrorCause()).find("undefined symbol"),
            std::string::npos);

  platform::ModuleHandle module =
      platform::LoadModule(Wide(SG_TEST_UNRESOLVED_PLUGIN), ModuleBinding::kExamineOnly, error);
  ASSERT_NE(module, nullptr);
  EXPECT_NE(platform::FindProcedure(module, "GetCODECVersion"), nullptr);
  EXPECT_TRUE(platform::FreeModule(module));
}

TEST(Module, FailuresCarryTheirWindowsNumbers) {
  struct Case {
    const char* what;
    std::string name;
    uint32_t error;
  };
  // The truncated library has just seven bytes: the ELF mark and three more. Its literal is split
  // after \x7f because the E would otherwise be read as another hex digit.
  const Case cases[] = {
      {"missing file", "/nonexistent/folder/plugin.so", platform::kErrorModNotFound},
      {"missing bare name", "libsg-no-such-library.so", platform::kErrorModNotFound},
      {"empty name", "", platform::kErrorModNotFound},
      {"folder", testing::TempDir(), platform::kErrorModNotFound},
      {"text file", WriteTempFile("text.so", "not a library at all, just some text\n"),
       platform::kErrorBadExeFormat},
      {"empty file", WriteTempFile("empty.so", ""), platform::kErrorBadExeFormat},
      {"truncated library",
       WriteTempFile("truncated.so",
                     "\x7f"
                     "ELF\x02\x01\x01"),
       platform::kErrorBadExeFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (ModuleBinding binding : {ModuleBinding::kResolveNow, ModuleBinding::kExamineOnly}) {
      uint32_t error = 0;
      // The empty name follows cases that leave a cause, yet must end with none, so each round
      // starts from a cleared error.
      platform::SetLastError(0);
      EXPECT_EQ(platform::LoadModule(Wide(c.name), binding, error), nullptr);
      EXPECT_EQ(error, c.error);
      // The linker explains every failure but the empty name's, which it never saw.
      EXPECT_EQ(platform::GetLastErrorCause().empty(), c.name.empty());
    }
  }
}

TEST(Module, NothingIsFoundWithoutALibrary) {
  EXPECT_EQ(platform::FindProcedure(nullptr, "GetCODECVersion"), nullptr);
  EXPECT_FALSE(platform::FreeModule(nullptr));
}

}  // namespace

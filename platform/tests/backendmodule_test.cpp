/*
 * Checks the loader that turns a module's file name and an entry name into a pointer to that
 * module's table. One test loads five backends; the other two take the failing paths, a file that
 * cannot be opened and a module lacking the entry, and read what the loader wrote to stderr. A
 * failed load is remembered within the process, so what a call prints depends on the calls before
 * it.
 */
#include "platform/internal/backendmodule.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/internal/desktopbackend.h"
#include "platform/internal/documentbackends.h"
#include "platform/internal/mediabackend.h"
#include "platform/internal/printserverbackend.h"
#include "platform/internal/speechbackend.h"

namespace {

using platform::internal::LoadBackendModule;
using testing::HasSubstr;

TEST(BackendModule, EveryModuleOfTheBuildGivesItsTableOnce) {
  struct SCase {
    const char* file;
    const char* entry;
  };
  for (const SCase& module :
       {SCase{platform::internal::kDocumentsModule, platform::internal::kDocumentsEntry},
        SCase{platform::internal::kPrintServerModule, platform::internal::kPrintServerEntry},
        SCase{platform::internal::kSpeechModule, platform::internal::kSpeechEntry},
        SCase{platform::internal::kMediaModule, platform::internal::kMediaEntry},
        SCase{platform::internal::kDesktopModule, platform::internal::kDesktopEntry}}) {
    SCOPED_TRACE(module.file);
    const void* table = LoadBackendModule(module.file, module.entry);
    ASSERT_NE(table, nullptr);
    // The pointer must be identical, not merely non-null: callers asking twice share one table.
    EXPECT_EQ(LoadBackendModule(module.file, module.entry), table);
  }
}

TEST(BackendModule, AMissingModuleIsNamedOnceWithWhereItWasLookedFor) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadBackendModule("libsgabsentbackend.so", "SgAbsent"), nullptr);
  EXPECT_EQ(LoadBackendModule("libsgabsentbackend.so", "SgAbsent"), nullptr);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_THAT(said, HasSubstr("The module libsgabsentbackend.so could not be loaded (looked in /"));
  EXPECT_THAT(said, HasSubstr("libsgabsentbackend.so: cannot open shared object file"));
  // Two failed calls may leave one newline in total, so the second must stay silent and the
  // message must fit on one line.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST(BackendModule, AModuleWithoutTheEntryGivesNothing) {
  testing::internal::CaptureStderr();
  EXPECT_EQ(LoadBackendModule(platform::internal::kSpeechModule, "SgNoSuchTable"), nullptr);
  EXPECT_THAT(testing::internal::GetCapturedStderr(),
              HasSubstr("libsgspeech.so does not export SgNoSuchTable"));
  // The module itself still serves its own table.
  EXPECT_NE(LoadBackendModule(platform::internal::kSpeechModule, platform::internal::kSpeechEntry),
            nullptr);
}

}  // namespace

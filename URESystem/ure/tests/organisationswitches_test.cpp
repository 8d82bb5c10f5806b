/*
 * Checks the switches and folders for library user tracking and blocking, and the file names built
 * for them. The Compute functions are tested on values written to a sandboxed registry. The public
 * switches keep their first answers, so their test must reset them around each change of the
 * registry. The name tests need no registry setup.
 */
#include "ure/library/organisationswitches.h"

#include <gtest/gtest.h>

#include <optional>

#include "sgutil/core/platforminfo.h"
#include "sgutil/registry/profile.h"
#include "sgutil/registry/registry.h"
#include "testenvironment/registrysandbox.h"

namespace {

using ure::internal::ComputeUserFolder;
using ure::internal::ComputeUserSwitch;
using ure::internal::kBlockingSettingsKey;
using ure::internal::kTrackingSettingsKey;

void SetNumber(int compartment, const char16_t* key, const char16_t* name, uint32_t value) {
  sgutil::CProfile(compartment, key, 7).SetNumberValue(name, value);
}
void SetString(int compartment, const char16_t* key, const char16_t* name,
               const std::u16string& value) {
  sgutil::CProfile(compartment, key, 7).SetStringValue(name, value);
}

using OrganisationSwitchesTest = testenvironment::RegistrySandboxTest;

// Each case in a registry of its own.
TEST(OrganisationSwitches, UserDisableValueDecidesOverTheMachines) {
  // A user value, when present, wins whatever the machine says; otherwise the machine value
  // counts, and with neither the switch is on. Any nonzero number disables, as the 5 shows.
  const struct {
    std::optional<uint32_t> machine;
    std::optional<uint32_t> user;
    bool on;
  } cases[] = {
      {std::nullopt, std::nullopt, true},
      {1, std::nullopt, false},
      {0, std::nullopt, true},
      {1, 0, true},
      {0, 1, false},
      {std::nullopt, 5, false},
  };
  for (const auto& c : cases) {
    // Values left by an earlier row would make a nullopt row see a set value.
    testenvironment::CRegistrySandbox sandbox;
    if (c.machine)
      SetNumber(sgutil::kRegistryMachine, kTrackingSettingsKey, u"Disable Tracking", *c.machine);
    if (c.user)
      SetNumber(sgutil::kRegistryUser, kTrackingSettingsKey, u"Disable Tracking", *c.user);
    EXPECT_EQ(ComputeUserSwitch(true, kTrackingSettingsKey, u"Disable Tracking"), c.on);
    // Outside the organisation the values say nothing.
    EXPECT_FALSE(ComputeUserSwitch(false, kTrackingSettingsKey, u"Disable Tracking"));
  }
}

TEST_F(OrganisationSwitchesTest, FoldersComeFromTheUserOverTheMachineAndBlockingFallsBack) {
  EXPECT_EQ(ComputeUserFolder(kTrackingSettingsKey, {}), u"");
  SetString(sgutil::kRegistryMachine, kTrackingSettingsKey, u"Directory", u"\\\\srv\\track");
  const std::u16string tracking = ComputeUserFolder(kTrackingSettingsKey, {});
  EXPECT_EQ(tracking, u"\\\\srv\\track");
  // Blocking has no directory of its own yet, so the folder passed in comes back.
  EXPECT_EQ(ComputeUserFolder(kBlockingSettingsKey, tracking), tracking);

  SetString(sgutil::kRegistryUser, kTrackingSettingsKey, u"Directory", u"D:\\mine");
  EXPECT_EQ(ComputeUserFolder(kTrackingSettingsKey, {}), u"D:\\mine");
  SetString(sgutil::kRegistryMachine, kBlockingSettingsKey, u"Directory", u"\\\\srv\\block");
  // Even a machine value for blocking beats the fallback.
  EXPECT_EQ(ComputeUserFolder(kBlockingSettingsKey, tracking), u"\\\\srv\\block");
}

// The cached switches read the registry once, until they are reset.
TEST_F(OrganisationSwitchesTest, SwitchesAreOnOnlyOnAnOrganisationMachineAndAreKept) {
  // An earlier test in the same process may have filled the cache.
  ure::internal::ResetOrganisationSwitches();
  EXPECT_FALSE(ure::IsLibraryUserTrackingOn());
  EXPECT_FALSE(ure::IsLibraryUserBlockingOn());
  EXPECT_EQ(ure::GetLibraryUserBlockingFolder(), u"");

  SetNumber(sgutil::kRegistryUser, u"Software\\Sorrelgate\\Apps", u"Installed", 1);
  SetNumber(sgutil::kRegistryUser, kBlockingSettingsKey, u"Disable Blocking", 1);
  SetString(sgutil::kRegistryMachine, kTrackingSettingsKey, u"Directory", u"\\\\srv\\track");
  // The registry has changed, but the answers are still those from before.
  EXPECT_FALSE(ure::IsLibraryUserTrackingOn());
  EXPECT_EQ(ure::GetLibraryUserBlockingFolder(), u"");

  ure::internal::ResetOrganisationSwitches();
  EXPECT_TRUE(ure::IsLibraryUserTrackingOn());
  EXPECT_FALSE(ure::IsLibraryUserBlockingOn());
  // Blocking is disabled, yet its folder is still answered, here by falling back to the tracking
  // directory.
  EXPECT_EQ(ure::GetLibraryUserBlockingFolder(), u"\\\\srv\\track");
  // Keeps the sandbox's values from reaching later tests.
  ure::internal::ResetOrganisationSwitches();
}

TEST(OrganisationFileNames, FlattenAndScrambleKeepTheirShapes) {
  // The colon becomes !, each backslash @ and the underscore #; the dot stays.
  EXPECT_EQ(ure::FlattenPathForFileName(u"C:\\Lib_1\\a.lib"), u"C!@Lib#1@a.lib");
  // Letters move seven places and wrap within their case: A to H, z to g, Y to F. Other characters
  // stay.
  EXPECT_EQ(ure::ScrambleFileName(u"Az-zY_9"), u"Hg-gF_9");

  const std::u16string user = ure::ScrambleFileName(sgutil::GetCurrentUserName());
  EXPECT_EQ(ure::MakeBlockFileName(u"Main"), ure::MakeBlockFileName(u"Main"));
  EXPECT_EQ(ure::MakeBlockFileName(u"Main"),
            ure::ScrambleFileName(sgutil::GetCurrentUserName() + u"_Main_BLOCK"));

  const std::u16string first = ure::MakeTrackingFileName(u"C:\\Libs", u"Main");
  const std::u16string second = ure::MakeTrackingFileName(u"C:\\Libs", u"Main");
  EXPECT_NE(first, second);
  // The parts are scrambled one by one, the folder after flattening: C:\Libs becomes C!@Libs, then
  // J!@Spiz. Behind this prefix come 36 characters, which let two calls with equal arguments give
  // different names.
  const std::u16string prefix = user + u"_" + ure::ScrambleFileName(u"Main") + u"_" +
                                ure::ScrambleFileName(u"C!@Libs") + u"_";
  EXPECT_EQ(first.substr(0, prefix.size()), prefix);
  EXPECT_EQ(first.size(), prefix.size() + 36);
}

}  // namespace

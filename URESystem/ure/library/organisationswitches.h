#pragma once
// User tracking and user blocking: two library features that are on only on
// machines of the maker's own organisation. These functions decide once per
// process whether each is on and which shared folder it uses (from the
// registry), and build the names of the tracking and block files.
//
// The cached answers are safe to ask from any thread; each is computed once.
// Registry keys and values that are missing count as absent; a registry
// failure escapes as the profile's exception.

#include <string>

namespace ure {

// A registry key of the maker's applications, under the user then the
// machine, or a DNS suffix of the maker's network. Not cached.
bool IsOrganisationMachine();
// Whether a DNS suffix of this machine is the maker's domain or a domain
// below it. Not cached.
bool IsOrganisationNetwork();

// Off outside the organisation; inside it on unless a "Disable Tracking"
// ("Disable Blocking") value says otherwise, the user's value deciding over
// the machine's. Cached.
bool IsLibraryUserTrackingOn();
bool IsLibraryUserBlockingOn();

// The "Directory" value of the tracking settings, the user's over the
// machine's; empty when neither has one. The blocking folder is the
// tracking folder unless the blocking settings name one. Cached; the
// library's own configuration names folders before these.
std::u16string GetLibraryUserTrackingFolder();
std::u16string GetLibraryUserBlockingFolder();

// A path made fit for a file name: "\" becomes "@", ":" becomes "!", "_"
// becomes "#".
std::u16string FlattenPathForFileName(const std::u16string& text);
// Each ASCII letter moved a fixed number of places on in its own alphabet,
// keeping its case; other characters stay. Block files placed by an
// administrator rely on the shift staying the same.
std::u16string ScrambleFileName(const std::u16string& text);

// A new tracking file name for the current user and a library (a new UUID
// each call): user, library and folder (flattened) and the UUID, each
// scrambled, joined by "_".
std::u16string MakeTrackingFileName(const std::u16string& folder,
                                    const std::u16string& libraryName);
// The block file name of the current user for a library information file's
// name (without folder and extension): the scrambled "user_name_BLOCK".
std::u16string MakeBlockFileName(const std::u16string& name);

namespace internal {

// The registry settings keys of the two switches.
extern const char16_t kTrackingSettingsKey[];
extern const char16_t kBlockingSettingsKey[];

// A switch without its cache: off when organisation is false, else on
// unless the settings key's disable value, machine then user, is non-zero.
bool ComputeUserSwitch(bool organisation, const std::u16string& settingsKey,
                       const std::u16string& disableValue);
// The folder without its cache: the "Directory" value of the settings key,
// machine then user, each replacing what came before; start when neither
// has one.
std::u16string ComputeUserFolder(const std::u16string& settingsKey, const std::u16string& start);

// Forgets the cached answers, so that tests can ask again after changing
// the registry.
void ResetOrganisationSwitches();

}  // namespace internal

}  // namespace ure

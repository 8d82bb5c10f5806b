#pragma once
// The locations that a session's data-access and resource keys name: each
// key holds a "Value" (a folder or a compound file, possibly written with
// environment macros), and may have alternate keys beside it, named like
// the key with a digit appended or replaced (Fonts: Fonts2 … Fonts9;
// Fonts1: Fonts12 … Fonts19), each with a "Value" of its own. Alternates
// are tried only when the key's own location fails.
//
// Functions for the readers of those keys (the data-access and resource
// modules); they keep no state and may be called from any thread, each with
// its own profile.

#include <string>

namespace sgutil {
class CProfile;
class IMacroLookup;
}  // namespace sgutil

namespace fenk {

// Reads the string value under the profile's current root; false when it
// cannot be read. A text holding macros the lookup knows is replaced by its
// expansion.
bool ReadLocationValue(sgutil::CProfile& profile, const std::u16string& valueName,
                       sgutil::IMacroLookup& lookup, std::u16string& value);

// Moves the profile to the next alternate key whose "Value" is usable and
// hands that value out. The walk goes on from the profile's current root,
// so repeated calls visit the alternates in turn; it stops (false) at the
// first alternate key that does not exist or has no "Value", after the
// alternate ending in 9, and at any registry failure. An alternate whose
// value cannot be read or is not usable is passed over.
bool NextAlternateLocation(sgutil::CProfile& profile, sgutil::IMacroLookup& lookup,
                           bool (*isUsable)(const std::u16string& location), std::u16string& value);

// Usability tests for the walk: an existing folder; an existing file that
// opens for reading. Neither throws.
bool IsExistingFolder(const std::u16string& location);
bool IsReadableFile(const std::u16string& location);

// Why a file cannot be read, to follow its path in a message: "is
// missing", or "cannot be read: " and why ("it is a folder" where a
// folder stands in its place, else the system's cause: no permission …).
// Does not throw.
std::u16string DescribeUnreadableFile(const std::u16string& location);

// Why a location is no usable folder, in the same form: "is missing", "is
// not a folder" (a file in its place), or "cannot be read: " and the
// system's cause. Does not throw.
std::u16string DescribeUnusableFolder(const std::u16string& location);

}  // namespace fenk

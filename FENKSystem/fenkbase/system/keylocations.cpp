/*
 * Reads a location from a key's value, steps to numbered sibling keys when that location fails,
 * and words the reason for a failure. The walk keeps its position only in the profile's root path,
 * so a caller passes the same profile again, root untouched, to get the following alternate. The
 * folder and file tests turn standard exceptions into false, so as the walk's callback they reject
 * one alternate instead of ending the walk.
 */
#include "fenkbase/system/keylocations.h"

#include <exception>

#include "fenkbase/system/fenkconfignames.h"
#include "platform/files/file.h"
#include "platform/system/errors.h"
#include "platform/system/lasterror.h"
#include "sgutil/core/macroutil.h"
#include "sgutil/files/filesystem.h"
#include "sgutil/registry/profile.h"
#include "sgutil/text/stringutil.h"

namespace fenk {

namespace {

// The alternate walk never goes past the key name ending in 9.
constexpr int kLastAlternate = 8;

}  // namespace

// The output is assigned only on success; a false return leaves the caller's text as it was.
bool ReadLocationValue(sgutil::CProfile& profile, const std::u16string& valueName,
                       sgutil::IMacroLookup& lookup, std::u16string& value) {
  std::u16string read;
  if (!profile.GetStringValue(valueName, read)) return false;
  if (sgutil::CMacroUtil::ContainsMacros(read, lookup)) {
    std::u16string expanded;
    // A failed expansion leaves the text as it was written.
    if (sgutil::CMacroUtil::ExpandMacros(read, lookup, expanded)) read = expanded;
  }
  value = read;
  return true;
}

bool NextAlternateLocation(sgutil::CProfile& profile, sgutil::IMacroLookup& lookup,
                           bool (*isUsable)(const std::u16string& location),
                           std::u16string& value) {
  try {
    std::u16string path = profile.GetRootPath();
    if (path.empty()) return false;
    const char16_t last = path.back();
    // A trailing 0 counts as no digit: Fonts0 is followed by Fonts02.
    const int digit = last >= u'0' && last <= u'9' ? last - u'0' : 0;
    const std::u16string& valueName = GetDASKeyValueValueName();
    // Starts at the digit of the key being left: Fonts and Fonts1 both start at 1 and gain a 2
    // (Fonts2, Fonts12), while Fonts12 starts at 2 and becomes Fonts13. From Fonts9 the loop never
    // runs.
    for (int i = digit == 0 ? 1 : digit; i <= kLastAlternate; ++i) {
      if (i == 1) {
        path += u'2';
      } else {
        path.back() = static_cast<char16_t>(u'0' + i + 1);
      }
      if (!profile.PathExists(path)) return false;
      // The root moves before the value is tested, so it stays on this key even if the walk then
      // fails.
      profile.SetRootPath(path);
      if (!profile.ValueExists(valueName)) return false;
      std::u16string location;
      if (ReadLocationValue(profile, valueName, lookup, location) && isUsable(location)) {
        value = location;
        return true;
      }
    }
  } catch (const std::exception&) {
    // A registry failure ends the walk like a missing alternate.
  }
  return false;
}

bool IsExistingFolder(const std::u16string& location) {
  try {
    return sgutil::DirectoryExists(location);
  } catch (const std::exception&) {
    return false;
  }
}

bool IsReadableFile(const std::u16string& location) {
  try {
    return sgutil::IsFileAccessible(location, false);
  } catch (const std::exception&) {
    return false;
  }
}

std::u16string DescribeUnreadableFile(const std::u16string& location) {
  platform::File file;
  const uint32_t error = platform::File::Open(location, platform::FileOpenOptions{}, file);
  if (error == platform::kErrorFileNotFound || error == platform::kErrorPathNotFound) {
    return u"is missing";
  }
  // An open that succeeds leaves no error to explain, so no cause follows.
  if (error == platform::kErrorSuccess) return u"cannot be read";
  // A folder in the file's place answers as a file without access would.
  if (IsExistingFolder(location)) return u"cannot be read: it is a folder";
  std::u16string cause = platform::GetLastErrorCause();
  if (cause.empty()) {
    cause = error == platform::kErrorAccessDenied
                ? u"access is denied"
                : u"error " + std::u16string(sgutil::UIntToWString(error, 10));
  }
  return u"cannot be read: " + cause;
}

std::u16string DescribeUnusableFolder(const std::u16string& location) {
  platform::File file;
  // A successful open as a file is taken to mean that a file stands there.
  if (platform::File::Open(location, platform::FileOpenOptions{}, file) ==
      platform::kErrorSuccess) {
    return u"is not a folder";
  }
  return DescribeUnreadableFile(location);
}

}  // namespace fenk

/*
 * Turns a font key and a file name into a font registered for this process. InstallFont drives the
 * sequence: ResolveFontFile finds the path, the private font registry takes the file, and the full
 * name is read from it last. ResolveFontFile, NextAlternateValue and ReadValue are virtual, so a
 * derived supplier can change where fonts come from and keep the installation steps.
 */
#include "fenkres/fenkprofilefontsupplier.h"

#include <exception>

#include "fenkbase/document/compoundfileentries.h"
#include "fenkbase/system/fenkconfignames.h"
#include "fenkbase/system/keylocations.h"
#include "fenkres/internal/truetypename.h"
#include "sggui/nativewindow/privatefontregistry.h"
#include "sgres/resourcemanagerexceptions.h"
#include "sgutil/files/path.h"
#include "sgutil/registry/profile.h"

namespace fenkres {

namespace {

constexpr int kFontSupplierUserCompartment = 1;
constexpr int kFontSupplierRead = 1;

}  // namespace

CFENKProfileFontSupplier::CFENKProfileFontSupplier(const sgutil::CSession& session)
    : m_session(session) {}

std::u16string CFENKProfileFontSupplier::FontKeyPath(const std::u16string& key) const {
  std::u16string path;
  fenk::GetSessionResourceKeysKeyPath(path, m_session);
  path = sgutil::CProfile::CombineKeyPath(path, fenk::GetFontKeysKeyName());
  return sgutil::CProfile::CombineKeyPath(path, key);
}

// Turns an exception while reading into false, so callers handle an unreadable value and an absent
// one alike.
bool CFENKProfileFontSupplier::ReadValue(sgutil::CProfile& profile, const std::u16string& valueName,
                                         std::u16string& value) {
  try {
    return fenk::ReadLocationValue(profile, valueName, m_lookup, value);
  } catch (const std::exception&) {
    return false;
  }
}

bool CFENKProfileFontSupplier::NextAlternateValue(sgutil::CProfile& profile,
                                                  std::u16string& value) {
  return fenk::NextAlternateLocation(profile, m_lookup, fenk::IsExistingFolder, value);
}

std::u16string CFENKProfileFontSupplier::ResolveFontFile(const std::u16string& key,
                                                         const std::u16string& fontFileName,
                                                         bool& temporary) {
  temporary = false;
  sgutil::CProfile profile(kFontSupplierUserCompartment, FontKeyPath(key), kFontSupplierRead);
  std::u16string folder;
  // The key's own value is required: without it the alternates are not tried at all.
  if (!ReadValue(profile, fenk::GetFontKeyValueValueName(), folder)) {
    SG_THROW(sgres::CResourceManagerFontConfigException,
             key + u" key didn't provide a path for the font.");
  }
  // With the folder C:\Fonts and the file name a.ttf this checks C:\Fonts\a.ttf; the first
  // readable match wins, so the key's own folder goes before its alternates.
  std::u16string file = sgutil::CPath::Combine(folder, fontFileName);
  if (fenk::IsReadableFile(file)) return file;
  // Each call moves the same profile on and replaces folder, so the search resumes after the last
  // alternate instead of starting over.
  while (NextAlternateValue(profile, folder)) {
    file = sgutil::CPath::Combine(folder, fontFileName);
    if (fenk::IsReadableFile(file)) return file;
  }
  SG_THROW(sgres::CResourceManagerFontConfigException,
           key + u" key didn't contain a valid path for the font.");
}

bool CFENKProfileFontSupplier::IsFontAvailable(const std::u16string& key,
                                               const std::u16string& fontFileName) {
  try {
    bool temporary = false;
    // The flag is dropped here, which suits the resolver above because it makes no copy; a
    // supplier whose resolver does make one needs its own IsFontAvailable, as the compound
    // supplier has.
    return fenk::IsReadableFile(ResolveFontFile(key, fontFileName, temporary));
  } catch (const sgres::CResourceManagerResourceException&) {
    return false;
  }
}

std::u16string CFENKProfileFontSupplier::InstallFont(const std::u16string& key,
                                                     const std::u16string& fontFileName) {
  bool temporary = false;
  std::u16string path;
  try {
    path = ResolveFontFile(key, fontFileName, temporary);
  } catch (const sgres::CResourceManagerFontConfigException&) {
    // No path was resolved, so none can be named.
    SG_THROW(sgres::CResourceManagerFontInstallationException, u"This font path does not exist: ");
  }
  // The resolver above has already checked readability, but an override may return a path without
  // doing so.
  if (!fenk::IsReadableFile(path)) {
    SG_THROW(sgres::CResourceManagerFontInstallationException,
             u"This font file does not accessible: " + path);
  }
  if (!sggui::win32::GetPrivateFontRegistry().Register(path, temporary)) {
    // A temporary copy that the registry did not accept is deleted here, while a font file from
    // the key's own folder must stay.
    if (temporary) fenk::DeleteFileQuietly(path);
    SG_THROW(sgres::CResourceManagerFontInstallationException,
             u"The OS would not install this font file: " + path);
  }
  std::u16string name;
  // An empty name is still a success; only a false result from the reader means an invalid format.
  if (!internal::ReadFullFontName(path, name)) {
    SG_THROW(sgres::CResourceManagerFontInstallationException,
             u"The format of this font file is invalid: " + path);
  }
  return name;
}

}  // namespace fenkres

/*
 * Finds a font as an entry inside a compound file and copies it out to a temporary file for
 * installation. The inherited InstallFont calls ResolveFontFile, which starts from the key's
 * value, walks the alternates through NextAlternateValue until a file holds the entry, then opens,
 * extracts and copies. IsFontAvailable makes the same search but leaves out those last steps.
 */
#include "fenkres/fenkprofilecompoundfontsupplier.h"

#include <exception>
#include <optional>

#include "fenkbase/document/compoundfileentries.h"
#include "fenkbase/system/fenkconfignames.h"
#include "fenkbase/system/keylocations.h"
#include "sgres/resourcemanagerexceptions.h"
#include "sgutil/files/path.h"
#include "sgutil/registry/profile.h"

namespace fenkres {

namespace {

constexpr int kUserCompartment = 1;
constexpr int kRead = 1;

}  // namespace

// Accepts an alternate only if it is a readable file, where the base class asks for an existing
// folder, because here the value names the compound file itself.
bool CFENKProfileCompoundFontSupplier::NextAlternateValue(sgutil::CProfile& profile,
                                                          std::u16string& value) {
  return fenk::NextAlternateLocation(profile, m_lookup, fenk::IsReadableFile, value);
}

bool CFENKProfileCompoundFontSupplier::IsFontAvailable(const std::u16string& key,
                                                       const std::u16string& fontFileName) {
  try {
    sgutil::CProfile profile(kUserCompartment, FontKeyPath(key), kRead);
    std::u16string file;
    // Without a first value the alternates are not consulted, and the font counts as unavailable.
    if (!ReadValue(profile, fenk::GetFontKeyValueValueName(), file)) return false;
    const std::string entry = fenk::CompoundEntryName(key, fontFileName);
    if (fenk::HasCompoundEntry(file, entry)) return true;
    while (NextAlternateValue(profile, file)) {
      if (fenk::HasCompoundEntry(file, entry)) return true;
    }
  } catch (const std::exception&) {
    // A key that cannot be read offers no font.
  }
  return false;
}

std::u16string CFENKProfileCompoundFontSupplier::ResolveFontFile(const std::u16string& key,
                                                                 const std::u16string& fontFileName,
                                                                 bool& temporary) {
  temporary = false;
  const std::u16string entryName = sgutil::CPath::Combine(key, fontFileName);
  const std::string entry = fenk::CompoundEntryName(key, fontFileName);
  sgutil::CProfile profile(kUserCompartment, FontKeyPath(key), kRead);
  std::u16string file;
  if (!ReadValue(profile, fenk::GetFontKeyValueValueName(), file)) {
    SG_THROW(sgres::CResourceManagerFontConfigException,
             key + u" key didn't provide a path for the font.");
  }
  // Each alternate overwrites file, so when holds becomes true, file names the compound file to
  // open below.
  bool holds = fenk::HasCompoundEntry(file, entry);
  while (!holds && NextAlternateValue(profile, file)) holds = fenk::HasCompoundEntry(file, entry);
  if (!holds) {
    SG_THROW(sgres::CResourceManagerFontInstallationException,
             u"The compound file does not have this font file: " + entryName);
  }

  sgutil::TMngPointer<sgutil::IStreamBuffer> compound;
  try {
    compound = fenk::OpenCompoundFile(file);
  } catch (const std::exception&) {
    // The type matters to InstallFont: it rewords a CResourceManagerFontConfigException as a
    // missing path, whereas the installation exceptions thrown below are not of that type.
    SG_THROW(sgres::CResourceManagerFontConfigException,
             key + u" key didn't contain a valid path for the font.");
  }
  sgutil::TMngPointer<sgutil::IStreamBuffer> font;
  try {
    font = fenk::FindCompoundEntry(compound, entry);
  } catch (const std::exception&) {
    // The directory read a moment ago no longer reads: as good as absent.
  }
  // Reached both when the lookup gives null and when it throws, as font is then still null.
  if (font.Get() == nullptr) {
    SG_THROW(sgres::CResourceManagerFontInstallationException,
             u"The compound file does not have this font file: " + entryName);
  }
  std::u16string copy;
  try {
    copy = fenk::CopyToTemporaryFile(*font);
  } catch (const std::exception&) {
    SG_THROW(sgres::CResourceManagerFontInstallationException,
             u"Could not create a temporary font file.");
  }
  // Set only once the copy exists, because InstallFont deletes the file at the returned path if
  // registration fails while this is true.
  temporary = true;
  return copy;
}

}  // namespace fenkres

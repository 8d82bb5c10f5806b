#pragma once
// CFENKProfileFontSupplier: installs the font files that a session's font
// keys name, for this process only. A font key under the session's
// "Resource Keys\Font Keys" holds a "Value": the folder of its font files
// (environment macros allowed); when the folder lacks a file, the key's
// alternates (Fonts2 … Fonts9) are tried in turn. The installed font stays
// until the process ends.
//
// The supplier keeps no state but the session; the resource manager calls
// it from the thread that asks for a font.

#include <string>

#include "sgres/ifontresourcesupplier.h"
#include "sgutil/registry/environmentvariablelookup.h"
#include "sgutil/sessions/session.h"

namespace sgutil {
class CProfile;
}

namespace fenkres {

class CFENKProfileFontSupplier : public sgres::IFontResourceSupplier {
 public:
  explicit CFENKProfileFontSupplier(const sgutil::CSession& session);

  // Installs the file and returns the font's full name from its "name"
  // table (empty when the table has no Macintosh full name). Throws
  // CResourceManagerFontInstallationException: "This font path does not
  // exist: " when the key finds no file, "This font file does not
  // accessible: " + path when it cannot be read, "The OS would not install
  // this font file: " + path, "The format of this font file is invalid: " +
  // path when no name can be read; a compound supplier's own failures pass.
  std::u16string InstallFont(const std::u16string& key,
                             const std::u16string& fontFileName) override;
  // Whether InstallFont would find a readable file; installs nothing and
  // never throws.
  bool IsFontAvailable(const std::u16string& key, const std::u16string& fontFileName) override;

  // The file to install and whether it is a temporary copy that the
  // installer deletes at exit. Throws CResourceManagerFontConfigException:
  // key + " key didn't provide a path for the font." without "Value", key +
  // " key didn't contain a valid path for the font." when no folder of the
  // key holds the file.
  virtual std::u16string ResolveFontFile(const std::u16string& key,
                                         const std::u16string& fontFileName, bool& temporary);
  // Moves the profile to the key's next alternate whose "Value" names an
  // existing folder, and reads that value.
  virtual bool NextAlternateValue(sgutil::CProfile& profile, std::u16string& value);
  // The string value under the profile's root, macros expanded; false when
  // it cannot be read.
  virtual bool ReadValue(sgutil::CProfile& profile, const std::u16string& valueName,
                         std::u16string& value);

 protected:
  // The path of the key under the session's "Font Keys".
  std::u16string FontKeyPath(const std::u16string& key) const;

  sgutil::CSession m_session;
  sgutil::CEnvironmentVariableLookup m_lookup;
};

}  // namespace fenkres

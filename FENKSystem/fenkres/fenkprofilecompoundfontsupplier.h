#pragma once
// CFENKProfileCompoundFontSupplier: the font supplier of font keys whose
// "Value" names a compound file; the font file of a key is the entry
// key\file name (docs/formats/compound.md), and alternates name more
// compound files. The font is installed from a temporary copy of the entry,
// made on each installation and deleted when the process ends.

#include <string>

#include "fenkres/fenkprofilefontsupplier.h"

namespace fenkres {

class CFENKProfileCompoundFontSupplier : public CFENKProfileFontSupplier {
 public:
  using CFENKProfileFontSupplier::CFENKProfileFontSupplier;

  // Whether the key's compound file, or an alternate, holds the entry;
  // makes no copy and never throws.
  bool IsFontAvailable(const std::u16string& key, const std::u16string& fontFileName) override;
  // A temporary copy of the entry (temporary is then true). Throws
  // CResourceManagerFontConfigException without "Value" or when the
  // compound file cannot be opened; CResourceManagerFontInstallationException
  // "The compound file does not have this font file: " + entry name when no
  // file of the key holds the entry, "Could not create a temporary font
  // file." when the copy fails.
  std::u16string ResolveFontFile(const std::u16string& key, const std::u16string& fontFileName,
                                 bool& temporary) override;
  // Moves the profile to the key's next alternate whose "Value" names a
  // readable file.
  bool NextAlternateValue(sgutil::CProfile& profile, std::u16string& value) override;
};

}  // namespace fenkres

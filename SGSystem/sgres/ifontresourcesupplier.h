#pragma once
// IFontResourceSupplier: makes the font files that the installation
// provides available before text is drawn with them.

#include <string>

namespace sgres {

class IFontResourceSupplier {
 public:
  virtual ~IFontResourceSupplier() = default;
  // Makes the named font file available for the resource key and returns
  // the text the caller keeps for it (the path of the font file). Throws
  // CResourceManagerFontConfigException or
  // CResourceManagerFontInstallationException when it cannot.
  virtual std::u16string InstallFont(const std::u16string& key,
                                     const std::u16string& fontFileName) = 0;
  virtual bool IsFontAvailable(const std::u16string& key, const std::u16string& fontFileName) = 0;
};

}  // namespace sgres

// The research engine's keyword files: a library's ".config" and the
// research list files, over a FENK system with the standard parse tables and
// Latin conversion tables. The first byte picks (its value modulo 5):
//   0 the rest as the text of "Main.config" (little-endian codes inside a
//     FENK document), read by the library configuration;
//   1 the rest as the text of a publication list;
//   2 of a reference works list; 3 of a Bibles list; 4 of a list of
//     libraries.
// Bad data must end in an exception of the family, never in a crash or a
// hang. Seeds in testing/fuzz/corpus/researchkeywordfile/.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fenksystem/conversionsystem.h"
#include "fenkunit/conversiontables.h"
#include "fenkunit/keywordfiles.h"
#include "librarywriter/streams.h"
#include "platform/files/filesystem.h"
#include "scratchfolder.h"
#include "sgutil/core/exception.h"
#include "ure/collections/biblesfileloader.h"
#include "ure/collections/librariesfileloader.h"
#include "ure/collections/publicationlistfileloader.h"
#include "ure/collections/refworksfileloader.h"
#include "ure/config/collectionidprovider.h"
#include "ure/library/libraryconfiguration.h"

namespace {

volatile uint32_t g_sink = 0;

// The configuration lies in a folder of its own, named by its full path,
// which the plain file system serves.
struct SEnvironment {
  SEnvironment() { folder = fuzzscratch::NewFolder("sg-fuzz"); }
  fenksystem::CConversionFENKSystem system{fenkunit::LatinConversionTables()};
  std::filesystem::path folder;
  sgutil::CSession* Session() { return system.Standard().System().GetSession(); }
};

SEnvironment& Environment() {
  static auto* environment = new SEnvironment();
  return *environment;
}

class CCounter : public ure::IPublicationCollectionLoader,
                 public ure::IReferenceWorkCollectionLoader,
                 public ure::IBibleCollectionLoader,
                 public ure::ILibraryCollectionLoader {
 public:
  bool AddEntry(const std::u16string& key, const std::u16string& path,
                const std::u16string& baseFileName, const fenk::CFENKString& title,
                const fenk::CFENKString&, const fenk::CFENKString&, const fenk::CFENKString&,
                int32_t year, uint16_t language, const std::vector<std::u16string>& volumeKeys,
                const std::vector<std::u16string>&, const std::vector<std::u16string>&) override {
    g_sink = g_sink + key.size() + path.size() + baseFileName.size() + title.size() +
             static_cast<uint32_t>(year) + language + volumeKeys.size();
    return true;
  }
  bool AddEntry(const std::u16string& key, const std::u16string& path,
                const std::u16string& baseFileName, const fenk::CFENKString& title,
                const fenk::CFENKString&, const fenk::CFENKString&, const fenk::CFENKString&,
                uint16_t language, const std::vector<std::u16string>& volumeKeys,
                const std::vector<std::u16string>&, const std::vector<std::u16string>&) override {
    g_sink = g_sink + key.size() + path.size() + baseFileName.size() + title.size() + language +
             volumeKeys.size();
    return true;
  }
  bool AddEntry(const std::u16string& key, const std::u16string& path,
                const std::u16string& baseFileName, const fenk::CFENKString& title,
                const fenk::CFENKString&, const fenk::CFENKString&, const fenk::CFENKString&,
                int32_t year, uint16_t language) override {
    g_sink = g_sink + key.size() + path.size() + baseFileName.size() + title.size() +
             static_cast<uint32_t>(year) + language;
    return true;
  }
  void AddLibrary(const std::u16string& path, const std::u16string& fileName,
                  const fenk::CFENKString& title, const fenk::CFENKString& symbol,
                  uint16_t language, ure::ICollectionIDProvider& provider) override {
    g_sink = g_sink + path.size() + fileName.size() + title.size() + symbol.size() + language +
             provider.GetNextID();
  }
  void SetTitle(const fenk::CFENKString& title) override { g_sink = g_sink + title.size(); }
  void SetSymbol(const fenk::CFENKString& symbol) override { g_sink = g_sink + symbol.size(); }
};

std::u16string Codes(const uint8_t* data, std::size_t size) {
  std::u16string codes;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    codes.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  return codes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  SEnvironment& environment = Environment();
  const std::string file = fenkunit::KeywordFileOfText(Codes(data + 1, size - 1));
  try {
    CCounter counter;
    const auto buffer = librarywriter::BufferOver(file);
    switch (data[0] % 5) {
      case 0: {
        std::ofstream(environment.folder / "Main.config", std::ios::binary) << file;
        const ure::CLibraryConfiguration configuration(
            environment.Session(), platform::FromNativePath(environment.folder.string()), u"Main");
        std::u16string path;
        std::u16string name;
        g_sink = g_sink + configuration.GetLinkUrlPrefixOverrides().size() +
                 configuration.FindPublicationLocation(u"A", 0, path, name);
        break;
      }
      case 1:
        ure::LoadPublicationListFile(environment.Session(), buffer, counter, u"Lists");
        break;
      case 2:
        ure::LoadReferenceWorksListFile(environment.Session(), buffer, counter, u"Lists");
        break;
      case 3:
        ure::LoadBiblesListFile(environment.Session(), buffer, counter, u"Lists");
        break;
      default: {
        ure::CCollectionIDProvider ids;
        ure::LoadLibrariesFile(environment.Session(), buffer, counter, ids, u"Lists");
        break;
      }
    }
  } catch (const sgutil::CException&) {
  }
  return 0;
}

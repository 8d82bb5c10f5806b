// Records a built main program as the installation for the languages of the
// sample unit in the machine compartment of the registry, as installers do,
// so that the launcher finds it:
//   register_installation FOLDER
// writes the program's installation value ("Quillan<year>", the name the
// program itself reads) = FOLDER under
// "SOFTWARE\Sorrelgate\FENK\Location\<symbol>" for each language. Exit code
// 1 when the registry cannot be written (the machine compartment is for the
// system's administrator).

#include <cstdio>
#include <exception>

#include "app/startup/applicationedition.h"
#include "launcher/sglanguageinfoutil.h"
#include "platform/system/utf.h"
#include "sgutil/core/exception.h"
#include "sgutil/registry/registry.h"

namespace {

// English, Spanish, German, Greek and Hebrew, the languages of the sample unit.
constexpr uint32_t kSampleLanguages[] = {0, 1, 2, 72, 82};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: register_installation FOLDER\n");
    return 2;
  }
  try {
    for (const uint32_t language : kSampleLanguages) {
      sgutil::CRegistry key(sgutil::kRegistryMachine,
                            u"SOFTWARE\\Sorrelgate\\FENK\\Location\\" +
                                SGLanguageInfoUtil::GetLanguageSymbol(language),
                            sgutil::kRegistryWrite | sgutil::kRegistryCreate);
      key.SetStringValue(kApplicationId, platform::FromUtf8(argv[1]));
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "The installation cannot be recorded: %s\n", error.what());
    return 1;
  }
  return 0;
}

#pragma once
// CUREAppFrameworkPluginPreferencesUtil: the framework plug-in's Bible
// citation preferences as the citation flag word that writing Bible
// citations out takes. One instance for the program, made on first use;
// nothing is cached, so a changed preference shows at the next call.
// User-interface thread only.
//
// GetCitationFormatFlags (store) packs the citation keys of a store:
// placement 2/0/1 → 0x001/0x002/0x004, book-name form 0/1 → 0x008/0x020,
// all capitals 0x040, parentheses 0x080, quotation marks 0x100, line
// between citations 0x200, verse numbers 0x400, bold 0x800, prefix with the
// Bible's symbol 0x1000. A key the store lacks takes its shipped default.

#include <cstdint>

#include "sgutil/core/mngpointer.h"

namespace appframework {
class IPreferenceStore;
}

namespace ureappframework {

uint32_t GetCitationFormatFlags(appframework::IPreferenceStore& store);

class CUREAppFrameworkPluginPreferencesUtil {
 public:
  static CUREAppFrameworkPluginPreferencesUtil& GetInstance();
  virtual ~CUREAppFrameworkPluginPreferencesUtil() = default;

  // From the plug-in's store; the shipped defaults' word (0xC8A) when the
  // plug-in is not registered.
  virtual uint32_t GetCitationFormatFlags();

 private:
  CUREAppFrameworkPluginPreferencesUtil() = default;
};

}  // namespace ureappframework

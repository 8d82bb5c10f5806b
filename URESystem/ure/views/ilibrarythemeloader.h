#pragma once
// ILibraryThemeLoader: how a theme file fills a library theme, one call per
// setting or rule in file order. Style files are paths: a relative one is
// taken in the research data, an absolute one in the file system.
#include <cstdint>
#include <string>

#include "fenkbase/strings/fenkstring.h"

namespace ure {

class ILibraryThemeLoader {
 public:
  virtual ~ILibraryThemeLoader() = default;

  virtual void SetDefaultStyleFile(const std::u16string& path) = 0;
  virtual void SetTitle(const fenk::CFENKString& title) = 0;
  virtual void SetSymbol(const fenk::CFENKString& symbol) = 0;
  virtual void AddCategoryStyle(const fenk::CFENKString& category, const std::u16string& path) = 0;
  // A year of 0 matches every year.
  virtual void AddSymbolStyle(const fenk::CFENKString& symbol, int32_t year,
                              const std::u16string& path) = 0;
  // Only the low 16 bits of the classification take part in matching.
  virtual void AddSymbolClassificationStyle(const fenk::CFENKString& symbol, int32_t year,
                                            int32_t classification, const std::u16string& path) = 0;
  virtual void AddClassificationStyle(uint16_t classification, const std::u16string& path) = 0;
  virtual void AddDocumentIdStyle(uint32_t documentId, const std::u16string& path) = 0;
  // The documents first to last inclusive, as one rule in the order of the
  // document-id rules.
  virtual void AddDocumentIdRangeStyle(uint32_t first, uint32_t last,
                                       const std::u16string& path) = 0;
  virtual void AddNamedStyle(const fenk::CFENKString& name, const std::u16string& path) = 0;
};

}  // namespace ure

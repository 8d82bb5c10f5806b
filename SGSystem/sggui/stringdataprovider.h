#pragma once
// CStringDataProvider: a narrow text offered in the code-page text flavour
// alone, with its terminating zero.

#include <string>

#include "sggui/idataflavor.h"

namespace sggui {

class CStringDataProvider : public IFlavoredDataProvider {
 public:
  explicit CStringDataProvider(std::string text) : m_text(std::move(text)) {}

  int32_t GetFlavors(std::vector<IDataFlavor*>& flavors) override;
  // min(size, length + 1) bytes: the zero only when there is room for it.
  int32_t GetData(const IDataFlavor& flavor, void* buffer, uint32_t size) override;
  int32_t GetDataSize(const IDataFlavor& flavor) override;
  bool SupportsFlavor(const IDataFlavor& flavor) override;

 private:
  std::string m_text;
};

}  // namespace sggui

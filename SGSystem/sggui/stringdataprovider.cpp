/*
 * Hands out a string's bytes and terminating zero to callers that ask for the text flavour; both
 * data calls check SupportsFlavor first and answer 0 for a different one.
 */
#include "sggui/stringdataprovider.h"

#include <algorithm>
#include <cstring>

#include "sggui/nativewindow/win32dataflavor.h"

namespace sggui {

int32_t CStringDataProvider::GetFlavors(std::vector<IDataFlavor*>& flavors) {
  flavors.clear();
  flavors.push_back(const_cast<win32::CWin32DataFlavor*>(&win32::GetTextFlavor()));
  return static_cast<int32_t>(flavors.size());
}

int32_t CStringDataProvider::GetData(const IDataFlavor& flavor, void* buffer, uint32_t size) {
  if (!SupportsFlavor(flavor)) return 0;
  // For "abc" a size of 2 copies "ab" and a size of 8 copies four bytes.
  const size_t count = std::min<size_t>(size, m_text.size() + 1);
  if (count > 0) std::memcpy(buffer, m_text.c_str(), count);
  return static_cast<int32_t>(count);
}

int32_t CStringDataProvider::GetDataSize(const IDataFlavor& flavor) {
  return SupportsFlavor(flavor) ? static_cast<int32_t>(m_text.size() + 1) : 0;
}

bool CStringDataProvider::SupportsFlavor(const IDataFlavor& flavor) {
  return win32::GetTextFlavor().Equals(flavor);
}

}  // namespace sggui

/*
 * Implements suppliers whose answers follow from their arguments, a tag or one fixed block, so a
 * test can tell which supplier was reached and what it was given.
 */
#include "sgres/tests/modules/testsuppliers.h"

#include <array>

#include "sgres/resourcemanagerexceptions.h"

namespace sgres::tests {

const uint8_t* TestBlock() {
  // Filled once, on the first call; static storage keeps the address the same, which tests
  // compare. Byte 0 is 0x5A and byte 0x5A is 0.
  static const std::array<uint8_t, 256> block = [] {
    std::array<uint8_t, 256> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i ^ 0x5A);
    return bytes;
  }();
  return block.data();
}

const void* CBlockTableSupplier::GetTable(const std::u16string&, const std::u16string& tableName) {
  if (tableName != u"block") {
    SG_THROW(CResourceManagerTableUnavailableException, u"No table " + tableName + u".");
  }
  return TestBlock();
}

std::u16string CTaggedFontSupplier::InstallFont(const std::u16string& key,
                                                const std::u16string& fontFileName) {
  return m_tag + u":" + key + u"|" + fontFileName;
}

bool CTaggedFontSupplier::IsFontAvailable(const std::u16string&,
                                          const std::u16string& fontFileName) {
  return fontFileName == u"present.ttf";
}

}  // namespace sgres::tests

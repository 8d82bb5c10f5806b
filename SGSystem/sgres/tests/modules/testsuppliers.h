#pragma once
// Suppliers of the tests.

#include <cstdint>
#include <string>
#include <utility>

#include "sgres/ifontresourcesupplier.h"
#include "sgres/itableresourcesupplier.h"

namespace sgres::tests {

// The block the table supplier serves as "block": 256 bytes, byte i being
// i ^ 0x5A.
const uint8_t* TestBlock();

// Serves "block" for any key; any other table is unavailable.
class CBlockTableSupplier : public ITableResourceSupplier {
 public:
  const void* GetTable(const std::u16string& key, const std::u16string& tableName) override;
};

// Installs a font as "tag:key|file"; only "present.ttf" is available.
class CTaggedFontSupplier : public IFontResourceSupplier {
 public:
  explicit CTaggedFontSupplier(std::u16string tag) : m_tag(std::move(tag)) {}
  std::u16string InstallFont(const std::u16string& key,
                             const std::u16string& fontFileName) override;
  bool IsFontAvailable(const std::u16string& key, const std::u16string& fontFileName) override;

 private:
  std::u16string m_tag;
};

}  // namespace sgres::tests

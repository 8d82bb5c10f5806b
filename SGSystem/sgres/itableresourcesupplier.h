#pragma once
// ITableResourceSupplier: hands out the tables that the installation
// provides (conversion tables between FENK codes, Unicode and code pages,
// substitute characters, default fonts per script).

#include <string>

namespace sgres {

class ITableResourceSupplier {
 public:
  virtual ~ITableResourceSupplier() = default;
  // The table's data, owned by the supplier and valid as long as it lives.
  // A name the supplier does not serve throws
  // CResourceManagerTableUnavailableException.
  virtual const void* GetTable(const std::u16string& key, const std::u16string& tableName) = 0;
};

}  // namespace sgres

#pragma once
// CFENKProfileCodePageSubstituteCharTableSupplier: serves the program's
// table of code-page substitute characters, "CodePageSubstituteCharTable"
// (fenkbase/conversion/resourcetables.h). It reads no file.

#include <string>

#include "sgres/itableresourcesupplier.h"
#include "sgutil/sessions/session.h"

namespace fenkres {

class CFENKProfileCodePageSubstituteCharTableSupplier : public sgres::ITableResourceSupplier {
 public:
  explicit CFENKProfileCodePageSubstituteCharTableSupplier(const sgutil::CSession& session);
  // Any other name throws CResourceManagerTableUnavailableException.
  const void* GetTable(const std::u16string& key, const std::u16string& tableName) override;

 private:
  sgutil::CSession m_session;
};

}  // namespace fenkres

#pragma once
// CFENKProfileUnicodeSubstituteCharTableSupplier: serves the program's
// Unicode substitute characters, "UnicodeSubstituteCharHeaderTable" and
// "UnicodeSubstituteCharTable" (fenkbase/conversion/resourcetables.h). A table key
// whose "Value" names a file requires that file under "FONTINFO" and
// watches it as a critical file; its content is not read. The key is read
// on the first request only.

#include <mutex>
#include <string>

#include "sgres/itableresourcesupplier.h"
#include "sgutil/sessions/session.h"

namespace fenkres {

class CFENKProfileUnicodeSubstituteCharTableSupplier : public sgres::ITableResourceSupplier {
 public:
  explicit CFENKProfileUnicodeSubstituteCharTableSupplier(const sgutil::CSession& session);
  // Throws CResourceManagerTableUnavailableException "The following table
  // override file is missing: " + "Value" when "FONTINFO" lacks the file
  // (asked again on the next request), "This table resource was
  // unavailable: " + name for another name.
  const void* GetTable(const std::u16string& key, const std::u16string& tableName) override;

 private:
  sgutil::CSession m_session;
  std::mutex m_mutex;
  bool m_loaded = false;
};

}  // namespace fenkres

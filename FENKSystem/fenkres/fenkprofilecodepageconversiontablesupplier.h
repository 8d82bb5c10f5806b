#pragma once
// CFENKProfileCodePageConversionTableSupplier: serves the conversion tables
// between FENK codes and the Windows code pages (fenkbase/conversion/resourcetables.h):
// the program's compiled-in tables, and the extra tables of a code-page
// conversion-override file that the table key's "Value" names under
// "CONVERSION" (read on the first request for an extra table; a missing
// file gives no extra tables). Any thread may ask.

#include <mutex>
#include <string>

#include "fenkbase/conversion/resourcetables.h"
#include "sgres/itableresourcesupplier.h"
#include "sgutil/sessions/session.h"

namespace fenkres {

class CFENKProfileCodePageConversionTableSupplier : public sgres::ITableResourceSupplier {
 public:
  explicit CFENKProfileCodePageConversionTableSupplier(const sgutil::CSession& session);

  // The two extra names give a fenk::ExtraConversionTables array. Throws
  // CResourceManagerTableUnavailableException for a name not served;
  // failures of the redirector and of the override file pass.
  const void* GetTable(const std::u16string& key, const std::u16string& tableName) override;

 private:
  void LoadOverride(const std::u16string& key);

  sgutil::CSession m_session;
  std::mutex m_mutex;
  fenk::ExtraConversionTables m_fenkToCodePageExtra;
  fenk::ExtraConversionTables m_codePageToFENKExtra;
  bool m_loaded = false;
};

}  // namespace fenkres

#pragma once
// CFENKProfileScriptDefaultFontTableSupplier: serves the default fonts of a
// script (fenkbase/conversion/resourcetables.h), the table being named by the
// script's decimal number. The table is one for the whole process: an
// override file that the key's "Value" names under "FONTINFO" (a FENK
// document whose entry i holds the four font numbers of script i) changes
// it for every supplier, from then on. "Value" is read at every request,
// and a changed one applied at once.

#include <mutex>
#include <string>

#include "sgres/itableresourcesupplier.h"
#include "sgutil/sessions/session.h"

namespace fenkres {

class CFENKProfileScriptDefaultFontTableSupplier : public sgres::ITableResourceSupplier {
 public:
  explicit CFENKProfileScriptDefaultFontTableSupplier(const sgutil::CSession& session);
  // The four font numbers of the script (fenk::ScriptDefaultFonts); a name
  // that is no number counts as script 0, a script without entry (47 and
  // more, or below 0) gives four zeros. Throws
  // CResourceManagerTableUnavailableException "The following table override
  // file is missing: " + "Value" when "FONTINFO" lacks the file, and
  // "Value" + " contains an invalid table override entry." for an entry
  // that is not 8 bytes long (the entries before it have been applied).
  // Errors reading the override document pass.
  const void* GetTable(const std::u16string& key, const std::u16string& tableName) override;

 private:
  // Applies the override file the value names.
  void ApplyOverride(const std::u16string& value);

  sgutil::CSession m_session;
  std::mutex m_mutex;
  // The "Value" last applied.
  std::u16string m_applied;
};

}  // namespace fenkres

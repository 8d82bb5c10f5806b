/*
 * Runs a standard system whose session names conversion mapping files written from the given
 * tables, dropping the cached tables at both ends of its life.
 */
#include "fenksystem/conversionsystem.h"

#include "fenkbase/conversion/unicodecharacterconversion.h"
#include "sgutil/sessions/session.h"

namespace fenksystem {

CConversionFENKSystem::CConversionFENKSystem(const fenkunit::SConversionTables& tables) {
  // Takes the running session's own ID, so the table keys are written under the identity the
  // system already uses.
  fenkunit::SSession session(m_standard.System().GetSession()->GetID());
  session.tableKeys = {{u"UNICODE_CONVERSION", fenkunit::kRuntimeConversionSupplierName,
                        fenkunit::WriteConversionTables(m_standard.Unit(), tables)}};
  m_standard.Unit().WriteSession(1, session);
  m_standard.System().StartResourceServices();
  ReloadTables();
}

CConversionFENKSystem::~CConversionFENKSystem() { ReloadTables(); }

// Changes only the files. The returned key value can be dropped because the file names are fixed,
// and ReloadTables() is a separate step.
void CConversionFENKSystem::WriteTables(const fenkunit::SConversionTables& tables) {
  fenkunit::WriteConversionTables(m_standard.Unit(), tables);
}

void CConversionFENKSystem::ReloadTables() {
  fenk::InvalidateFENKToUnicodeTables();
  fenk::InvalidateUnicodeToFENKTables();
}

}  // namespace fenksystem

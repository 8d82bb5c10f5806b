/*
 * Writes the mapping files into a standard unit and names them in the registry key of the system's
 * own session. The resource services start after that key is written, and the process-wide tables
 * are invalidated last, so that the next conversion reads this unit's files.
 */
#include "fenksystem/conversionsystem.h"

#include "fenkbase/conversion/unicodecharacterconversion.h"
#include "sgutil/sessions/session.h"

namespace fenksystem {

void StartConversionTables(CStandardFENKSystem& system, const fenkunit::SConversionTables& tables) {
  fenkunit::SSession session(system.System().GetSession()->GetID());
  session.tableKeys = {{u"UNICODE_CONVERSION", fenkunit::kRuntimeConversionSupplierName,
                        fenkunit::WriteConversionTables(system.Unit(), tables)}};
  system.Unit().WriteSession(1, session);
  system.System().StartResourceServices();
  CConversionFENKSystem::ReloadTables();
}

CConversionFENKSystem::CConversionFENKSystem(const fenkunit::SConversionTables& tables) {
  StartConversionTables(m_standard, tables);
}

// This body runs before m_standard is destroyed, so the tables read from this unit are given up
// while the unit still exists.
CConversionFENKSystem::~CConversionFENKSystem() { ReloadTables(); }

void CConversionFENKSystem::WriteTables(const fenkunit::SConversionTables& tables) {
  fenkunit::WriteConversionTables(m_standard.Unit(), tables);
}

void CConversionFENKSystem::ReloadTables() {
  fenk::InvalidateFENKToUnicodeTables();
  fenk::InvalidateUnicodeToFENKTables();
}

}  // namespace fenksystem

/*
 * Answers a request for one table name with the address of a compiled-in table, so the result
 * depends on neither the key nor the session, and any other name ends in ThrowTableUnavailable.
 */
#include "fenkres/fenkprofilecodepagesubstitutechartablesupplier.h"

#include "fenkbase/strings/namedconstants.h"
#include "fenkres/internal/compiledtables.h"
#include "fenkres/internal/tablekey.h"

namespace fenkres {

CFENKProfileCodePageSubstituteCharTableSupplier::CFENKProfileCodePageSubstituteCharTableSupplier(
    const sgutil::CSession& session)
    : m_session(session) {}

const void* CFENKProfileCodePageSubstituteCharTableSupplier::GetTable(
    const std::u16string&, const std::u16string& tableName) {
  if (tableName == fenk::kCodePageSubstituteCharTableName) {
    return &internal::kCodePageSubstituteCharTable;
  }
  internal::ThrowTableUnavailable(tableName);
}

}  // namespace fenkres

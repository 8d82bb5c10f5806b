/*
 * Hands out conversion tables by name, as raw pointers. Most names lead to compiled-in tables,
 * which need neither the key nor a lock. The two extra tables come from an override that is read
 * through the session on first demand and then kept in the object. A mutex guards that loading,
 * and a name that matches nothing ends in ThrowTableUnavailable.
 */
#include "fenkres/fenkprofilecodepageconversiontablesupplier.h"

#include "fenkbase/conversion/codepageconversionoverridetables.h"
#include "fenkbase/strings/namedconstants.h"
#include "fenkres/internal/compiledtables.h"
#include "fenkres/internal/tablekey.h"
#include "sgutil/streams/stream.h"

namespace fenkres {

CFENKProfileCodePageConversionTableSupplier::CFENKProfileCodePageConversionTableSupplier(
    const sgutil::CSession& session)
    : m_session(session) {}

// The caller must hold m_mutex. The first key that loads decides both extra tables; later keys are
// ignored. If reading throws, m_loaded stays false and the next request tries again.
void CFENKProfileCodePageConversionTableSupplier::LoadOverride(const std::u16string& key) {
  if (m_loaded) return;
  if (const auto tables = internal::ReadConversionOverride<fenk::CCodePageConversionOverrideTables>(
          m_session, internal::ReadTableKeyValue(m_session, key))) {
    // Both directions are stored together, so asking for either extra table also settles the
    // other.
    m_fenkToCodePageExtra = tables->GetFENKToCodePageTables();
    m_codePageToFENKExtra = tables->GetCodePageToFENKTables();
  }
  m_loaded = true;
}

const void* CFENKProfileCodePageConversionTableSupplier::GetTable(const std::u16string& key,
                                                                  const std::u16string& tableName) {
  using namespace internal;
  if (tableName == fenk::kCodePageConversionHeaderTableName) {
    return kCodePageConversionHeaderTable.data();
  }
  if (tableName == fenk::kFENKToCodePageSingleCharTableName) {
    return kFENKToCodePageSingleCharTable.data();
  }
  if (tableName == fenk::kFENKToCodePageSingleCharUsageTypeTableName) {
    return kFENKToCodePageSingleCharUsageTable.data();
  }
  if (tableName == fenk::kFENKToCodePageMultiCharTableName) {
    return kFENKToCodePageMultiCharTable.data();
  }
  if (tableName == fenk::kFENKToCodePageExtraConversionTableName) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    LoadOverride(key);
    // Points into the member, which LoadOverride does not assign again once m_loaded is set.
    return m_fenkToCodePageExtra.data();
  }
  if (tableName == fenk::kCodePageToFENKTableName) return kCodePageToFENKTable.data();
  if (tableName == fenk::kCodePageToFENKUsageTypeTableName) {
    return kCodePageToFENKUsageTable.data();
  }
  if (tableName == fenk::kCodePageToFENKExtraConversionTableName) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    LoadOverride(key);
    return m_codePageToFENKExtra.data();
  }
  ThrowTableUnavailable(tableName);
}

}  // namespace fenkres

/*
 * Hands out two tables compiled into the program, after a one-time check of the file that the
 * table key may name. The check runs under the lock on the first request; the tables are constant
 * data, so picking one by name needs no lock.
 */
#include "fenkres/fenkprofileunicodesubstitutechartablesupplier.h"

#include "fenkbase/strings/namedconstants.h"
#include "fenkres/internal/compiledtables.h"
#include "fenkres/internal/tablekey.h"

namespace fenkres {

CFENKProfileUnicodeSubstituteCharTableSupplier::CFENKProfileUnicodeSubstituteCharTableSupplier(
    const sgutil::CSession& session)
    : m_session(session) {}

const void* CFENKProfileUnicodeSubstituteCharTableSupplier::GetTable(
    const std::u16string& key, const std::u16string& tableName) {
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_loaded) {
      const std::u16string value = internal::ReadTableKeyValue(m_session, key);
      if (!value.empty()) {
        const std::u16string name = internal::UpperCase(value);
        if (!internal::OverrideFileExists(m_session, fenk::kFontInfoDASKey, name)) {
          internal::ThrowOverrideFileMissing(value);
        }
        // The returned stream is dropped at once; the call matters for registering the file as
        // critical.
        internal::OpenOverrideFile(m_session, fenk::kFontInfoDASKey, name);
      }
      m_loaded = true;
    }
  }
  if (tableName == fenk::kUnicodeSubstituteCharHeaderTableName) {
    return internal::kUnicodeSubstituteCharHeaderTable.data();
  }
  if (tableName == fenk::kUnicodeSubstituteCharTableName) {
    return internal::kUnicodeSubstituteCharTable;
  }
  internal::ThrowTableUnavailable(tableName);
}

}  // namespace fenkres

/*
 * Keeps one table of default fonts per script for the whole process and hands out pointers into
 * it. GetTable compares the key's value with the one this supplier applied last, and on a change
 * ApplyOverride copies the entries of the override document over the shared table. m_mutex guards
 * the supplier's own m_applied, while the table's mutex guards writes made by different suppliers.
 */
#include "fenkres/fenkprofilescriptdefaultfonttablesupplier.h"

#include <algorithm>

#include "fenkbase/document/documentstream.h"
#include "fenkbase/document/documentstringdata.h"
#include "fenkbase/strings/namedconstants.h"
#include "fenkres/internal/compiledtables.h"
#include "fenkres/internal/tablekey.h"
#include "sgres/resourcemanagerexceptions.h"
#include "sgutil/streams/stream.h"
#include "sgutil/text/stringutil.h"

namespace fenkres {

namespace {

// The process's table: the shipped fonts, changed by overrides, and the
// entry of every script without one.
struct SScriptFonts {
  SScriptFonts() {
    std::copy(std::begin(internal::kShippedScriptDefaultFonts),
              std::end(internal::kShippedScriptDefaultFonts), fonts);
  }
  std::mutex mutex;
  fenk::ScriptDefaultFonts fonts[fenk::kScriptDefaultFontCount];
  const fenk::ScriptDefaultFonts none{};
};

// The local static is built once, on first use, even if several threads arrive together.
SScriptFonts& ScriptFonts() {
  static SScriptFonts table;
  return table;
}

constexpr uint32_t kEntryBytes = sizeof(fenk::ScriptDefaultFonts);

}  // namespace

CFENKProfileScriptDefaultFontTableSupplier::CFENKProfileScriptDefaultFontTableSupplier(
    const sgutil::CSession& session)
    : m_session(session) {}

void CFENKProfileScriptDefaultFontTableSupplier::ApplyOverride(const std::u16string& value) {
  const std::u16string name = internal::UpperCase(value);
  if (!internal::OverrideFileExists(m_session, fenk::kFontInfoDASKey, name)) {
    internal::ThrowOverrideFileMissing(value);
  }
  const sgutil::TMngPointer<sgutil::IStreamBuffer> file =
      internal::OpenOverrideFile(m_session, fenk::kFontInfoDASKey, name);
  sgutil::TStream<char> storage(file.Get());
  fenk::TDocumentStream<fenk::IDocumentStream> document(
      storage, fenk::TDocumentStream<fenk::IDocumentStream>::kStandAloneAreaStart, true, 0);
  fenk::IDocumentStringData& strings = document.GetStringData();
  SScriptFonts& table = ScriptFonts();
  const uint32_t count = strings.GetEntryCount();
  for (uint32_t index = 0; index < count; ++index) {
    // A script without an entry keeps its current fonts, which may come from an earlier override:
    // if one file sets script 3 and the next only script 5, script 3 stays as the first file left
    // it.
    if (!strings.HasEntry(index)) continue;
    // Checked before the read, because the buffer below has room for exactly kEntryBytes.
    if (strings.GetEntryLength(index) != kEntryBytes) {
      SG_THROW(sgres::CResourceManagerTableUnavailableException,
               value + u" contains an invalid table override entry.");
    }
    char16_t fonts[kEntryBytes / 2];
    strings.ReadEntry(index, fonts, kEntryBytes);
    // An entry past the last script is skipped, though only after its length has been checked.
    if (index >= static_cast<uint32_t>(fenk::kScriptDefaultFontCount)) continue;
    const std::lock_guard<std::mutex> lock(table.mutex);
    std::copy(std::begin(fonts), std::end(fonts), table.fonts[index].begin());
  }
}

const void* CFENKProfileScriptDefaultFontTableSupplier::GetTable(const std::u16string& key,
                                                                 const std::u16string& tableName) {
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const std::u16string value = internal::ReadTableKeyValue(m_session, key);
    if (value != m_applied) {
      ApplyOverride(value);
      // Recorded only after success, so a value whose override failed is applied again at the next
      // request.
      m_applied = value;
    }
  }
  const int32_t script = sgutil::StringToLong(tableName);
  const SScriptFonts& table = ScriptFonts();
  if (script < 0 || script >= fenk::kScriptDefaultFontCount) return table.none.data();
  // Points into the shared table itself, so a later override shows through pointers handed out
  // before.
  return table.fonts[script].data();
}

}  // namespace fenkres

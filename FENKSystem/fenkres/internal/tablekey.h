#pragma once
// What the table suppliers share: the "Value" of a session's table key,
// and the override files it names, which are found through the session's
// data-access redirector and registered as critical files with the state
// notifier, so that a change of one invalidates the session.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fenkbase/strings/namedconstants.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/sessions/session.h"
#include "sgutil/streams/istreambuffer.h"
#include "sgutil/streams/stream.h"

namespace fenkres::internal {

// The string "Value" of the table key under the session's "Resource
// Keys\Table Keys" (no macro expansion); empty when the key or the value is
// missing.
std::u16string ReadTableKeyValue(const sgutil::CSession& session, const std::u16string& key);

// The items of a "Value" that lists several: split at the separator, each
// trimmed of blanks; an empty text gives no items.
std::vector<std::u16string> SplitTableKeyValue(const std::u16string& value, char16_t separator);

// The text in upper case, as override file names are looked up.
std::u16string UpperCase(const std::u16string& text);

// Whether the session's data-access key holds the file.
bool OverrideFileExists(const sgutil::CSession& session, const std::u16string& dasKey,
                        const std::u16string& name);
// Opens the file for reading (open flags 929) and registers it as critical.
// The redirector's exceptions pass.
sgutil::TMngPointer<sgutil::IStreamBuffer> OpenOverrideFile(const sgutil::CSession& session,
                                                            const std::u16string& dasKey,
                                                            const std::u16string& name);
// The conversion-override file that a "Value" names under "CONVERSION",
// opened, registered as critical and read by the constructor of Tables
// from a stream; nothing when the value is empty or the file is missing
// (no error: the tables then have no extras). The reader's exceptions pass.
template <class Tables>
std::optional<Tables> ReadConversionOverride(const sgutil::CSession& session,
                                             const std::u16string& value);

// Registers the file as critical with the process's state notifier; nothing
// while the FENK system offers none.
void RegisterCriticalFile(const sgutil::CSession& session, const std::u16string& dasKey,
                          const std::u16string& name);

// The unavailable-table failure: "This table resource was unavailable: " +
// the name.
[[noreturn]] void ThrowTableUnavailable(const std::u16string& tableName);
// "The following table override file is missing: " + the "Value".
[[noreturn]] void ThrowOverrideFileMissing(const std::u16string& value);

template <class Tables>
std::optional<Tables> ReadConversionOverride(const sgutil::CSession& session,
                                             const std::u16string& value) {
  if (value.empty()) return std::nullopt;
  const std::u16string name = UpperCase(value);
  if (!OverrideFileExists(session, fenk::kConversionDASKey, name)) return std::nullopt;
  const sgutil::TMngPointer<sgutil::IStreamBuffer> file =
      OpenOverrideFile(session, fenk::kConversionDASKey, name);
  sgutil::TStream<char> stream(file.Get());
  return std::optional<Tables>(std::in_place, stream);
}

}  // namespace fenkres::internal

/*
 * Finds the override files that a session's table keys name and ties them to change tracking. A
 * supplier reads the key's text, splits it when it lists several items, puts a file name in upper
 * case and asks the session's redirector whether the file exists before opening it. Opening also
 * registers the file with the state notifier when there is one. The functions keep no state of
 * their own between calls, and the two throwing helpers give the suppliers a common wording for
 * their failures.
 */
#include "fenkres/internal/tablekey.h"

#include <exception>

#include "fenkbase/system/fenkconfignames.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkbase/system/fenksystemstatenotifier.h"
#include "platform/system/registry.h"
#include "sgdas/sgdas.h"
#include "sgres/resourcemanagerexceptions.h"
#include "sgutil/registry/profile.h"
#include "sgutil/text/stringutil.h"

namespace fenkres::internal {

namespace {

constexpr int kUserCompartment = 1;
constexpr int kRead = 1;
// Read access, shared reading, cached: how the system reads its files.
constexpr uint32_t kOpenSystemFile = 929;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

// A missing key, a missing value and a value set to empty text all come back as empty text, so a
// caller cannot tell them apart.
std::u16string ReadTableKeyValue(const sgutil::CSession& session, const std::u16string& key) {
  std::u16string path;
  fenk::GetSessionResourceKeysKeyPath(path, session);
  path = sgutil::CProfile::CombineKeyPath(path, fenk::GetTableKeysKeyName());
  path = sgutil::CProfile::CombineKeyPath(path, key);
  std::u16string value;
  // The key and its value as one look at the store.
  const platform::RegistryReadBurst reads(kUserCompartment);
  if (!sgutil::CProfile::KeyExists(kUserCompartment, path)) return value;
  sgutil::CProfile profile(kUserCompartment, path, kRead);
  if (!profile.GetStringValue(fenk::GetTableKeyValueValueName(), value)) value.clear();
  return value;
}

// Empty items are kept, so that an item's position keeps its meaning: "A; ;B" split at ";" gives
// "A", an empty item and "B", and "A;" gives "A" and an empty item. In the last case start equals
// the text's length, which find and substr both accept.
std::vector<std::u16string> SplitTableKeyValue(const std::u16string& value, char16_t separator) {
  std::vector<std::u16string> items;
  if (value.empty()) return items;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = value.find(separator, start);
    std::size_t first = start;
    std::size_t last = end == std::u16string::npos ? value.size() : end;
    while (first < last && IsBlank(value[first])) ++first;
    while (last > first && IsBlank(value[last - 1])) --last;
    items.push_back(value.substr(first, last - first));
    if (end == std::u16string::npos) return items;
    start = end + 1;
  }
}

std::u16string UpperCase(const std::u16string& text) { return sgutil::ToUpperSubstring(text, 0); }

bool OverrideFileExists(const sgutil::CSession& session, const std::u16string& dasKey,
                        const std::u16string& name) {
  sgutil::CSession copy = session;
  return sgdas::GetRedirector(&copy)->Exists(dasKey, name);
}

sgutil::TMngPointer<sgutil::IStreamBuffer> OpenOverrideFile(const sgutil::CSession& session,
                                                            const std::u16string& dasKey,
                                                            const std::u16string& name) {
  sgutil::CSession copy = session;
  sgutil::TMngPointer<sgutil::IStreamBuffer> file =
      sgdas::GetRedirector(&copy)->CreateStreamBuffer(dasKey, name, kOpenSystemFile);
  // Registration follows the opening, so a file whose opening throws is not registered by this
  // call.
  RegisterCriticalFile(session, dasKey, name);
  return file;
}

void RegisterCriticalFile(const sgutil::CSession& session, const std::u16string& dasKey,
                          const std::u16string& name) {
  fenk::CFENKSystemStateNotifier* notifier = nullptr;
  try {
    notifier = fenk::CFENKSystemObjectsProvider::GetSystemStateNotifier();
  } catch (const fenk::CFENKSystemNotInitializedException&) {
    // Without a started system nobody watches files.
  }
  // Covers both a system that has not started and a provider that returns null; the file is then
  // not watched, and the caller goes on as usual.
  if (notifier == nullptr) return;
  sgutil::CSession copy = session;
  sgdas::GetRedirector(&copy)->RegisterCriticalFile(dasKey, name, *notifier);
}

void ThrowTableUnavailable(const std::u16string& tableName) {
  SG_THROW(sgres::CResourceManagerTableUnavailableException,
           u"This table resource was unavailable: " + tableName);
}

void ThrowOverrideFileMissing(const std::u16string& value) {
  SG_THROW(sgres::CResourceManagerTableUnavailableException,
           u"The following table override file is missing: " + value);
}

}  // namespace fenkres::internal

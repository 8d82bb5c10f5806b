/*
 * Adds font files to the process and records what must be undone at exit, when the destructor
 * works through the records.
 */
#include "sggui/nativewindow/privatefontregistry.h"

#include <algorithm>

#include "platform/files/fileoperations.h"
#include "platform/graphics/fonts.h"
#include "platform/system/errors.h"
#include "sgutil/files/path.h"

namespace sggui::win32 {

CPrivateFontRegistry& GetPrivateFontRegistry() {
  static CPrivateFontRegistry registry;
  return registry;
}

CPrivateFontRegistry::~CPrivateFontRegistry() {
  const bool anyAdded =
      std::any_of(m_records.begin(), m_records.end(), [](const SRecord& r) { return r.added; });
  // One call drops the private fonts together, before any file is deleted.
  if (anyAdded) platform::RemovePrivateFonts();
  for (const SRecord& record : m_records) {
    if (record.deleteOnRelease) platform::DeleteFile(record.path);
  }
}

bool CPrivateFontRegistry::Register(const std::u16string& path, bool deleteOnRelease) {
  const bool installed = platform::IsInstalledFontFileName(sgutil::CPath::GetFileName(path));
  if (!installed && platform::AddPrivateFont(path) != platform::kErrorSuccess) return false;
  // An installed font whose file is to be kept needs no cleanup, so it gets no record.
  if (!installed || deleteOnRelease) {
    // The lock covers the list only; the font was added before it.
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_records.push_back({path, deleteOnRelease, !installed});
  }
  return true;
}

}  // namespace sggui::win32

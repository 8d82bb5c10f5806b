/*
 * Flattens a folder tree into relative file paths by passing itself back to
 * EnumerateDirectoryItems for each folder met, with m_folders as the stack of names leading there.
 */
#include "sgdas/fileprocessor.h"

#include "sgutil/files/filesystem.h"
#include "sgutil/files/path.h"

namespace sgdas {

CFileProcessor::CFileProcessor(ISubKeyNameProcessor& processor) : m_processor(processor) {}

bool CFileProcessor::ProcessItem(const sgutil::ISystemDirectoryItemInfo& item) {
  const std::u16string name = item.GetName();
  if (item.IsDirectory()) {
    // Walking into these would list the same or the parent folder again without end.
    if (name == u"." || name == u"..") return true;
    m_folders.push_back(name);
    sgutil::EnumerateDirectoryItems(sgutil::CPath::Combine(item.GetDirectoryPath(), name), *this,
                                    u"*.*", sgutil::kDirectoryItemAll);
    if (!m_folders.empty()) m_folders.pop_back();
    return true;
  }
  std::u16string relativePath;
  for (const std::u16string& folder : m_folders) {
    relativePath = sgutil::CPath::Combine(relativePath, folder);
  }
  return m_processor.ProcessSubKeyName(sgutil::CPath::Combine(relativePath, name));
}

void CFileProcessor::EnumerationFinished() { m_processor.EnumerationFinished(); }

}  // namespace sgdas

/*
 * Answers questions about one directory entry by reading the search's record through a borrowed
 * pointer at each call; only the folder path is a copy. The attribute questions all go through
 * HasAttribute, which tests a bit of the record, and GetSize asks IsDirectory before it trusts the
 * size.
 */
#include "sgutil/files/systemdirectoryiteminfo.h"

#include "platform/files/directory.h"

namespace sgutil {

CSystemDirectoryItemInfo::CSystemDirectoryItemInfo(const platform::FindData* data,
                                                   const std::u16string& directoryPath)
    : m_data(data), m_directoryPath(directoryPath) {}

std::u16string CSystemDirectoryItemInfo::GetName() const { return m_data->name; }

std::u16string CSystemDirectoryItemInfo::GetDirectoryPath() const { return m_directoryPath; }

std::u16string CSystemDirectoryItemInfo::GetShortName() const { return m_data->alternateName; }

uint32_t CSystemDirectoryItemInfo::GetSize() const {
  if (IsDirectory()) return 0;
  // Sizes wrap at 4 GiB: 0x100000005 bytes are reported as 5, and exactly 4 GiB as 0, so 0 does
  // not prove an empty file.
  return static_cast<uint32_t>(m_data->size);
}

bool CSystemDirectoryItemInfo::IsArchive() const {
  return HasAttribute(platform::kAttributeArchive);
}

bool CSystemDirectoryItemInfo::IsDirectory() const {
  return HasAttribute(platform::kAttributeDirectory);
}

bool CSystemDirectoryItemInfo::IsHidden() const { return HasAttribute(platform::kAttributeHidden); }

bool CSystemDirectoryItemInfo::IsReadOnly() const {
  return HasAttribute(platform::kAttributeReadOnly);
}

bool CSystemDirectoryItemInfo::IsSystem() const { return HasAttribute(platform::kAttributeSystem); }

bool CSystemDirectoryItemInfo::IsTemporary() const {
  return HasAttribute(platform::kAttributeTemporary);
}

bool CSystemDirectoryItemInfo::HasAttribute(uint32_t bit) const {
  return (m_data->attributes & bit) != 0;
}

}  // namespace sgutil

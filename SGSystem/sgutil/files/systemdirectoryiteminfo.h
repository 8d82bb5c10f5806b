#pragma once
// The description of one directory entry that a directory walk hands to its
// processor (see filesystem.h).

#include <cstdint>
#include <string>

namespace platform {
struct FindData;
}

namespace sgutil {

class ISystemDirectoryItemInfo {
 public:
  virtual ~ISystemDirectoryItemInfo() = default;
  // The entry's name.
  virtual std::u16string GetName() const = 0;
  // The folder that was walked, as the caller of the walk gave it.
  virtual std::u16string GetDirectoryPath() const = 0;
  // The entry's 8.3 name; empty when it has none.
  virtual std::u16string GetShortName() const = 0;
  // 0 for a folder; else the low 32 bits of the file size.
  virtual uint32_t GetSize() const = 0;
  virtual bool IsArchive() const = 0;
  virtual bool IsDirectory() const = 0;
  virtual bool IsHidden() const = 0;
  virtual bool IsReadOnly() const = 0;
  virtual bool IsSystem() const = 0;
  virtual bool IsTemporary() const = 0;
};

// The entry as a directory search found it. It refers to the search's data
// and lives only during one processor call: a processor must not keep it.
class CSystemDirectoryItemInfo : public ISystemDirectoryItemInfo {
 public:
  CSystemDirectoryItemInfo(const platform::FindData* data, const std::u16string& directoryPath);

  std::u16string GetName() const override;
  std::u16string GetDirectoryPath() const override;
  std::u16string GetShortName() const override;
  uint32_t GetSize() const override;
  bool IsArchive() const override;
  bool IsDirectory() const override;
  bool IsHidden() const override;
  bool IsReadOnly() const override;
  bool IsSystem() const override;
  bool IsTemporary() const override;

 private:
  bool HasAttribute(uint32_t bit) const;

  const platform::FindData* m_data;
  std::u16string m_directoryPath;
};

// The callback of a directory walk, called on the walking thread.
class IDirectoryItemProcessor {
 public:
  virtual ~IDirectoryItemProcessor() = default;
  // One matching entry; false stops the walk.
  virtual bool ProcessItem(const ISystemDirectoryItemInfo& item) = 0;
  // Once when the walk ends without an exception: after the last entry, after
  // a stop, and after a walk that found nothing.
  virtual void EnumerationFinished() = 0;
};

}  // namespace sgutil

#pragma once
// CMappedFile: a whole file mapped into memory for reading, so that stored
// tries and tables can be read in place. Callers usually hold it through a
// TMngPointer and hand the view to a reader, which must not outlive it.
// The view is immutable and may be read from several threads.

#include <cstdint>
#include <string>

#include "platform/files/filemapping.h"

namespace sgutil {

class CMappedFile {
 public:
  // Maps the file at path for reading. When it cannot be opened or mapped
  // (an empty file cannot) the constructor throws a plain std::exception,
  // having released what it had; so it does for a file of 4 GiB or more,
  // whose size the 32-bit readers cannot take. Only reading is offered:
  // readOnly false throws CNotSupportedException.
  CMappedFile(const std::u16string& path, bool readOnly);
  CMappedFile(const CMappedFile&) = delete;
  CMappedFile& operator=(const CMappedFile&) = delete;
  ~CMappedFile();

  const void* GetView() const { return m_view.Data(); }
  uint32_t GetSize() const { return static_cast<uint32_t>(m_view.Size()); }

 private:
  platform::MappedView m_view;
};

}  // namespace sgutil

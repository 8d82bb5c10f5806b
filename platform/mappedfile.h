#pragma once
// Whole files mapped read-only into memory.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

struct MappedView {
  const void* data = nullptr;
  std::size_t size = 0;
};

// Opens the file at path and maps all of it for reading; the file itself is
// closed again, the mapping stays until UnmapFile. Returns 0 and the view,
// or a Windows error number: 2 (not found), 3 (path not found), 5 (access
// denied), 1006 (ERROR_FILE_INVALID: the file is empty or not a regular
// file), 8 (not enough memory), 87 (anything else).
uint32_t MapFileForReading(std::u16string_view path, MappedView& view);

// Releases a view that MapFileForReading gave; an empty view is ignored.
void UnmapFile(const MappedView& view);

}  // namespace platform

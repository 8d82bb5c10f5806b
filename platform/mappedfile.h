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

// Opens the file at path (a Windows-form name, found as ResolvePath finds
// it) and maps all of it for reading; the file itself is closed again, the
// mapping stays until UnmapFile. Returns 0 and the view, or a Windows error
// number: 1006 (ERROR_FILE_INVALID) for an empty file or one that is not a
// regular file, as Windows refuses to map an empty file; 5 for a folder;
// otherwise the number of the failing call's errno (2 not found, ...).
uint32_t MapFileForReading(std::u16string_view path, MappedView& view);

// Releases a view that MapFileForReading gave; an empty view is ignored.
void UnmapFile(const MappedView& view);

}  // namespace platform

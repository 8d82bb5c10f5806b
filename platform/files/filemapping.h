#pragma once
// Read-only memory mapping of files: a mapping of an open file's first bytes,
// views of parts of it at offsets that are multiples of the allocation
// granularity, and the copy out of a view that survives the file being cut
// short underneath it.
//
// Windows refuses to shorten a file while a view of it is mapped; Linux
// allows it, and touching a mapped page past the new end of the file raises
// SIGBUS. A view is therefore only made over bytes the file holds at that
// moment (kErrorHandleEof otherwise), and bytes leave a view through
// CopyFromMappedView, which turns the fault of a page that has gone into a
// false result instead of the end of the process.
//
// Mappings and views are used by one thread at a time; distinct ones on
// several threads at once.

#include <cstddef>
#include <cstdint>

namespace platform {

class File;

class FileMapping {
 public:
  // Invalid: views cannot be made of it.
  FileMapping() = default;
  FileMapping(FileMapping&& other) noexcept;
  FileMapping& operator=(FileMapping&& other) noexcept;
  FileMapping(const FileMapping&) = delete;
  FileMapping& operator=(const FileMapping&) = delete;
  ~FileMapping();

  // A mapping of the first size bytes of file, which must be open for
  // reading (kErrorAccessDenied otherwise). It keeps its own hold on the
  // file, so it may outlive the handle. kErrorInvalidParameter for size 0:
  // an empty file has nothing to map. On failure mapping stays invalid.
  static uint32_t Create(const File& file, uint64_t size, FileMapping& mapping);

  bool IsValid() const { return m_fd >= 0; }
  uint64_t Size() const { return m_size; }
  // Views already made stay valid.
  void Close();

 private:
  friend class MappedView;

  int m_fd = -1;
  uint64_t m_size = 0;
};

class MappedView {
 public:
  MappedView() = default;
  MappedView(MappedView&& other) noexcept;
  MappedView& operator=(MappedView&& other) noexcept;
  MappedView(const MappedView&) = delete;
  MappedView& operator=(const MappedView&) = delete;
  // Unmaps the view.
  ~MappedView();

  // Maps size bytes of the mapping from offset, read-only, into view (which
  // is unmapped first). kErrorInvalidParameter when the offset is not a
  // multiple of the allocation granularity, size is 0 or the range passes
  // the end of the mapping; kErrorHandleEof when the file no longer holds
  // the whole range. On failure view stays empty.
  static uint32_t Map(const FileMapping& mapping, uint64_t offset, std::size_t size,
                      MappedView& view);

  bool IsValid() const { return m_data != nullptr; }
  const char* Data() const { return m_data; }
  std::size_t Size() const { return m_size; }
  void Unmap();

 private:
  const char* m_data = nullptr;
  std::size_t m_size = 0;
};

// Copies count bytes from source, which lies inside a mapped view, to
// destination. False when a page of the range no longer has a file byte
// behind it (another process cut the file short after the view was made),
// with kErrorHandleEof in the thread's last error; destination may then be
// partly written. Any other fault of the copy is
// handed to the handler that was in place before the first view was mapped.
// A fault reporter (platform/processes/faultreport.h) installed later reports such a
// fault on standard error before the copy recovers from it.
bool CopyFromMappedView(void* destination, const void* source, std::size_t count);

}  // namespace platform

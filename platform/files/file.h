#pragma once
// Files opened the way the system's data files are opened on Windows: with
// access rights, share modes and a creation disposition, read and written at
// a file pointer of the handle's own. Every operation answers with a Windows
// error number (platform/system/errors.h), 0 on success.
//
// Share modes hold between all handles of this layer on one file, in this
// process and in others: an open whose access another handle does not share,
// or which refuses to share what another handle has, fails with
// kErrorSharingViolation. They are kept as open-file-description locks on
// bytes far beyond any data, so programs that do not use this layer are not
// held back by them. Two incompatible opens racing each other may both fail;
// they never both succeed.
//
// A File is used by one thread at a time.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Access rights and share modes use the same bits.
inline constexpr uint32_t kFileRead = 0x1;
inline constexpr uint32_t kFileWrite = 0x2;
inline constexpr uint32_t kFileDelete = 0x4;

enum class FileCreation {
  kCreateNew,         // fails with kErrorFileExists when the file exists
  kCreateAlways,      // creates the file, or empties an existing one
  kOpenAlways,        // opens the file, creating it when missing
  kOpenExisting,      // fails with kErrorFileNotFound when missing
  kTruncateExisting,  // opens and empties an existing file; needs kFileWrite
};

enum class FileSeekOrigin { kBegin, kCurrent, kEnd };

struct FileOpenOptions {
  uint32_t access = kFileRead;
  uint32_t share = kFileRead | kFileWrite;
  FileCreation creation = FileCreation::kOpenExisting;
  // The file is removed when this handle is closed (when its name still
  // names the file then). Counts as delete access for the share modes.
  bool deleteOnClose = false;
  // Reads will jump around: the system reads no more than is asked.
  bool randomAccess = false;
};

class File {
 public:
  // An invalid handle: every operation but Open fails with
  // kErrorInvalidHandle.
  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  // Opens the file that a Windows or POSIX path names (resolved with
  // ResolvePath) into file, which is closed first. A folder, a pipe or a
  // socket is refused with kErrorAccessDenied, an empty path with
  // kErrorPathNotFound. An emptying disposition empties the file only once
  // the share modes allowed the open. On failure file stays invalid.
  static uint32_t Open(std::u16string_view path, const FileOpenOptions& options, File& file);

  bool IsValid() const { return m_fd >= 0; }

  // Closes the handle (removing the file when it was opened to be deleted on
  // close); the File becomes invalid. Nothing to report: the data written
  // has reached the system by then.
  void Close();

  // Reads up to count bytes at the file pointer and moves it past them;
  // fewer only at the end of the file. Needs kFileRead (else
  // kErrorAccessDenied).
  uint32_t Read(void* destination, uint32_t count, uint32_t& read);

  // Writes count bytes at the file pointer and moves it past those written.
  // Returns 0 only when every byte was written; otherwise written tells how
  // many were (kErrorDiskFull when space ran out part way). Needs kFileWrite.
  uint32_t Write(const void* source, uint32_t count, uint32_t& written);

  // Moves the file pointer; beyond the end is allowed, before the start is
  // kErrorNegativeSeek. newPosition (when given) receives the new pointer.
  uint32_t Seek(int64_t offset, FileSeekOrigin origin, uint64_t* newPosition = nullptr);
  // The file pointer (an invalid handle gives 0).
  uint64_t GetPosition() const { return m_position; }

  uint32_t GetSize(uint64_t& size) const;

  // Cuts or extends the file to end at the file pointer. Needs kFileWrite.
  uint32_t SetEndOfFile();

  // Hands the written data to the disk. Needs kFileWrite.
  uint32_t Flush();

 private:
  // Maps the open file (platform/files/filemapping.h).
  friend class FileMapping;

  int m_fd = -1;
  uint32_t m_access = 0;
  uint64_t m_position = 0;
  // For delete-on-close: the native path and the identity of the file it
  // named at opening.
  bool m_deleteOnClose = false;
  std::string m_nativePath;
  uint64_t m_device = 0;
  uint64_t m_inode = 0;
};

}  // namespace platform

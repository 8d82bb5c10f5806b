#pragma once
// CFileStreamBuffer: the stream buffer over a file. It keeps no data of its
// own: every operation goes straight to the open file handle, whose file
// pointer is the buffer's position. A buffer opened without write access is
// read-only: its length is the file size read at opening, and its writing
// operations throw CFileStreamOperationInvalidForReadOnlyStreamException.
//
// Closed -> Open -> open -> Close -> closed, any number of times; the
// destructor closes an open file. Every operation but IsOpen and Open throws
// CFileStreamNotOpenException while closed. A failing system call throws
// CFileStreamLogicException ("GetLastError = " and the Windows error
// number) unless said otherwise. Inserting and deleting rewrite the tail of
// the file and are not transactional: a failure part way may leave it partly
// rewritten.
//
// One buffer is used by one thread at a time; other handles, in this or
// other processes, share the file as the open flags allow.

#include <cstdint>
#include <string>

#include "platform/files/file.h"
#include "sgutil/streams/filestreamexceptions.h"
#include "sgutil/streams/istreambuffer.h"

namespace sgutil {

// Open flags of the file stream buffers and streams.
inline constexpr uint32_t kFileStreamRead = 0x001;
// Without it the buffer is read-only.
inline constexpr uint32_t kFileStreamWrite = 0x002;
// Create the file, replacing an existing one (with kFileStreamOpenAlways:
// open an existing one).
inline constexpr uint32_t kFileStreamCreate = 0x004;
// Create the file; fail when it exists. Takes precedence over
// kFileStreamCreate.
inline constexpr uint32_t kFileStreamCreateNew = 0x008;
// Empty an existing file; only with write access and without the two create
// flags.
inline constexpr uint32_t kFileStreamTruncate = 0x010;
inline constexpr uint32_t kFileStreamOpenAlways = 0x020;
inline constexpr uint32_t kFileStreamDeleteOnClose = 0x040;
// Others may not read the file while it is open (they may write).
inline constexpr uint32_t kFileStreamNoReadSharing = 0x080;
// Others may not write the file while it is open.
inline constexpr uint32_t kFileStreamNoWriteSharing = 0x100;
// Without any create or truncate flag the file must exist.

class CFileStreamBuffer : public IStreamBuffer {
 public:
  // Closed.
  CFileStreamBuffer();
  // Opens at once (see Open).
  CFileStreamBuffer(const std::u16string& path, uint32_t flags);
  ~CFileStreamBuffer() override;
  CFileStreamBuffer(const CFileStreamBuffer&) = delete;
  CFileStreamBuffer& operator=(const CFileStreamBuffer&) = delete;

  virtual bool IsOpen() const;
  // Opens the file with the open flags above, position 0. Throws
  // CFileStreamNotClosedException (naming the open file, which stays open)
  // when a file is open, CPathTooLongException for a path too long for the
  // file system, CFileStreamOpenFailedException when the file cannot be
  // opened. Other handles are asked to share reading and writing as the
  // flags allow; should one hold the file with delete access, the open is
  // tried once more sharing deletion too.
  virtual void Open(const std::u16string& path, uint32_t flags);
  virtual void Close();
  // The open file handle; reading or moving through it moves the buffer's
  // position.
  virtual platform::File& GetHandle();

  bool IsReadOnly() const;
  std::u16string GetPath() const;

  // Origins 0, 1 and 2 are checked with ValidateSeek; any other origin
  // leaves the position.
  uint32_t Seek(int32_t offset, int32_t origin) override;
  // The size cached at opening when read-only, else the file's size now.
  uint32_t GetLength() const override;
  uint32_t GetPosition() const override;

  uint32_t ReadBytes(void* destination, uint32_t count) override;
  // Throws CFileStreamDiskFullException when the disk is full, and
  // CFileStreamLogicException for any other failure, a write that stopped
  // part way included (the position then lies past the bytes written).
  void WriteBytes(const void* source, uint32_t count) override;
  void InsertBytes(const void* source, uint32_t count) override;
  uint32_t CopyBytes(IRStreamBuffer& source, uint32_t sourcePosition, uint32_t count) override;
  void DeleteBytes(uint32_t count) override;
  // Hands the written data to the disk; a writable buffer throws when that
  // fails. On a read-only buffer it does nothing.
  void Flush() override;
  // Cuts or extends the file; the position goes to the new length. On a
  // read-only buffer only the position moves.
  void SetByteLength(uint32_t length) override;

 private:
  void CheckOpen() const;
  void CheckWritable() const;
  // Moves the file pointer to an absolute position.
  void MoveTo(uint32_t position);
  // Moves count bytes from one offset to another, in pieces, in the order
  // that keeps an overlapping source intact.
  void MoveBytes(uint32_t from, uint32_t to, uint32_t count);

  platform::File m_handle;
  bool m_readOnly = false;
  uint32_t m_cachedLength = 0;
  std::u16string m_path;
};

}  // namespace sgutil

#pragma once
// CCachedReadOnlyFileStreamBuffer: a read-only stream buffer that reads a
// file through a few memory-mapped views instead of file reads. Reads copy
// straight out of the views; at most the view count of views are mapped at
// once, each over a range of the view size starting at a multiple of it, and
// the least recently used one is replaced when the position leaves them all.
//
// Closed -> Open -> open -> Close -> closed; the destructor closes an open
// file. Every operation but IsOpen and Open throws
// CFileStreamNotOpenException while closed; every writing operation, Flush
// included, throws CFileStreamOperationInvalidForReadOnlyStreamException.
// The length is the file's size at opening.
//
// The file is untrusted and others may change it: when it has been cut short
// since opening, a read of the bytes that are gone throws
// CFileStreamLogicException ("GetLastError = 38") instead of faulting; only
// within the memory page that holds the new end do the bytes past it read as
// zeros. Bytes that another process overwrites in place are read as they are
// at the time of the read.
//
// One buffer is used by one thread at a time.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/file.h"
#include "platform/files/filemapping.h"
#include "sgutil/streams/filestreamexceptions.h"
#include "sgutil/streams/istreambuffer.h"

namespace sgutil {

class CCachedReadOnlyFileStreamBuffer : public IStreamBuffer {
 public:
  // The view size is rounded up to a whole multiple of the allocation
  // granularity (0 gives one granularity), a view count of 0 gives 1. Then
  // opens the file (see Open).
  CCachedReadOnlyFileStreamBuffer(const std::u16string& path, uint32_t viewSize, uint32_t viewCount,
                                  uint32_t flags);
  ~CCachedReadOnlyFileStreamBuffer() override;
  CCachedReadOnlyFileStreamBuffer(const CCachedReadOnlyFileStreamBuffer&) = delete;
  CCachedReadOnlyFileStreamBuffer& operator=(const CCachedReadOnlyFileStreamBuffer&) = delete;

  virtual bool IsOpen() const;
  // Opens an existing file for reading, position 0. The flags (those of
  // CFileStreamBuffer) must ask for reading and for none of writing,
  // creating, kFileStreamOpenAlways and deletion on close, else
  // CFileStreamLogicException ("Invalid Flag parameter"); of the others only
  // the sharing bits count. Throws CFileStreamNotClosedException when a file
  // is open, CPathTooLongException for a path too long,
  // CFileStreamOpenFailedException when the file cannot be opened or mapped,
  // CFileStreamLogicException when its size cannot be read or passes 32 bits.
  virtual void Open(const std::u16string& path, uint32_t flags);
  virtual void Close();

  uint32_t Seek(int32_t offset, int32_t origin) override;
  uint32_t GetLength() const override;
  uint32_t GetPosition() const override;
  uint32_t ReadBytes(void* destination, uint32_t count) override;

  // Each throws CFileStreamOperationInvalidForReadOnlyStreamException.
  void WriteBytes(const void* source, uint32_t count) override;
  void InsertBytes(const void* source, uint32_t count) override;
  uint32_t CopyBytes(IRStreamBuffer& source, uint32_t sourcePosition, uint32_t count) override;
  void DeleteBytes(uint32_t count) override;
  void Flush() override;
  void SetByteLength(uint32_t length) override;

 private:
  struct CView {
    uint32_t offset = 0;  // a multiple of the view size
    uint32_t size = 0;
    platform::MappedView mapped;  // empty when nothing is mapped
  };

  void CheckOpen() const;
  [[noreturn]] void ThrowReadOnly() const;
  // Makes the view holding the position the last of m_views, mapping it in
  // place of the least recently used one when no view holds it. Nothing for
  // an empty file or at its end. Returns the error of a mapping that failed
  // (the file shrank), which the next read reports.
  uint32_t SelectView();
  // Whether the view is mapped over the position.
  bool Holds(const CView& view) const;
  void UnmapViews();

  platform::File m_file;
  platform::FileMapping m_mapping;
  uint32_t m_fileSize = 0;
  uint32_t m_viewSize;
  uint32_t m_viewCount;
  uint32_t m_position = 0;
  // Least recently used first, the current view last.
  std::vector<CView> m_views;
  std::u16string m_path;
};

}  // namespace sgutil

#pragma once
// CGlobalFileStreamBuffer: a stream buffer whose content lives in named
// shared memory, so that every instance opened on the same path, in any
// process of this user, sees and changes the same bytes. When the path named
// an existing file at opening, the first instance loads the file, and every
// instance writes the content back to it on Flush and Close.
//
// Shared objects (named shared memory, sgutil/threads/sharedmemory.h): the header
// "sgutil::CGlobalFileStreamBuffer::" + the path with every backslash made
// a slash, 8 bytes: content length and chunk count, unsigned 32-bit
// little-endian; chunk i, named by the header's name followed by i in
// decimal, holds one memory page of content: content byte x lies in chunk
// x / page size at x % page size. The chunk count never decreases.
//
// The shared bytes take no lock: each instance keeps its own position and
// clamps it to the shared length at the start of every operation, Seek and
// DeleteBytes clamp instead of throwing, and concurrent changes through
// several instances interleave unordered. The content lives while some
// instance holds it: instances of one process keep each other's pages; an
// instance that finds a page of content gone (every instance of other
// processes that held it has closed meanwhile) takes it again from the file
// when it is file-backed, and as zeros otherwise. Content is limited by the
// number of mappings a process may hold (one per page); beyond, the
// operation throws CMemException.
//
// Operations on a closed buffer throw CFileStreamNotOpenException; failures
// of the file while loading or writing back pass through unchanged.
// SetByteLength fills added bytes with zeros and keeps a position inside the
// new length (else the position goes to the new end).
//
// One instance is used by one thread at a time.

#include <cstdint>
#include <string>
#include <vector>

#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/filestreamexceptions.h"
#include "sgutil/streams/istreambuffer.h"

namespace sgutil {

class CGlobalFileStreamBuffer : public IStreamBuffer {
 public:
  // Opens at once (see Open).
  explicit CGlobalFileStreamBuffer(const std::u16string& path);
  // Closes an open buffer; a failure to write back is lost here (call Close
  // to see it).
  ~CGlobalFileStreamBuffer() override;
  CGlobalFileStreamBuffer(const CGlobalFileStreamBuffer&) = delete;
  CGlobalFileStreamBuffer& operator=(const CGlobalFileStreamBuffer&) = delete;

  virtual bool IsOpen() const;
  // Closes an open buffer first. Attaches to the content that other
  // instances hold for the path, or makes it: empty, or the file's bytes
  // when the path names a file (read without sharing, so the file buffer's
  // exceptions come through when it cannot be read). Position 0.
  virtual void Open(const std::u16string& path);
  // Writes the content back to a file-backed path and lets go of it; the
  // buffer is closed also when writing back throws.
  virtual void Close();

  // Clamps to [0, length] instead of throwing: origin 0 counts from the
  // start, 1 from the end (offset 0 or below), 2 from the position; any other
  // origin leaves the position.
  uint32_t Seek(int32_t offset, int32_t origin) override;
  uint32_t GetLength() const override;
  uint32_t GetPosition() const override;

  uint32_t ReadBytes(void* destination, uint32_t count) override;
  void WriteBytes(const void* source, uint32_t count) override;
  void InsertBytes(const void* source, uint32_t count) override;
  // Lengthens the content only by the bytes actually copied.
  uint32_t CopyBytes(IRStreamBuffer& source, uint32_t sourcePosition, uint32_t count) override;
  // A count past the end removes the bytes up to the end.
  void DeleteBytes(uint32_t count) override;
  // Rewrites a file-backed path's file with the content; nothing otherwise.
  void Flush() override;
  void SetByteLength(uint32_t length) override;

 private:
  void CheckOpen() const;
  uint32_t SharedLength() const;
  // Clamps the position to the shared length, takes hold of every page of
  // content, and returns the length.
  uint32_t Prepare();
  // The page holding content byte offset, mapped (and made) when needed.
  char* ChunkFor(uint32_t offset);
  // Maps chunk index, opening it or making it. A chunk of content that had
  // gone is filled from the file, or with zeros.
  void MapChunk(uint32_t index);
  void MapContentChunks(uint32_t length);
  void CopyOut(uint32_t offset, char* destination, uint32_t count);
  void CopyIn(uint32_t offset, const char* source, uint32_t count);
  // Moves count bytes from one offset to another in pieces that cross no
  // page on either side, in the order that keeps an overlapping source.
  void Move(uint32_t from, uint32_t to, uint32_t count);
  void Resize(uint32_t length);
  // Lets go of the shared objects without writing back.
  void Release();

  bool m_fileBacked = false;
  uint32_t m_position = 0;
  std::u16string m_path;
  // The header's name, which the chunks' names start with; empty when
  // closed.
  std::u16string m_name;
  // The header's two words: length and chunk count.
  TMngPointer<uint32_t> m_header;
  // By chunk index; empty where this instance has not mapped the chunk.
  std::vector<TMngPointer<char>> m_chunks;
  // Every chunk below this index is mapped.
  uint32_t m_mappedBelow = 0;
};

}  // namespace sgutil

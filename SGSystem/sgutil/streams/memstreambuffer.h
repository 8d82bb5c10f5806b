#pragma once
// CMemStreamBuffer: the stream buffer over memory. It either owns a growable
// block, or is attached to memory that someone else owns (a caller's block,
// or one shared through a TMngPointer<char>), which it never frees, never
// grows and never zero-fills.
//
// Own memory grows by whole growth steps; growing moves the whole block, so
// callers that know the size they need give it to the constructor. An
// operation that needs more room than attached memory has throws
// CMemStreamAttachedStreamNotLargeEnoughException and changes nothing. A
// block that cannot be allocated throws CMemException ("CMemStreamBuffer::
// Allocate Failed."), leaving the buffer as it was.
//
// Invariant: position <= length <= capacity. A buffer is used by one thread
// at a time.

#include <cstdint>

#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"

namespace sgutil {

SG_DECLARE_EXCEPTION(CMemStreamAttachedStreamNotLargeEnoughException, CMemException);

class CMemStreamBuffer : public IStreamBuffer {
 public:
  // Own memory of 40960 bytes growing by 4096, both rounded up to whole pages.
  CMemStreamBuffer();
  // Own memory; both sizes are rounded up to whole pages (0 gives one page).
  CMemStreamBuffer(uint32_t initialCapacity, uint32_t growthStep);
  // Attached to capacity bytes of caller memory, which must outlive the
  // buffer's use of it; length and position 0.
  CMemStreamBuffer(void* data, uint32_t capacity);
  // Attached to shared memory, of which the buffer keeps a reference.
  CMemStreamBuffer(const TMngPointer<char>& data, uint32_t capacity);
  ~CMemStreamBuffer() override;
  CMemStreamBuffer(const CMemStreamBuffer&) = delete;
  CMemStreamBuffer& operator=(const CMemStreamBuffer&) = delete;

  // Frees own memory, then attaches to the given memory: length, position and
  // growth step 0. The pointer form drops a reference to shared memory held
  // before.
  virtual void Attach(const TMngPointer<char>& data, uint32_t capacity);
  virtual void Attach(void* data, uint32_t capacity);

  uint32_t Seek(int32_t offset, int32_t origin) override;
  uint32_t GetLength() const override;
  uint32_t GetPosition() const override;

  uint32_t ReadBytes(void* destination, uint32_t count) override;
  void WriteBytes(const void* source, uint32_t count) override;
  void InsertBytes(const void* source, uint32_t count) override;
  // From another buffer the bytes are read straight into place; a source
  // delivering fewer bytes than its length promised throws
  // CUnexpectedEndOfDataException.
  uint32_t CopyBytes(IRStreamBuffer& source, uint32_t sourcePosition, uint32_t count) override;
  void DeleteBytes(uint32_t count) override;
  void Flush() override;
  // The position goes to the new length. Bytes added to own memory read as
  // zero; attached memory shows what the caller left there.
  void SetByteLength(uint32_t length) override;

 protected:
  // How own memory is obtained and copied. The buffer's constructors and
  // destructor use these versions, so an override must stay compatible with
  // them.
  //
  // A block of size bytes; throws CMemException when there is none.
  virtual char* Allocate(uint32_t size);
  // A new block holding the first keep bytes of the old one, which is freed.
  virtual char* Reallocate(char* address, uint32_t newSize, uint32_t keep);
  virtual void Free(char* address);
  // Copies between ranges that may overlap.
  virtual void MoveMemory(void* destination, const void* source, uint32_t count);
  virtual void CopyMemory(void* destination, const void* source, uint32_t count);

 private:
  void AttachTo(void* data, uint32_t capacity);
  // Makes room for needed bytes. Own memory grows by whole steps covering
  // growthBase - capacity; attached memory throws with the given line.
  void Grow(uint64_t needed, uint64_t growthBase, int32_t line);

  TMngPointer<char> m_shared;
  char* m_data = nullptr;
  uint32_t m_position = 0;
  uint32_t m_growthStep = 0;
  uint32_t m_length = 0;
  uint32_t m_capacity = 0;
  bool m_attached = false;
};

}  // namespace sgutil

#pragma once
// The stream-buffer interfaces. A stream buffer owns or reaches bytes and
// keeps one position; streams (sgutil/streams/stream.h) forward to it. The read and
// write sides share the positioning base through virtual inheritance, so a
// reader can be handed only the read side of a read/write buffer.
//
// Positions, lengths and counts are unsigned 32-bit byte counts; seek offsets
// are signed 32-bit. A buffer is used by one thread at a time.

#include <cstdint>

#include "sgutil/streams/streamexceptions.h"

namespace sgutil {

// Seek origins of every stream and stream buffer. Any other origin passes the
// bounds check and leaves the position where it is.
inline constexpr int32_t kSeekFromBegin = 0;
inline constexpr int32_t kSeekFromEnd = 1;  // with an offset of 0 or below
inline constexpr int32_t kSeekFromCurrent = 2;

class ISBufferBase {
 public:
  virtual ~ISBufferBase() = default;

  // Checks the target with ValidateSeek, then moves there; returns the new
  // position.
  virtual uint32_t Seek(int32_t offset, int32_t origin) = 0;
  virtual uint32_t GetLength() const = 0;
  virtual uint32_t GetPosition() const = 0;

  // Throws CStreamSeekOutOfBoundsException when the target of the seek lies
  // outside [0, GetLength()]. Targets are computed without overflow, so an
  // offset that would wrap is out of bounds.
  virtual void ValidateSeek(int32_t offset, int32_t origin) const;
};

class IRStreamBuffer : public virtual ISBufferBase {
 public:
  // Reads up to count bytes at the position and moves past them; fewer at
  // the end of the data, 0 at the end (not an error).
  virtual uint32_t ReadBytes(void* destination, uint32_t count) = 0;
};

class IWStreamBuffer : public virtual ISBufferBase {
 public:
  // Overwrites count bytes at the position, extending the data where the
  // write passes the end; the position moves past them.
  virtual void WriteBytes(const void* source, uint32_t count) = 0;
  // Inserts count bytes at the position, moving the tail up; the position
  // moves past them.
  virtual void InsertBytes(const void* source, uint32_t count) = 0;
  // Writes, at the position, up to count bytes read from source at
  // sourcePosition (source may be this very buffer, ranges may overlap: the
  // bytes are copied as they were before the write). Returns the number
  // copied. The source's position moves.
  virtual uint32_t CopyBytes(IRStreamBuffer& source, uint32_t sourcePosition, uint32_t count) = 0;
  // Removes count bytes at the position, moving the tail down; the position
  // stays. Throws CStreamDeleteOutOfBoundsException, changing nothing, when
  // the range passes the end.
  virtual void DeleteBytes(uint32_t count) = 0;
  // Hands written data on to the backing store, where the buffer has one.
  virtual void Flush() = 0;
  // Truncates or extends the data to length bytes. Where the position ends is
  // each buffer's rule (the string buffer puts it at the new length).
  virtual void SetByteLength(uint32_t length) = 0;
};

// A read/write buffer. Every concrete buffer derives from it, read-only ones
// too.
class IStreamBuffer : public virtual IRStreamBuffer, public virtual IWStreamBuffer {};

}  // namespace sgutil

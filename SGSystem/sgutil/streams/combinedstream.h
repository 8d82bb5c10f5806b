#pragma once
// CCombinedStream: a read-only stream that presents ranges of several other
// streams, one after the other, as one stream (a composite document read as
// one). Reading seeks and reads the parts' streams, so their positions
// move; the parts and the combined stream are used by one thread at a time.
// A part whose stream delivers fewer bytes than its range claims does not
// stop a read: the next part's bytes follow directly. Errors of a part's
// stream pass through Read.
//
// Write, Insert, Copy, Delete and SetLength throw CNotSupportedException;
// Flush does nothing. Seeks outside [0, length] throw
// CStreamSeekOutOfBoundsException and leave the position.

#include <cstdint>
#include <vector>

#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/combinedstreamdirectory.h"
#include "sgutil/streams/istream.h"

namespace sgutil {

// The layer that the combined stream is known by where it is not exported.
class CCombinedStreamNonExportedVersion : public TIStream<char> {};

class CCombinedStream : public CCombinedStreamNonExportedVersion {
 public:
  CCombinedStream();
  ~CCombinedStream() override;
  CCombinedStream(const CCombinedStream&) = delete;
  CCombinedStream& operator=(const CCombinedStream&) = delete;

  // Appends length bytes of the stream from startOffset on, keeping the
  // stream alive; the position goes back to 0.
  void AddPart(const TMngPointer<TIStream<char>>& stream, uint32_t startOffset, uint32_t length);
  // The same for a stream that the caller keeps alive.
  void AddPart(TIStream<char>* stream, uint32_t startOffset, uint32_t length);

  uint32_t Seek(int32_t offset, int32_t origin) override;
  uint32_t GetLength() const override;
  uint32_t GetPosition() const override;
  uint32_t Read(void* destination, uint32_t count) override;

  void Write(const void* source, uint32_t count) override;
  void Insert(const void* source, uint32_t count) override;
  uint32_t Copy(TIRStream<char>& source, uint32_t sourcePosition, uint32_t count) override;
  void Delete(uint32_t count) override;
  void Flush() override {}
  void SetLength(uint32_t length) override;

 private:
  struct Part {
    TMngPointer<TIStream<char>> owner;  // empty when the caller keeps the stream alive
    TIStream<char>* stream;
  };

  std::vector<Part> m_parts;
  CCombinedStreamDirectory m_directory;
  uint32_t m_position = 0;
};

}  // namespace sgutil

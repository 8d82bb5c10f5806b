#pragma once
// CMultimediaDataToStreamAdapter: the content of one item of a multimedia
// set as a read-only stream, for players that read media from a stream.
// Reads go to the set on each call and end at the item's end. The set is
// not owned and must outlive the adapter.

#include <cstdint>
#include <string>

#include "sgutil/streams/istream.h"

namespace ure {

class IMultimediaData;

class CMultimediaDataToStreamAdapter : public sgutil::TIStream<char> {
 public:
  // length: the item's content size (IMultimediaData::GetItemDataSize).
  CMultimediaDataToStreamAdapter(IMultimediaData* data, uint32_t index, uint32_t startOffset,
                                 uint32_t length);

  uint32_t Read(void* destination, uint32_t count) override;
  // A target outside the content throws CStreamSeekOutOfBoundsException and
  // keeps the position; an unknown origin keeps it too.
  uint32_t Seek(int32_t offset, int32_t origin) override;
  uint32_t SeekToBegin() override;
  uint32_t SeekToEnd() override;
  uint32_t GetLength() const override { return m_length; }
  uint32_t GetPosition() const override { return m_position; }

  // Throw CNotSupportedException; Flush does nothing.
  void Write(const void* source, uint32_t count) override;
  void Insert(const void* source, uint32_t count) override;
  uint32_t Copy(sgutil::TIRStream<char>& source, uint32_t sourcePosition, uint32_t count) override;
  void Delete(uint32_t count) override;
  void Flush() override {}
  void SetLength(uint32_t length) override;

 private:
  IMultimediaData* m_data;
  uint32_t m_position = 0;
  uint32_t m_index;
  uint32_t m_startOffset;
  uint32_t m_length;
};

// The FENK text without its markup runs (0xFBE4, code 393 or 2164, up to
// and including the next 0xFBE5), as it is read aloud; a run opener in the
// last four codes or without a closing code stays as text.
std::u16string RemoveMarkupRuns(const std::u16string& text);

}  // namespace ure

#pragma once
// CReadCountingStream: a memory stream that counts the bytes read from it
// and the seeks made on it, for checking how much of a document a reader
// touches and how often it moves.

#include <cstdint>
#include <string>

#include "sgutil/streams/memstream.h"

namespace fenkdocument {

class CReadCountingStream : public sgutil::TMemStream<char> {
 public:
  // Holds the bytes, positioned at 0.
  explicit CReadCountingStream(const std::string& bytes);

  uint32_t Read(void* destination, uint32_t count) override;
  uint32_t Seek(int32_t offset, int32_t origin) override;

  uint64_t GetBytesRead() const { return m_bytesRead; }
  uint64_t GetSeekCount() const { return m_seeks; }
  // Both counts back to 0.
  void ResetBytesRead() {
    m_bytesRead = 0;
    m_seeks = 0;
  }

 private:
  uint64_t m_bytesRead = 0;
  uint64_t m_seeks = 0;
};

}  // namespace fenkdocument

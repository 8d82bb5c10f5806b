#pragma once
// CReadCountingStream: a memory stream that counts the bytes read from it,
// for checking how much of a document a reader touches.

#include <cstdint>
#include <string>

#include "sgutil/memstream.h"

namespace fenkdocument {

class CReadCountingStream : public sgutil::TMemStream<char> {
 public:
  // Holds the bytes, positioned at 0.
  explicit CReadCountingStream(const std::string& bytes);

  uint32_t Read(void* destination, uint32_t count) override;

  uint64_t GetBytesRead() const { return m_bytesRead; }
  void ResetBytesRead() { m_bytesRead = 0; }

 private:
  uint64_t m_bytesRead = 0;
};

}  // namespace fenkdocument

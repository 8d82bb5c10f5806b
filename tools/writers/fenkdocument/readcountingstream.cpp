/*
 * Fills a memory stream once, then passes reads and seeks on to the base class while counting
 * them.
 */
#include "fenkdocument/readcountingstream.h"

namespace fenkdocument {

CReadCountingStream::CReadCountingStream(const std::string& bytes)
    : sgutil::TMemStream<char>(static_cast<uint32_t>(bytes.size()), 4096) {
  Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  SeekToBegin();
}

uint32_t CReadCountingStream::Read(void* destination, uint32_t count) {
  // Counts what the base class delivered, not what was asked for, so a short read adds its real
  // size.
  const uint32_t read = sgutil::TMemStream<char>::Read(destination, count);
  m_bytesRead += read;
  return read;
}

uint32_t CReadCountingStream::Seek(int32_t offset, int32_t origin) {
  ++m_seeks;
  return sgutil::TMemStream<char>::Seek(offset, origin);
}

}  // namespace fenkdocument

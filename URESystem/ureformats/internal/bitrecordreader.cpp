#include "ureformats/internal/bitrecordreader.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "ureformats/reading/streamreading.h"

namespace ure::internal {

namespace {

// What a held reader shows before its first chunk: the padding of an
// empty stream.
constexpr uint8_t kBitReaderNoBytes[CHeldBytes::kOverlap] = {};

}  // namespace

CBitRecordReader::CBitRecordReader(const sgutil::TMngPointer<sgutil::TIRStream<char>>& stream,
                                   FailFunction fail)
    : m_stream(stream),
      m_fail(fail),
      m_streamLength(stream->GetLength()),
      m_window(new uint8_t[kCapacity + kPadding]()),
      m_bytes(m_window.get()) {}

CBitRecordReader::CBitRecordReader(std::shared_ptr<CHeldBytes> held, FailFunction fail)
    : m_held(std::move(held)),
      m_fail(fail),
      m_streamLength(m_held->GetLength()),
      m_bytes(kBitReaderNoBytes) {}

void CBitRecordReader::Load(uint64_t byte) {
  // The callers keep positions within the stream's bits.
  assert(byte <= m_streamLength);
  if (m_held != nullptr) {
    // A chunk's memory holds the record window of every byte in it.
    static_assert(CHeldBytes::kOverlap >= kPadding);
    const auto at = static_cast<uint32_t>(byte);
    m_bytes = kBitReaderNoBytes;
    m_start = m_end = 0;
    m_bytes = m_held->GetChunk(at, m_fail);
    m_start = CHeldBytes::ChunkStart(at);
    m_end = std::min<uint64_t>(m_start + CHeldBytes::kChunkBytes + CRecordDecoder::kWindowBytes,
                               m_streamLength);
    return;
  }
  const uint32_t count =
      static_cast<uint32_t>(std::min<uint64_t>(kCapacity, m_streamLength - byte));
  if (!SeekTo(*m_stream, byte) || !ReadExactly(*m_stream, m_window.get(), count)) {
    m_start = m_end = 0;
    Fail(u"The record stream delivered fewer bytes than its length of " + Decimal(m_streamLength) +
         u" from byte " + Decimal(byte) + u" on.");
  }
  std::memset(m_window.get() + count, 0, kPadding);
  m_start = byte;
  m_end = byte + count;
}

void CBitRecordReader::FailPastLimit(uint64_t position, uint32_t length, uint64_t limit) const {
  Fail(u"A record of " + Decimal(length) + u" bits at bit " + Decimal(position) +
       u" runs past the end of its area at bit " + Decimal(limit) + u".");
}

void CBitRecordReader::Fail(const std::u16string& what) const {
  m_fail(what);
  // The fail function throws; one that returned would leave the caller
  // reading a record that is not there.
  std::abort();
}

}  // namespace ure::internal

#pragma once
// CBitRecordReader: reads the bit records of a stream (see
// ureformats/occurrences/recorddecoder.h) through a window of the stream's bytes held in
// memory, so that a run of records costs one stream read per window rather
// than one per record. Every record must end within a limit the caller gives
// (the end of the area that holds it, at most the stream's end); one that
// does not, and a stream that delivers fewer bytes than its length, are
// reported through the caller's fail function, which throws.
//
// Bit positions are 64-bit: a stream of 2^32 bytes has 2^35 bits.

#include <cstdint>
#include <memory>
#include <string>

#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istream.h"
#include "ureformats/internal/heldbytes.h"
#include "ureformats/occurrences/recorddecoder.h"

namespace ure::internal {

class CBitRecordReader {
 public:
  // Throws the caller's format exception with the text.
  using FailFunction = void (*)(const std::u16string& what);

  CBitRecordReader(const sgutil::TMngPointer<sgutil::TIRStream<char>>& stream, FailFunction fail);
  // Reads the held bytes in place, chunk by chunk, instead of copying
  // windows of a stream.
  CBitRecordReader(std::shared_ptr<CHeldBytes> held, FailFunction fail);
  CBitRecordReader(const CBitRecordReader&) = delete;
  CBitRecordReader& operator=(const CBitRecordReader&) = delete;

  // The stream's length in bits.
  uint64_t GetBitLength() const { return uint64_t{m_streamLength} * 8; }

  // Decodes the record of the descriptor that starts at the bit position
  // into values, its first N fields only (N at most the descriptor's field
  // count), and returns its length in bits. The record must end at or
  // before limit, which is at most GetBitLength().
  template <uint32_t N>
  uint32_t ReadFirst(const CRecordDecoder& descriptor, uint64_t position, uint64_t limit,
                     uint32_t* values) {
    uint32_t tagLength = 0;
    uint32_t fieldsWidth = 0;
    const uint8_t* window = At(position, limit);
    const uint32_t shift = static_cast<uint32_t>(position % 8);
    const uint32_t kind = descriptor.DecodeTag(window, shift, tagLength, fieldsWidth);
    const uint32_t length = tagLength + fieldsWidth;
    if (length > limit - position) FailPastLimit(position, length, limit);
    descriptor.DecodeFirstFields<N>(kind, values, window, shift + tagLength);
    return length;
  }

  // The length in bits of the record that starts at the bit position,
  // decoding its tag only.
  uint32_t Skip(const CRecordDecoder& descriptor, uint64_t position, uint64_t limit) {
    uint32_t tagLength = 0;
    uint32_t fieldsWidth = 0;
    descriptor.DecodeTag(At(position, limit), static_cast<uint32_t>(position % 8), tagLength,
                         fieldsWidth);
    const uint32_t length = tagLength + fieldsWidth;
    if (length > limit - position) FailPastLimit(position, length, limit);
    return length;
  }

 private:
  // Bytes of the stream held at once, and the zero bytes after them, which
  // cover the record window and the decoder's read-ahead.
  static constexpr uint32_t kCapacity = 2048;
  static constexpr uint32_t kPadding =
      CRecordDecoder::kWindowBytes + CRecordDecoder::kReadAheadBytes;

  // The window's copy of the byte that holds the bit position, with the
  // record window that starts there.
  const uint8_t* At(uint64_t position, uint64_t limit) {
    if (position > limit) FailPastLimit(position, 0, limit);
    const uint64_t byte = position / 8;
    // A record window lies in the held bytes, or the held bytes reach the
    // stream's end, after which the padding reads as zero.
    const bool held = byte >= m_start && (byte + CRecordDecoder::kWindowBytes <= m_end ||
                                          (m_end == m_streamLength && byte <= m_end));
    if (!held) Load(byte);
    return m_bytes + (byte - m_start);
  }

  // Holds the bytes from the given one on.
  void Load(uint64_t byte);
  [[noreturn]] void FailPastLimit(uint64_t position, uint32_t length, uint64_t limit) const;
  [[noreturn]] void Fail(const std::u16string& what) const;

  sgutil::TMngPointer<sgutil::TIRStream<char>> m_stream;
  std::shared_ptr<CHeldBytes> m_held;
  FailFunction m_fail;
  uint32_t m_streamLength;
  // The window's own copy of the stream's bytes, or a held chunk.
  std::unique_ptr<uint8_t[]> m_window;
  const uint8_t* m_bytes = nullptr;
  // The stream's bytes [m_start, m_end) are held.
  uint64_t m_start = 0;
  uint64_t m_end = 0;
};

}  // namespace ure::internal

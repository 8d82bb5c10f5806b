#pragma once
// The tagged record lists in which library files keep small property sets
// (layout in docs/formats/ures.md): a count, then count records of a tag, a
// payload length and the payload. A reader knows the layout of its own tags
// and skips the payloads of all others by their length, so files may carry
// tags that a reader does not know.
//
// A list that ends before its last record throws CTaggedRecordFormatException
// (the target then holds the records read so far). Errors of the stream
// propagate.

#include <cstdint>
#include <functional>

#include "sgutil/core/exception.h"
#include "sgutil/streams/istream.h"

namespace ure {

SG_DECLARE_EXCEPTION(CTaggedRecordFormatException, sgutil::CFormatException);

// Reads the fixed layout of a known tag's payload.
class CTaggedPayloadReader {
 public:
  explicit CTaggedPayloadReader(sgutil::TIRStream<char>& stream) : m_stream(stream) {}

  // Little-endian values; each throws CTaggedRecordFormatException when the
  // stream ends first.
  uint8_t ReadU8();
  uint16_t ReadU16();
  uint32_t ReadU32();

 private:
  sgutil::TIRStream<char>& m_stream;
};

// Reads the record list at the stream's position, whose payload lengths are
// lengthBytes (1 or 2) wide. For each record, apply(tag, payload) reads the
// payload of a tag it knows and returns true, or returns false for a tag it
// does not know, whose payload is then skipped by its length. A known
// payload is read by its layout whatever its length field says.
void ReadTaggedRecords(
    sgutil::TIRStream<char>& stream, uint32_t lengthBytes,
    const std::function<bool(uint8_t tag, CTaggedPayloadReader& payload)>& apply);

}  // namespace ure

/*
 * Walks a counted list of tagged records and hands each payload to the caller's callback. One
 * CTaggedPayloadReader serves both the list's own fields and the callback, so both advance the
 * same stream, and what the callback consumes decides where the next tag is read. A read or skip
 * that comes up short ends in ThrowCut.
 */
#include "ureformats/occurrences/taggedrecordreader.h"

#include <cassert>

#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr const char16_t* kTaggedRecordsSource = u"taggedrecordreader";

[[noreturn]] void ThrowCut(uint32_t position) {
  throw CTaggedRecordFormatException(
      u"The tagged property records end early, at byte " + Decimal(position) + u".",
      kTaggedRecordsSource, __LINE__);
}

}  // namespace

uint8_t CTaggedPayloadReader::ReadU8() {
  uint8_t value = 0;
  if (!ure::ReadU8(m_stream, value)) ThrowCut(m_stream.GetPosition());
  return value;
}

uint16_t CTaggedPayloadReader::ReadU16() {
  uint16_t value = 0;
  if (!ure::ReadU16(m_stream, value)) ThrowCut(m_stream.GetPosition());
  return value;
}

uint32_t CTaggedPayloadReader::ReadU32() {
  uint32_t value = 0;
  if (!ure::ReadU32(m_stream, value)) ThrowCut(m_stream.GetPosition());
  return value;
}

void ReadTaggedRecords(
    sgutil::TIRStream<char>& stream, uint32_t lengthBytes,
    const std::function<bool(uint8_t tag, CTaggedPayloadReader& payload)>& apply) {
  assert((lengthBytes == 1 || lengthBytes == 2) && "payload lengths are 8 or 16 bits wide");
  CTaggedPayloadReader reader(stream);
  const uint8_t count = reader.ReadU8();
  for (uint32_t record = 0; record < count; ++record) {
    const uint8_t tag = reader.ReadU8();
    const uint32_t length = lengthBytes == 1 ? reader.ReadU8() : reader.ReadU16();
    // The callback must return false before it reads any payload byte, because Skip then passes
    // the full length from the current position.
    if (apply(tag, reader)) continue;
    if (!Skip(stream, length)) ThrowCut(stream.GetPosition());
  }
}

}  // namespace ure

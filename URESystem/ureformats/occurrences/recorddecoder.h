#pragma once
// CRecordDecoder: one record descriptor of the library index's bit-record
// streams, and the decoding of single records of it (layout in
// docs/formats/bitrecords.md). A record is a prefix-code tag naming its kind,
// then the kind's fields, each a bit field of a width fixed per kind and
// field, to which a base fixed per field is added. The decoder gives the
// fields no meaning; its users do.
//
// The descriptor comes from a file and is checked when it is loaded: a
// descriptor whose tags do not fill the tag space, or whose records could
// not fit the 32-byte window that users read them through, throws
// CRecordDescriptorFormatException. So every bit pattern decodes to a kind.
//
// Immutable once loaded; may be used by several threads at once.

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/streams/istream.h"
#include "sgutil/streams/littleendian.h"

namespace ure {

SG_DECLARE_EXCEPTION(CRecordDescriptorFormatException, sgutil::CFormatException);

class CRecordDecoder {
 public:
  // The longest tag, in bits.
  static constexpr uint32_t kMaxTagLength = 25;
  // The most bits a tag and the fields of one record take.
  static constexpr uint32_t kMaxRecordLength = 249;
  // The window users read a record through, and the bytes that must be
  // readable after it: a record that starts at bit s (0 to 7) of the window's
  // first byte ends within the window, and the decoder reads up to 8 bytes
  // past the record's last byte.
  static constexpr uint32_t kWindowBytes = 32;
  static constexpr uint32_t kReadAheadBytes = 8;

  // Loads the descriptor at the absolute byte position of the stream. Throws
  // CRecordDescriptorFormatException when the descriptor is cut short or
  // malformed. Errors of the stream propagate.
  CRecordDecoder(sgutil::TIRStream<char>& stream, uint32_t position);
  CRecordDecoder(const CRecordDecoder&) = delete;
  CRecordDecoder& operator=(const CRecordDecoder&) = delete;

  // N, the longest tag length in bits.
  uint32_t GetMaxTagLength() const { return m_maxTagLength; }
  // The largest sum of field widths over all kinds.
  uint32_t GetMaxFieldsWidth() const { return m_maxFieldsWidth; }
  // F, the number of fields of every record.
  uint32_t GetFieldCount() const { return m_fieldCount; }
  // K, the number of kinds.
  uint32_t GetKindCount() const { return static_cast<uint32_t>(m_kinds.size()); }

  // The kind of the record whose tag starts at the bit position of the
  // buffer, with its tag length and the sum of its field widths. Reads the 4
  // bytes at bitPosition / 8.
  uint32_t DecodeTag(const uint8_t* buffer, uint32_t bitPosition, uint32_t& tagLength,
                     uint32_t& fieldsWidth) const {
    const uint32_t word = Load<uint32_t>(buffer + bitPosition / 8) >> (bitPosition % 8);
    const uint32_t kind = m_lookup[word & m_lookupMask];
    tagLength = m_kinds[kind].tagLength;
    fieldsWidth = m_kinds[kind].fieldsWidth;
    return kind;
  }

  // Reads the F fields of a record of the kind whose first field starts at
  // the bit position: values[f] = field f + base f (32-bit unsigned
  // arithmetic). Returns the kind's fields width. Reads up to kReadAheadBytes
  // past the last byte of the fields.
  uint32_t DecodeFields(uint32_t kind, uint32_t* values, const uint8_t* buffer,
                        uint32_t bitPosition) const {
    const uint8_t* widths = m_widths.data() + size_t{kind} * m_fieldCount;
    const uint32_t fieldsWidth = m_kinds[kind].fieldsWidth;
    const uint8_t* bytes = buffer + bitPosition / 8;
    const uint32_t shift = bitPosition % 8;
    if (shift + fieldsWidth <= 64) {
      // Every field from one 64-bit word.
      uint64_t word = Load<uint64_t>(bytes) >> shift;
      for (uint32_t f = 0; f < m_fieldCount; ++f) {
        const uint32_t width = widths[f];
        values[f] = static_cast<uint32_t>(word & LowBits(width)) + m_bases[f];
        word >>= width;
      }
    } else {
      // Field by field, each from a 64-bit word at its own byte.
      uint32_t bit = shift;
      for (uint32_t f = 0; f < m_fieldCount; ++f) {
        const uint32_t width = widths[f];
        const uint64_t word = Load<uint64_t>(bytes + bit / 8) >> (bit % 8);
        values[f] = static_cast<uint32_t>(word & LowBits(width)) + m_bases[f];
        bit += width;
      }
    }
    return fieldsWidth;
  }

  // Reads the first N fields only (N at most F), as DecodeFields does: each
  // field is taken at its own offset, so that the fields do not wait on one
  // another. The walks of the index read every record they pass this way.
  template <uint32_t N>
  void DecodeFirstFields(uint32_t kind, uint32_t* values, const uint8_t* buffer,
                         uint32_t bitPosition) const {
    const uint8_t* offsets = m_offsets.data() + size_t{kind} * (m_fieldCount + 1);
    const uint32_t* masks = m_masks.data() + size_t{kind} * m_fieldCount;
    const uint8_t* bytes = buffer + bitPosition / 8;
    const uint32_t shift = bitPosition % 8;
    if (shift + offsets[N] < 64) {
      const uint64_t word = Load<uint64_t>(bytes);
      for (uint32_t f = 0; f < N; ++f) {
        values[f] = static_cast<uint32_t>(word >> (shift + offsets[f])) & masks[f];
        values[f] += m_bases[f];
      }
    } else {
      for (uint32_t f = 0; f < N; ++f) {
        const uint32_t bit = shift + offsets[f];
        values[f] = static_cast<uint32_t>(Load<uint64_t>(bytes + bit / 8) >> (bit % 8)) & masks[f];
        values[f] += m_bases[f];
      }
    }
  }

 private:
  struct SKind {
    uint8_t tagLength;
    uint16_t fieldsWidth;
  };

  static uint64_t LowBits(uint32_t width) { return (uint64_t{1} << width) - 1; }

  template <class Unsigned>
  static Unsigned Load(const uint8_t* bytes) {
    return sgutil::LoadLittleEndian<Unsigned>(bytes);
  }

  // Checks the body of the descriptor at the byte position and builds the
  // tables from it.
  void Build(const std::vector<uint8_t>& body, uint32_t position);

  uint32_t m_fieldCount = 0;
  uint32_t m_maxTagLength = 0;
  uint32_t m_lookupMask = 0;
  uint32_t m_maxFieldsWidth = 0;
  // Entry x: the kind whose tag equals the low bits of x.
  std::vector<uint8_t> m_lookup;
  std::vector<SKind> m_kinds;
  // K rows of F widths; K rows of the F fields' bit offsets from the first
  // field, and the fields' end; K rows of F masks of the widths' low bits.
  std::vector<uint8_t> m_widths;
  std::vector<uint8_t> m_offsets;
  std::vector<uint32_t> m_masks;
  std::vector<uint32_t> m_bases;
};

}  // namespace ure

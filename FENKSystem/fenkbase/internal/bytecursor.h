#pragma once
// CByteCursor: the one way the area readers walk stored bytes: a span and a
// position, every read checked against the span's end. A read that does
// not fit returns nothing and leaves the position; callers turn that into
// their own exception.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "sgutil/streams/littleendian.h"

namespace fenk::internal {

class CByteCursor {
 public:
  explicit CByteCursor(std::span<const unsigned char> bytes, std::size_t position = 0)
      : m_bytes(bytes), m_position(position <= bytes.size() ? position : bytes.size()) {}

  std::size_t GetPosition() const { return m_position; }
  std::size_t GetRemaining() const { return m_bytes.size() - m_position; }

  // Moves to an absolute position; false (the position unchanged) past the
  // end.
  bool SeekTo(std::size_t position) {
    if (position > m_bytes.size()) return false;
    m_position = position;
    return true;
  }
  bool Skip(std::size_t count) {
    if (count > GetRemaining()) return false;
    m_position += count;
    return true;
  }

  std::optional<uint8_t> ReadU8() {
    if (GetRemaining() < 1) return std::nullopt;
    return m_bytes[m_position++];
  }
  std::optional<uint16_t> ReadU16() {
    if (GetRemaining() < 2) return std::nullopt;
    const uint16_t value = sgutil::LoadU16(&m_bytes[m_position]);
    m_position += 2;
    return value;
  }
  std::optional<uint32_t> ReadU32() {
    if (GetRemaining() < 4) return std::nullopt;
    const uint32_t value = sgutil::LoadU32(&m_bytes[m_position]);
    m_position += 4;
    return value;
  }
  // The next count bytes, or nothing when fewer remain.
  std::optional<std::span<const unsigned char>> ReadBytes(std::size_t count) {
    if (count > GetRemaining()) return std::nullopt;
    const auto bytes = m_bytes.subspan(m_position, count);
    m_position += count;
    return bytes;
  }

 private:
  std::span<const unsigned char> m_bytes;
  std::size_t m_position;
};

}  // namespace fenk::internal

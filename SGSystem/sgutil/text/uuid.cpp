/*
 * Converts UUIDs between the 36-character text and four integer fields, and makes random ones.
 * Parsing gathers the digits as 16 bytes in text order and joins them most significant first;
 * ToString shifts them out in the same order, so a parsed text comes back unchanged apart from
 * upper case. The nil value doubles as the failure result of both parsing and generation.
 */
#include "sgutil/text/uuid.h"

#include <cstring>
#include <optional>

#include "platform/system/random.h"

namespace sgutil {

namespace {

constexpr int32_t kRpcOk = 0;
constexpr int32_t kRpcOutOfResources = 1721;

constexpr std::size_t kTextLength = 36;

std::optional<uint8_t> HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return static_cast<uint8_t>(c - u'0');
  if (c >= u'A' && c <= u'F') return static_cast<uint8_t>(c - u'A' + 10);
  if (c >= u'a' && c <= u'f') return static_cast<uint8_t>(c - u'a' + 10);
  return std::nullopt;
}

bool IsHyphenPosition(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

}  // namespace

CUuid::CUuid() : m_data1(0), m_data2(0), m_data3(0), m_data4{} {}

// Delegating sets the nil value first, and the fields are written only after the whole text has
// passed, so every early return leaves nil.
CUuid::CUuid(std::u16string_view text) : CUuid() {
  if (text.size() != kTextLength) return;
  // The 32 digits in text order, as 16 bytes.
  uint8_t bytes[16] = {};
  std::size_t digit = 0;
  for (std::size_t i = 0; i < kTextLength; ++i) {
    if (IsHyphenPosition(i)) {
      if (text[i] != u'-') return;
      continue;
    }
    const std::optional<uint8_t> value = HexDigit(text[i]);
    if (!value) return;
    // Two digits share a byte, the high one first: "D9" gives 0x0D, then 0x0D << 4 | 9 = 0xD9.
    bytes[digit / 2] = static_cast<uint8_t>(bytes[digit / 2] << 4 | *value);
    ++digit;
  }
  m_data1 =
      uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
  m_data2 = static_cast<uint16_t>(bytes[4] << 8 | bytes[5]);
  m_data3 = static_cast<uint16_t>(bytes[6] << 8 | bytes[7]);
  std::memcpy(m_data4, bytes + 8, sizeof m_data4);
}

int32_t CUuid::Generate() {
  CUuid random;
  if (!platform::FillRandom(&random, sizeof random)) {
    *this = CUuid();
    return kRpcOutOfResources;
  }
  // Version 4 (random) in the top bits of the third field, the RFC 4122
  // variant in the top bits of the first byte of the last group.
  random.m_data3 = static_cast<uint16_t>((random.m_data3 & 0x0FFF) | 0x4000);
  random.m_data4[0] = static_cast<uint8_t>((random.m_data4[0] & 0x3F) | 0x80);
  *this = random;
  return kRpcOk;
}

bool CUuid::IsNotNil() const { return *this != CUuid(); }

std::u16string CUuid::ToString() const {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string text;
  text.reserve(kTextLength);
  const auto put = [&](uint64_t value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
      text += kDigits[(value >> shift) & 0xF];
    }
  };
  put(m_data1, 8);
  text += u'-';
  put(m_data2, 4);
  text += u'-';
  put(m_data3, 4);
  text += u'-';
  put(uint64_t{m_data4[0]} << 8 | m_data4[1], 4);
  text += u'-';
  // The last six bytes are packed into one integer so that put can write them as 12 digits,
  // leading zeros included.
  uint64_t node = 0;
  for (std::size_t i = 2; i < 8; ++i) node = node << 8 | m_data4[i];
  put(node, 12);
  return text;
}

}  // namespace sgutil

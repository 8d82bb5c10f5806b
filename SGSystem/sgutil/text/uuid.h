#pragma once
// A UUID value: the 16 bytes of a Windows GUID (a 32-bit, two 16-bit and
// eight 8-bit fields, the integers in the machine's byte order), so that the
// value can be copied to and from stored GUIDs as it is.

#include <cstdint>
#include <string>
#include <string_view>

namespace sgutil {

class CUuid {
 public:
  // The nil UUID.
  CUuid();
  // Parses the 36-character form 8-4-4-4-12 (hexadecimal digits in either
  // case, hyphens, no braces). Any other text leaves the nil UUID.
  explicit CUuid(std::u16string_view text);

  // Fills the value with a new random (version 4) UUID and returns 0. When
  // the system's random generator cannot be reached it returns 1721
  // (RPC_S_OUT_OF_RESOURCES) and the value is nil.
  int32_t Generate();

  bool IsNotNil() const;
  bool operator==(const CUuid& other) const = default;

  // The 36-character form in upper case, for example
  // "0F8FAD5B-D9CB-469F-A165-70867728950E".
  std::u16string ToString() const;

 private:
  uint32_t m_data1;
  uint16_t m_data2;
  uint16_t m_data3;
  uint8_t m_data4[8];
};

static_assert(sizeof(CUuid) == 16, "a UUID is the 16 bytes of a GUID");

}  // namespace sgutil

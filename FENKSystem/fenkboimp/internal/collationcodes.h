#pragma once
// FENK codes with a fixed role in collation: the ones that every reading
// and comparison of text leaves out.

namespace fenk::internal {

// Codes that collation drops wherever it collects codes: 0xFB53, 0xFB55,
// 0xFB56, 0xFBD2 to 0xFBDA and 0xFC40 to 0xFC4F.
constexpr bool IsCollationIgnorable(char16_t c) {
  return c == 0xFB53 || c == 0xFB55 || c == 0xFB56 || (c >= 0xFBD2 && c <= 0xFBDA) ||
         (c >= 0xFC40 && c <= 0xFC4F);
}

}  // namespace fenk::internal

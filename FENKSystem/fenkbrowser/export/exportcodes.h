#pragma once
// The FENK codes that shape exported text.

#include "fenkbase/strings/fenkstring.h"

namespace fenk::exportcodes {

inline constexpr char16_t kParagraphEnd = 0xFB68;
inline constexpr char16_t kLineEnd = 0xFB6A;
inline constexpr char16_t kStyleBreak = 0xFB93;
inline constexpr char16_t kRegularSpace = fenk::kRegularSpaceCode;
// Soft breaks: shown as nothing.
inline constexpr char16_t kSoftBreak = 0xFB57;
inline constexpr char16_t kSoftHyphenBreak = 0xFB58;
inline constexpr char16_t kRightToLeftMark = 0x200F;

}  // namespace fenk::exportcodes

#pragma once
// The extensions by which the conductor chooses players: lower case, without
// the dot, compared exactly. "mpeg" is never registered; the players compare
// against it too.

namespace sgmms {

inline constexpr char16_t kExtensionAvi[] = u"avi";
inline constexpr char16_t kExtensionMpg[] = u"mpg";
inline constexpr char16_t kExtensionMp4[] = u"mp4";
inline constexpr char16_t kExtensionM4v[] = u"m4v";
inline constexpr char16_t kExtensionMpeg[] = u"mpeg";
inline constexpr char16_t kExtensionWmv[] = u"wmv";
inline constexpr char16_t kExtensionWav[] = u"wav";
inline constexpr char16_t kExtensionAtc[] = u"atc";
inline constexpr char16_t kExtensionMp3[] = u"mp3";
inline constexpr char16_t kExtensionWma[] = u"wma";
inline constexpr char16_t kExtensionBmp[] = u"bmp";
inline constexpr char16_t kExtensionJpg[] = u"jpg";

}  // namespace sgmms

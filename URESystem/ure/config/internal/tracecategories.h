#pragma once
// The trace categories of the engine start and of the registry it fills.

namespace ure::internal {

inline constexpr char16_t kInitializationCategory[] = u"\\\\ure\\Initialization";
inline constexpr char16_t kInstalledCreatorsCategory[] = u"\\\\ure\\InstalledCreators";
inline constexpr char16_t kInstalledAssociationsCategory[] = u"\\\\ure\\InstalledAssociations";
inline constexpr char16_t kLeftOutCategory[] = u"\\\\ure\\ResearchConfiguration\\LeftOut";

}  // namespace ure::internal

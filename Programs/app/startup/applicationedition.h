#pragma once
// The names under which this edition of the program is installed and keeps
// its settings: the value that names the installation folder (shared with
// tools/register_installation, which records a build under it), the
// registry key of the edition, and the earlier editions whose favorites a
// first run carries over.

inline constexpr char16_t kApplicationId[] = u"Quillan2011";
inline constexpr char16_t kEditionName[] = u"Sorrelgate Library 2011";
inline constexpr char16_t kApplicationRegistryKey[] = u"Sorrelgate\\FENK\\Sorrelgate Library 2011";
inline constexpr char16_t kInstallLocationKey[] = u"Software\\Sorrelgate\\FENK\\Location";
inline constexpr char16_t kPreviousEditionName[] = u"Sorrelgate Library 2010";
inline constexpr char16_t kEditionBeforePreviousName[] = u"Sorrelgate Library 2009";

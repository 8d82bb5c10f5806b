#pragma once
// CFavoritesFilter: which entries of the favorites folder count as
// favorites, and the checks a control that renames or creates entries in
// the folder makes with it. Folders always count; files when the filter
// takes files at all, and then every file or only those with the favorites
// extension (compared ignoring case). Message boxes go over the owner
// window (the active window when there is none). User-interface thread
// only.

#include <cstdint>
#include <string>

#include "platform/windows/message.h"

namespace ureappframework::favorites::win32 {

class CFavoritesFilter {
 public:
  // Entry kinds of Accept and ReportPathTooLong.
  static constexpr int kFolder = 1;
  static constexpr int kFile = 2;

  CFavoritesFilter(platform::WindowHandle owner, bool acceptFiles, bool acceptAll,
                   std::u16string rootFolder, std::u16string extension);

  bool Accept(const std::u16string& path, int kind) const;
  // Whether the name can be given to an entry: false for an empty name or
  // one with characters a file name may not hold (each after an error box
  // that says so), and, silently, for a name that starts with "." (a
  // hidden entry).
  bool ValidateName(const std::u16string& name, platform::WindowHandle owner) const;
  // A warning box that the folder (kind 1) or file path is too long to
  // make; answers 0.
  int ReportPathTooLong(const std::u16string& path, int kind) const;
  // 3 for the favorites folder itself (compared exactly), 7 for everything
  // below it.
  uint32_t GetCapabilities(const std::u16string& path) const;

 private:
  platform::WindowHandle m_owner;
  bool m_acceptFiles;
  bool m_acceptAll;
  std::u16string m_rootFolder;
  std::u16string m_extension;
};

}  // namespace ureappframework::favorites::win32

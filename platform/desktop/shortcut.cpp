/*
 * Resolves a symbolic link to its final target; the output is written only on success, so a failed
 * call leaves the caller's string as it was.
 */
#include "platform/desktop/shortcut.h"

#include <filesystem>
#include <system_error>

#include "platform/files/filesystem.h"

namespace platform {

bool ResolveShortcut(std::u16string_view path, std::u16string& target) {
  const std::filesystem::path native(ResolvePath(path));
  std::error_code error;
  if (!std::filesystem::is_symlink(native, error)) return false;
  const std::filesystem::path resolved = std::filesystem::canonical(native, error);
  if (error) return false;
  target = FromNativePath(resolved.string());
  return true;
}

}  // namespace platform

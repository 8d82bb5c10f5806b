#include "platform/desktop/defaultapplication.h"

#include "platform/files/filesystem.h"
#include "platform/internal/backendmodule.h"
#include "platform/internal/desktopbackend.h"

namespace platform {

namespace {

// The desktop's registry, loaded on first use; null (after a line on the
// standard error stream) when its module cannot be loaded, which answers
// as a desktop without default applications.
const internal::DesktopCalls* Desktop() {
  return internal::LoadBackend<internal::DesktopCalls>(internal::kDesktopModule,
                                                       internal::kDesktopEntry);
}

// The native path of a path the registry can be asked about; empty for
// none.
std::string DesktopPathOf(const std::u16string& path) {
  if (path.empty() || path.find(u'\0') != std::u16string::npos) return {};
  return ToNativePath(path);
}

}  // namespace

bool HasDefaultApplication(const std::u16string& path) {
  const std::string native = DesktopPathOf(path);
  const internal::DesktopCalls* desktop = native.empty() ? nullptr : Desktop();
  return desktop != nullptr && desktop->hasDefaultApplication(native);
}

std::string GetDefaultApplicationId(const std::u16string& path) {
  const std::string native = DesktopPathOf(path);
  const internal::DesktopCalls* desktop = native.empty() ? nullptr : Desktop();
  return desktop != nullptr ? desktop->getDefaultApplicationId(native) : std::string();
}

bool OpenWithDefaultApplication(const std::u16string& path) {
  const std::string native = DesktopPathOf(path);
  const internal::DesktopCalls* desktop = native.empty() ? nullptr : Desktop();
  return desktop != nullptr && desktop->openWithDefaultApplication(native);
}

}  // namespace platform

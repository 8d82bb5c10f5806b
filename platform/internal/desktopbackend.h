#pragma once
// The calls of the desktop module (libsgdesktop.so): the desktop's registry
// of applications through GIO, which defaultapplication.cpp loads on first
// use (backendmodule.h). Paths are native, without NULs; the contracts of
// defaultapplication.h hold for these calls.

#include <string>

namespace platform::internal {

struct DesktopCalls {
  bool (*hasDefaultApplication)(const std::string& nativePath);
  std::string (*getDefaultApplicationId)(const std::string& nativePath);
  bool (*openWithDefaultApplication)(const std::string& nativePath);
};

inline constexpr const char* kDesktopModule = "libsgdesktop.so";
inline constexpr const char* kDesktopEntry = "SgDesktopCalls";

}  // namespace platform::internal

#pragma once
// Folders and files the system finds rather than being told: the user's
// temporary folder, the current folder and the program's own file. Each
// comes in Windows form (FromNativePath: backslashes for slashes).

#include <cstdint>
#include <string>

namespace platform {

// The user's folder for temporary files (GetTempPath): $TMPDIR when it holds
// an absolute path, else /tmp; with a trailing backslash. Whether the folder
// exists is not checked.
std::u16string TempFolder();

// The process's current folder (GetCurrentDirectory), with no trailing
// backslash but for the root. A Windows error number on failure.
uint32_t CurrentFolder(std::u16string& folder);

// The full path of the running program's file (GetModuleFileName of the
// process). A Windows error number on failure.
uint32_t ProgramPath(std::u16string& path);

}  // namespace platform

#pragma once
// Folders and files the system finds rather than being told: the user's
// temporary folder, the current folder, the program's own file and the
// user's data folders. Each comes in Windows form (FromNativePath:
// backslashes for slashes).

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

// The user's folders that Windows names by CSIDL numbers (SHGetFolderPath),
// as the XDG base folders: application data is $XDG_DATA_HOME, local
// application data $XDG_STATE_HOME, documents $XDG_DOCUMENTS_DIR and music
// $XDG_MUSIC_DIR (each when it holds an absolute path), else ~/.local/share,
// ~/.local/state, ~/Documents and ~/Music. With kFolderFlagCreate or-ed into
// the number a missing folder is made (mode 0700, with its parents);
// without it a missing folder is error 2. Any other number is error 87. The
// folder comes without a trailing backslash; on failure it is left alone.
inline constexpr int kFolderPersonal = 0x0005;
inline constexpr int kFolderMyMusic = 0x000D;
inline constexpr int kFolderAppData = 0x001A;
inline constexpr int kFolderLocalAppData = 0x001C;
inline constexpr int kFolderFlagCreate = 0x8000;
uint32_t ShellFolder(int folderNumber, std::u16string& folder);

}  // namespace platform

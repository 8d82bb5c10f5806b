#pragma once
// Opening a local file or folder with the desktop's default application for
// its type, and asking whether there is one, through the desktop's
// registry of applications (GIO: the .desktop files and MIME associations
// under XDG_DATA_HOME and XDG_DATA_DIRS). The type of a file is guessed
// from its name and content; a folder opens in the file browser. Nothing
// goes through a command shell. Any thread.

#include <string>

namespace platform {

// Whether an application is registered as the default for the file's type.
// False for a path that does not exist.
bool HasDefaultApplication(const std::u16string& path);
// The desktop file name of the default application ("viewer.desktop");
// empty when there is none.
std::string GetDefaultApplicationId(const std::u16string& path);
// Starts the default application with the path; false when there is none
// or it could not be started.
bool OpenWithDefaultApplication(const std::u16string& path);

}  // namespace platform

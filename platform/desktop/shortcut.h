#pragma once
// Shortcuts in folders the user keeps (the favorites folder): on this
// platform a shortcut is a symbolic link.

#include <string>
#include <string_view>

namespace platform {

// True with the final target (Windows form, every link on the way followed)
// when the path is a symbolic link whose target exists; false for anything
// else, a dangling or looping link included.
bool ResolveShortcut(std::u16string_view path, std::u16string& target);

}  // namespace platform

#pragma once
// Opening a web address in the user's browser or mail program: the
// desktop's opener (xdg-open) is started with the address as its one
// argument, never through a command shell. Only absolute http, https and
// mailto addresses (scheme compared without case) without control
// characters, invisible formatting or direction marks, or lone surrogates
// are opened: a library text that names a local program, a
// file or another scheme's handler opens nothing.

#include <string>

namespace platform {

bool IsOpenableWebUrl(const std::u16string& url);
// False when the address is refused or the opener cannot be started.
bool OpenWebUrl(const std::u16string& url);

}  // namespace platform

#pragma once
// The name under which the desktop lists a program: its application entries
// (".desktop" files under $XDG_DATA_HOME/applications, else
// ~/.local/share/applications, then each folder of $XDG_DATA_DIRS, else
// /usr/local/share and /usr/share) are read afresh on every call, so a
// change of the variables or files is seen at once. Entries are untrusted
// files: oversized ones and folders nested deeply are passed over. Any
// thread.

#include <string>
#include <string_view>

namespace platform {

// What the desktop's lookup reads of an entry's text: the first non-empty
// "Name" and the program of the first non-empty "Exec" (its first word,
// unescaped and unquoted) of the group "[Desktop Entry]", in UTF-8 as the
// entry holds them; empty where the group lacks them. Any bytes are read.
struct SDesktopEntry {
  std::string name;
  std::string program;
};
SDesktopEntry ParseDesktopEntry(std::string_view text);

// The "Name" of the first application entry whose command ("Exec", its
// first word; a bare name is looked up in $PATH) is the program file given
// (both compared after resolving links). Empty when no entry names it.
std::u16string FindDesktopEntryName(const std::u16string& programPath);

}  // namespace platform

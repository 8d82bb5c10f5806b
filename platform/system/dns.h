#pragma once
// The DNS suffixes of this machine: the domains that the resolver appends to
// short names, which stand in for the per-adapter DNS suffixes of Windows.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The names of the "domain" and "search" lines of /etc/resolv.conf, in file
// order; empty when the file cannot be read (the reason then in the thread's
// last error).
std::vector<std::u16string> DnsSuffixes();

// The same from the text of a resolver configuration. Comment lines start
// with '#' or ';'; a name ends at white space, '#' or ';'. Only the first
// 64 KiB of a file are read, as the resolver itself reads little more.
std::vector<std::u16string> DnsSuffixesOf(std::string_view configuration);

}  // namespace platform

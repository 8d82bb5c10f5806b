#pragma once
// MakeUniqueFilePath: the path of a new file in `folder`, named from a prefix
// and a title, with " (2)", " (3)" … before the extension until no file or
// folder of that name exists. The extension comes with its dot (".wav").
// The name is made valid: odd spaces become plain spaces, zero-width spaces
// go, and characters a file name cannot hold become ".".
//
// The FENK overload converts the title in its language through the default
// session's conversion tables and throws what that conversion throws.

#include <cstdint>
#include <string>

namespace fenk {
class CFENKString;
}

namespace fenkapputil {

std::u16string MakeUniqueFilePath(const std::u16string& folder, const std::u16string& extension,
                                  const std::u16string& prefix, const std::u16string& title);
std::u16string MakeUniqueFilePath(const std::u16string& folder, const std::u16string& extension,
                                  const std::u16string& prefix, const fenk::CFENKString& title,
                                  uint16_t language);

}  // namespace fenkapputil

#pragma once
// The process's environment variables, in the system's UTF-16 text.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The variable's value, or nothing when it is not set (an empty name, or
// one holding '=', is never set). A name is looked up as given, then
// ignoring case, as Windows compares names: settings written for Windows say
// %Path% or %temp% as well as %PATH%. Values are UTF-8 here; ill-formed bytes
// become U+FFFD.
std::optional<std::u16string> GetEnvironmentVariable(std::u16string_view name);

}  // namespace platform

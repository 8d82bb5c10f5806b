#pragma once
// The strict UTF-8 decoder behind Utf8ToUtf16, for callers that treat
// malformed input as a normal outcome (guessing a text's encoding) rather
// than as an error.

#include <optional>
#include <string>
#include <string_view>

namespace sgutil::internal {

// The UTF-16 form of well-formed UTF-8, or nothing when the input is not
// well-formed.
std::optional<std::u16string> DecodeUtf8(std::string_view text);

}  // namespace sgutil::internal

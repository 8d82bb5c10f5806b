#pragma once
// The start dialog's remembered choices, as the application's profile keeps
// them (section "Synchronize"): "LastSyncApps", the ticked list positions,
// each in decimal and followed by a comma ("0,2,"), and "LastSyncAppNames",
// the registrations' key names in the same form, a comma or percent sign
// inside a name written as "%2C" or "%25". Both texts are user-editable
// data: the readers take at most kMaximumChoices pieces of a text of at
// most kMaximumTextUnits units and never fail.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace syncchoices {

inline constexpr std::size_t kMaximumTextUnits = 65536;
inline constexpr std::size_t kMaximumChoices = 1024;

// Every piece followed by a comma, read as a decimal number with an
// optional sign and leading blanks; what follows the digits is ignored, a
// piece without digits reads as 0 and a number past the int32 range is
// clamped. Text after the last comma is ignored.
std::vector<int32_t> ParsePositions(std::u16string_view text);
std::u16string FormatPositions(const std::vector<int32_t>& positions);

// Every piece followed by a comma, unescaped; empty pieces are dropped.
std::vector<std::u16string> ParseNames(std::u16string_view text);
std::u16string FormatNames(const std::vector<std::u16string>& names);

}  // namespace syncchoices

#pragma once
// The program's menus from its resources (docs/formats/resources.md, kind
// 4): a template made into a native menu with its pop-ups, items and
// separators. A damaged template (a record or text past its bytes, unknown
// flags, pop-ups nested deeper than 7, bytes after the last end record)
// makes no menu and leaves none behind. The caller owns the menu made
// (platform::DestroyMenu destroys its pop-ups with it). Any thread.

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/windows/menu.h"

namespace sgctls {

// A menu bar (top level made with platform::CreateMenu) from the template's
// bytes; kNoMenu when they are damaged.
platform::MenuHandle CreateMenuFromTemplate(std::span<const uint8_t> bytes);
// The program's menu resource of that id; kNoMenu when there is none or it
// is damaged.
platform::MenuHandle LoadMenuResource(uint16_t id);
// The same for a menu resource with a name of letters, digits and
// underscores.
platform::MenuHandle LoadMenuResource(std::u16string_view name);

}  // namespace sgctls

#pragma once
// The dialog font: 8 points of the face the framework's resource bundle
// names for dialogs. A face that is not installed falls back to what the
// font matcher chooses for the name, and the font is made again under the
// face really chosen, so that every later use names an installed face. A
// missing face never fails a dialog. User-interface thread only.

#include <cstdint>
#include <memory>

#include "platform/graphics/font.h"
#include "sggui/rect.h"

namespace appframework {

// The one process-wide dialog font, made on the first call; later calls
// return the same object. Null only when no font at all can be loaded.
std::shared_ptr<const platform::Font> GetDialogFont();

// A size in dialog units turned into pixels through the dialog font's
// average character width (a quarter of it per unit across) and height
// (an eighth per unit down).
sggui::CSize DialogUnitsToPixels(int32_t width, int32_t height);

}  // namespace appframework

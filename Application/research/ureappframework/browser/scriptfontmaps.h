#pragma once
// The font-to-script maps of the research browser, its tooltips and its
// printed output, made from the research browser plug-in's preferences:
// per script (0 to 43) either a font of the FENK font database
// ("UseFENKFontOnly", "FENKFont") or a face of the system ("OSFont", or with
// source 1 the desktop's interface face), below the node path of the map
// ("BrowserText", "BrowserToolTipText", "PrinterText"). A source other than
// 0 and 1 keeps the built-in defaults. Preference values are outside data:
// an empty or unknown face keeps the script's default.
//
// Stateless; the FENK system must be started (the maps and the font
// database come from the default session, whose exceptions pass on).

#include <cstdint>
#include <string>

#include "sgutil/core/mngpointer.h"

namespace appframework {
class IPreferenceStore;
}
namespace fenk {
class CDefaultFontScriptMap;
}

namespace ureappframework {

sgutil::TMngPointer<fenk::CDefaultFontScriptMap> CreateBrowserFontScriptMap(
    appframework::IPreferenceStore& store);
sgutil::TMngPointer<fenk::CDefaultFontScriptMap> CreateToolTipFontScriptMap(
    appframework::IPreferenceStore& store);
sgutil::TMngPointer<fenk::CDefaultFontScriptMap> CreatePrinterFontScriptMap(
    appframework::IPreferenceStore& store);
sgutil::TMngPointer<fenk::CDefaultFontScriptMap> CreateFontScriptMap(
    appframework::IPreferenceStore& store, const std::u16string& sourceKey,
    const std::u16string& nodePath);
// The browser's font size in points: "BrowserFontPointSize" with source 0,
// the desktop's interface font with source 1, 0 otherwise. A stored size
// below 1 gives 0 (the caller's default), one above 1638 points (the
// largest whose logical units of 1/723 inch fit 16 bits) gives 1638.
int32_t GetBrowserFontPointSize(appframework::IPreferenceStore& store);

}  // namespace ureappframework

#include "ureappframework/browser/scriptfontmaps.h"

#include <cmath>

#include "appframework/preferences/scopedpreferencestore.h"
#include "fenkbase/fonts/defaultfontscriptmap.h"
#include "fenkbase/fonts/fenkfontdatabase.h"
#include "fenkbase/fonts/fontinfo.h"
#include "platform/graphics/devicecontext.h"
#include "platform/graphics/fonts.h"

namespace ureappframework {

namespace {

constexpr uint32_t kScriptCount = 44;
constexpr uint32_t kStyleCount = 4;
constexpr int32_t kPerScriptSource = 0;
constexpr int32_t kDesktopSource = 1;
constexpr int32_t kLargestPointSize = 1638;
// The desktop's interface text is 9 points high (the icon-title font).
constexpr int32_t kDesktopFontPoints = 9;
constexpr double kLogicalUnitsPerInch = 723.0;

std::u16string ScriptKey(const std::u16string& nodePath, uint32_t script, const char16_t* key) {
  std::u16string name = nodePath;
  name += u'/';
  for (const char c : std::to_string(script)) name += static_cast<char16_t>(c);
  name += u'/';
  name += key;
  return name;
}

// The four fonts of the FENK family in the script, the missing styles
// filled from the others; false when the database has no such family.
bool SetFENKFamily(fenk::CDefaultFontScriptMap& map, uint32_t script,
                   const std::u16string& family) {
  if (family.empty()) return false;
  int32_t fonts[kStyleCount] = {};
  // The style numbers of the map: regular, italic, bold, bold italic.
  if (!fenk::CFENKFontDatabase::GetInstance().GetFamilyFonts(family, script, false, fonts[0],
                                                             fonts[1], fonts[2], fonts[3])) {
    return false;
  }
  fenk::CFontInfo font;
  for (uint32_t style = 0; style < kStyleCount; ++style) {
    if (fonts[style] == 0) continue;
    font.SetFontIndex(fonts[style]);
    map.SetFontInfo(script, style, font);
  }
  return true;
}

}  // namespace

sgutil::TMngPointer<fenk::CDefaultFontScriptMap> CreateFontScriptMap(
    appframework::IPreferenceStore& store, const std::u16string& sourceKey,
    const std::u16string& nodePath) {
  sgutil::TMngPointer<fenk::CDefaultFontScriptMap> map(new fenk::CDefaultFontScriptMap());
  const int32_t source = store.GetInt(sourceKey);
  if (source != kPerScriptSource && source != kDesktopSource) return map;
  const std::u16string desktopFace =
      source == kDesktopSource ? platform::GetIconTitleFontFace() : std::u16string();
  fenk::CFontInfo font;
  for (uint32_t script = 0; script < kScriptCount; ++script) {
    if (store.GetBoolean(ScriptKey(nodePath, script, u"UseFENKFontOnly"))) {
      // A face the database does not know leaves the script's default.
      SetFENKFamily(*map, script, store.GetString(ScriptKey(nodePath, script, u"FENKFont")));
      continue;
    }
    const std::u16string face = source == kDesktopSource
                                    ? desktopFace
                                    : store.GetString(ScriptKey(nodePath, script, u"OSFont"));
    // No face chosen (a fresh store, a desktop without fonts): the default.
    if (face.empty()) continue;
    for (uint32_t style = 0; style < kStyleCount; ++style) {
      font.SetFontByName(face, static_cast<int32_t>(style));
      map->SetFontInfo(script, style, font);
    }
  }
  return map;
}

sgutil::TMngPointer<fenk::CDefaultFontScriptMap> CreateBrowserFontScriptMap(
    appframework::IPreferenceStore& store) {
  return CreateFontScriptMap(store, u"BrowserFontSource", u"BrowserText");
}

sgutil::TMngPointer<fenk::CDefaultFontScriptMap> CreateToolTipFontScriptMap(
    appframework::IPreferenceStore& store) {
  return CreateFontScriptMap(store, u"ToolTipFontSource", u"BrowserToolTipText");
}

sgutil::TMngPointer<fenk::CDefaultFontScriptMap> CreatePrinterFontScriptMap(
    appframework::IPreferenceStore& store) {
  return CreateFontScriptMap(store, u"PrinterFontSource", u"PrinterText");
}

int32_t GetBrowserFontPointSize(appframework::IPreferenceStore& store) {
  const int32_t source = store.GetInt(u"BrowserFontSource");
  if (source == kPerScriptSource) {
    const int32_t size = store.GetInt(u"BrowserFontPointSize");
    if (size < 1) return 0;
    return size > kLargestPointSize ? kLargestPointSize : size;
  }
  if (source != kDesktopSource) return 0;
  platform::DeviceContext screen(1, 1);
  int32_t resolution = screen.GetDeviceCaps(platform::kLogPixelsX);
  if (resolution <= 0) resolution = 96;
  // The desktop font's height in pixels, as the screen rounds points.
  const int32_t pixels = (kDesktopFontPoints * resolution + 36) / 72;
  const double units = pixels * kLogicalUnitsPerInch / resolution;
  return static_cast<int32_t>(std::trunc(units / 10.0));
}

}  // namespace ureappframework

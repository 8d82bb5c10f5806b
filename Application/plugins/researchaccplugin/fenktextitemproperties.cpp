/*
 * Turns stored preferences into a text item and a text item into a font map. LoadBrowserTextItem
 * reads the type, the size and the fonts per script from the store, and BuildFontScriptMap later
 * looks them up by item index, so an item has to be loaded before its map can differ from the
 * default. The remaining methods answer defaults without using the store, taking them from the
 * desktop's icon title font or from the FENK default map.
 */
#include "researchaccplugin/fenktextitemproperties.h"

#include <string>

#include "appframework/preferences/scopedpreferencestore.h"
#include "fenkbase/fonts/defaultfontscriptmap.h"
#include "fenkbase/fonts/fenkfontdatabase.h"
#include "fenkbase/fonts/fontinfo.h"
#include "platform/graphics/fonts.h"
#include "ureappframework/ureappframeworkpreferencekeys.h"

namespace researchaccplugin {

namespace keys = ureappframework::preferencekeys;

namespace {

// Matches the four font indexes, one per style, that the font database fills in or takes for a
// family.
constexpr uint32_t kFontStyleCount = 4;
constexpr int32_t kDesktopItemPointSize = 9;

std::u16string ScriptKey(uint32_t script, const char16_t* leaf) {
  return keys::ScriptFontKey(keys::kBrowserTextGroup, script, leaf);
}

}  // namespace

void CFENKTextItemProperties::LoadBrowserTextItem(appframework::IPreferenceStore& store) {
  fenkapputil::STextItemSetting item;
  item.Name = kBrowserTextItem;
  item.Type = store.GetInt(u"BrowserTextType");
  item.Size = store.GetInt(keys::kBrowserFontPointSize);
  for (uint32_t script = 0; script < fenkapputil::kTextItemScriptCount; ++script) {
    item.OSFontName[script] = store.GetString(ScriptKey(script, keys::kOSFontLeaf));
    item.FENKFontName[script] = store.GetString(ScriptKey(script, keys::kFENKFontLeaf));
    item.UseFENKFontOnly[script] =
        store.GetBoolean(ScriptKey(script, keys::kUseFENKFontOnlyLeaf)) ? 1 : 0;
  }
  AddTextItem(item);
}

// Starts from the default map and overwrites only the entries for which a font is found, so
// callers get a usable map even for an index out of range.
sgutil::TMngPointer<fenk::CDefaultFontScriptMap> CFENKTextItemProperties::BuildFontScriptMap(
    int item) {
  sgutil::TMngPointer<fenk::CDefaultFontScriptMap> map(new fenk::CDefaultFontScriptMap());
  if (item < 0 || item >= GetTextItemCount()) return map;
  const int type = GetTextItemType(item);
  if (type != kPerScriptFonts && type != kSystemFont) return map;
  // The desktop face is the same for every script, so it is fetched once before the loop.
  const std::u16string desktopFace =
      type == kSystemFont ? platform::GetIconTitleFontFace() : std::u16string();
  fenk::CFontInfo font;
  for (uint32_t script = 0; script < fenkapputil::kTextItemScriptCount; ++script) {
    const int index = static_cast<int>(script);
    // This test comes before the item's type is considered, so a script set to FENK fonts only
    // uses them even in a system-font item.
    if (GetUseFENKFontOnly(item, index)) {
      const std::u16string family = GetFENKFontName(item, index);
      int32_t fonts[kFontStyleCount] = {};
      if (family.empty() || !fenk::CFENKFontDatabase::GetInstance().GetFamilyFonts(
                                family, script, false, fonts[0], fonts[1], fonts[2], fonts[3])) {
        continue;
      }
      for (uint32_t style = 0; style < kFontStyleCount; ++style) {
        // An index of 0 means no font for that style, which keeps its default: {12, 0, 13, 0} sets
        // styles 0 and 2 only.
        if (fonts[style] == 0) continue;
        font.SetFontIndex(fonts[style]);
        map->SetFontInfo(script, style, font);
      }
      continue;
    }
    const std::u16string face = type == kSystemFont ? desktopFace : GetOSFontName(item, index);
    if (face.empty()) continue;
    for (uint32_t style = 0; style < kFontStyleCount; ++style) {
      font.SetFontByName(face, static_cast<int32_t>(style));
      map->SetFontInfo(script, style, font);
    }
  }
  return map;
}

std::u16string CFENKTextItemProperties::GetDefaultOSFontName(int empty, int) {
  return empty != 0 ? std::u16string() : platform::GetIconTitleFontFace();
}

// Works backwards: it takes the default map's font indexes for the script's four styles and asks
// the database which family they belong to. The range is checked before the cast, which would turn
// -1 into a huge index.
std::u16string CFENKTextItemProperties::GetDefaultFENKFontName(int empty, int script) {
  if (empty != 0 || script < 0 || script >= fenkapputil::kTextItemScriptCount) return {};
  const fenk::CDefaultFontScriptMap defaults;
  const auto index = static_cast<uint32_t>(script);
  std::u16string family;
  fenk::CFENKFontDatabase::GetInstance().FindFamilyName(
      index, false, defaults.GetFontInfo(index, 0).GetFontIndex(),
      defaults.GetFontInfo(index, 1).GetFontIndex(), defaults.GetFontInfo(index, 2).GetFontIndex(),
      defaults.GetFontInfo(index, 3).GetFontIndex(), family);
  return family;
}

std::u16string CFENKTextItemProperties::GetSystemFontName(int) {
  return platform::GetIconTitleFontFace();
}

int CFENKTextItemProperties::GetSystemFontSize(int) { return kDesktopItemPointSize; }

}  // namespace researchaccplugin

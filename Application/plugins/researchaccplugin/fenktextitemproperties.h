#pragma once
// CFENKTextItemProperties: the text-item settings of the accessible
// browser: one item, "Browser Text", read from the accessibility plug-in's
// store (its type, size and per script the installed face, the FENK font
// and whether the script is drawn with the FENK font alone), and the font
// map made from it. The system defaults it answers are the desktop's
// interface face and black. User-interface thread only; the FENK system
// must be started for the FENK font answers and the font map.

#include <cstdint>
#include <string>

#include "fenkapputil/fenktextitemsettingsupplier.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {
class IPreferenceStore;
}
namespace fenk {
class CDefaultFontScriptMap;
}

namespace researchaccplugin {

class CFENKTextItemProperties : public fenkapputil::TAbstractFENKTextItemSettingSupplier<> {
 public:
  static constexpr char16_t kBrowserTextItem[] = u"Browser Text";
  // Fonts chosen per script, or the desktop's interface face everywhere.
  static constexpr int32_t kPerScriptFonts = 0;
  static constexpr int32_t kSystemFont = 1;

  CFENKTextItemProperties() = default;

  // Adds the "Browser Text" item read from the store.
  void LoadBrowserTextItem(appframework::IPreferenceStore& store);
  void ClearItems() { ClearTextItems(); }
  // The font map of an item of type 0 or 1 (per script the FENK family when
  // the script uses the FENK font only, else the installed face; an empty
  // or unknown name keeps the script's default); the default map for other
  // types. Failures of the FENK font services pass on.
  sgutil::TMngPointer<fenk::CDefaultFontScriptMap> BuildFontScriptMap(int item);

  // The defaults (the argument is a flag: non-zero asks for the empty
  // default).
  int GetDefaultTextItemType(int) override { return kPerScriptFonts; }
  int GetDefaultTextSize(int empty) override { return empty != 0 ? 0 : 10; }
  sggui::CColor GetDefaultTextColor(int) override { return sggui::CColor(sggui::kStockBlack); }
  std::u16string GetDefaultOSFontName(int empty, int script) override;
  std::u16string GetDefaultFENKFontName(int empty, int script) override;
  bool GetDefaultUseFENKFontOnly(int empty, int) override { return empty == 0; }
  std::u16string GetSystemFontName(int item) override;
  int GetSystemFontSize(int item) override;
  sggui::CColor GetSystemTextColor(int) override { return sggui::CColor(sggui::kStockBlack); }
};

}  // namespace researchaccplugin

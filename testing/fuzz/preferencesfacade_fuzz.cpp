// Writes values of any type under the preferences facade's keys into the
// stores of a fresh profile, then calls every getter of a size, rate, index,
// colour or switch: the values are the user's and may hold anything, yet
// every answer lies within its range and nothing is undefined behaviour.
//
// Input: records of (key index, type, value length, value bytes), each one
// byte but the value; the type picks integer (4 bytes), boolean or text.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/preferences/applicationpreferencesfacade.h"
#include "app/preferences/preferenceregistration.h"
#include "app/shell/applicationids.h"
#include "appframework/plugins/pluginregistry.h"
#include "appframework/preferences/product.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "platform/system/registry.h"
#include "scratchfolder.h"

namespace {

// Feeds odd stored preferences to the facade and traps when an answer leaves its range. The
// scratch registry, the product and the plugins are set up once and shared by every input of the
// process. Each input puts the listed keys back to their defaults, writes its records through the
// plugins' own stores, and only then asks the facade. No exception is caught here, so one that
// escapes a store or a getter ends the run as well.
struct FacadeFuzzKey {
  const char16_t* pluginId;
  const char16_t* key;
};

// Plugin and key go together because a name such as BrowserFontPointSize occurs under two plugins.
// A record picks its entry modulo the table's 32 entries, so index byte 33 means entry 1, and
// adding or moving entries changes what saved inputs mean.
constexpr FacadeFuzzKey kFacadeFuzzKeys[] = {
    {kResearchBrowserPluginId, u"BrowserFontPointSize"},
    {kResearchBrowserPluginId, u"PrinterFontPointSize"},
    {kResearchBrowserPluginId, u"ToolTipFontPointSize"},
    {kResearchBrowserPluginId, u"RelativeTextSize"},
    {kResearchBrowserPluginId, u"MinimumFontPointSizeForRelativeTextSize"},
    {kResearchBrowserPluginId, u"MaximumFontPointSizeForRelativeTextSize"},
    {kResearchBrowserPluginId, u"UseBrowserToolTipSettings"},
    {kResearchBrowserPluginId, u"SearchTextBackgroundColorRGB"},
    {kResearchBrowserPluginId, u"HoverLinkTextColorRGB"},
    {kResearchBrowserPluginId, u"SyncTextBackgroundColorRGB"},
    {kResearchBrowserPluginId, u"BibleVerseTextInContextColorRGB"},
    {kResearchBrowserPluginId, u"VisitedLinkTextColorRGB"},
    {kResearchBrowserPluginId, u"UnvisitedLinkTextColorRGB"},
    {kResearchAccPluginId, u"BrowserFontPointSize"},
    {kResearchAccPluginId, u"PrinterFontPointSize"},
    {kResearchAccPluginId, u"ToolTipFontPointSize"},
    {kResearchAccPluginId, u"HoverLinkTextColorRGB"},
    {kResearchAccPluginId, u"AccessibilityHighContrastVisitedLinkTextColorRGB"},
    {kResearchAccPluginId, u"AccessibilityHighContrastUnvisitedLinkTextColorRGB"},
    {kResearchAccPluginId, u"ReadingAutomaticallyEnabled"},
    {kResearchAccPluginId, u"RelativeTextSize"},
    {kResearchAccPluginId, u"SpeakingRate"},
    {kResearchAccPluginId, u"AccessibilityCaretFrameTransparency"},
    {kResearchAccPluginId, u"AccessibilityCaretFrameColorRGB"},
    {kResearchAccPluginId, u"AccessibilityHighContrastHoverLinkTextColorRGB"},
    {kResearchAccPluginId, u"AccessibilityDisplay"},
    {kResearchAccPluginId, u"AccessibilityHighContrastBrowserDisplay"},
    {kResearchAccPluginId, u"AccessibilityAudioFilesOutputFolder"},
    {kApplicationPluginId, u"AccessibilityEnabled"},
    {kApplicationPluginId, u"SearchType"},
    {kApplicationPluginId, u"SpaceCharacter"},
    {kUREAppFrameworkPluginId, u"CitationPlacement"},
};

// Works only after the plugins are registered. The cast also gives null for a null plugin, so the
// trap covers a plugin that was not found as well as one of another kind.
sgutil::TMngPointer<appframework::IPreferenceStore> FacadeFuzzStore(const char16_t* pluginId) {
  auto* plugin = dynamic_cast<appframework::CAbstractUIPlugin*>(
      appframework::ext::CPluginRegistry::GetInstance()->GetPlugin(pluginId).Get());
  if (plugin == nullptr) __builtin_trap();
  return plugin->GetPreferenceStore();
}

// Both bounds are allowed values. The 64-bit parameters hold any 32-bit number, signed or
// unsigned, without changing its sign.
void CheckRange(int64_t value, int64_t low, int64_t high) {
  if (value < low || value > high) __builtin_trap();
}

// A colour with any bit set above the low 24, such as 0x01000000, traps.
void CheckColor(const sggui::CColor& color) { CheckRange(color.GetValue(), 0, 0xFFFFFF); }

void CallEveryGetter(CApplicationPreferencesFacade& facade) {
  // Relative text sizes run from 0 to 4, so -1 and 5 lie one step outside at either end; even
  // these must give a usable point size.
  for (int32_t index = -1; index <= 5; ++index)
    CheckRange(facade.GetBrowserFontPointSize(index), 1, 1638);
  CheckRange(facade.GetEffectiveBrowserFontPointSize(), 1, 1638);
  CheckRange(facade.GetPrinterFontPointSize(), 1, 1638);
  CheckRange(facade.GetEffectiveToolTipFontPointSize(), 1, 1638);
  CheckRange(facade.GetSystemToolTipFontPointSize(), 1, 1638);
  CheckRange(facade.GetMinimumFontPointSizeForRelativeTextSize(), 1, 1638);
  CheckRange(facade.GetMaximumFontPointSizeForRelativeTextSize(), 1, 1638);
  CheckRange(facade.GetRelativeTextSize(), 0, 4);
  CheckRange(facade.GetSpeakingRate(), -10, 10);
  CheckRange(facade.GetAccessibilityCaretFrameTransparency(), 0, 100);
  // The settings structures carry sizes and colours of their own, so they are checked besides the
  // single getters.
  const auto text = facade.GetTextSettings();
  const auto accessible = facade.GetAccessibleTextSettings();
  for (const int32_t size :
       {text.browserPointSize, text.printerPointSize, text.toolTipPointSize,
        accessible.browserPointSize, accessible.printerPointSize, accessible.toolTipPointSize}) {
    CheckRange(size, 1, 1638);
  }
  CheckRange(text.relativeTextSize, 0, 4);
  CheckRange(accessible.relativeTextSize, 0, 4);
  for (const bool allow : {false, true}) {
    CheckColor(facade.GetEffectiveHoverLinkTextColor(allow));
    CheckColor(facade.GetEffectiveVisitedLinkTextColor(allow));
    CheckColor(facade.GetEffectiveUnvisitedLinkTextColor(allow));
  }
  for (const sggui::CColor& color :
       {facade.GetSearchTextBackgroundColor(), facade.GetBibleVerseTextInContextColor(),
        facade.GetHoverLinkTextColor(), facade.GetVisitedLinkTextColor(),
        facade.GetUnvisitedLinkTextColor(), facade.GetSyncTextBackgroundColor(),
        facade.GetSyncTextSecondaryColor(), facade.GetAccessibilityCaretFrameColor(),
        facade.GetHighContrastHoverLinkTextColor(), facade.GetHighContrastVisitedLinkTextColor(),
        facade.GetHighContrastUnvisitedLinkTextColor(), text.searchTextBackground,
        text.syncTextSecondary, accessible.highContrastVisitedLink,
        accessible.syncTextBackground}) {
    CheckColor(color);
  }
  // These answers have no range to check. The calls still matter, since a crash or an escaping
  // exception over an odd stored value ends the run.
  facade.GetUseBrowserToolTipSettings();
  facade.GetReadingAutomaticallyEnabled();
  facade.GetAccessibilityHighVisibilityPubGroupsDisplay();
  facade.GetAccessibilityCaretFrameDisplay();
  facade.GetSynchAutomatic();
  facade.GetSearchType();
  facade.GetSpaceCharacter();
  facade.GetCitationSettings();
  facade.GetAccessibilitySettings();
  facade.GetAccessibilityHighContrastBrowserDisplay();
  facade.GetAccessibilityAudioFilesOutputFolder();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Runs on the first input only. The scratch folder goes into the environment before the product
  // and plugins are set up, so that their registry use lands there.
  static const bool ready = [] {
    setenv(platform::kRegistryUserDirVariable,
           fuzzscratch::NewFolder("preferencesfacade_fuzz").c_str(), 1);
    appframework::ext::CProductExtensions::GetInstance()->AddProduct(
        sgutil::TMngPointer<appframework::IProduct>(new appframework::ext::CProduct(
            u"F.product", u"F", u"F.application", u"",
            {{u"InstancePreferencesProfileKey", u"Software\\F\\Preferences"},
             {u"ConfigurationPreferencesProfileKey",
              u"Software\\F\\Configuration\\Preferences"}})));
    RegisterApplicationPreferenceExtensions();
    appframework::ext::CPluginRegistry::GetInstance()->StartEagerPlugins();
    return true;
  }();
  (void)ready;

  // Without this reset, values of an earlier input would remain, and a failure could not be
  // repeated from its own input alone.
  for (const FacadeFuzzKey& key : kFacadeFuzzKeys)
    FacadeFuzzStore(key.pluginId)->SetToDefault(key.key);
  std::size_t at = 0;
  // The offset only moves over bytes already checked to exist, so the subtraction cannot wrap. One
  // or two bytes left at the end are ignored.
  while (size - at >= 3) {
    const FacadeFuzzKey& key = kFacadeFuzzKeys[data[at++] % std::size(kFacadeFuzzKeys)];
    const uint8_t type = data[at++] % 3;
    const std::size_t length = data[at++];
    // A record cut short ends the reading; the records before it stay written and the getters
    // still run.
    if (size - at < length) break;
    const auto store = FacadeFuzzStore(key.pluginId);
    if (type == 0) {
      // Little-endian: bytes FF FF give 65535 and four bytes FF give -1. Missing bytes count as
      // zero, and those past the fourth are skipped.
      uint32_t bits = 0;
      for (std::size_t i = 0; i < length && i < 4; ++i) bits |= uint32_t{data[at + i]} << (8 * i);
      store->SetValue(key.key, static_cast<int32_t>(bits));
    } else if (type == 1) {
      // The low bit of the first byte decides, so 3 is true and 2 is false; an empty value is
      // false.
      store->SetValue(key.key, length > 0 && (data[at] & 1) != 0);
    } else {
      std::u16string text;
      // Each byte becomes one UTF-16 unit, zero included, so texts stay within 0x00 to 0xFF.
      for (std::size_t i = 0; i < length; ++i) text += static_cast<char16_t>(data[at + i]);
      store->SetValue(key.key, text);
    }
    at += length;
  }
  // Asked once after all records, so that values which conflict, such as a minimum size above the
  // maximum, are seen together.
  CallEveryGetter(*CApplicationPreferencesFacade::GetInstance());
  return 0;
}

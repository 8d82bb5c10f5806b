/*
 * Turns raw preference values into answers an editor can use without further checks on the point
 * sizes. Each getter goes through one of the small Read functions, which fetch the store anew
 * through GetPreferenceStore and give false, 0, an empty string or a zero colour when there is
 * none. Point sizes then pass through InRange, and the browser's effective size also through
 * ScalePointSize. The effective getters are built from the virtual ones, so a derived class that
 * overrides a basic getter changes the combined result too. SetRelativeTextSize is the one
 * function here that writes to the store.
 */
#include "researchbrowserplugin/researchbrowserpluginpreferencesutil.h"

#include <algorithm>
#include <memory>

#include "appframework/plugins/pluginregistry.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "platform/graphics/fonts.h"
#include "researchbrowserplugin/researchbrowserplugin.h"
#include "ureappframework/browser/scriptfontmaps.h"

namespace researchbrowserplugin {

namespace {

// Bounds used when the stored ones are missing, below 1 or out of order.
constexpr int32_t kDefaultMinimumPointSize = 6;
constexpr int32_t kDefaultMaximumPointSize = 48;
// The shipped sizes a stored 0 or negative size stands for.
constexpr int32_t kDefaultBrowserPointSize = 10;
constexpr int32_t kDefaultToolTipPointSize = 9;
// The desktop's interface text (status bar and icon titles) on this
// platform.
constexpr int32_t kDesktopPointSize = 9;

// Values of the two font source preferences, looked at only while script-based fonts are on. For
// another value the size getters pass 0 to InRange, which puts the default in its place.
constexpr int32_t kPerScriptSource = 0;
constexpr int32_t kDesktopSource = 1;

}  // namespace

CResearchBrowserPluginPreferencesUtil& CResearchBrowserPluginPreferencesUtil::GetInstance() {
  // The constructor is protected, so std::make_unique could not call it; a member function can use
  // new directly.
  static const std::unique_ptr<CResearchBrowserPluginPreferencesUtil> instance(
      new CResearchBrowserPluginPreferencesUtil());
  return *instance;
}

// Asks the default plug-in first and goes to the registry only when none has been made yet. The
// result can be empty, so each caller tests it before use.
sgutil::TMngPointer<appframework::IPreferenceStore>
CResearchBrowserPluginPreferencesUtil::GetPreferenceStore() {
  CResearchBrowserPlugin* plugin = CResearchBrowserPlugin::GetDefault();
  if (plugin == nullptr) {
    auto* registry = appframework::ext::CPluginRegistry::GetInstance();
    // Asked before GetPlugin, so that an id nobody registered ends in the empty store below.
    if (registry->IsPluginAvailable(kPluginId)) {
      // Held in a local so that the plug-in stays referenced while its store is fetched.
      const sgutil::TMngPointer<appframework::CPlugin> made = registry->GetPlugin(kPluginId);
      if (auto* ui = dynamic_cast<appframework::CAbstractUIPlugin*>(made.Get()); ui != nullptr) {
        return ui->GetPreferenceStore();
      }
    }
    return {};
  }
  return plugin->GetPreferenceStore();
}

bool CResearchBrowserPluginPreferencesUtil::ReadBoolean(const char16_t* key) {
  const auto store = GetPreferenceStore();
  return store != nullptr && store->GetBoolean(key);
}

int32_t CResearchBrowserPluginPreferencesUtil::ReadInt(const char16_t* key) {
  const auto store = GetPreferenceStore();
  return store != nullptr ? store->GetInt(key) : 0;
}

std::u16string CResearchBrowserPluginPreferencesUtil::ReadString(const char16_t* key) {
  const auto store = GetPreferenceStore();
  return store != nullptr ? store->GetString(key) : std::u16string();
}

sggui::CColor CResearchBrowserPluginPreferencesUtil::ReadColor(const char16_t* key) {
  // Bits 16 to 23 become the first colour component, 8 to 15 the second and 0 to 7 the third:
  // 0x123456 gives 0x12, 0x34 and 0x56. The top byte is dropped, and the unsigned type keeps the
  // shifts free of sign bits.
  const auto value = static_cast<uint32_t>(ReadInt(key));
  return sggui::CColor(static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                       static_cast<uint8_t>(value));
}

// Both bounds are read here and in GetMaximumFontPointSize under the same test, so they are
// replaced together or not at all. Stored 20 and 10 give 6 and 48, never 20 and 48. This keeps the
// minimum at or below the maximum, which std::clamp requires.
int32_t CResearchBrowserPluginPreferencesUtil::GetMinimumFontPointSize() {
  const int32_t minimum = ReadInt(kPrefMinimumFontPointSize);
  const int32_t maximum = ReadInt(kPrefMaximumFontPointSize);
  return minimum < 1 || maximum < 1 || minimum > maximum ? kDefaultMinimumPointSize : minimum;
}

int32_t CResearchBrowserPluginPreferencesUtil::GetMaximumFontPointSize() {
  const int32_t minimum = ReadInt(kPrefMinimumFontPointSize);
  const int32_t maximum = ReadInt(kPrefMaximumFontPointSize);
  return minimum < 1 || maximum < 1 || minimum > maximum ? kDefaultMaximumPointSize : maximum;
}

int32_t CResearchBrowserPluginPreferencesUtil::InRange(int32_t pointSize, int32_t fallback) {
  const int32_t minimum = GetMinimumFontPointSize();
  const int32_t maximum = GetMaximumFontPointSize();
  // The fallback is clamped as well: a stored 0 with fallback 10 gives 10 under bounds 6 to 48,
  // but 12 under bounds 12 to 48.
  return std::clamp(pointSize > 0 ? pointSize : fallback, minimum, maximum);
}

int32_t CResearchBrowserPluginPreferencesUtil::ScalePointSize(int32_t pointSize,
                                                              int32_t relativeSize) {
  const int32_t minimum = GetMinimumFontPointSize();
  const int32_t maximum = GetMaximumFontPointSize();
  // The base size is brought into range before scaling, so a stored 100 under the bounds 6 to 48
  // shrinks from 48: smaller gives 39.984, cut to 39.
  const int32_t size = InRange(pointSize, kDefaultBrowserPointSize);
  // Kept within the bounds before it becomes an integer: a size near the
  // largest the file can hold, scaled up, does not fit 32 bits.
  const auto scaled = [size, minimum, maximum](double factor) {
    // The cast cuts the fraction: 10 points at largest is 15.5 and becomes 15. Both limits are
    // whole numbers, so cutting after the clamp cannot fall below the minimum; 9 points at
    // smallest is 5.625 and is raised to 6.
    return static_cast<int32_t>(
        std::clamp(size * factor, static_cast<double>(minimum), static_cast<double>(maximum)));
  };
  switch (relativeSize) {
    case kLargest:
      return std::min(scaled(1.55), maximum);
    case kLarger:
      return std::min(scaled(1.25), maximum);
    case kSmaller:
      return std::max(scaled(0.833), minimum);
    case kSmallest:
      return std::max(scaled(0.625), minimum);
    default:
      return size;
  }
}

void CResearchBrowserPluginPreferencesUtil::SetRelativeTextSize(int32_t value) {
  const auto store = GetPreferenceStore();
  if (store == nullptr) return;
  // Stored as given, without a range check; ScalePointSize treats a value outside 0 to 4 like
  // medium.
  store->SetValue(kPrefRelativeTextSize, value);
  // Only a persistent store can be saved. In another kind the value is set and nothing more
  // happens.
  if (auto* persistent = dynamic_cast<appframework::IPersistentPreferenceStore*>(store.Get());
      persistent != nullptr) {
    persistent->Save();
  }
}

bool CResearchBrowserPluginPreferencesUtil::IsScriptBasedFontsEnabled() {
  return ReadBoolean(kPrefEnableScriptBasedFonts);
}

std::u16string CResearchBrowserPluginPreferencesUtil::GetBrowserTextFont() {
  return ReadString(kPrefBrowserTextFont);
}

int32_t CResearchBrowserPluginPreferencesUtil::GetEffectiveBrowserFontPointSize() {
  return GetScaledBrowserFontPointSize(GetRelativeTextSize());
}

// Lets a caller ask for the size at a given relative setting without changing the stored one: 10
// points at larger is 12.5, cut to 12.
int32_t CResearchBrowserPluginPreferencesUtil::GetScaledBrowserFontPointSize(int32_t relativeSize) {
  return ScalePointSize(GetBrowserFontPointSize(), relativeSize);
}

int32_t CResearchBrowserPluginPreferencesUtil::GetBrowserFontPointSize() {
  int32_t size = ReadInt(kPrefBrowserFontPointSize);
  if (IsScriptBasedFontsEnabled()) {
    const int32_t source = ReadInt(kPrefBrowserFontSource);
    const auto store = GetPreferenceStore();
    if (source == kDesktopSource && store != nullptr) {
      size = ureappframework::GetBrowserFontPointSize(*store);
    } else if (source != kPerScriptSource) {
      // Zero is no size but the request for InRange's fallback, so source 2 gives 10 points
      // whatever size is stored.
      size = 0;
    }
  }
  return InRange(size, kDefaultBrowserPointSize);
}

int32_t CResearchBrowserPluginPreferencesUtil::GetRelativeTextSize() {
  return ReadInt(kPrefRelativeTextSize);
}

std::u16string CResearchBrowserPluginPreferencesUtil::GetPrinterTextFont() {
  return ReadString(kPrefPrinterTextFont);
}

// Neither the relative text size nor the script-based font switch affects the printer size.
int32_t CResearchBrowserPluginPreferencesUtil::GetPrinterFontPointSize() {
  return InRange(ReadInt(kPrefPrinterFontPointSize), kDefaultBrowserPointSize);
}

std::u16string CResearchBrowserPluginPreferencesUtil::GetToolTipTextFont(bool useStored) {
  return useStored ? ReadString(kPrefToolTipTextFont) : platform::GetIconTitleFontFace();
}

std::u16string CResearchBrowserPluginPreferencesUtil::GetEffectiveToolTipTextFont() {
  return GetToolTipTextFont(IsUseBrowserToolTipSettings());
}

// With script-based fonts on, both parameters are ignored and the source preference decides alone.
int32_t CResearchBrowserPluginPreferencesUtil::GetToolTipFontPointSize(bool useGiven,
                                                                       int32_t givenSize) {
  // Stays 0 for a source that is neither of the two below, which makes InRange choose 9 points.
  int32_t size = 0;
  if (IsScriptBasedFontsEnabled()) {
    const int32_t source = ReadInt(kPrefToolTipFontSource);
    if (source == kPerScriptSource) size = ReadInt(kPrefToolTipFontPointSize);
    if (source == kDesktopSource) size = kDesktopPointSize;
  } else {
    size = useGiven ? givenSize : kDesktopPointSize;
  }
  return InRange(size, kDefaultToolTipPointSize);
}

int32_t CResearchBrowserPluginPreferencesUtil::GetEffectiveToolTipFontPointSize() {
  // The stored size is already in range here; the second pass through InRange leaves it unchanged.
  return GetToolTipFontPointSize(IsUseBrowserToolTipSettings(), GetStoredToolTipFontPointSize());
}

int32_t CResearchBrowserPluginPreferencesUtil::GetStoredToolTipFontPointSize() {
  return InRange(ReadInt(kPrefToolTipFontPointSize), kDefaultToolTipPointSize);
}

bool CResearchBrowserPluginPreferencesUtil::IsUseBrowserToolTipSettings() {
  return ReadBoolean(kPrefUseBrowserToolTipSettings);
}

sggui::CColor CResearchBrowserPluginPreferencesUtil::GetHoverLinkColor() {
  return ReadColor(kPrefHoverLinkColor);
}
sggui::CColor CResearchBrowserPluginPreferencesUtil::GetVisitedLinkColor() {
  return ReadColor(kPrefVisitedLinkColor);
}
sggui::CColor CResearchBrowserPluginPreferencesUtil::GetUnvisitedLinkColor() {
  return ReadColor(kPrefUnvisitedLinkColor);
}
bool CResearchBrowserPluginPreferencesUtil::IsSynchAutomatic() {
  return ReadBoolean(kPrefSynchAutomatic);
}
bool CResearchBrowserPluginPreferencesUtil::IsSynchProximity() {
  return ReadBoolean(kPrefSynchProximity);
}
bool CResearchBrowserPluginPreferencesUtil::IsSynchHighlight() {
  return ReadBoolean(kPrefSynchHighlight);
}
bool CResearchBrowserPluginPreferencesUtil::IsToolbarVisible() {
  return ReadBoolean(kPrefToolbarVisible);
}

// A false result does not mean kind is untouched: a stored 5 sets it to 0, while a stored 0 leaves
// the caller's value. A stored 4 gives kind 3 and true.
bool CResearchBrowserPluginPreferencesUtil::GetPreferredMultimedia(int32_t& kind) {
  const int32_t value = ReadInt(kPrefPreferredMultimedia);
  if (value <= 0) return false;
  if (value > 4) {
    kind = 0;
    return false;
  }
  kind = value - 1;
  return true;
}

bool CResearchBrowserPluginPreferencesUtil::IsShowMultimediaPlaylist() {
  return ReadBoolean(kPrefShowMultimediaPlaylist);
}
bool CResearchBrowserPluginPreferencesUtil::IsShowPDFToolbar() {
  return ReadBoolean(kPrefShowPDFToolbar);
}
bool CResearchBrowserPluginPreferencesUtil::IsShowImages() { return ReadBoolean(kPrefShowImages); }
bool CResearchBrowserPluginPreferencesUtil::IsPreferActualSizeImages() {
  return ReadBoolean(kPrefPreferActualSizeImages);
}
// This and the other editor ids are handed out as stored, not compared with the ids the plug-in
// registers.
std::u16string CResearchBrowserPluginPreferencesUtil::GetImageViewerEditorId() {
  return ReadString(kPrefImageViewerEditorId);
}
std::u16string CResearchBrowserPluginPreferencesUtil::GetVideoViewerEditorId() {
  return ReadString(kPrefVideoViewerEditorId);
}
std::u16string CResearchBrowserPluginPreferencesUtil::GetMultimediaViewerEditorId() {
  return ReadString(kPrefMultimediaViewerEditorId);
}
std::u16string CResearchBrowserPluginPreferencesUtil::GetHTMLViewerEditorId() {
  return ReadString(kPrefHTMLViewerEditorId);
}
std::u16string CResearchBrowserPluginPreferencesUtil::GetResearchDocumentBrowserEditorId() {
  return ReadString(kPrefResearchDocumentBrowserEditorId);
}
// False may mean switched off, never set or no store; the answer does not tell these apart.
bool CResearchBrowserPluginPreferencesUtil::IsReadingAutomaticallyEnabled() {
  return ReadBoolean(kPrefReadingAutomaticallyEnabled);
}
bool CResearchBrowserPluginPreferencesUtil::IsAccessibilityDocumentNavigationEnabled() {
  return ReadBoolean(kPrefAccessibilityDocumentNavigationEnabled);
}

}  // namespace researchbrowserplugin

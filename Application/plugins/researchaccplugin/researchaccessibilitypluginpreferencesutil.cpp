/*
 * Turns the raw values of the plug-in's preference store into typed answers. A getter goes through
 * one of the Read functions, which fetch the store anew and fall back to false, 0 or an empty
 * string when there is none; point sizes, levels and colours are then brought into range or split
 * up. Several switches depend on others: the high-contrast link colours need the high-contrast
 * display, which needs the accessible display, which needs reading to be available. Only
 * SetRelativeTextSize writes.
 */
#include "researchaccplugin/researchaccessibilitypluginpreferencesutil.h"

#include <algorithm>
#include <memory>

#include "appframework/plugins/pluginregistry.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "fenkappframework/systemfonttext.h"
#include "platform/files/locations.h"
#include "platform/graphics/fonts.h"
#include "researchaccplugin/researchaccessibilityplugin.h"
#include "ureappframework/ureappframeworkpreferencekeys.h"

namespace researchaccplugin {

namespace keys = ureappframework::preferencekeys;

namespace {

// The shipped sizes a stored size below 1 stands for.
constexpr int32_t kDefaultPointSize = 10;
// Stands in for a stored tool-tip size below 1; the desktop's size below has the same number but
// serves when the browser's own tool-tip settings are off.
constexpr int32_t kDefaultToolTipPointSize = 9;
// The largest size whose logical units (1/723 inch) fit 16 bits.
constexpr int32_t kLargestPointSize = 1638;
// The desktop's interface text on this platform.
constexpr int32_t kDesktopPointSize = 9;
// The two bounds hold for scaled sizes only: 60 points stay 60 at medium, while the larger levels
// give 48.
constexpr int32_t kScaledMaximum = 48;
constexpr int32_t kScaledMinimum = 6;

// Keeps a damaged or hand-edited preference from reaching the font code: with a fallback of 10,
// sizes 0 and -5 give 10, 12 stays 12 and 2000 gives 1638.
int32_t HeldPointSize(int32_t size, int32_t fallback) {
  return size < 1 ? fallback : std::min(size, kLargestPointSize);
}

}  // namespace

CResearchAccessibilityPluginPreferencesUtil&
CResearchAccessibilityPluginPreferencesUtil::GetInstance() {
  // The constructor is protected, so std::make_unique could not call it; a member function can use
  // new.
  static const std::unique_ptr<CResearchAccessibilityPluginPreferencesUtil> instance(
      new CResearchAccessibilityPluginPreferencesUtil());
  return *instance;
}

sgutil::TMngPointer<appframework::IPreferenceStore>
CResearchAccessibilityPluginPreferencesUtil::GetPreferenceStore() {
  // The living plug-in is asked first, which spares the way through the registry on nearly all
  // reads.
  if (CResearchAccessibilityPlugin* plugin = CResearchAccessibilityPlugin::GetInstance();
      plugin != nullptr) {
    return plugin->GetPreferenceStore();
  }
  auto* registry = appframework::ext::CPluginRegistry::GetInstance();
  // An unregistered plug-in gives an empty pointer, so callers have to test the store before using
  // it.
  if (!registry->IsPluginAvailable(kPluginId)) return {};
  const sgutil::TMngPointer<appframework::CPlugin> made = registry->GetPlugin(kPluginId);
  // The registry hands out the general plug-in type, and the preference store belongs to the
  // user-interface one; a plug-in of another kind also ends in an empty pointer.
  auto* ui = dynamic_cast<appframework::CAbstractUIPlugin*>(made.Get());
  return ui != nullptr ? ui->GetPreferenceStore()
                       : sgutil::TMngPointer<appframework::IPreferenceStore>();
}

bool CResearchAccessibilityPluginPreferencesUtil::ReadBoolean(const char16_t* key) {
  const auto store = GetPreferenceStore();
  return store != nullptr && store->GetBoolean(key);
}

int32_t CResearchAccessibilityPluginPreferencesUtil::ReadInt(const char16_t* key) {
  const auto store = GetPreferenceStore();
  return store != nullptr ? store->GetInt(key) : 0;
}

std::u16string CResearchAccessibilityPluginPreferencesUtil::ReadString(const char16_t* key) {
  const auto store = GetPreferenceStore();
  return store != nullptr ? store->GetString(key) : std::u16string();
}

// Colours are stored as red x 65536 + green x 256 + blue.
sggui::CColor CResearchAccessibilityPluginPreferencesUtil::ReadColor(const char16_t* key) {
  // Unsigned before the shifts, so that a negative stored number brings in no sign bits. The casts
  // to a byte keep the low eight bits: 0xFFFF00 gives 255, 255, 0, and anything above the red byte
  // is dropped.
  const auto value = static_cast<uint32_t>(ReadInt(key));
  return sggui::CColor(static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
                       static_cast<uint8_t>(value));
}

int32_t CResearchAccessibilityPluginPreferencesUtil::ScalePointSize(int32_t pointSize,
                                                                    int32_t level) {
  // The cast cuts the fraction off instead of rounding: 12 x 0.833 = 9.996 gives 9, not 10.
  const auto scaled = [pointSize](double factor) {
    return static_cast<int32_t>(pointSize * factor);
  };
  switch (level) {
    case kLargest:
      // Enlarging needs only the upper bound: 10 points give 15 (15.5 cut), 40 give 48 instead of
      // 62.
      return std::min(scaled(1.55), kScaledMaximum);
    case kLarger:
      return std::min(scaled(1.25), kScaledMaximum);
    case kSmaller:
      // Shrinking needs only the lower bound: 10 points give 8, and 7 give 6 instead of 5 (5.831
      // cut).
      return std::max(scaled(0.833), kScaledMinimum);
    case kSmallest:
      return std::max(scaled(0.625), kScaledMinimum);
    default:
      return pointSize;
  }
}

std::u16string CResearchAccessibilityPluginPreferencesUtil::GetBrowserTextFont() {
  return ReadString(keys::kBrowserTextFont);
}

int32_t CResearchAccessibilityPluginPreferencesUtil::GetScaledBrowserFontSize() {
  // Both the level and the size are read through virtual functions, so a subclass that overrides
  // either changes the scaled size as well.
  return GetScaledBrowserFontSize(GetRelativeTextSize());
}

int32_t CResearchAccessibilityPluginPreferencesUtil::GetScaledBrowserFontSize(int32_t level) {
  return ScalePointSize(GetBrowserFontPointSize(), level);
}

int32_t CResearchAccessibilityPluginPreferencesUtil::GetBrowserFontPointSize() {
  return HeldPointSize(ReadInt(keys::kBrowserFontPointSize), kDefaultPointSize);
}

int32_t CResearchAccessibilityPluginPreferencesUtil::GetRelativeTextSize() {
  const int32_t level = ReadInt(keys::kRelativeTextSize);
  // A level out of range becomes medium and not the nearest end, unlike in SetRelativeTextSize,
  // which clamps: a stored 9 reads as 2.
  return level < kLargest || level > kSmallest ? kMedium : level;
}

std::u16string CResearchAccessibilityPluginPreferencesUtil::GetPrinterTextFont() {
  return ReadString(keys::kPrinterTextFont);
}

int32_t CResearchAccessibilityPluginPreferencesUtil::GetPrinterFontPointSize() {
  return HeldPointSize(ReadInt(keys::kPrinterFontPointSize), kDefaultPointSize);
}

std::u16string CResearchAccessibilityPluginPreferencesUtil::GetToolTipTextFont(bool stored) {
  // The desktop's face is taken without a look at the stored one, so the stored face survives
  // while the browser's own settings are off.
  if (!stored) return platform::GetIconTitleFontFace();
  return fenkappframework::ResolveLocaleFontFace(ReadString(keys::kToolTipTextFont));
}

std::u16string CResearchAccessibilityPluginPreferencesUtil::GetToolTipTextFont() {
  return GetToolTipTextFont(IsBrowserToolTipSettingsUsed());
}

int32_t CResearchAccessibilityPluginPreferencesUtil::GetToolTipFontPointSize(bool stored,
                                                                             int32_t size) {
  // The given size counts only when the stored settings apply; otherwise it is ignored and 9 is
  // answered. A caller can thus try out a size that has not been stored.
  return stored ? HeldPointSize(size, kDefaultToolTipPointSize) : kDesktopPointSize;
}

int32_t CResearchAccessibilityPluginPreferencesUtil::GetToolTipFontPointSize() {
  // The stored size has been held to its range already; holding it a second time changes nothing.
  return GetToolTipFontPointSize(IsBrowserToolTipSettingsUsed(), GetStoredToolTipFontPointSize());
}

int32_t CResearchAccessibilityPluginPreferencesUtil::GetStoredToolTipFontPointSize() {
  return HeldPointSize(ReadInt(keys::kToolTipFontPointSize), kDefaultToolTipPointSize);
}

sggui::CColor CResearchAccessibilityPluginPreferencesUtil::GetHoverLinkTextColor() {
  return ReadColor(keys::kHoverLinkTextColorRGB);
}
sggui::CColor CResearchAccessibilityPluginPreferencesUtil::GetVisitedLinkTextColor() {
  return ReadColor(keys::kVisitedLinkTextColorRGB);
}
sggui::CColor CResearchAccessibilityPluginPreferencesUtil::GetUnvisitedLinkTextColor() {
  return ReadColor(keys::kUnvisitedLinkTextColorRGB);
}
bool CResearchAccessibilityPluginPreferencesUtil::IsBrowserToolTipSettingsUsed() {
  return ReadBoolean(keys::kUseBrowserToolTipSettings);
}
bool CResearchAccessibilityPluginPreferencesUtil::IsSynchAutomatic() {
  return ReadBoolean(keys::kSynchAutomatic);
}
bool CResearchAccessibilityPluginPreferencesUtil::IsSynchProximity() {
  return ReadBoolean(keys::kSynchProximity);
}
bool CResearchAccessibilityPluginPreferencesUtil::IsSynchHighlight() {
  return ReadBoolean(keys::kSynchHighlight);
}
bool CResearchAccessibilityPluginPreferencesUtil::IsToolbarVisible() {
  return ReadBoolean(keys::kToolbarVisible);
}
std::u16string CResearchAccessibilityPluginPreferencesUtil::GetImageViewerEditorId() {
  return ReadString(keys::kImageViewerEditorId);
}
std::u16string CResearchAccessibilityPluginPreferencesUtil::GetVideoViewerEditorId() {
  return ReadString(keys::kVideoViewerEditorId);
}
std::u16string CResearchAccessibilityPluginPreferencesUtil::GetHTMLViewerEditorId() {
  return ReadString(keys::kHTMLViewerEditorId);
}
std::u16string CResearchAccessibilityPluginPreferencesUtil::GetResearchDocumentBrowserEditorId() {
  return ReadString(keys::kResearchDocumentBrowserEditorId);
}
bool CResearchAccessibilityPluginPreferencesUtil::IsReadingAvailable() { return true; }
bool CResearchAccessibilityPluginPreferencesUtil::IsReadingAutomaticallyEnabled() {
  // The availability test is virtual: a subclass that answers false there turns off this and the
  // other reading switches at once, whatever the store holds.
  return IsReadingAvailable() && ReadBoolean(keys::kReadingAutomaticallyEnabled);
}
bool CResearchAccessibilityPluginPreferencesUtil::IsDocumentNavigationEnabled() {
  return ReadBoolean(keys::kAccessibilityDocumentNavigationEnabled);
}
bool CResearchAccessibilityPluginPreferencesUtil::IsDescriptiveAudio() {
  return IsReadingAvailable() && ReadBoolean(keys::kDescriptiveAudio);
}
bool CResearchAccessibilityPluginPreferencesUtil::IsAccessibilityDisplay() {
  return IsReadingAvailable() && ReadBoolean(keys::kAccessibilityDisplay);
}
bool CResearchAccessibilityPluginPreferencesUtil::IsReadingParagraphNumbersEnabled() {
  return IsReadingAvailable() && ReadBoolean(keys::kReadingParagraphNumbersEnabled);
}
bool CResearchAccessibilityPluginPreferencesUtil::IsReadingVerseNumbersEnabled() {
  return IsReadingAvailable() && ReadBoolean(keys::kReadingVerseNumbersEnabled);
}
bool CResearchAccessibilityPluginPreferencesUtil::IsReadingFootnotesEnabled() {
  return IsReadingAvailable() && ReadBoolean(keys::kReadingFootnotesEnabled);
}
bool CResearchAccessibilityPluginPreferencesUtil::IsReadingQuestionsEnabled() {
  return IsReadingAvailable() && ReadBoolean(keys::kReadingQuestionsEnabled);
}
bool CResearchAccessibilityPluginPreferencesUtil::IsReadingBibleCitationsEnabled() {
  return IsReadingAvailable() && ReadBoolean(keys::kReadingBibleCitationsEnabled);
}
bool CResearchAccessibilityPluginPreferencesUtil::IsReadingMarginalsEnabled() {
  return IsReadingAvailable() && ReadBoolean(keys::kReadingMarginalsEnabled);
}
int32_t CResearchAccessibilityPluginPreferencesUtil::GetSpeakingRate() {
  return ReadInt(keys::kSpeakingRate);
}
bool CResearchAccessibilityPluginPreferencesUtil::IsHighContrastBrowserDisplay() {
  // Inherits the conditions of the accessible display, so switching that off hides the high
  // contrast without touching its own stored key.
  return IsAccessibilityDisplay() && ReadBoolean(keys::kAccessibilityHighContrastBrowserDisplay);
}
bool CResearchAccessibilityPluginPreferencesUtil::IsCaretFrameDisplay() {
  return IsAccessibilityDisplay() && ReadBoolean(keys::kAccessibilityCaretFrameDisplay);
}
sggui::CColor CResearchAccessibilityPluginPreferencesUtil::GetCaretFrameColor() {
  return ReadColor(keys::kAccessibilityCaretFrameColorRGB);
}
int32_t CResearchAccessibilityPluginPreferencesUtil::GetCaretFrameTransparency() {
  return ReadInt(keys::kAccessibilityCaretFrameTransparency);
}

std::u16string CResearchAccessibilityPluginPreferencesUtil::GetAudioFilesOutputFolder() {
  // A stored folder is answered as it stands; the system folders are asked only when the key is
  // empty.
  const std::u16string stored = ReadString(keys::kAccessibilityAudioFilesOutputFolder);
  if (!stored.empty()) return stored;
  std::u16string folder;
  if (platform::ShellFolder(platform::kFolderMyMusic, folder) == 0) return folder;
  // Clears whatever the failed request may have left before the next one fills the same string.
  folder.clear();
  if (platform::ShellFolder(platform::kFolderPersonal, folder) == 0) return folder;
  return {};
}

bool CResearchAccessibilityPluginPreferencesUtil::IsDocumentReadingInBackgroundAllowed() {
  return ReadBoolean(keys::kDocumentReadingInBackgroundAllowed);
}

sggui::CColor CResearchAccessibilityPluginPreferencesUtil::LinkColor(
    bool highContrastAllowed, const char16_t* highContrastKey, const char16_t* key) {
  // The permission is tested first, so a caller that does not allow high contrast gets the usual
  // key without the display switches being read. Just one of the two keys is then looked up.
  return ReadColor(highContrastAllowed && IsHighContrastBrowserDisplay() ? highContrastKey : key);
}

sggui::CColor CResearchAccessibilityPluginPreferencesUtil::GetHoverLinkColor(
    bool highContrastAllowed) {
  return LinkColor(highContrastAllowed, keys::kAccessibilityHighContrastHoverLinkTextColorRGB,
                   keys::kHoverLinkTextColorRGB);
}

sggui::CColor CResearchAccessibilityPluginPreferencesUtil::GetVisitedLinkColor(
    bool highContrastAllowed) {
  return LinkColor(highContrastAllowed, keys::kAccessibilityHighContrastVisitedLinkTextColorRGB,
                   keys::kVisitedLinkTextColorRGB);
}

sggui::CColor CResearchAccessibilityPluginPreferencesUtil::GetUnvisitedLinkColor(
    bool highContrastAllowed) {
  return LinkColor(highContrastAllowed, keys::kAccessibilityHighContrastUnvisitedLinkTextColorRGB,
                   keys::kUnvisitedLinkTextColorRGB);
}

void CResearchAccessibilityPluginPreferencesUtil::SetRelativeTextSize(int32_t level) {
  const auto store = GetPreferenceStore();
  if (store == nullptr) return;
  // The level is clamped before it is stored, so -1 becomes 0 and 9 becomes 4, and the store never
  // receives a level from here that GetRelativeTextSize would replace by medium.
  store->SetValue(keys::kRelativeTextSize, std::clamp(level, kLargest, kSmallest));
  // A store that cannot be saved still gets the new value; it merely lasts no longer than the
  // store.
  if (auto* persistent = dynamic_cast<appframework::IPersistentPreferenceStore*>(store.Get());
      persistent != nullptr) {
    persistent->Save();
  }
}

std::u16string CResearchAccessibilityPluginPreferencesUtil::GetSpeechSettings() {
  return ReadString(keys::kSpeechSettings);
}

std::u16string CResearchAccessibilityPluginPreferencesUtil::GetDocumentSpeechSettings() {
  return ReadString(keys::kDocumentSpeechSettings);
}

}  // namespace researchaccplugin

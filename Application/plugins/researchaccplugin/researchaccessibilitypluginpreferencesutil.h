#pragma once
// CResearchAccessibilityPluginPreferencesUtil: the typed view of the
// accessibility plug-in's preferences (reading aloud, the accessible
// display, fonts, link colours, synchronization, editor ids, the folder of
// saved readings). It keeps nothing: every answer is read from the
// plug-in's store at the call (the plug-in is made on first use), so a
// changed preference is seen at once; a key no scope holds reads false, 0
// or "".
//
// The store is the user's file: point sizes are held to 1..1638 points (a
// stored size below 1 reads as the shipped default), and a relative text
// size outside 0..4 reads as medium (2).
//
// One instance serves the process; user-interface thread only.

#include <cstdint>
#include <string>

#include "sggui/color.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {
class IPreferenceStore;
}

namespace researchaccplugin {

class CResearchAccessibilityPluginPreferencesUtil {
 public:
  // Relative text sizes, largest to smallest.
  static constexpr int32_t kLargest = 0;
  static constexpr int32_t kLarger = 1;
  static constexpr int32_t kMedium = 2;
  static constexpr int32_t kSmaller = 3;
  static constexpr int32_t kSmallest = 4;

  virtual ~CResearchAccessibilityPluginPreferencesUtil() = default;
  CResearchAccessibilityPluginPreferencesUtil(const CResearchAccessibilityPluginPreferencesUtil&) =
      delete;
  CResearchAccessibilityPluginPreferencesUtil& operator=(
      const CResearchAccessibilityPluginPreferencesUtil&) = delete;

  // Made on the first call, kept until the program ends.
  static CResearchAccessibilityPluginPreferencesUtil& GetInstance();

  virtual std::u16string GetBrowserTextFont();
  // "BrowserFontPointSize" scaled for "RelativeTextSize".
  virtual int32_t GetScaledBrowserFontSize();
  virtual int32_t GetScaledBrowserFontSize(int32_t level);
  virtual int32_t GetBrowserFontPointSize();
  virtual int32_t GetRelativeTextSize();
  virtual std::u16string GetPrinterTextFont();
  virtual int32_t GetPrinterFontPointSize();
  // The stored face as the desktop resolves it, or the desktop's interface
  // face.
  virtual std::u16string GetToolTipTextFont(bool stored);
  virtual std::u16string GetToolTipTextFont();
  // The given size, or the desktop's interface size.
  virtual int32_t GetToolTipFontPointSize(bool stored, int32_t size);
  virtual int32_t GetToolTipFontPointSize();
  virtual int32_t GetStoredToolTipFontPointSize();
  virtual sggui::CColor GetHoverLinkTextColor();
  virtual sggui::CColor GetVisitedLinkTextColor();
  virtual sggui::CColor GetUnvisitedLinkTextColor();
  virtual bool IsBrowserToolTipSettingsUsed();
  virtual bool IsSynchAutomatic();
  virtual bool IsSynchProximity();
  virtual bool IsSynchHighlight();
  virtual bool IsToolbarVisible();
  virtual std::u16string GetImageViewerEditorId();
  virtual std::u16string GetVideoViewerEditorId();
  virtual std::u16string GetHTMLViewerEditorId();
  virtual std::u16string GetResearchDocumentBrowserEditorId();
  // Reading aloud is always available (the program voices itself).
  virtual bool IsReadingAvailable();
  virtual bool IsReadingAutomaticallyEnabled();
  virtual bool IsDocumentNavigationEnabled();
  virtual bool IsDescriptiveAudio();
  virtual bool IsAccessibilityDisplay();
  virtual bool IsReadingParagraphNumbersEnabled();
  virtual bool IsReadingVerseNumbersEnabled();
  virtual bool IsReadingFootnotesEnabled();
  virtual bool IsReadingQuestionsEnabled();
  virtual bool IsReadingBibleCitationsEnabled();
  virtual bool IsReadingMarginalsEnabled();
  virtual int32_t GetSpeakingRate();
  // Both need the accessible display on as well as their own key.
  virtual bool IsHighContrastBrowserDisplay();
  virtual bool IsCaretFrameDisplay();
  virtual sggui::CColor GetCaretFrameColor();
  virtual int32_t GetCaretFrameTransparency();
  // "AccessibilityAudioFilesOutputFolder", else the user's music folder,
  // else the documents folder; "" when neither can be had.
  virtual std::u16string GetAudioFilesOutputFolder();
  virtual bool IsDocumentReadingInBackgroundAllowed();
  // The high-contrast colour when allowed and the high-contrast display is
  // on, else the usual link colour.
  virtual sggui::CColor GetHoverLinkColor(bool highContrastAllowed);
  virtual sggui::CColor GetVisitedLinkColor(bool highContrastAllowed);
  virtual sggui::CColor GetUnvisitedLinkColor(bool highContrastAllowed);

  // Stores the level (held to 0..4) and saves the plug-in's preferences at
  // once; the store's listeners hear of it.
  void SetRelativeTextSize(int32_t level);
  std::u16string GetSpeechSettings();
  std::u16string GetDocumentSpeechSettings();

  // The plug-in's store, asked of the plug-in at each call (made on first
  // use); empty when the plug-in cannot be had.
  sgutil::TMngPointer<appframework::IPreferenceStore> GetPreferenceStore();
  // The size for a level: x1.55 and x1.25 at most 48 points, x0.833 and
  // x0.625 at least 6, truncated; other levels keep the size.
  static int32_t ScalePointSize(int32_t pointSize, int32_t level);

 protected:
  CResearchAccessibilityPluginPreferencesUtil() = default;

 private:
  bool ReadBoolean(const char16_t* key);
  int32_t ReadInt(const char16_t* key);
  std::u16string ReadString(const char16_t* key);
  sggui::CColor ReadColor(const char16_t* key);
  sggui::CColor LinkColor(bool highContrastAllowed, const char16_t* highContrastKey,
                          const char16_t* key);
};

}  // namespace researchaccplugin

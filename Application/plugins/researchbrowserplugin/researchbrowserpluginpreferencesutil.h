#pragma once
// CResearchBrowserPluginPreferencesUtil: the typed view of the research
// browser plug-in's preferences that every editor of the plug-in reads:
// fonts and point sizes of the browser, the printer and tool tips, the
// relative text size, link colours, synchronization, tool-bar, picture and
// multimedia switches and the editor ids to open per kind of item. It
// keeps nothing: each answer is read from the plug-in's store at the call
// (the plug-in is made on first use); a key without a value reads as the
// store's default, and without one as false, 0 or "".
//
// The store is the user's file, so every point size handed out lies within
// the minimum and maximum sizes of the relative text size (6 and 48 when
// those are missing, below 1 or out of order); a stored size of 0 or below
// reads as the shipped default (10 points, 9 for tool tips) first.
//
// One instance serves the process; user-interface thread only.

#include <cstdint>
#include <string>

#include "sggui/color.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {
class IPreferenceStore;
}

namespace researchbrowserplugin {

// Preference keys of the plug-in's node.
inline constexpr char16_t kPrefBrowserTextFont[] = u"BrowserTextFont";
inline constexpr char16_t kPrefBrowserFontSource[] = u"BrowserFontSource";
inline constexpr char16_t kPrefBrowserFontPointSize[] = u"BrowserFontPointSize";
inline constexpr char16_t kPrefEnableScriptBasedFonts[] = u"EnableScriptBasedFontsForBrowser";
inline constexpr char16_t kPrefRelativeTextSize[] = u"RelativeTextSize";
inline constexpr char16_t kPrefMinimumFontPointSize[] = u"MinimumFontPointSizeForRelativeTextSize";
inline constexpr char16_t kPrefMaximumFontPointSize[] = u"MaximumFontPointSizeForRelativeTextSize";
inline constexpr char16_t kPrefPrinterTextFont[] = u"PrinterTextFont";
inline constexpr char16_t kPrefPrinterFontPointSize[] = u"PrinterFontPointSize";
inline constexpr char16_t kPrefUseBrowserToolTipSettings[] = u"UseBrowserToolTipSettings";
inline constexpr char16_t kPrefToolTipFontSource[] = u"ToolTipFontSource";
inline constexpr char16_t kPrefToolTipTextFont[] = u"ToolTipTextFont";
inline constexpr char16_t kPrefToolTipFontPointSize[] = u"ToolTipFontPointSize";
inline constexpr char16_t kPrefHoverLinkColor[] = u"HoverLinkTextColorRGB";
inline constexpr char16_t kPrefVisitedLinkColor[] = u"VisitedLinkTextColorRGB";
inline constexpr char16_t kPrefUnvisitedLinkColor[] = u"UnvisitedLinkTextColorRGB";
inline constexpr char16_t kPrefSynchAutomatic[] = u"SynchAutomatic";
inline constexpr char16_t kPrefSynchProximity[] = u"SynchProximity";
inline constexpr char16_t kPrefSynchHighlight[] = u"SynchHighlight";
inline constexpr char16_t kPrefToolbarVisible[] = u"ToolbarVisible";
inline constexpr char16_t kPrefPreferredMultimedia[] = u"PreferredMultimedia";
inline constexpr char16_t kPrefShowMultimediaPlaylist[] = u"ShowMultimediaPlaylist";
inline constexpr char16_t kPrefShowPDFToolbar[] = u"ShowPDFToolbar";
inline constexpr char16_t kPrefShowImages[] = u"ShowImages";
inline constexpr char16_t kPrefPreferActualSizeImages[] = u"PreferActualSizeImages";
inline constexpr char16_t kPrefImageViewerEditorId[] = u"ImageViewerEditorId";
inline constexpr char16_t kPrefVideoViewerEditorId[] = u"VideoViewerEditorId";
inline constexpr char16_t kPrefMultimediaViewerEditorId[] = u"MultimediaViewerEditorId";
inline constexpr char16_t kPrefHTMLViewerEditorId[] = u"HTMLViewerEditorId";
inline constexpr char16_t kPrefResearchDocumentBrowserEditorId[] =
    u"ResearchDocumentBrowserEditorId";
inline constexpr char16_t kPrefReadingAutomaticallyEnabled[] = u"ReadingAutomaticallyEnabled";
inline constexpr char16_t kPrefAccessibilityDocumentNavigationEnabled[] =
    u"AccessibilityDocumentNavigationEnabled";

class CResearchBrowserPluginPreferencesUtil {
 public:
  // Relative text sizes.
  static constexpr int32_t kLargest = 0;
  static constexpr int32_t kLarger = 1;
  static constexpr int32_t kMedium = 2;
  static constexpr int32_t kSmaller = 3;
  static constexpr int32_t kSmallest = 4;

  virtual ~CResearchBrowserPluginPreferencesUtil() = default;
  CResearchBrowserPluginPreferencesUtil(const CResearchBrowserPluginPreferencesUtil&) = delete;
  CResearchBrowserPluginPreferencesUtil& operator=(const CResearchBrowserPluginPreferencesUtil&) =
      delete;

  // Made on the first call, kept until the program ends.
  static CResearchBrowserPluginPreferencesUtil& GetInstance();

  virtual std::u16string GetBrowserTextFont();
  // The browser size scaled by the relative text size.
  virtual int32_t GetEffectiveBrowserFontPointSize();
  virtual int32_t GetScaledBrowserFontPointSize(int32_t relativeSize);
  // "BrowserFontPointSize"; with script-based fonts, by "BrowserFontSource":
  // 0 the stored size, 1 the desktop's interface font, other sources the
  // default size.
  virtual int32_t GetBrowserFontPointSize();
  virtual int32_t GetRelativeTextSize();
  virtual std::u16string GetPrinterTextFont();
  virtual int32_t GetPrinterFontPointSize();
  // The stored face, or the desktop's interface face.
  virtual std::u16string GetToolTipTextFont(bool useStored);
  virtual std::u16string GetEffectiveToolTipTextFont();
  // With script-based fonts by "ToolTipFontSource" (0 stored, 1 the
  // desktop's, others the default size); without, the given size when
  // useGiven, else the desktop's interface size.
  virtual int32_t GetToolTipFontPointSize(bool useGiven, int32_t givenSize);
  virtual int32_t GetEffectiveToolTipFontPointSize();
  // The stored size, kept in range.
  virtual int32_t GetStoredToolTipFontPointSize();
  virtual bool IsUseBrowserToolTipSettings();
  virtual sggui::CColor GetHoverLinkColor();
  virtual sggui::CColor GetVisitedLinkColor();
  virtual sggui::CColor GetUnvisitedLinkColor();
  virtual bool IsSynchAutomatic();
  virtual bool IsSynchProximity();
  virtual bool IsSynchHighlight();
  virtual bool IsToolbarVisible();
  // Stored 1 to 4: kind = value - 1, true. 0 or below: false, kind kept.
  // Above 4: kind 0, false.
  virtual bool GetPreferredMultimedia(int32_t& kind);
  virtual bool IsShowMultimediaPlaylist();
  virtual bool IsShowPDFToolbar();
  virtual bool IsShowImages();
  virtual bool IsPreferActualSizeImages();
  virtual std::u16string GetImageViewerEditorId();
  virtual std::u16string GetVideoViewerEditorId();
  virtual std::u16string GetMultimediaViewerEditorId();
  virtual std::u16string GetHTMLViewerEditorId();
  virtual std::u16string GetResearchDocumentBrowserEditorId();
  virtual bool IsReadingAutomaticallyEnabled();
  virtual bool IsAccessibilityDocumentNavigationEnabled();

  // The plug-in's store, asked of the plug-in at each call (made on first
  // use); empty when the plug-in cannot be had.
  sgutil::TMngPointer<appframework::IPreferenceStore> GetPreferenceStore();
  bool IsScriptBasedFontsEnabled();
  // The bounds of every point size handed out.
  int32_t GetMinimumFontPointSize();
  int32_t GetMaximumFontPointSize();
  // Largest x1.55 and larger x1.25 (at most the maximum), smaller x0.833
  // and smallest x0.625 (at least the minimum), truncated; medium and other
  // values keep the size. The result lies within the bounds.
  int32_t ScalePointSize(int32_t pointSize, int32_t relativeSize);
  // Stores the value and saves the plug-in's store; the editors hear of it
  // through their preference listeners.
  void SetRelativeTextSize(int32_t value);

 protected:
  CResearchBrowserPluginPreferencesUtil() = default;

 private:
  bool ReadBoolean(const char16_t* key);
  int32_t ReadInt(const char16_t* key);
  std::u16string ReadString(const char16_t* key);
  sggui::CColor ReadColor(const char16_t* key);
  // 0 or below reads as the default; then kept within the bounds.
  int32_t InRange(int32_t pointSize, int32_t fallback);
};

}  // namespace researchbrowserplugin

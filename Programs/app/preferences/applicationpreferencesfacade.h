#pragma once
// The one typed access path to the user's preferences. The values live in
// the preference stores of four plug-ins: the application's
// ("SorrelgateLibrary"), the research browser's, the accessibility plug-in's
// and the citation (UREAppFramework) plug-in's; the facade holds nothing
// itself and looks its stores up again on every call, so a value written by
// other code is seen by the next read.
//
// Colours are stored as integers 0x00RRGGBB; the relative text size is an
// index 0 … 4 (0 largest, 2 normal); the speaking rate −10 … 10. Stored
// values are user-editable and stored unchanged, so every getter of a size,
// rate, index or colour answers within its range whatever the store holds.
// Accessibility switches are gated: they read false while
// "AccessibilityEnabled" is off (display switches also while
// "AccessibilityDisplay" is off).
//
// Setters announce a change with one property-change event on the
// application store named after its category ("Text", "Citations",
// "Synchronize", "Accessibility"), with empty values; listeners compare the
// name and read again. Without its store (before the plug-in registry made
// the plug-in) a getter answers the type's zero within its range and a
// setter does nothing.
//
// User-interface thread only; listeners run inside the setter.

#include <cstdint>
#include <memory>
#include <string>

#include "sggui/color.h"

namespace appframework {
class CAbstractUIPlugin;
class IPreferenceStore;
class IPropertyChangeListener;
}  // namespace appframework

class CApplicationPreferencesFacade {
 public:
  // Point sizes answered by the getters: a stored size outside is clamped.
  static constexpr int32_t kMinimumPointSize = 1;
  static constexpr int32_t kMaximumPointSize = 1638;
  static constexpr int32_t kMinimumSpeakingRate = -10;
  static constexpr int32_t kMaximumSpeakingRate = 10;
  static constexpr int32_t kLargestRelativeTextSize = 0;
  static constexpr int32_t kSmallestRelativeTextSize = 4;

  struct STextSettings {
    std::u16string browserFace;
    int32_t browserPointSize = 0;
    std::u16string printerFace;
    int32_t printerPointSize = 0;
    std::u16string toolTipFace;
    int32_t toolTipPointSize = 0;
    sggui::CColor searchTextBackground;
    sggui::CColor bibleVerseTextInContext;
    sggui::CColor hoverLink;
    sggui::CColor visitedLink;
    sggui::CColor unvisitedLink;
    sggui::CColor syncTextBackground;
    // Read from the sync-text background too; the setter ignores it.
    sggui::CColor syncTextSecondary;
    bool useBrowserToolTipSettings = false;
    int32_t relativeTextSize = 2;
  };

  struct SAccessibleTextSettings {
    std::u16string browserFace;
    int32_t browserPointSize = 0;
    std::u16string printerFace;
    int32_t printerPointSize = 0;
    std::u16string toolTipFace;
    int32_t toolTipPointSize = 0;
    sggui::CColor searchTextBackground;
    sggui::CColor bibleVerseTextInContext;
    sggui::CColor hoverLink;
    sggui::CColor highContrastHoverLink;
    sggui::CColor visitedLink;
    sggui::CColor highContrastVisitedLink;
    sggui::CColor unvisitedLink;
    sggui::CColor highContrastUnvisitedLink;
    // The getter reads both from the sync-text background; the setter
    // stores the secondary one there and ignores the first.
    sggui::CColor syncTextBackground;
    sggui::CColor syncTextSecondary;
    // Answered by the getter only.
    bool useBrowserToolTipSettings = false;
    int32_t relativeTextSize = 2;
  };

  struct SCitationSettings {
    int32_t placement = 0;
    bool showParentheses = false;
    bool showQuotationMarks = false;
    bool showLineBetweenCitations = false;
    bool showVerseNumbers = false;
    bool showCitationsInBold = false;
    int32_t bibleBookNameForm = 0;
    bool allCapitals = false;
  };

  // The raw values, not gated.
  struct SAccessibilitySettings {
    bool accessibilityEnabled = false;
    bool readingAutomaticallyEnabled = false;
    bool documentNavigationEnabled = false;
    bool descriptiveAudio = false;
    bool accessibilityDisplay = false;
    bool readingParagraphNumbersEnabled = false;
    bool readingVerseNumbersEnabled = false;
    bool readingFootnotesEnabled = false;
    bool readingQuestionsEnabled = false;
    bool readingBibleCitationsEnabled = false;
    bool readingMarginalsEnabled = false;
  };

  struct SAccessibilityDisplayOptions {
    bool highVisibilityPubGroups = false;
    bool highVisibilitySplitter = false;
    bool highContrastBrowser = false;
    bool caretFrameShown = false;
    sggui::CColor caretFrameColor;
    int32_t caretFrameTransparency = 0;
  };

  // The process-wide facade, made on the first call and kept until the
  // process ends, also through the destruction of static objects.
  static const std::shared_ptr<CApplicationPreferencesFacade>& GetInstance();

  CApplicationPreferencesFacade() = default;
  virtual ~CApplicationPreferencesFacade() = default;
  CApplicationPreferencesFacade(const CApplicationPreferencesFacade&) = delete;
  CApplicationPreferencesFacade& operator=(const CApplicationPreferencesFacade&) = delete;

  // On the application store; a listener already there is not added twice.
  void AddPropertyChangeListener(appframework::IPropertyChangeListener* listener);
  void RemovePropertyChangeListener(appframework::IPropertyChangeListener* listener);
  // Fires the category event on the application store.
  void FirePreferenceCategoryChanged(const std::u16string& category);
  // The voice settings handed to text-to-speech.
  std::u16string GetSpeechSettings();
  // The plug-ins of the stores from the plug-in registry (made and started
  // on first use); null when the id is not registered or is no UI plug-in.
  // The registry keeps them alive.
  static appframework::CAbstractUIPlugin* GetResearchBrowserPlugin();
  static appframework::CAbstractUIPlugin* GetResearchAccPlugin();
  static appframework::CAbstractUIPlugin* GetUREAppFrameworkPlugin();
  // The bounds of ScaleFontPointSize, clamped to the point-size range.
  int32_t GetMinimumFontPointSizeForRelativeTextSize();
  int32_t GetMaximumFontPointSizeForRelativeTextSize();
  // The display's resolution in pixels per inch (96 when it reports none).
  int32_t GetDisplayPixelsPerInch();

  // --- Extraction options (no category event) ---
  virtual bool GetExtractBibleCitation();
  virtual bool GetExtractPubReference();
  virtual bool GetExtractQuestion();
  virtual bool GetExtractFootnote();
  virtual bool GetExtractShowParagraphNumber();
  virtual void SetExtractBibleCitation(bool value);
  virtual void SetExtractPubReference(bool value);
  virtual void SetExtractQuestion(bool value);
  virtual void SetExtractFootnote(bool value);
  virtual void SetExtractShowParagraphNumber(bool value);

  // --- Text and citations ---
  virtual void SetCitationSettings(const SCitationSettings& settings);
  // Written straight into the user's node: only the category event.
  virtual void SetTextSettings(const STextSettings& settings);
  virtual void SetAccessibleTextSettings(const SAccessibleTextSettings& settings);
  virtual SCitationSettings GetCitationSettings();
  virtual STextSettings GetTextSettings();
  virtual SAccessibleTextSettings GetAccessibleTextSettings();
  virtual std::u16string GetBrowserTextFont();
  // The size scaled by the factor of the relative text size (1.55, 1.25,
  // 1, 0.833, 0.625 for 0 … 4), truncated, and held to the maximum (0 and
  // 1) or the minimum (3 and 4) of the browser store; any other index
  // leaves it unchanged. The result lies within the point-size range.
  virtual int32_t ScaleFontPointSize(int32_t pointSize, int32_t relativeTextSize);
  virtual int32_t GetEffectiveBrowserFontPointSize();
  virtual int32_t GetBrowserFontPointSize(int32_t relativeTextSize);
  virtual int32_t GetRelativeTextSize();
  virtual std::u16string GetPrinterTextFont();
  virtual int32_t GetPrinterFontPointSize();
  // With the flag: the browser store's tool-tip face as the system resolves
  // it; without: the desktop's interface face.
  virtual std::u16string GetToolTipTextFont(bool useBrowserSettings);
  virtual std::u16string GetEffectiveToolTipTextFont();
  virtual int32_t GetEffectiveToolTipFontPointSize();
  virtual int32_t GetSystemToolTipFontPointSize();
  virtual sggui::CColor GetSearchTextBackgroundColor();
  virtual sggui::CColor GetBibleVerseTextInContextColor();
  virtual sggui::CColor GetEffectiveHoverLinkTextColor(bool allowHighContrast);
  virtual sggui::CColor GetHoverLinkTextColor();
  virtual sggui::CColor GetEffectiveVisitedLinkTextColor(bool allowHighContrast);
  virtual sggui::CColor GetVisitedLinkTextColor();
  virtual sggui::CColor GetEffectiveUnvisitedLinkTextColor(bool allowHighContrast);
  virtual sggui::CColor GetUnvisitedLinkTextColor();
  virtual sggui::CColor GetSyncTextBackgroundColor();
  virtual sggui::CColor GetSyncTextSecondaryColor();
  virtual bool GetUseBrowserToolTipSettings();
  virtual void GetDefaultBrowserTextFont(std::u16string& face, int32_t& pointSize);
  virtual bool GetDefaultScreenReaderSupport();
  virtual void GetDefaultPrinterTextFont(std::u16string& face, int32_t& pointSize);
  virtual void GetDefaultToolTipTextFont(std::u16string& face, int32_t& pointSize,
                                         bool& useBrowserSettings);
  virtual sggui::CColor GetDefaultSearchTextBackgroundColor();
  virtual sggui::CColor GetDefaultBibleVerseTextInContextColor();
  virtual sggui::CColor GetDefaultHoverLinkTextColor();
  virtual sggui::CColor GetDefaultVisitedLinkTextColor();
  virtual sggui::CColor GetDefaultUnvisitedLinkTextColor();
  virtual sggui::CColor GetDefaultSyncTextBackgroundColor();
  virtual sggui::CColor GetDefaultSyncTextSecondaryColor();
  // The accessible face of the string table and 18 points; no store read.
  virtual void GetDefaultAccessibleBrowserTextFont(std::u16string& face, int32_t& pointSize);
  virtual sggui::CColor GetDefaultAccessibleSearchTextBackgroundColor();
  virtual sggui::CColor GetDefaultAccessibleBibleVerseTextInContextColor();
  virtual sggui::CColor GetDefaultAccessibleHoverLinkTextColor();
  virtual sggui::CColor GetDefaultAccessibleVisitedLinkTextColor();
  virtual sggui::CColor GetDefaultAccessibleUnvisitedLinkTextColor();
  virtual sggui::CColor GetDefaultAccessibleSyncTextBackgroundColor();
  virtual sggui::CColor GetDefaultAccessibleSyncTextSecondaryColor();
  virtual sggui::CColor GetDefaultHighContrastHoverLinkTextColor();
  virtual sggui::CColor GetDefaultHighContrastVisitedLinkTextColor();
  virtual sggui::CColor GetDefaultHighContrastUnvisitedLinkTextColor();

  // --- Synchronization (always written; "Synchronize") ---
  virtual void SetSynchAccept(bool value);
  // Into the application store, then the browser store.
  virtual void SetSynchAutomatic(bool value);
  virtual void SetSynchProximity(bool value);
  virtual void SetSynchHighlight(bool value);
  virtual void SetSynchBringToFront(bool value);
  virtual bool GetSynchAccept();
  virtual bool GetSynchAutomatic();
  virtual bool GetSynchProximity();
  virtual bool GetSynchHighlight();
  virtual bool GetSynchBringToFront();

  // --- Search (written when changed; "Accessibility") ---
  virtual void SetSearchType(int32_t value);
  // A value stored as a boolean reads 1 for true and 0 for false.
  virtual int32_t GetSearchType();
  virtual void SetSpaceCharacter(int32_t value);
  virtual int32_t GetSpaceCharacter();
  virtual std::u16string GetImageViewerEditorId();
  virtual std::u16string GetHTMLViewerEditorId();
  virtual std::u16string GetResearchDocumentBrowserEditorId();

  // --- Accessibility (written when changed; "Accessibility") ---
  virtual void SetAccessibilityEnabled(bool value);
  virtual bool GetAccessibilityEnabled();
  virtual void SetReadingAutomaticallyEnabled(bool value);
  virtual bool GetReadingAutomaticallyEnabled();
  virtual void SetAccessibilityDocumentNavigationEnabled(bool value);
  virtual bool GetAccessibilityDocumentNavigationEnabled();
  virtual void SetDescriptiveAudio(bool value);
  virtual bool GetDescriptiveAudio();
  virtual void SetAccessibilityDisplay(bool value);
  virtual bool GetAccessibilityDisplay();
  virtual void SetReadingParagraphNumbersEnabled(bool value);
  virtual void SetReadingVerseNumbersEnabled(bool value);
  virtual void SetReadingFootnotesEnabled(bool value);
  virtual void SetReadingQuestionsEnabled(bool value);
  virtual void SetReadingBibleCitationsEnabled(bool value);
  virtual void SetReadingMarginalsEnabled(bool value);
  virtual bool GetReadingParagraphNumbersEnabled();
  virtual bool GetReadingVerseNumbersEnabled();
  virtual bool GetReadingFootnotesEnabled();
  virtual bool GetReadingQuestionsEnabled();
  virtual bool GetReadingBibleCitationsEnabled();
  virtual bool GetReadingMarginalsEnabled();
  // Always written.
  virtual void SetSpeakingRate(int32_t rate);
  virtual int32_t GetSpeakingRate();
  virtual SAccessibilitySettings GetAccessibilitySettings();
  // Always written.
  virtual void SetAccessibilityDisplayOptions(const SAccessibilityDisplayOptions& options);
  virtual bool GetAccessibilityHighVisibilityPubGroupsDisplay();
  virtual bool GetAccessibilityHighVisibilitySplitterDisplay();
  virtual bool GetAccessibilityHighContrastBrowserDisplay();
  virtual bool GetAccessibilityCaretFrameDisplay();
  virtual sggui::CColor GetAccessibilityCaretFrameColor();
  // 0 … 100.
  virtual int32_t GetAccessibilityCaretFrameTransparency();
  // The stored folder, else the music folder, else the documents folder;
  // what is computed is not stored.
  virtual std::u16string GetAccessibilityAudioFilesOutputFolder();
  // Written when it differs from the stored text (compared with case).
  virtual void SetAccessibilityAudioFilesOutputFolder(const std::u16string& folder);
  virtual bool GetDocumentReadingInBackgroundAllowed();
  virtual void SetDocumentReadingInBackgroundAllowed(bool value);
  // Every reading option off, then one more "Accessibility".
  virtual void ResetReadingOptions();
  virtual sggui::CColor GetHighContrastHoverLinkTextColor();
  virtual sggui::CColor GetHighContrastVisitedLinkTextColor();
  virtual sggui::CColor GetHighContrastUnvisitedLinkTextColor();
  virtual bool GetStartUpHelpDocumentPrinting();
  // No category event.
  virtual void SetStartUpHelpDocumentPrinting(bool value);
};

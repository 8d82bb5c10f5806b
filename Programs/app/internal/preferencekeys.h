/*
 * Gives the code that stores settings and the code that reads them one spelling for each key, and
 * one number for each default text. There is no logic or state here: a misspelt constant fails to
 * compile, where a misspelt literal would quietly address another entry. The keys stand in three
 * blocks parted by blank lines, and the resource numbers follow them. A constant can be renamed
 * freely, but changing its string cuts it off from values stored under the old one.
 */
#pragma once
// The preference keys of the research browser, accessibility and citation
// stores that the application's initializers fill and the facade reads.

#include <cstdint>

// An array, not a pointer, so its size counts the closing null: 15 letters make 16 elements. Code
// that needs the length must subtract one. Compare keys by content, since == on two arrays
// compares addresses.
inline constexpr char16_t kPrefBrowserTextFont[] = u"BrowserTextFont";
inline constexpr char16_t kPrefPrinterTextFont[] = u"PrinterTextFont";
inline constexpr char16_t kPrefToolTipTextFont[] = u"ToolTipTextFont";
inline constexpr char16_t kPrefBrowserFontPointSize[] = u"BrowserFontPointSize";
inline constexpr char16_t kPrefPrinterFontPointSize[] = u"PrinterFontPointSize";
inline constexpr char16_t kPrefToolTipFontPointSize[] = u"ToolTipFontPointSize";
inline constexpr char16_t kPrefUseBrowserToolTipSettings[] = u"UseBrowserToolTipSettings";
// The string ends in RGB and the constant does not, as with the other colour keys. A key rebuilt
// from the constant's name would therefore miss the stored entry.
inline constexpr char16_t kPrefSearchTextBackgroundColor[] = u"SearchTextBackgroundColorRGB";
inline constexpr char16_t kPrefBibleVerseTextInContextColor[] = u"BibleVerseTextInContextColorRGB";
inline constexpr char16_t kPrefHoverLinkTextColor[] = u"HoverLinkTextColorRGB";
inline constexpr char16_t kPrefVisitedLinkTextColor[] = u"VisitedLinkTextColorRGB";
inline constexpr char16_t kPrefUnvisitedLinkTextColor[] = u"UnvisitedLinkTextColorRGB";
inline constexpr char16_t kPrefSyncTextBackgroundColor[] = u"SyncTextBackgroundColorRGB";
// Differs from its constant at both ends: the string starts with Accessibility and ends in RGB.
// The prefix also keeps it distinct from HoverLinkTextColorRGB, so both colours can be held side
// by side.
inline constexpr char16_t kPrefHighContrastHoverLinkTextColor[] =
    u"AccessibilityHighContrastHoverLinkTextColorRGB";
inline constexpr char16_t kPrefHighContrastVisitedLinkTextColor[] =
    u"AccessibilityHighContrastVisitedLinkTextColorRGB";
inline constexpr char16_t kPrefHighContrastUnvisitedLinkTextColor[] =
    u"AccessibilityHighContrastUnvisitedLinkTextColorRGB";
// The string carries the suffix ForRelativeTextSize, which the constant drops; the maximum below
// does the same.
inline constexpr char16_t kPrefMinimumFontPointSize[] = u"MinimumFontPointSizeForRelativeTextSize";
inline constexpr char16_t kPrefMaximumFontPointSize[] = u"MaximumFontPointSizeForRelativeTextSize";
inline constexpr char16_t kPrefImageViewerEditorId[] = u"ImageViewerEditorId";
inline constexpr char16_t kPrefVideoViewerEditorId[] = u"VideoViewerEditorId";
inline constexpr char16_t kPrefMultimediaViewerEditorId[] = u"MultimediaViewerEditorId";
inline constexpr char16_t kPrefHTMLViewerEditorId[] = u"HTMLViewerEditorId";
inline constexpr char16_t kPrefResearchDocumentBrowserEditorId[] =
    u"ResearchDocumentBrowserEditorId";
// Spelt Synch here but Sync in the background colour key above. Making the two alike would change
// a key.
inline constexpr char16_t kPrefSynchProximity[] = u"SynchProximity";
inline constexpr char16_t kPrefSynchHighlight[] = u"SynchHighlight";

inline constexpr char16_t kPrefReadingAutomaticallyEnabled[] = u"ReadingAutomaticallyEnabled";
inline constexpr char16_t kPrefAccessibilityDocumentNavigationEnabled[] =
    u"AccessibilityDocumentNavigationEnabled";
inline constexpr char16_t kPrefDescriptiveAudio[] = u"DescriptiveAudio";
inline constexpr char16_t kPrefAccessibilityDisplay[] = u"AccessibilityDisplay";
inline constexpr char16_t kPrefReadingParagraphNumbersEnabled[] = u"ReadingParagraphNumbersEnabled";
inline constexpr char16_t kPrefReadingVerseNumbersEnabled[] = u"ReadingVerseNumbersEnabled";
inline constexpr char16_t kPrefReadingFootnotesEnabled[] = u"ReadingFootnotesEnabled";
inline constexpr char16_t kPrefReadingQuestionsEnabled[] = u"ReadingQuestionsEnabled";
inline constexpr char16_t kPrefReadingBibleCitationsEnabled[] = u"ReadingBibleCitationsEnabled";
inline constexpr char16_t kPrefReadingMarginalsEnabled[] = u"ReadingMarginalsEnabled";
inline constexpr char16_t kPrefDocumentReadingInBackgroundAllowed[] =
    u"DocumentReadingInBackgroundAllowed";
inline constexpr char16_t kPrefSpeakingRate[] = u"SpeakingRate";
// This string is also the tail of the next key, so a lookup must match whole keys, not endings.
inline constexpr char16_t kPrefSpeechSettings[] = u"SpeechSettings";
inline constexpr char16_t kPrefDocumentSpeechSettings[] = u"DocumentSpeechSettings";
inline constexpr char16_t kPrefAccessibilityHighContrastBrowserDisplay[] =
    u"AccessibilityHighContrastBrowserDisplay";
inline constexpr char16_t kPrefAccessibilityCaretFrameDisplay[] = u"AccessibilityCaretFrameDisplay";
// The one key of this block whose string is more than its constant without kPref: it adds RGB.
inline constexpr char16_t kPrefAccessibilityCaretFrameColor[] = u"AccessibilityCaretFrameColorRGB";
inline constexpr char16_t kPrefAccessibilityCaretFrameTransparency[] =
    u"AccessibilityCaretFrameTransparency";
inline constexpr char16_t kPrefAccessibilityAudioFilesOutputFolder[] =
    u"AccessibilityAudioFilesOutputFolder";

// From here to the last key, each string is exactly its constant without kPref.
inline constexpr char16_t kPrefCitationPlacement[] = u"CitationPlacement";
inline constexpr char16_t kPrefCitationShowParentheses[] = u"CitationShowParentheses";
inline constexpr char16_t kPrefCitationShowQuotationMarks[] = u"CitationShowQuotationMarks";
inline constexpr char16_t kPrefCitationShowLineBetweenCitations[] =
    u"CitationShowLineBetweenCitations";
inline constexpr char16_t kPrefCitationShowVerseNumbers[] = u"CitationShowVerseNumbers";
inline constexpr char16_t kPrefCitationShowCitationsInBold[] = u"CitationShowCitationsInBold";
inline constexpr char16_t kPrefCitationBibleBookNameForm[] = u"CitationBibleBookNameForm";
inline constexpr char16_t kPrefCitationAllCapitals[] = u"CitationAllCapitals";

// The string resources the initializers take defaults from.
inline constexpr uint16_t kStringUseBrowserToolTipSettings = 32030;
inline constexpr uint16_t kStringToolTipPointSize = 32031;
// Above 32767, so the type must stay unsigned: in a signed 16-bit variable 32814 would turn into
// -32722.
inline constexpr uint16_t kStringToolTipPointSizeFallback = 32814;
// The numbers do not follow the order in the names: the fourth candidate is 32037, the third
// 32040. Name each one; counting up from the third does not reach the fourth.
inline constexpr uint16_t kStringFourthFaceCandidate = 32037;
inline constexpr uint16_t kStringBrowserPointSize = 32038;
inline constexpr uint16_t kStringBrowserFace = 32039;
inline constexpr uint16_t kStringThirdFaceCandidate = 32040;
inline constexpr uint16_t kStringAccessibleFace = 32830;
inline constexpr uint16_t kStringPageMargin = 32866;

/*
 * Spells each shared preference key once as a compile-time UTF-16 constant and declares the typed
 * tables that give some of these keys a default. A table row points at one of the constants and
 * carries its value in a variant, whose held type later selects the Put method. Per-script font
 * keys are not spelled out but composed by ScriptFontKey from a group, a number and a leaf.
 * GetFixedDefaults hands out a node's table, and PutFixedDefaults writes that same table into a
 * preference node.
 */
#pragma once
// The names of the preferences that the research browsers, the research
// browser plug-in, the accessibility plug-in and the application share, and
// the defaults that do not depend on the machine (colours, switches,
// sizes, viewer editors). The nodes: the research browser plug-in's, the
// accessibility plug-in's and the framework plug-in's own (citation keys).
// A key without a default reads false, 0, 0.0 or the empty string.
//
// Colours are red × 65536 + green × 256 + blue.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace appframework {
// A forward declaration is enough because the interface is only passed by reference here; code
// that calls its methods needs ipreferences.h.
class IEclipsePreferences;
}

namespace ureappframework::preferencekeys {

// Reading aloud and accessibility.
inline constexpr char16_t kReadingAutomaticallyEnabled[] = u"ReadingAutomaticallyEnabled";
// One of the two reading keys whose default depends on the node: false for the research browser,
// true for accessibility.
inline constexpr char16_t kAccessibilityDocumentNavigationEnabled[] =
    u"AccessibilityDocumentNavigationEnabled";
// The other key that depends on the node, again false for the browser and true for accessibility.
inline constexpr char16_t kDescriptiveAudio[] = u"DescriptiveAudio";
inline constexpr char16_t kReadingParagraphNumbersEnabled[] = u"ReadingParagraphNumbersEnabled";
inline constexpr char16_t kReadingVerseNumbersEnabled[] = u"ReadingVerseNumbersEnabled";
inline constexpr char16_t kReadingFootnotesEnabled[] = u"ReadingFootnotesEnabled";
inline constexpr char16_t kReadingQuestionsEnabled[] = u"ReadingQuestionsEnabled";
inline constexpr char16_t kReadingBibleCitationsEnabled[] = u"ReadingBibleCitationsEnabled";
inline constexpr char16_t kReadingMarginalsEnabled[] = u"ReadingMarginalsEnabled";
// Held as int32_t, 0 in both nodes, whereas the two speech settings below hold text.
inline constexpr char16_t kSpeakingRate[] = u"SpeakingRate";
inline constexpr char16_t kSpeechSettings[] = u"SpeechSettings";
inline constexpr char16_t kDocumentSpeechSettings[] = u"DocumentSpeechSettings";
// Has no row in the fixed tables, unlike the reading switches above.
inline constexpr char16_t kDocumentReadingInBackgroundAllowed[] =
    u"DocumentReadingInBackgroundAllowed";
inline constexpr char16_t kAccessibilityDisplay[] = u"AccessibilityDisplay";
// The three high-contrast link colours have no fixed row, although the ordinary link colours have
// one in both nodes.
inline constexpr char16_t kAccessibilityHighContrastHoverLinkTextColorRGB[] =
    u"AccessibilityHighContrastHoverLinkTextColorRGB";
inline constexpr char16_t kAccessibilityHighContrastVisitedLinkTextColorRGB[] =
    u"AccessibilityHighContrastVisitedLinkTextColorRGB";
inline constexpr char16_t kAccessibilityHighContrastUnvisitedLinkTextColorRGB[] =
    u"AccessibilityHighContrastUnvisitedLinkTextColorRGB";
// True in both nodes, while kAccessibilityDisplay is false in both.
inline constexpr char16_t kAccessibilityHighContrastBrowserDisplay[] =
    u"AccessibilityHighContrastBrowserDisplay";
inline constexpr char16_t kAccessibilityCaretFrameDisplay[] = u"AccessibilityCaretFrameDisplay";
// Has a fixed row in the accessibility node alone: pure red, 255 × 65536 = 16711680.
inline constexpr char16_t kAccessibilityCaretFrameColorRGB[] = u"AccessibilityCaretFrameColorRGB";
// An int32_t of 50, in the accessibility node alone.
inline constexpr char16_t kAccessibilityCaretFrameTransparency[] =
    u"AccessibilityCaretFrameTransparency";
// Left out of the fixed tables because a folder depends on the machine.
inline constexpr char16_t kAccessibilityAudioFilesOutputFolder[] =
    u"AccessibilityAudioFilesOutputFolder";

// Fonts, colours and display.
inline constexpr char16_t kEnableScriptBasedFontsForBrowser[] = u"EnableScriptBasedFontsForBrowser";
// The font sources for browser and printer are int32_t 0 in the browser node and have no row in
// the accessibility node.
inline constexpr char16_t kBrowserFontSource[] = u"BrowserFontSource";
// The three text-font keys have a fixed row, "Arial", in the accessibility node but none in the
// browser node, where the face must come from elsewhere.
inline constexpr char16_t kBrowserTextFont[] = u"BrowserTextFont";
// Sizes are whole points held as int32_t: 10 for browser and printer, 9 for tool tips, in both
// nodes.
inline constexpr char16_t kBrowserFontPointSize[] = u"BrowserFontPointSize";
inline constexpr char16_t kPrinterFontSource[] = u"PrinterFontSource";
inline constexpr char16_t kPrinterTextFont[] = u"PrinterTextFont";
inline constexpr char16_t kPrinterFontPointSize[] = u"PrinterFontPointSize";
// Has no fixed row in any node, unlike the browser and printer font sources.
inline constexpr char16_t kToolTipFontSource[] = u"ToolTipFontSource";
inline constexpr char16_t kToolTipTextFont[] = u"ToolTipTextFont";
inline constexpr char16_t kToolTipFontPointSize[] = u"ToolTipFontPointSize";
inline constexpr char16_t kUseBrowserToolTipSettings[] = u"UseBrowserToolTipSettings";
inline constexpr char16_t kHoverLinkTextColorRGB[] = u"HoverLinkTextColorRGB";
// Grey, with 128 in each component: 8388608 + 32768 + 128 = 8421504.
inline constexpr char16_t kVisitedLinkTextColorRGB[] = u"VisitedLinkTextColorRGB";
inline constexpr char16_t kUnvisitedLinkTextColorRGB[] = u"UnvisitedLinkTextColorRGB";
// Yellow: 255 × 65536 + 255 × 256 = 16776960. The search background is cyan, 255 × 256 + 255 =
// 65535, so the two kinds of marking differ by default.
inline constexpr char16_t kSyncTextBackgroundColorRGB[] = u"SyncTextBackgroundColorRGB";
inline constexpr char16_t kSearchTextBackgroundColorRGB[] = u"SearchTextBackgroundColorRGB";
inline constexpr char16_t kBibleVerseTextInContextColorRGB[] = u"BibleVerseTextInContextColorRGB";
inline constexpr char16_t kRelativeTextSize[] = u"RelativeTextSize";
// This limit and the maximum below default to 6 and 48, in the browser node alone; a changed
// default must keep the minimum below the maximum.
inline constexpr char16_t kMinimumFontPointSizeForRelativeTextSize[] =
    u"MinimumFontPointSizeForRelativeTextSize";
inline constexpr char16_t kMaximumFontPointSizeForRelativeTextSize[] =
    u"MaximumFontPointSizeForRelativeTextSize";
// Has no fixed row; the column count and the line between columns, among the printing keys, do.
inline constexpr char16_t kMultipleColumns[] = u"MultipleColumns";
inline constexpr char16_t kLocationLeftAligned[] = u"LocationLeftAligned";
inline constexpr char16_t kIgnoreRelativeTextSizeWhenCopying[] =
    u"IgnoreRelativeTextSizeWhenCopying";
inline constexpr char16_t kCopyToClipboardWhenOpening[] = u"CopyToClipboardWhenOpening";
inline constexpr char16_t kShowImages[] = u"ShowImages";
inline constexpr char16_t kPreferActualSizeImages[] = u"PreferActualSizeImages";
inline constexpr char16_t kToolbarVisible[] = u"ToolbarVisible";
// False by default in both nodes, while proximity and highlight are true.
inline constexpr char16_t kSynchAutomatic[] = u"SynchAutomatic";
inline constexpr char16_t kSynchProximity[] = u"SynchProximity";
inline constexpr char16_t kSynchHighlight[] = u"SynchHighlight";

// Printing.
inline constexpr char16_t kPrintPaperSizeID[] = u"PrintPaperSizeID";
// Orientation and paper size have no fixed row, since the paper is left to the initializers.
inline constexpr char16_t kPrintOrientation[] = u"PrintOrientation";
// The four margins are held as double, 723.0 each, unlike the column count, which is an int32_t.
inline constexpr char16_t kTopMargin[] = u"TopMargin";
inline constexpr char16_t kLeftMargin[] = u"LeftMargin";
inline constexpr char16_t kBottomMargin[] = u"BottomMargin";
inline constexpr char16_t kRightMargin[] = u"RightMargin";
inline constexpr char16_t kPrintColumnCount[] = u"PrintColumnCount";
inline constexpr char16_t kLineBetweenColumns[] = u"LineBetweenColumns";

// Viewer editors.
inline constexpr char16_t kImageViewerEditorId[] = u"ImageViewerEditorId";
// The viewer keys hold editor ids as text and have fixed rows in the browser node alone.
inline constexpr char16_t kVideoViewerEditorId[] = u"VideoViewerEditorId";
inline constexpr char16_t kMultimediaViewerEditorId[] = u"MultimediaViewerEditorId";
inline constexpr char16_t kHTMLViewerEditorId[] = u"HTMLViewerEditorId";
inline constexpr char16_t kResearchDocumentBrowserEditorId[] = u"ResearchDocumentBrowserEditorId";

// Multimedia (no defaults).
inline constexpr char16_t kPreferredMultimedia[] = u"PreferredMultimedia";
inline constexpr char16_t kShowMultimediaPlaylist[] = u"ShowMultimediaPlaylist";
inline constexpr char16_t kShowPDFToolbar[] = u"ShowPDFToolbar";

// Per-script font keys: group "/" script "/" leaf, scripts 0 to 43.
inline constexpr char16_t kBrowserTextGroup[] = u"BrowserText";
// A group is the first part of a composed key, not a preference by itself.
inline constexpr char16_t kBrowserToolTipTextGroup[] = u"BrowserToolTipText";
inline constexpr char16_t kPrinterTextGroup[] = u"PrinterText";
// A leaf is the last part: kPrinterTextGroup, script 3 and kUseFENKFontOnlyLeaf give
// "PrinterText/3/UseFENKFontOnly". The fixed tables hold no composed keys.
inline constexpr char16_t kOSFontLeaf[] = u"OSFont";
inline constexpr char16_t kFENKFontLeaf[] = u"FENKFont";
inline constexpr char16_t kUseFENKFontOnlyLeaf[] = u"UseFENKFontOnly";
// One more than the highest script, so a loop over the scripts runs while the number is below it.
inline constexpr uint32_t kScriptCount = 44;
// The result owns its characters, unlike the constants. A row of SDefault must therefore not point
// into a temporary result.
std::u16string ScriptFontKey(const char16_t* group, uint32_t script, const char16_t* leaf);

// The framework plug-in's own node.
inline constexpr char16_t kCitationPlacement[] = u"CitationPlacement";
// Held as int32_t 0, like the placement; the other citation keys with a default are switches.
inline constexpr char16_t kCitationBibleBookNameForm[] = u"CitationBibleBookNameForm";
inline constexpr char16_t kCitationAllCapitals[] = u"CitationAllCapitals";
inline constexpr char16_t kCitationShowPrefixWithBibleSymbol[] =
    u"CitationShowPrefixWithBibleSymbol";
inline constexpr char16_t kCitationShowParentheses[] = u"CitationShowParentheses";
inline constexpr char16_t kCitationShowQuotationMarks[] = u"CitationShowQuotationMarks";
inline constexpr char16_t kCitationShowLineBetweenCitations[] = u"CitationShowLineBetweenCitations";
inline constexpr char16_t kCitationShowVerseNumbers[] = u"CitationShowVerseNumbers";
inline constexpr char16_t kCitationShowCitationsInBold[] = u"CitationShowCitationsInBold";
inline constexpr char16_t kImeLookupFindField[] = u"ImeLookupFindField";

// The nodes whose machine-independent defaults the table holds.
enum class ENode { kResearchBrowser, kAccessibility, kFramework };

using CDefaultValue = std::variant<bool, int32_t, double, std::u16string>;
// One row of a default table. Values are set with an exact type, such as int32_t{0} or false,
// because that type decides how the row is written.
struct SDefault {
  // Not owned. The characters must outlive the table, which is kept after its first use; the
  // constants above do.
  const char16_t* key;
  CDefaultValue value;
};

// The defaults of a node that need nothing of the machine, the point
// sizes, tool-tip switch and margins of the shipped string table among
// them; installed faces, paper and folders are the initializers' own.
const std::vector<SDefault>& GetFixedDefaults(ENode node);
// Puts the node's fixed defaults into a preference node (its default
// scope, normally).
void PutFixedDefaults(ENode node, appframework::IEclipsePreferences& preferences);

}  // namespace ureappframework::preferencekeys

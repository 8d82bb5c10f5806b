/*
 * Fills the pages of the options dialog, shows samples of the choices and writes the settings
 * back. Each page reads its values through the preferences facade in OnInitDialog, changes only
 * its controls and members while the user works, and stores them in OnApply, so Cancel leaves the
 * preferences alone. The text page serves many areas with one set of controls and therefore keeps
 * a working copy of every font and colour. The citation page renders real verses in a small
 * browser window after each change. The accessibility page hands its high-contrast choice to the
 * dialog in OnKillActive, and the text page takes it from there when it is made.
 */
#include "app/preferences/optionssettingspages.h"

#include <algorithm>
#include <charconv>

#include "app/controls/applicationdisplaysettings.h"
#include "app/documents/linkstyleinfo.h"
#include "app/preferences/accessibilitydisplayoptionsdlg.h"
#include "app/preferences/applicationpreferencesfacade.h"
#include "app/preferences/optionsdialog.h"
#include "appframework/plugins/plugin.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "fenkappframework/fenklocale.h"
#include "fenkappframework/systemfonttext.h"
#include "fenkapputil/documentstyleinfoadapter.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/document/documentstream.h"
#include "fenkbase/document/emptyfenkdocument.h"
#include "fenkboimp/bible/biblecitation.h"
#include "fenkbrowser/fonts/fontinfodecider.h"
#include "fenkbrowser/model/textlink.h"
#include "fenkbrowser/text/fenkpreparedtext.h"
#include "fenkbrowser/text/textpresentations.h"
#include "fenkctls/browserwnd.h"
#include "fenkctls/fenkownerdrawnstatic.h"
#include "platform/system/utf.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/colorbtn.h"
#include "sgctls/controls/combobox.h"
#include "sgctls/controls/simplecontrols.h"
#include "sgctls/fontcombobox.h"
#include "sgutil/resources/applicationresources.h"
#include "sgutil/streams/memstream.h"
#include "ure/collections/ilibrary.h"
#include "ure/publication/ipublication.h"
#include "ure/views/ilibrarytheme.h"
#include "ureappframework/composite/biblecitationdocumentbuilder.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace controls = sgctls::controls;
using Kind = controls::EDialogItemKind;

namespace {

// May be null. The pages check before using it and then run on defaults or leave the step out.
const std::shared_ptr<CApplicationPreferencesFacade>& Facade() {
  return CApplicationPreferencesFacade::GetInstance();
}

// A string that cannot be loaded becomes empty text, which RefreshSample uses as its sign to take
// a built-in sample.
std::u16string Text(uint16_t id) { return sgutil::LoadApplicationString(id).value_or(u""); }

// A decimal number of a string resource; the default when it is missing or
// no number.
int32_t Number(uint16_t id, int32_t fallback) {
  const std::string text = platform::ToUtf8(Text(id));
  int32_t value = 0;
  // Only leading digits, with an optional minus, are read: "24 x" gives 24, while " 24" and "+24"
  // give the fallback because from_chars skips neither blanks nor a plus. A number too large for
  // 32 bits gives the fallback too.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end != text.data() ? value : fallback;
}

// Reads a size as typed. "12pt" and "12.5" both give 12; empty text, other text or an overflowing
// number gives 0.
int32_t ParseSize(const std::u16string& text) {
  const std::string utf8 = platform::ToUtf8(text);
  int32_t value = 0;
  const auto [end, error] = std::from_chars(utf8.data(), utf8.data() + utf8.size(), value);
  return error == std::errc() && end != utf8.data() ? value : 0;
}

std::u16string Decimal(int32_t value) { return platform::FromUtf8(std::to_string(value)); }

// The sizes offered in the list. Others can be typed, so code that shows a size must cope with one
// that has no row here.
constexpr int32_t kSizes[] = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48};

// One row of the area list: the string shown and the code that the rest of the page works with.
struct SArea {
  uint16_t stringId;
  int32_t code;
};
// The order here is the order of the rows and differs from that of the codes: row 2 has code 8.
// The high-contrast areas must stay at the end, because OnInitDialog leaves them out by stopping
// early.
constexpr SArea kAreas[] = {{32114, 0}, {32119, 1}, {32115, 8},  {32120, 2},
                            {32117, 7}, {32116, 3}, {32121, 6},  {32118, 4},
                            {32122, 5}, {32013, 9}, {32015, 10}, {32014, 11}};
// The rows shown without the high-contrast areas, that is the first 9 of the 12. A new plain area
// goes before that border and raises this number.
constexpr size_t kPlainAreaCount = 9;

// The items for the face, the colour and the sample only give place and id; MakeItem puts special
// controls there.
controls::SDialogTemplate TextTemplate() {
  controls::SDialogTemplate t;
  t.title = u"Text";
  t.width = CPropertySheet::kPageWidth;
  t.height = CPropertySheet::kPageHeight;
  t.items = {
      {Kind::kStaticText, 0, {10, 6, 440, 24}, u"Beispiel"},
      {Kind::kStaticText, CTextSettingsPage::kSample, {20, 28, 440, 92}, u""},
      {Kind::kStaticText, 0, {10, 108, 110, 126}, u"&Bereich:"},
      {Kind::kComboBox, CTextSettingsPage::kArea, {120, 104, 340, 128}, u""},
      {Kind::kButton, CTextSettingsPage::kReset, {350, 104, 450, 128}, u"&Zurücksetzen"},
      {Kind::kStaticText, CTextSettingsPage::kFaceLabel, {10, 144, 110, 162}, u"&Schriftart:"},
      {Kind::kComboBox, CTextSettingsPage::kFace, {120, 140, 340, 164}, u""},
      {Kind::kStaticText, CTextSettingsPage::kSizeLabel, {10, 180, 110, 198}, u"&Größe:"},
      {Kind::kComboBox, CTextSettingsPage::kSize, {120, 176, 200, 200}, u""},
      {Kind::kStaticText, CTextSettingsPage::kColorLabel, {10, 216, 110, 234}, u"&Farbe:"},
      {Kind::kButton, CTextSettingsPage::kColor, {120, 212, 180, 236}, u""},
      {Kind::kCheckBox,
       CTextSettingsPage::kUseBrowserToolTips,
       {10, 256, 450, 276},
       u"&QuickInfo-Einstellungen des Browsers verwenden"},
      {Kind::kCheckBox,
       CTextSettingsPage::kScreenReaderSupport,
       {10, 284, 450, 304},
       u"&Unterstützung für Screenreader-Programme aktivieren"},
  };
  return t;
}

// The caption between the placement buttons and the book-name buttons also separates the two radio
// groups, since CheckRadioButton takes neighbouring radio items as one group. The kSamplePlace
// item only marks the rectangle into which the sample browser is moved.
controls::SDialogTemplate CitationTemplate() {
  using P = CCitationSettingsPage;
  controls::SDialogTemplate t;
  t.title = u"Bibeltexte";
  t.width = CPropertySheet::kPageWidth;
  t.height = CPropertySheet::kPageHeight;
  t.items = {
      {Kind::kStaticText, 0, {10, 6, 440, 24}, u"Beispiel"},
      {Kind::kStaticText, P::kSamplePlace, {20, 28, 440, 120}, u""},
      {Kind::kStaticText, 0, {10, 132, 220, 150}, u"Bibelstellenangabe"},
      {Kind::kRadioButton, P::kBefore, {20, 154, 220, 174}, u"&Vor dem Vers"},
      {Kind::kRadioButton, P::kAfter, {20, 178, 220, 198}, u"&Nach dem Vers"},
      {Kind::kRadioButton, P::kAbove, {20, 202, 220, 222}, u"&Über dem Vers"},
      {Kind::kStaticText, 0, {10, 232, 220, 250}, u"Name des Bibelbuches"},
      {Kind::kRadioButton, P::kFullName, {20, 254, 220, 274}, u"V&ollständiger Name"},
      {Kind::kRadioButton, P::kAbbreviation, {20, 278, 220, 298}, u"A&bkürzung"},
      {Kind::kCheckBox, P::kAllCapitals, {20, 310, 220, 330}, u"Alles in &Großbuchstaben"},
      {Kind::kStaticText, 0, {240, 132, 450, 150}, u"Format"},
      {Kind::kCheckBox, P::kParentheses, {250, 154, 450, 174}, u"&Klammern"},
      {Kind::kCheckBox, P::kQuotationMarks, {250, 178, 450, 198}, u"Anfü&hrungszeichen"},
      {Kind::kCheckBox, P::kLineBetween, {250, 202, 450, 222}, u"&Zeile zwischen Bibeltexten"},
      {Kind::kCheckBox, P::kVerseNumbers, {250, 226, 450, 246}, u"V&ersnummern anzeigen"},
      {Kind::kCheckBox, P::kBold, {250, 250, 450, 270}, u"Bibelstellenangabe &fett"},
  };
  return t;
}

controls::SDialogTemplate SynchronizeTemplate() {
  using P = CSynchronizeSettingsPage;
  controls::SDialogTemplate t;
  t.title = u"Synchronisierung";
  t.width = CPropertySheet::kPageWidth;
  t.height = CPropertySheet::kPageHeight;
  t.items = {
      {Kind::kStaticText, 0, {10, 6, 440, 24}, u"Allgemein"},
      {Kind::kCheckBox, P::kHighlight, {20, 28, 440, 48}, u"Bereich farbig &markieren"},
      {Kind::kCheckBox, P::kProximity, {20, 52, 440, 72}, u"&Bestmögliche Synchronisierung"},
      {Kind::kStaticText, 0, {10, 90, 440, 108}, u"Senden"},
      {Kind::kCheckBox, P::kAutomatic, {20, 112, 440, 132}, u"&Automatisch synchronisieren"},
      {Kind::kStaticText, 0, {10, 150, 440, 168}, u"Empfangen"},
      {Kind::kCheckBox, P::kAccept, {20, 172, 440, 192}, u"&Synchronisierung erlauben"},
  };
  return t;
}

controls::SDialogTemplate AccessibilityTemplate() {
  using P = CAccessibilitySettingsPage;
  controls::SDialogTemplate t;
  t.title = u"Barrierefreiheit";
  t.width = CPropertySheet::kPageWidth;
  t.height = CPropertySheet::kPageHeight;
  t.items = {
      {Kind::kCheckBox, P::kEnabled, {10, 6, 440, 26}, u"&Barrierefreiheit aktivieren"},
      {Kind::kCheckBox,
       P::kReadingAutomatically,
       {26, 30, 440, 50},
       u"Dokumente &automatisch vorlesen"},
      {Kind::kCheckBox,
       P::kDocumentNavigation,
       {26, 54, 440, 74},
       u"&Navigation im Dokument ansagen"},
      {Kind::kCheckBox, P::kReadingInBackground, {26, 78, 440, 98}, u"Im &Hintergrund weiterlesen"},
      {Kind::kCheckBox, P::kDescriptiveAudio, {26, 102, 440, 122}, u"Bild&beschreibungen vorlesen"},
      {Kind::kStaticText, 0, {26, 128, 440, 146}, u"Beim Vorlesen einbeziehen:"},
      {Kind::kCheckBox, P::kParagraphNumbers, {42, 150, 240, 170}, u"&Absatznummern"},
      {Kind::kCheckBox, P::kVerseNumbers, {42, 174, 240, 194}, u"&Versnummern"},
      {Kind::kCheckBox, P::kQuestions, {42, 198, 240, 218}, u"&Fragen"},
      {Kind::kCheckBox, P::kFootnotes, {250, 150, 440, 170}, u"F&ußnoten"},
      {Kind::kCheckBox, P::kBibleCitations, {250, 174, 440, 194}, u"Bibel&stellen"},
      {Kind::kCheckBox, P::kMarginals, {250, 198, 440, 218}, u"&Randbemerkungen"},
      {Kind::kCheckBox, P::kDisplay, {26, 236, 300, 256}, u"&Gut sichtbare Anzeige"},
      {Kind::kButton, P::kDisplayOptions, {310, 232, 450, 258}, u"Anzeige&optionen..."},
  };
  return t;
}

}  // namespace

// =============================================================================
// Text page

CTextSettingsPage::CTextSettingsPage(COptionsDialog& dialog)
    : CPropertyPage(kTemplateId, TextTemplate()), m_dialog(dialog) {}

// Destroys the window while this class's members and overrides still exist, before the base
// destructors run.
CTextSettingsPage::~CTextSettingsPage() { DestroyControl(); }

// The page's item map becomes the owner of these controls; the members keep plain pointers for the
// calls that CControl does not offer. They stay null until the page is made, which is why they are
// tested before use.
std::unique_ptr<controls::CControl> CTextSettingsPage::MakeItem(const controls::SDialogItem& item) {
  if (item.id == kFace) {
    auto face = std::make_unique<sgctls::CSGFontComboBox>(
        false, CApplicationDisplaySettings::GetInterfaceCharSet());
    m_face = face.get();
    return face;
  }
  if (item.id == kColor) {
    auto color = std::make_unique<sgctls::CSGColorBtn>(true);
    // The colour button makes its own window here. That works because the page window exists
    // already, and CreatePage then skips its own creation step for it.
    color->Create(GetHandle(), kColor, item.rect);
    m_color = color.get();
    return color;
  }
  if (item.id == kSample) {
    auto sample = std::make_unique<fenkctls::CFENKOwnerDrawnStatic>();
    m_sample = sample.get();
    return sample;
  }
  return nullptr;
}

controls::CComboBox* CTextSettingsPage::Combo(int32_t id) const {
  return dynamic_cast<controls::CComboBox*>(GetItem(id));
}

// When this is on, the face list is disabled for every area and the browser tooltip box is shown
// checked and locked. Without the plugin or its store it counts as off.
bool CTextSettingsPage::ScriptBasedFonts() const {
  appframework::CAbstractUIPlugin* plugin =
      CApplicationPreferencesFacade::GetResearchBrowserPlugin();
  const auto store = plugin != nullptr ? plugin->GetPreferenceStore()
                                       : sgutil::TMngPointer<appframework::IPreferenceStore>();
  return store.Get() != nullptr && store->GetBoolean(u"EnableScriptBasedFontsForBrowser");
}

// Turns the selected row into an area code through m_areaCodes, so row 2 gives 8. With no list or
// no valid selection the answer is 0, the code of the first row.
int32_t CTextSettingsPage::GetSelectedArea() const {
  const controls::CComboBox* area = Combo(kArea);
  const int32_t row = area != nullptr ? area->GetCurSel() : -1;
  return row >= 0 && row < static_cast<int32_t>(m_areaCodes.size())
             ? m_areaCodes[static_cast<size_t>(row)]
             : 0;
}

// Finds the place of an area's colour in m_colors. The font areas have none and give kColorCount,
// which is past the usable slots, so callers must compare before indexing. No area leads to
// kHighlightedCopy; it is written together with kHighlighted.
size_t CTextSettingsPage::ColorSlot(int32_t area) {
  switch (area) {
    case kSearchTextBackground:
      return kSearchBackground;
    case kBibleTextInContext:
      return kInContext;
    case kHoverLink:
      return kHover;
    case kVisitedLink:
      return kVisited;
    case kUnvisitedLink:
      return kUnvisited;
    case kHighlightedTextBackground:
      return kHighlighted;
    case kHighContrastHoverLink:
      return kHighContrastHover;
    case kHighContrastVisitedLink:
      return kHighContrastVisited;
    case kHighContrastUnvisitedLink:
      return kHighContrastUnvisited;
    default:
      return kColorCount;
  }
}

// Fills the lists, then the working copies and the boxes, and only then calls Refresh, which
// selects rows in those lists and reads those boxes. m_initialised is set last, because
// RefreshSample takes the sizes from the facade until then.
bool CTextSettingsPage::OnInitDialog() {
  SetPageFont(CApplicationDisplaySettings::CreateDialogFont(false));
  const auto& facade = Facade();
  // Taken once, when the page is made. Loading, ResetArea and OnApply all go by this copy, so the
  // settings shown, reset and written belong to the same set.
  m_highContrast = m_dialog.GetHighContrast();
  const bool highContrastBrowser =
      facade != nullptr && facade->GetAccessibilityHighContrastBrowserDisplay();
  // The high-contrast colours are offered only when the dialog's flag and the stored browser
  // display option are both on.
  const bool withHighContrastAreas = m_highContrast && highContrastBrowser;
  if (m_sample != nullptr) {
    // The sample always runs left to right.
    const platform::WindowHandle sample = m_sample->GetHandle();
    const intptr_t exStyle = platform::GetWindowLongPtr(sample, platform::kGwlExStyle);
    platform::SetWindowLongPtr(
        sample, platform::kGwlExStyle,
        exStyle & ~static_cast<intptr_t>(platform::kWsExLayoutRtl | platform::kWsExRtlReading));
  }
  if (controls::CComboBox* area = Combo(kArea)) {
    const size_t count = withHighContrastAreas ? std::size(kAreas) : kPlainAreaCount;
    // List and m_areaCodes grow in step. GetSelectedArea uses the row as an index, so the list
    // must keep the rows in the order they were added.
    for (size_t i = 0; i < count; ++i) {
      area->AddString(Text(kAreas[i].stringId));
      m_areaCodes.push_back(kAreas[i].code);
    }
    area->SetCurSel(0);
  }
  if (m_face != nullptr) m_face->FillFontList();
  if (controls::CComboBox* size = Combo(kSize)) {
    for (const int32_t each : kSizes) size->AddString(Decimal(each));
  }
  bool useBrowserToolTips = false;
  if (facade != nullptr) {
    // The settings shown are those OnApply writes: with the high-contrast
    // flag the accessible ones, also while the high-contrast areas are off.
    if (m_highContrast) {
      const auto s = facade->GetAccessibleTextSettings();
      m_browserFace = s.browserFace;
      m_browserSize = s.browserPointSize;
      m_printerFace = s.printerFace;
      m_printerSize = s.printerPointSize;
      m_toolTipFace = s.toolTipFace;
      m_toolTipSize = s.toolTipPointSize;
      m_colors[kSearchBackground] = s.searchTextBackground;
      m_colors[kInContext] = s.bibleVerseTextInContext;
      m_colors[kHover] = s.hoverLink;
      m_colors[kHighContrastHover] = s.highContrastHoverLink;
      m_colors[kVisited] = s.visitedLink;
      m_colors[kHighContrastVisited] = s.highContrastVisitedLink;
      m_colors[kUnvisited] = s.unvisitedLink;
      m_colors[kHighContrastUnvisited] = s.highContrastUnvisitedLink;
      m_colors[kHighlighted] = s.syncTextBackground;
      // The second highlight colour is a setting of its own. It is loaded as stored and becomes
      // equal to the first only when the user picks a new colour.
      m_colors[kHighlightedCopy] = s.syncTextSecondary;
      useBrowserToolTips = s.useBrowserToolTipSettings;
      m_relativeTextSize = s.relativeTextSize;
    } else {
      const auto s = facade->GetTextSettings();
      m_browserFace = s.browserFace;
      m_browserSize = s.browserPointSize;
      m_printerFace = s.printerFace;
      m_printerSize = s.printerPointSize;
      m_toolTipFace = s.toolTipFace;
      m_toolTipSize = s.toolTipPointSize;
      m_colors[kSearchBackground] = s.searchTextBackground;
      m_colors[kInContext] = s.bibleVerseTextInContext;
      m_colors[kHover] = s.hoverLink;
      m_colors[kVisited] = s.visitedLink;
      m_colors[kUnvisited] = s.unvisitedLink;
      m_colors[kHighlighted] = s.syncTextBackground;
      m_colors[kHighlightedCopy] = s.syncTextSecondary;
      useBrowserToolTips = s.useBrowserToolTipSettings;
      m_relativeTextSize = s.relativeTextSize;
    }
    // Runs for both sets of settings. With the flag on, these getters have the last word over the
    // three high-contrast values copied above.
    m_colors[kHighContrastHover] = facade->GetHighContrastHoverLinkTextColor();
    m_colors[kHighContrastVisited] = facade->GetHighContrastVisitedLinkTextColor();
    m_colors[kHighContrastUnvisited] = facade->GetHighContrastUnvisitedLinkTextColor();
  }
  // Has to come before Refresh, which decides from this box whether the tooltip font can be
  // edited.
  SetCheck(kUseBrowserToolTips, ScriptBasedFonts() || useBrowserToolTips);
  // This option is a state of the text engine and not part of the facade's text settings, so it is
  // read, and in OnApply written, separately.
  SetCheck(kScreenReaderSupport, fenk::IsSegmentRenderingDisabled());
  Refresh();
  m_initialised = true;
  return true;
}

// Reads the text of the field and not the selected row, so a typed size counts as well.
int32_t CTextSettingsPage::SizeFieldValue() const {
  const controls::CComboBox* size = Combo(kSize);
  return size != nullptr ? ParseSize(size->GetText()) : 0;
}

// Brings every control in line with the selected area and the working copies. Called after a
// change of area, face, listed size, colour or tooltip box and after a reset, but not while a size
// is being typed, because it writes the size field itself.
void CTextSettingsPage::Refresh() {
  const int32_t area = GetSelectedArea();
  // Colour areas have no font of their own, so they show the browser text's face and size, and
  // their sample is drawn in that font.
  const std::u16string& face = area == kPrinterText   ? m_printerFace
                               : area == kToolTipText ? m_toolTipFace
                                                      : m_browserFace;
  const int32_t size = area == kPrinterText   ? m_printerSize
                       : area == kToolTipText ? m_toolTipSize
                                              : m_browserSize;
  if (m_face != nullptr) {
    // A stored font that is not in the list is still shown, as plain text in the field, and stays
    // in the working copy.
    const int32_t row = m_face->FindStringExact(-1, face);
    if (row >= 0) {
      m_face->SetCurSel(row);
    } else {
      m_face->SetText(face);
    }
  }
  if (controls::CComboBox* sizeBox = Combo(kSize)) {
    const std::u16string text = Decimal(size);
    // 12 has a row and is selected; 13 has none and is written into the field as text.
    const int32_t row = sizeBox->FindStringExact(-1, text);
    if (row >= 0) {
      sizeBox->SetCurSel(row);
    } else {
      sizeBox->SetText(text);
    }
  }
  // Remembers what holds before the user types, for OnCommand to put back when the typed size is
  // refused. Set nowhere else, so the keystrokes in between do not move it.
  m_sizeBeforeTyping = size;
  m_relativeBeforeTyping = m_relativeTextSize;
  RefreshSample(area);
  const bool scriptBased = ScriptBasedFonts();
  const bool toolTips = IsChecked(kUseBrowserToolTips);
  // Two areas always allow a size, and the tooltip area only while its box is checked. Every other
  // area edits a colour. So with the tooltip area chosen and the box cleared, face, size and
  // colour are all disabled and only the box can change that.
  const bool textArea = area == kBrowserText || area == kPrinterText;
  const bool fontArea = textArea || area == kToolTipText;
  const bool sizeEnabled = textArea || (area == kToolTipText && toolTips);
  for (const int32_t id : {kFaceLabel, kSizeLabel, kSize}) EnableItem(id, sizeEnabled);
  EnableItem(kFace,
             (textArea && !scriptBased) || (area == kToolTipText && toolTips && !scriptBased));
  EnableItem(kColorLabel, !fontArea);
  EnableItem(kColor, !fontArea);
  EnableItem(kUseBrowserToolTips, area == kToolTipText && !scriptBased);
  EnableItem(kScreenReaderSupport, area == kBrowserText);
  const platform::WindowHandle focus = platform::GetFocus();
  if (focus != platform::kNoWindow && platform::GetParent(focus) == GetHandle() &&
      !platform::IsWindowEnabled(focus)) {
    platform::SetFocus(GetDlgItem(kReset));
  }
}

// Draws the sample for an area in steps: the plain window colours, then font, size and text, and
// last the colours of the marked part. Leaves the size field and the enabled states alone, so it
// can run at each keystroke.
void CTextSettingsPage::RefreshSample(int32_t area) {
  const size_t slot = ColorSlot(area);
  // Font areas have no slot, so the button keeps the colour it showed last; Refresh disables it
  // for them.
  if (m_color != nullptr && slot != kColorCount)
    m_color->SetColorIndex(m_colors[slot].GetStockIndex());
  if (m_sample == nullptr) return;
  const auto& facade = Facade();
  // The system colours are set again each time, since a high-contrast area may have left the
  // sample white on black.
  m_sample->SetTextColor(
      sggui::CColor::FromPlatformColor(controls::GetControlColor(controls::kColorWindowText)));
  m_sample->SetBackgroundColor(
      sggui::CColor::FromPlatformColor(controls::GetControlColor(controls::kColorWindow)));
  std::u16string face;
  int32_t points = 12;
  if (area == kPrinterText) {
    face = m_printerFace;
    points = m_initialised ? SizeFieldValue()
                           : (facade != nullptr ? facade->GetPrinterFontPointSize() : 12);
  } else if (area == kToolTipText) {
    // With the box checked the sample shows the tooltip font being edited here; otherwise it shows
    // the face and size that the facade gives for tooltips without own settings.
    const bool own = IsChecked(kUseBrowserToolTips);
    if (!m_initialised) {
      face = facade != nullptr ? facade->GetEffectiveToolTipTextFont() : std::u16string();
      points = facade != nullptr ? facade->GetEffectiveToolTipFontPointSize() : 12;
    } else {
      face = own ? m_toolTipFace
                 : (facade != nullptr ? facade->GetToolTipTextFont(false) : std::u16string());
      points =
          own ? m_toolTipSize : (facade != nullptr ? facade->GetSystemToolTipFontPointSize() : 12);
    }
  } else {
    face = m_browserFace;
    points = m_initialised ? SizeFieldValue()
                           : (facade != nullptr ? facade->GetBrowserFontPointSize(2) : 12);
  }
  // A refused size, as while the field is half typed, is drawn at 12 and changes no setting.
  if (!IsAcceptedSize(points)) points = 12;
  const auto locale = fenkappframework::CFENKLocale::GetInstance();
  const int32_t language = locale.Get() != nullptr ? locale->GetLanguage() : 0;
  try {
    // The font choice depends on the face and the interface language, so a new decider is made
    // whenever the sample is refreshed.
    m_sample->SetFontInfoDecider(
        sgutil::TMngPointer<fenk::IFontInfoDecider>(new fenk::CPrimaryLanguageFontInfoDecider(
            static_cast<uint16_t>(language), fenkappframework::CreateFontScriptMap(language, face),
            false)));
    // Converts points to the text engine's unit: 12 points give 12 * 723 / 72 = 120.5. The
    // floating-point factors keep the fraction, which integer division would cut off.
    m_sample->SetTextSize(points * 723.0 / 72.0);
    std::u16string sample = Text(32110);
    if (sample.empty()) sample = u"ABCD1234";
    m_sample->SetText(fenk::UnicodeToFENK(sample, static_cast<uint16_t>(language), 2));
  } catch (const std::exception&) {
    // Without the text services the sample stays empty; the page works.
    return;
  }
  if (area != kBrowserText && area != kPrinterText && area != kToolTipText && slot != kColorCount) {
    // Relies on the high-contrast areas having the highest codes. A plain area with a code above
    // them would be drawn white on black.
    const bool highContrast = area >= kHighContrastHoverLink;
    const sggui::CColor window =
        sggui::CColor::FromPlatformColor(controls::GetControlColor(controls::kColorWindow));
    const sggui::CColor windowText =
        sggui::CColor::FromPlatformColor(controls::GetControlColor(controls::kColorWindowText));
    sggui::CColor foreground = windowText;
    sggui::CColor background = window;
    // For a background area the chosen colour goes behind normal window text; for the others it
    // colours the text on the normal window background.
    const bool backgroundArea = area == kSearchTextBackground || area == kHighlightedTextBackground;
    // High-contrast colours are judged on black with white text around them, whatever the system
    // colours are.
    if (highContrast) {
      foreground = m_colors[slot];
      background = sggui::CColor(sggui::kStockBlack);
      m_sample->SetTextColor(sggui::CColor(sggui::kStockWhite));
      m_sample->SetBackgroundColor(sggui::CColor(sggui::kStockBlack));
    } else if (backgroundArea) {
      background = m_colors[slot];
    } else {
      foreground = m_colors[slot];
    }
    m_sample->SetCodeColors(
        Number(32111, 2), Number(32112, 4),
        sgutil::TMngPointer<sggui::CColorPair>(new sggui::CColorPair(foreground, background)));
  }
  m_sample->Invalidate();
}

// Stores a size for the selected area. A colour area stores nothing, although its disabled size
// field shows the browser text's size.
void CTextSettingsPage::TakeSize(int32_t size) {
  const int32_t area = GetSelectedArea();
  if (area == kBrowserText) {
    m_browserSize = size;
    // A new point size for the browser text puts the relative size back to 2, the same value
    // ResetArea uses.
    m_relativeTextSize = 2;
  } else if (area == kPrinterText) {
    m_printerSize = size;
  } else if (area == kToolTipText) {
    m_toolTipSize = size;
  }
}

bool CTextSettingsPage::OnCommand(int32_t id, uint32_t code) {
  if (id == kArea && code == controls::kCbnSelChange) {
    controls::CComboBox* area = Combo(kArea);
    // A selection outside the list falls back to the first row, so that the row and the area shown
    // agree.
    if (area != nullptr && (area->GetCurSel() < 0 || area->GetCurSel() >= area->GetCount()))
      area->SetCurSel(0);
    Refresh();
    return true;
  }
  if (id == kFace && code == controls::kCbnSelChange && m_face != nullptr) {
    std::u16string face;
    // Without a selected row, or when its text cannot be read, the command counts as handled and
    // the old face stays.
    if (m_face->GetCurSel() < 0 || m_face->GetLBText(m_face->GetCurSel(), face) < 0) return true;
    const int32_t area = GetSelectedArea();
    if (area == kBrowserText) m_browserFace = face;
    if (area == kPrinterText) m_printerFace = face;
    if (area == kToolTipText) m_toolTipFace = face;
    Refresh();
    return true;
  }
  if (id == kSize && code == controls::kCbnSelChange) {
    // A size chosen from the list is taken without the range check that typed sizes go through.
    controls::CComboBox* size = Combo(kSize);
    std::u16string text;
    if (size == nullptr || size->GetCurSel() < 0 || size->GetLBText(size->GetCurSel(), text) < 0)
      return true;
    size->SetText(text);
    TakeSize(ParseSize(text));
    Refresh();
    return true;
  }
  if (id == kSize && code == controls::kCbnEditChange) {
    const int32_t size = SizeFieldValue();
    if (!IsAcceptedSize(size)) {
      // The field keeps what the user types, but a size outside the range
      // is not taken: what the area had before typing holds again, also
      // after an in-range start of it ("7" of "73").
      const int32_t relative = m_relativeBeforeTyping;
      TakeSize(m_sizeBeforeTyping);
      // Must follow TakeSize, which has just set the relative size to 2 for the browser text; this
      // puts the earlier value back over it.
      m_relativeTextSize = relative;
      RefreshSample(GetSelectedArea());
      return true;
    }
    TakeSize(size);
    // Not Refresh: that would rewrite the field under the user's hands and take the half-typed
    // size as the one to go back to.
    RefreshSample(GetSelectedArea());
    return true;
  }
  if (id == kReset && code == controls::kBnClicked) {
    // Resets the area selected in the list; the working copies of the other areas stay as edited.
    ResetArea(GetSelectedArea());
    Refresh();
    return true;
  }
  if (id == kUseBrowserToolTips && code == controls::kBnClicked) {
    // The box is read by Refresh and, with the plain settings, by OnApply, so there is nothing to
    // store here, only controls and sample to bring in line.
    Refresh();
    return true;
  }
  return false;
}

// Takes the colour button's own message, which carries the button's id in wParam. The colour goes
// into the slot of the selected area and reaches the preferences only with OnApply.
bool CTextSettingsPage::OnControlMessage(uint32_t message, platform::WParam wParam,
                                         platform::LParam) {
  if (message != sgctls::kColorBtnChanged || static_cast<int32_t>(wParam) != kColor ||
      m_color == nullptr)
    return false;
  const sggui::CColor picked(m_color->GetColorIndex());
  const int32_t area = GetSelectedArea();
  const size_t slot = ColorSlot(area);
  if (slot != kColorCount) m_colors[slot] = picked;
  // One pick sets both highlight colours, as the page has no control for the second one.
  if (area == kHighlightedTextBackground) m_colors[kHighlightedCopy] = picked;
  Refresh();
  return true;
}

// Puts the facade's defaults into the working copies and boxes of one area. With the high-contrast
// flag most areas use the defaults of the accessible settings, matching the set that OnApply
// writes. Nothing is stored here, and the caller runs Refresh to show the result.
void CTextSettingsPage::ResetArea(int32_t area) {
  const auto& facade = Facade();
  if (facade == nullptr) return;
  const bool hc = m_highContrast;
  switch (area) {
    case kBrowserText:
      if (hc) {
        facade->GetDefaultAccessibleBrowserTextFont(m_browserFace, m_browserSize);
      } else {
        facade->GetDefaultBrowserTextFont(m_browserFace, m_browserSize);
      }
      m_relativeTextSize = 2;
      // The screen-reader box can be changed only while the browser text is selected, so it is
      // reset together with that area.
      SetCheck(kScreenReaderSupport, facade->GetDefaultScreenReaderSupport());
      break;
    case kPrinterText:
      facade->GetDefaultPrinterTextFont(m_printerFace, m_printerSize);
      break;
    case kToolTipText: {
      bool use = false;
      // The call delivers face, size and the state of the box together; the box has to be set
      // before the caller's Refresh, which reads it.
      facade->GetDefaultToolTipTextFont(m_toolTipFace, m_toolTipSize, use);
      SetCheck(kUseBrowserToolTips, use);
      break;
    }
    case kSearchTextBackground:
      m_colors[kSearchBackground] = hc ? facade->GetDefaultAccessibleSearchTextBackgroundColor()
                                       : facade->GetDefaultSearchTextBackgroundColor();
      break;
    case kBibleTextInContext:
      m_colors[kInContext] = hc ? facade->GetDefaultAccessibleBibleVerseTextInContextColor()
                                : facade->GetDefaultBibleVerseTextInContextColor();
      break;
    case kHoverLink:
      m_colors[kHover] = hc ? facade->GetDefaultAccessibleHoverLinkTextColor()
                            : facade->GetDefaultHoverLinkTextColor();
      break;
    case kVisitedLink:
      m_colors[kVisited] = hc ? facade->GetDefaultAccessibleVisitedLinkTextColor()
                              : facade->GetDefaultVisitedLinkTextColor();
      break;
    case kUnvisitedLink:
      m_colors[kUnvisited] = hc ? facade->GetDefaultAccessibleUnvisitedLinkTextColor()
                                : facade->GetDefaultUnvisitedLinkTextColor();
      break;
    case kHighlightedTextBackground:
      m_colors[kHighlighted] = hc ? facade->GetDefaultAccessibleSyncTextBackgroundColor()
                                  : facade->GetDefaultSyncTextBackgroundColor();
      // Here the second highlight colour gets a default of its own, unlike a pick, which makes
      // both the same.
      m_colors[kHighlightedCopy] = hc ? facade->GetDefaultAccessibleSyncTextSecondaryColor()
                                      : facade->GetDefaultSyncTextSecondaryColor();
      break;
    case kHighContrastHoverLink:
      m_colors[kHighContrastHover] = facade->GetDefaultHighContrastHoverLinkTextColor();
      break;
    case kHighContrastVisitedLink:
      m_colors[kHighContrastVisited] = facade->GetDefaultHighContrastVisitedLinkTextColor();
      break;
    case kHighContrastUnvisitedLink:
      m_colors[kHighContrastUnvisited] = facade->GetDefaultHighContrastUnvisitedLinkTextColor();
      break;
    default:
      break;
  }
}

// Coming back to the page writes the fields anew from the working copies. If the size was 12 and
// "73" was left in the field as refused, 12 stands there again.
bool CTextSettingsPage::OnSetActive() {
  if (m_initialised) Refresh();
  return true;
}

// Writes all areas at once, whichever is selected, into the set that OnInitDialog loaded from.
// Without a facade it reports success, so the sheet can still close.
bool CTextSettingsPage::OnApply() {
  const auto& facade = Facade();
  if (facade == nullptr) return true;
  if (m_highContrast) {
    CApplicationPreferencesFacade::SAccessibleTextSettings s;
    s.browserFace = m_browserFace;
    s.browserPointSize = m_browserSize;
    s.printerFace = m_printerFace;
    s.printerPointSize = m_printerSize;
    s.toolTipFace = m_toolTipFace;
    s.toolTipPointSize = m_toolTipSize;
    s.searchTextBackground = m_colors[kSearchBackground];
    s.bibleVerseTextInContext = m_colors[kInContext];
    s.hoverLink = m_colors[kHover];
    s.highContrastHoverLink = m_colors[kHighContrastHover];
    s.visitedLink = m_colors[kVisited];
    s.highContrastVisitedLink = m_colors[kHighContrastVisited];
    s.unvisitedLink = m_colors[kUnvisited];
    s.highContrastUnvisitedLink = m_colors[kHighContrastUnvisited];
    s.syncTextBackground = m_colors[kHighlighted];
    s.syncTextSecondary = m_colors[kHighlightedCopy];
    facade->SetAccessibleTextSettings(s);
  } else {
    CApplicationPreferencesFacade::STextSettings s;
    s.browserFace = m_browserFace;
    s.browserPointSize = m_browserSize;
    s.printerFace = m_printerFace;
    s.printerPointSize = m_printerSize;
    s.toolTipFace = m_toolTipFace;
    s.toolTipPointSize = m_toolTipSize;
    s.searchTextBackground = m_colors[kSearchBackground];
    s.bibleVerseTextInContext = m_colors[kInContext];
    s.hoverLink = m_colors[kHover];
    s.visitedLink = m_colors[kVisited];
    s.unvisitedLink = m_colors[kUnvisited];
    s.syncTextBackground = m_colors[kHighlighted];
    s.syncTextSecondary = m_colors[kHighlightedCopy];
    s.useBrowserToolTipSettings = IsChecked(kUseBrowserToolTips);
    s.relativeTextSize = m_relativeTextSize;
    facade->SetTextSettings(s);
  }
  const bool screenReader = IsChecked(kScreenReaderSupport);
  // The engine's switch is touched only when the box differs from its present state.
  if (screenReader != fenk::IsSegmentRenderingDisabled())
    fenk::SetSegmentRenderingDisabled(screenReader);
  return true;
}

// =============================================================================
// Citation page

CCitationSettingsPage::CCitationSettingsPage() : CPropertyPage(kTemplateId, CitationTemplate()) {}

CCitationSettingsPage::~CCitationSettingsPage() {
  // The browser window goes before the page's own.
  if (m_sampleBrowser != nullptr) platform::DestroyWindow(m_sampleBrowser->GetHookedWindow());
}

// Must be called before the page is first shown: without a provider RebuildSample returns at once
// and the sample stays empty.
void CCitationSettingsPage::SetResearchObjects(
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& provider) {
  m_provider = provider;
}

// Packs the choices into the bits that the citation builder takes. Placement 0, the full book name
// (form 0), parentheses and verse numbers give 0x2 + 0x8 + 0x80 + 0x400 = 0x48A. A placement or
// name form outside the known values sets no bit of its group.
uint32_t CCitationSettingsPage::CitationFlags(int32_t placement, int32_t bookNameForm,
                                              bool allCapitals, bool parentheses,
                                              bool quotationMarks, bool lineBetween,
                                              bool verseNumbers, bool bold) {
  uint32_t flags = 0;
  if (placement == 2) flags |= 0x1;
  if (placement == 0) flags |= 0x2;
  if (placement == 1) flags |= 0x4;
  if (bookNameForm == 0) flags |= 0x8;
  if (bookNameForm == 1) flags |= 0x20;
  if (allCapitals) flags |= 0x40;
  if (parentheses) flags |= 0x80;
  if (quotationMarks) flags |= 0x100;
  if (lineBetween) flags |= 0x200;
  if (verseNumbers) flags |= 0x400;
  if (bold) flags |= 0x800;
  return flags;
}

// The two radio choices come from members, which OnCommand keeps up to date; the check boxes are
// read from the controls directly.
uint32_t CCitationSettingsPage::GetCitationFlags() const {
  return CitationFlags(m_placement, m_bookNameForm, IsChecked(kAllCapitals),
                       IsChecked(kParentheses), IsChecked(kQuotationMarks), IsChecked(kLineBetween),
                       IsChecked(kVerseNumbers), IsChecked(kBold));
}

bool CCitationSettingsPage::OnInitDialog() {
  SetPageFont(CApplicationDisplaySettings::CreateDialogFont(false));
  const auto& facade = Facade();
  // Without a facade the page shows the default values of the settings structure.
  const auto s = facade != nullptr ? facade->GetCitationSettings()
                                   : CApplicationPreferencesFacade::SCitationSettings{};
  SetCheck(kParentheses, s.showParentheses);
  SetCheck(kQuotationMarks, s.showQuotationMarks);
  SetCheck(kLineBetween, s.showLineBetweenCitations);
  SetCheck(kVerseNumbers, s.showVerseNumbers);
  SetCheck(kBold, s.showCitationsInBold);
  SetCheck(kAllCapitals, s.allCapitals);
  m_placement = s.placement;
  // A placement other than 1 or 2 is shown as "before", and any name form but 0 as the
  // abbreviation. The members keep the stored numbers until the user clicks a button.
  CheckRadioButton(s.placement == 1 ? kAfter : s.placement == 2 ? kAbove : kBefore);
  m_bookNameForm = s.bibleBookNameForm;
  CheckRadioButton(s.bibleBookNameForm == 0 ? kFullName : kAbbreviation);
  // A page without its sample still edits the settings; the sample is
  // then never built.
  if (!CreateSampleBrowser()) {
    m_sampleBrowser.reset();
    return false;
  }
  return true;
}

// Makes the browser window with an empty rectangle; RebuildSample moves it into place later. The
// member is set only on success, so testing it for null is enough elsewhere.
bool CCitationSettingsPage::CreateSampleBrowser() {
  constexpr uint32_t kWsExClientEdge = 0x00000200;
  auto browser = std::make_unique<fenkctls::CBrowserWnd>(true);
  if (!browser->Create(
          platform::kWsChild | platform::kWsVisible | platform::kWsGroup | platform::kWsTabStop,
          kWsExClientEdge, sggui::CRect(0, 0, 0, 0), GetHandle(), kSampleBrowser,
          sggui::CRect(1, 10, 1, 10))) {
    return false;
  }
  browser->SetMultiColumn(false);
  m_sampleBrowser = std::move(browser);
  return true;
}

// The first rebuild happens here, after the page is made and before it is shown. Later visits
// rebuild too, which also picks up system colours that changed while another page was active.
bool CCitationSettingsPage::OnSetActive() {
  RebuildSample();
  return CPropertyPage::OnSetActive();
}

void CCitationSettingsPage::OnSysColorChange() { RebuildSample(); }

namespace {

// The library's styles as the citation sample shows them: without the
// extra spacing the navigation pages give their lines.
class CDocumentStyleInfoForCitationSampleText : public fenkapputil::CDocumentStyleInfoAdapter {
 public:
  using CDocumentStyleInfoAdapter::CDocumentStyleInfoAdapter;

  // Takes the style from the wrapped source and clears only Value28; everything else stays as the
  // library has it.
  fenk::CDocumentStyle GetStyle(int32_t number) override {
    fenk::CDocumentStyle style = CDocumentStyleInfoAdapter::GetStyle(number);
    fenk::CDocumentStyleData& data = style.GetStyleData();
    if (data.Get(fenk::EStyleValue::Value28) != 0) data.Set(fenk::EStyleValue::Value28, 0);
    return style;
  }
};

// Builds a citation from five string resources. Each number falls back by itself, so one missing
// string replaces just that part: without resource 30015 the book is 40, and the others are still
// read.
fenk::CBibleCitation SampleCitation(uint16_t book, uint16_t startChapter, uint16_t startVerse,
                                    uint16_t endChapter, uint16_t endVerse,
                                    const int32_t (&fallback)[5]) {
  return fenk::CBibleCitation(Number(book, fallback[0]), Number(startChapter, fallback[1]),
                              Number(startVerse, fallback[2]), Number(endChapter, fallback[3]),
                              Number(endVerse, fallback[4]));
}

// The library theme's styles; none when the theme or its style file is
// missing (the sample then shows in the browser's own style).
sgutil::TMngPointer<fenk::IDocumentStyleInfo> LibraryStyle(ure::ILibrary& library) {
  // A library without themes, a null theme and a failed load all end in a null pointer;
  // RebuildSample then uses the styles of the sample document.
  try {
    if (library.GetThemeCount() == 0) return {};
    const sgutil::TMngPointer<ure::ILibraryTheme> theme = library.GetTheme(0);
    if (theme != nullptr) return theme->GetDefaultStyle();
  } catch (const sgutil::CException&) {
    // No theme style: the browser's own.
  }
  return {};
}

}  // namespace

// Has the preferred Bible write the two sample passages with the current flags, wraps the text in
// a document held in memory and opens that in the browser. It runs from start to end at each
// change. Any step that fails ends it, and the browser keeps showing the document it had.
void CCitationSettingsPage::RebuildSample() {
  if (m_sampleBrowser == nullptr || m_provider == nullptr) return;
  // The fallbacks name a single verse, 24:14 of book 40, and a range, 21:3 to 21:4 of book 66. Two
  // passages are needed for the option that puts a line between them to show.
  constexpr int32_t kFirst[5] = {40, 24, 14, 24, 14};
  constexpr int32_t kSecond[5] = {66, 21, 3, 21, 4};
  const std::vector<fenk::CBibleCitation> citations = {
      SampleCitation(30015, 30013, 30014, 30016, 30017, kFirst),
      SampleCitation(30068, 30066, 30067, 30069, 30070, kSecond)};
  try {
    const sgutil::TMngPointer<ure::IBiblePublication> bible = m_provider->GetPreferredBible();
    const sgutil::TMngPointer<ure::ILibrary> library = m_provider->GetLibrary();
    if (bible == nullptr || library == nullptr) return;

    const platform::WindowHandle place = GetDlgItem(kSamplePlace);
    if (place != platform::kNoWindow) {
      // The placeholder only lends its rectangle, so it is hidden and disabled to stay out of the
      // way of the browser window over it.
      platform::ShowWindow(place, platform::kSwHide);
      platform::EnableWindow(place, false);
      platform::Rect rect{};
      if (platform::GetWindowRect(place, rect)) {
        platform::Point topLeft{rect.left, rect.top};
        // GetWindowRect answers in screen coordinates, while a child window is moved in those of
        // its parent, the page. Width and height do not change with the origin and are taken from
        // the rectangle as it is.
        platform::ScreenToClient(GetHandle(), topLeft);
        platform::MoveWindow(m_sampleBrowser->GetHookedWindow(), topLeft.x, topLeft.y,
                             rect.right - rect.left, rect.bottom - rect.top, true);
      }
    }

    const uint16_t language = bible->GetLanguage();
    fenk::CFENKString text;
    {
      // The builder holds a pointer to text; the inner block ends its life before the text is read
      // and extended below.
      ureappframework::CBibleCitationDocumentBuilder builder(
          bible, library, language, &text, GetCitationFlags(), false,
          ureappframework::CBibleCitationDocumentBuilder::kNoMaximum, nullptr);
      if (!bible->ProcessScriptureText(citations, builder)) return;
    }

    sgutil::TMngPointer<sgutil::TIStream<char>> storage(new sgutil::TMemStream<char>());
    // The empty document must be in the storage before the stream is opened over it.
    fenk::WriteEmptyFENKDocument(*storage, 80, 0);
    using CSampleStream = fenk::TDocumentStream<fenk::IDocumentStream>;
    sgutil::TMngPointer<CSampleStream> stream(
        new CSampleStream(storage, CSampleStream::kStandAloneAreaStart, true, 0));
    stream->SetLanguage(language);
    text.push_back(0xFB6A);
    std::string bytes;
    bytes.reserve(text.size() * 2);
    // Each code is stored as two bytes, the low one first, whatever the byte order of the machine:
    // 0xFB6A becomes 0x6A, 0xFB.
    for (const char16_t code : text) {
      bytes.push_back(static_cast<char>(code & 0xFF));
      bytes.push_back(static_cast<char>(code >> 8));
    }
    stream->Seek(0, 0);
    stream->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));

    // The library's styles, else the sample document's own.
    sgutil::TMngPointer<fenk::IDocumentStyleInfo> base = LibraryStyle(*library);
    // The document stream can serve as a style source itself, so the sample has styles even
    // without a library theme.
    if (base == nullptr) base = stream.DynamicCast<fenk::IDocumentStyleInfo>();
    sgutil::TMngPointer<CDocumentStyleInfoForCitationSampleText> styles(
        new CDocumentStyleInfoForCitationSampleText(base));
    const auto map = CApplicationDisplaySettings::GetInstance()
                         .GetBrowserFontScriptMap()
                         .DynamicCast<fenk::CFontScriptMap>();
    // The cast gives null when the display settings hold another kind of map; the styles then keep
    // the one they have.
    if (map != nullptr) styles->SetFontScriptMap(map);
    const auto& facade = Facade();
    if (facade != nullptr)
      styles->SetTextSizeInPoints(
          static_cast<uint32_t>(facade->GetEffectiveBrowserFontPointSize()));
    const bool highContrast =
        facade != nullptr && facade->GetAccessibilityHighContrastBrowserDisplay();
    // Document, styles and link colours are made new each time, so a changed option never has to
    // be worked into a document that is already open.
    m_sampleBrowser->OpenDocument(
        sgutil::TMngPointer<fenk::IDocument>(
            new fenk::CDocument(stream.DynamicCast<fenk::IDocumentStream>())),
        sgutil::TMngPointer<fenk::ITextLinkProvider>(new fenk::CTextLinkProviderAdapter()),
        styles.DynamicCast<fenk::IDocumentStyleInfo>(),
        sgutil::TMngPointer<fenk::ITextLinkStyleInfo>(new CLinkStyleInfo(highContrast)),
        sgutil::TMngPointer<fenk::IFontInfoDecider>(
            new fenk::CPrimaryLanguageFontInfoDecider(language, false)),
        {}, 0, 0, 0, false, 0,
        sgutil::TMngPointer<fenk::ITextPresentation>(new fenk::CFENKPreviewTextPresentation()));
  } catch (const sgutil::CException&) {
    // A passage the library cannot give leaves the sample as it was.
  }
}

// By the time this runs, the page's WindowProc has already set the radio buttons. The members are
// brought up to date before RebuildSample, which reads them through GetCitationFlags.
bool CCitationSettingsPage::OnCommand(int32_t id, uint32_t code) {
  if (code != controls::kBnClicked) return false;
  switch (id) {
    case kBefore:
      m_placement = 0;
      break;
    case kAfter:
      m_placement = 1;
      break;
    case kAbove:
      m_placement = 2;
      break;
    case kFullName:
      m_bookNameForm = 0;
      break;
    case kAbbreviation:
      m_bookNameForm = 1;
      break;
    // These boxes hold their state themselves, so a click only needs the sample rebuilt.
    case kParentheses:
    case kQuotationMarks:
    case kLineBetween:
    case kBold:
    case kVerseNumbers:
    case kAllCapitals:
      break;
    default:
      return false;
  }
  RebuildSample();
  return true;
}

// Compares the page with the stored settings and writes only when something differs. A new option
// has to be added to the comparison as well as to the structure, or a change of that option alone
// would be lost.
bool CCitationSettingsPage::OnApply() {
  const auto& facade = Facade();
  if (facade == nullptr) return true;
  const auto stored = facade->GetCitationSettings();
  CApplicationPreferencesFacade::SCitationSettings now;
  now.placement = m_placement;
  now.showParentheses = IsChecked(kParentheses);
  now.showQuotationMarks = IsChecked(kQuotationMarks);
  now.showLineBetweenCitations = IsChecked(kLineBetween);
  now.showVerseNumbers = IsChecked(kVerseNumbers);
  now.showCitationsInBold = IsChecked(kBold);
  now.bibleBookNameForm = m_bookNameForm;
  now.allCapitals = IsChecked(kAllCapitals);
  const bool changed =
      stored.placement != now.placement || stored.showParentheses != now.showParentheses ||
      stored.showQuotationMarks != now.showQuotationMarks ||
      stored.showLineBetweenCitations != now.showLineBetweenCitations ||
      stored.showVerseNumbers != now.showVerseNumbers ||
      stored.showCitationsInBold != now.showCitationsInBold ||
      stored.bibleBookNameForm != now.bibleBookNameForm || stored.allCapitals != now.allCapitals;
  if (changed) facade->SetCitationSettings(now);
  return true;
}

// =============================================================================
// Synchronize page

CSynchronizeSettingsPage::CSynchronizeSettingsPage()
    : CPropertyPage(kTemplateId, SynchronizeTemplate()) {}

// Without a facade the boxes stay unchecked, and OnApply then writes nothing.
bool CSynchronizeSettingsPage::OnInitDialog() {
  SetPageFont(CApplicationDisplaySettings::CreateDialogFont(false));
  const auto& facade = Facade();
  if (facade == nullptr) return true;
  SetCheck(kAccept, facade->GetSynchAccept());
  SetCheck(kAutomatic, facade->GetSynchAutomatic());
  SetCheck(kProximity, facade->GetSynchProximity());
  SetCheck(kHighlight, facade->GetSynchHighlight());
  return true;
}

// Writes all four options at each OK after the page has been made, changed or not.
bool CSynchronizeSettingsPage::OnApply() {
  const auto& facade = Facade();
  if (facade == nullptr) return true;
  facade->SetSynchAccept(IsChecked(kAccept));
  facade->SetSynchAutomatic(IsChecked(kAutomatic));
  facade->SetSynchProximity(IsChecked(kProximity));
  facade->SetSynchHighlight(IsChecked(kHighlight));
  return true;
}

// =============================================================================
// Accessibility page

namespace {

using A = CAccessibilitySettingsPage;
// The reading options, the controls an old browser component disables.
constexpr int32_t kReadingControls[] = {
    A::kReadingAutomatically, A::kDocumentNavigation, A::kReadingInBackground, A::kDescriptiveAudio,
    A::kParagraphNumbers,     A::kVerseNumbers,       A::kQuestions,           A::kFootnotes,
    A::kBibleCitations,       A::kMarginals};

}  // namespace

// The page keeps a reference to the dialog, which holds the page as a member and so outlives it.
CAccessibilitySettingsPage::CAccessibilitySettingsPage(COptionsDialog& dialog)
    : CPropertyPage(kTemplateId, AccessibilityTemplate()), m_dialog(dialog) {}

// Sets which controls can be used. With accessibility on, an old browser component and the display
// box checked, the ten reading boxes are disabled while the display box and its options button can
// be used. It reads the display box, so that box must be set first.
void CAccessibilitySettingsPage::EnableDependents(bool enabled) {
  for (const int32_t id : kReadingControls) EnableItem(id, enabled && m_browserNewerThan4);
  EnableItem(kDisplay, enabled);
  EnableItem(kDisplayOptions, enabled && IsChecked(kDisplay));
}

bool CAccessibilitySettingsPage::OnInitDialog() {
  SetPageFont(CApplicationDisplaySettings::CreateDialogFont(false));
  const auto& environment = COptionsDialog::Environment();
  // A callback that is not set counts as a newer browser component, so the reading options stay
  // usable.
  m_browserNewerThan4 = !environment.browserNewerThan4 || environment.browserNewerThan4();
  const auto& facade = Facade();
  if (facade == nullptr) return true;
  auto s = facade->GetAccessibilitySettings();
  // Reading in the background has its own getter and keeps its value with
  // an old browser component; its box is only disabled.
  const bool inBackground = facade->GetDocumentReadingInBackgroundAllowed();
  // The local copy is cleared, so the boxes appear unchecked. An OK usually writes the boxes back,
  // which means these options are then stored as off.
  if (!m_browserNewerThan4) {
    s.readingAutomaticallyEnabled = s.documentNavigationEnabled = s.descriptiveAudio = false;
    s.readingParagraphNumbersEnabled = s.readingVerseNumbersEnabled = s.readingQuestionsEnabled =
        false;
    s.readingFootnotesEnabled = s.readingBibleCitationsEnabled = s.readingMarginalsEnabled = false;
  }
  SetCheck(kEnabled, s.accessibilityEnabled);
  SetCheck(kReadingAutomatically, s.readingAutomaticallyEnabled);
  SetCheck(kDocumentNavigation, s.documentNavigationEnabled);
  SetCheck(kReadingInBackground, inBackground);
  SetCheck(kDescriptiveAudio, s.descriptiveAudio);
  SetCheck(kDisplay, s.accessibilityDisplay);
  SetCheck(kParagraphNumbers, s.readingParagraphNumbersEnabled);
  SetCheck(kVerseNumbers, s.readingVerseNumbersEnabled);
  SetCheck(kQuestions, s.readingQuestionsEnabled);
  SetCheck(kFootnotes, s.readingFootnotesEnabled);
  SetCheck(kBibleCitations, s.readingBibleCitationsEnabled);
  SetCheck(kMarginals, s.readingMarginalsEnabled);
  // These six values have no control on this page. They are kept for the display options dialog,
  // which starts from them and returns its result into them.
  m_highVisibilityPubGroups = facade->GetAccessibilityHighVisibilityPubGroupsDisplay();
  m_highVisibilitySplitter = facade->GetAccessibilityHighVisibilitySplitterDisplay();
  m_highContrastBrowser = facade->GetAccessibilityHighContrastBrowserDisplay();
  m_caretFrame = facade->GetAccessibilityCaretFrameDisplay();
  m_caretFrameColor = facade->GetAccessibilityCaretFrameColor();
  m_caretFrameTransparency = facade->GetAccessibilityCaretFrameTransparency();
  // Comes after the boxes are set, since the options button depends on the display box.
  EnableDependents(s.accessibilityEnabled);
  return true;
}

bool CAccessibilitySettingsPage::OnCommand(int32_t id, uint32_t code) {
  if (code != controls::kBnClicked) return false;
  if (id == kEnabled) {
    EnableDependents(IsChecked(kEnabled));
    return true;
  }
  if (id == kDisplay) {
    // The display box can be clicked only while accessibility is on, so its own state is enough to
    // decide about the button.
    EnableItem(kDisplayOptions, IsChecked(kDisplay));
    return true;
  }
  if (id == kDisplayOptions) {
    RunDisplayOptions();
    return true;
  }
  return false;
}

// Runs the second dialog on the members, so opening it again starts from what was confirmed last.
// Leaving it with anything but OK changes nothing.
void CAccessibilitySettingsPage::RunDisplayOptions() {
  CAccessibilityDisplayOptionsDlg dialog(m_highVisibilityPubGroups, m_highVisibilitySplitter,
                                         m_highContrastBrowser, m_caretFrame, m_caretFrameColor,
                                         m_caretFrameTransparency, m_dialog.GetHandle());
  if (dialog.DoModal() != controls::kIdOk) return;
  dialog.GetOptions(m_highVisibilityPubGroups, m_highVisibilitySplitter, m_highContrastBrowser,
                    m_caretFrame, m_caretFrameColor, m_caretFrameTransparency);
  // Records that the dialog was confirmed, even if no value differs; OnApply writes the six
  // options only then.
  m_displayOptionsChanged = true;
}

// The sheet calls this before it leaves the page and before it applies any page. The dialog then
// holds the choice as it stands now, and a text page made afterwards loads the matching settings.
bool CAccessibilitySettingsPage::OnKillActive() {
  m_dialog.SetHighContrast(IsChecked(kEnabled) && IsChecked(kDisplay));
  return true;
}

// Decides first how the main switch is stored, then writes the reading options, the display
// options and, last, shows a message when the switch changed. It returns true in every case, so
// this page does not hold the sheet open.
bool CAccessibilitySettingsPage::OnApply() {
  const auto& facade = Facade();
  if (facade == nullptr) return true;
  const auto& environment = COptionsDialog::Environment();
  const bool now = IsChecked(kEnabled);
  // Must be read before anything is written, because the branches below and the final message
  // compare with the old state.
  const bool wasOn = facade->GetAccessibilityEnabled();
  const bool changed = now != wasOn;
  bool writeReading = true;
  // Turning accessibility off or leaving it on needs no check for speech. The branches below are
  // for turning it on.
  if (!now || wasOn) {
    facade->SetAccessibilityEnabled(now);
  } else if (!environment.speechAvailable || environment.speechAvailable()) {
    facade->SetAccessibilityEnabled(true);
  } else if (!m_browserNewerThan4) {
    // With neither speech nor a newer browser component, accessibility is turned on without a
    // question, and the reading options are reset instead of being taken from the boxes.
    writeReading = false;
    facade->SetAccessibilityEnabled(true);
    facade->ResetReadingOptions();
  } else if (environment.askToStartSpeechSetup && environment.askToStartSpeechSetup()) {
    // The program closes once the dialog has gone.
    m_dialog.RequestMainWindowClose();
  }
  // Also runs when the setup question was asked, so the reading choices are kept although that
  // branch does not store accessibility as on.
  if (writeReading) {
    facade->SetReadingAutomaticallyEnabled(IsChecked(kReadingAutomatically));
    facade->SetAccessibilityDocumentNavigationEnabled(IsChecked(kDocumentNavigation));
    facade->SetDocumentReadingInBackgroundAllowed(IsChecked(kReadingInBackground));
    facade->SetDescriptiveAudio(IsChecked(kDescriptiveAudio));
    facade->SetReadingParagraphNumbersEnabled(IsChecked(kParagraphNumbers));
    facade->SetReadingVerseNumbersEnabled(IsChecked(kVerseNumbers));
    facade->SetReadingQuestionsEnabled(IsChecked(kQuestions));
    facade->SetReadingFootnotesEnabled(IsChecked(kFootnotes));
    facade->SetReadingBibleCitationsEnabled(IsChecked(kBibleCitations));
    facade->SetReadingMarginalsEnabled(IsChecked(kMarginals));
  }
  facade->SetAccessibilityDisplay(IsChecked(kDisplay));
  // If the options dialog was not confirmed, the stored display options are left untouched.
  if (m_displayOptionsChanged) {
    CApplicationPreferencesFacade::SAccessibilityDisplayOptions options;
    options.highVisibilityPubGroups = m_highVisibilityPubGroups;
    options.highVisibilitySplitter = m_highVisibilitySplitter;
    options.highContrastBrowser = m_highContrastBrowser;
    options.caretFrameShown = m_caretFrame;
    options.caretFrameColor = m_caretFrameColor;
    options.caretFrameTransparency = m_caretFrameTransparency;
    facade->SetAccessibilityDisplayOptions(options);
  }
  // Each callback is tested before its call, since calling an empty std::function throws. The
  // message comes after all writes, so the settings are already stored while it is on the screen.
  if (changed && environment.historyHasEntries && environment.historyHasEntries() &&
      environment.showMessage) {
    environment.showMessage(m_dialog.GetHandle(), Text(32003));
  }
  return true;
}

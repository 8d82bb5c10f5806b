/*
 * Supplies interface and dialog fonts, text measurements and the font choices for browser text and
 * tooltips. Fonts are made anew on each call from the display's resolution, the interface
 * language's character set and a face from the desktop or the resources. The two font decisions
 * are cached together with the key they were made from, and are built again when the key differs
 * or a preference change has cleared them. Both getters first call WatchBrowserStore, which keeps
 * one listener on the current browser preference store and drops the decisions when that store is
 * replaced.
 */
#include "app/controls/applicationdisplaysettings.h"

#include <algorithm>

#include "app/preferences/applicationpreferencesfacade.h"
#include "appframework/actions/propertychange.h"
#include "appframework/plugins/plugin.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "fenkappframework/fenklocale.h"
#include "fenkappframework/systemfonttext.h"
#include "fenkbase/conversion/languagecodepages.h"
#include "fenkbase/fonts/defaultfontscriptmap.h"
#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbrowser/fonts/fontinfodeciderfactory.h"
#include "platform/graphics/devicecontext.h"
#include "platform/graphics/font.h"
#include "platform/graphics/fonts.h"
#include "platform/graphics/printer.h"
#include "platform/windows/display.h"
#include "sgutil/core/platforminfo.h"
#include "sgutil/resources/applicationresources.h"
#include "sgutil/text/stringutil.h"
#include "ureappframework/browser/scriptfontmaps.h"

namespace {

constexpr uint16_t kIdsAccessibilityMode = 32081;
// Bounds the string that GetMaxDigitStringExtent builds; larger counts are measured as 64.
constexpr uint32_t kMaxDigits = 64;
constexpr uint16_t kIdsDialogFace = 32813;
constexpr uint16_t kIdsDialogPointSize = 32814;
// The desktop's interface text is 9 points, as the icon-title font is.
constexpr int32_t kUIFontPointSize = 9;
// A Windows LOGFONT has room for 32 units of face name including the terminating zero, which
// leaves 31.
constexpr std::size_t kMaxFaceName = 31;
constexpr char16_t kScriptBasedFontsSwitch[] = u"EnableScriptBasedFontsForBrowser";

bool StartsWith(const std::u16string& text, std::u16string_view prefix) {
  return text.size() >= prefix.size() &&
         std::u16string_view(text).substr(0, prefix.size()) == prefix;
}

// A point is 1/72 inch. 9 points at 96 pixels per inch give 864 / 72 = 12; 11 points give (1056 +
// 36) / 72 = 15. The product is 64 bits wide so that it cannot overflow.
int32_t PointsToPixels(int32_t points, uint32_t pixelsPerInch) {
  const int64_t scaled = int64_t{points} * pixelsPerInch;
  // Rounded half away from zero, as Windows' MulDiv rounds.
  return static_cast<int32_t>((scaled >= 0 ? scaled + 36 : scaled - 36) / 72);
}

// Makes the font; when the face it got is another than the one asked
// for, asks again by the face it got, so that what the font reports and
// what it draws agree.
std::shared_ptr<const platform::Font> CreateVerified(platform::LogFont request,
                                                     uint32_t pixelsPerInch) {
  std::shared_ptr<const platform::Font> font = platform::Font::Create(request, pixelsPerInch);
  if (font == nullptr || font->GetFaceName() == request.faceName) return font;
  request.faceName = font->GetFaceName().substr(0, kMaxFaceName);
  std::shared_ptr<const platform::Font> again = platform::Font::Create(request, pixelsPerInch);
  // If the second attempt fails, the first font is still usable and is returned. The result is
  // null only when the first attempt failed.
  return again != nullptr ? again : font;
}

std::shared_ptr<const platform::Font> CreateUIFontWith(int32_t weight, bool italic,
                                                       bool underline) {
  const uint32_t pixelsPerInch = platform::GetDisplayPixelsPerInch();
  platform::LogFont request;
  request.faceName = platform::GetIconTitleFontFace().substr(0, kMaxFaceName);
  // A negative height asks for the height of the characters, not of the line cell, which is what a
  // point size means. At 96 pixels per inch it is -12.
  request.height = -PointsToPixels(kUIFontPointSize, pixelsPerInch);
  request.charSet = CApplicationDisplaySettings::GetInterfaceCharSet();
  request.weight = weight;
  request.italic = italic;
  request.underline = underline;
  return CreateVerified(request, pixelsPerInch);
}

}  // namespace

// Passes store events on to the settings object. The store is given a plain pointer to it, so it
// has to be removed there before it is destroyed.
class CApplicationDisplaySettings::CBrowserStoreListener
    : public appframework::IPropertyChangeListener {
 public:
  explicit CBrowserStoreListener(CApplicationDisplaySettings& settings) : m_settings(settings) {}
  void PropertyChange(const appframework::CPropertyChangeEvent& event) override {
    m_settings.OnBrowserStoreChange(event.GetProperty());
  }

 private:
  CApplicationDisplaySettings& m_settings;
};

CApplicationDisplaySettings::CApplicationDisplaySettings()
    : m_printerProbe([] {
        platform::PrinterSettings settings;
        return platform::GetDefaultPrinterSettings(settings);
      }) {}

// Takes the listener off the store, which could otherwise call into a destroyed object.
CApplicationDisplaySettings::~CApplicationDisplaySettings() { ForgetFontDecisions(); }

CApplicationDisplaySettings& CApplicationDisplaySettings::GetInstance() {
  static CApplicationDisplaySettings settings;
  return settings;
}

// The resource string can veto the mode: if it is missing or "0", the mode stays off whatever was
// asked for. Switching off first makes that the result on every path that does not set it.
void CApplicationDisplaySettings::SetAccessibilityMode(bool on) {
  m_accessibilityMode = false;
  const auto text = sgutil::LoadApplicationString(kIdsAccessibilityMode);
  if (text.has_value() && *text != u"0") m_accessibilityMode = on;
}

void CApplicationDisplaySettings::CheckDefaultPrinter() {
  // An empty probe counts as no default printer.
  m_defaultPrinter = m_printerProbe && m_printerProbe();
}

void CApplicationDisplaySettings::SetPrinterProbe(PrinterProbe probe) {
  m_printerProbe = std::move(probe);
}

// Falls back to the default character set when the language is unknown, when it has no code page,
// or when its code page is the thread's own. Only a language that differs from the thread's gets a
// specific character set.
uint8_t CApplicationDisplaySettings::GetInterfaceCharSet() {
  const auto locale = fenkappframework::CFENKLocale::GetInstance();
  // The range check makes the later cast to 16 bits lossless.
  if (locale.Get() == nullptr || locale->GetLanguage() < 0 || locale->GetLanguage() >= 0xFFFF) {
    return platform::kDefaultCharSet;
  }
  uint32_t codePage = 0;
  try {
    codePage = fenk::GetLanguageCodePage(static_cast<uint16_t>(locale->GetLanguage()));
  } catch (const std::exception&) {
    return platform::kDefaultCharSet;
  }
  if (codePage == 0 || codePage == sgutil::GetThreadCodePage()) return platform::kDefaultCharSet;
  return static_cast<uint8_t>(sgutil::CodePageToCharSet(codePage));
}

std::shared_ptr<const platform::Font> CApplicationDisplaySettings::CreateUIFont() {
  return CreateUIFontWith(platform::kFwNormal, false, false);
}

std::shared_ptr<const platform::Font> CApplicationDisplaySettings::CreateBoldUIFont() {
  return CreateUIFontWith(platform::kFwBold, false, false);
}

std::shared_ptr<const platform::Font> CApplicationDisplaySettings::CreateItalicUIFont() {
  return CreateUIFontWith(platform::kFwNormal, true, false);
}

std::shared_ptr<const platform::Font> CApplicationDisplaySettings::CreateUnderlinedUIFont() {
  return CreateUIFontWith(platform::kFwNormal, false, true);
}

std::shared_ptr<const platform::Font> CApplicationDisplaySettings::CreateDialogFont(bool bold) {
  const uint32_t pixelsPerInch = platform::GetDisplayPixelsPerInch();
  platform::LogFont request;
  request.faceName =
      sgutil::LoadApplicationString(kIdsDialogFace).value_or(u"").substr(0, kMaxFaceName);
  // The absolute value of the size's leading number.
  const std::u16string sizeText = sgutil::LoadApplicationString(kIdsDialogPointSize).value_or(u"");
  // Reads an optional sign and then digits up to the first other character, so "-8" gives 8 and
  // "10pt" gives 10. A missing string gives 0 points and with it height 0, which leaves the size
  // to the font mapper.
  std::size_t at = 0;
  if (at < sizeText.size() && (sizeText[at] == u'-' || sizeText[at] == u'+')) ++at;
  int32_t points = 0;
  for (; at < sizeText.size() && sizeText[at] >= u'0' && sizeText[at] <= u'9'; ++at) {
    // Capping at every digit keeps the next points * 10 far from overflow, however long the number
    // is.
    points = std::min(points * 10 + (sizeText[at] - u'0'), 1638);
  }
  request.height = -PointsToPixels(points, pixelsPerInch);
  request.charSet = GetInterfaceCharSet();
  request.weight = bold ? platform::kFwBold : platform::kFwNormal;
  return CreateVerified(request, pixelsPerInch);
}

std::u16string CApplicationDisplaySettings::GetUIFontFace() {
  const std::u16string requested = platform::GetIconTitleFontFace();
  // A face fontconfig replaces is replaced by the face it chose.
  const std::u16string actual = platform::GetActualFontFace(requested, platform::kDefaultCharSet);
  return actual.empty() ? requested : actual;
}

sggui::CSize CApplicationDisplaySettings::GetTextExtent(const platform::DeviceContext& context,
                                                        const std::u16string& label) {
  std::u16string text = label;
  // Only the first ampersand goes: "&File" is measured as "File", and "R&&D" as "R&D", the way the
  // label is drawn.
  if (const std::size_t mnemonic = text.find(u'&'); mnemonic != std::u16string::npos)
    text.erase(mnemonic, 1);
  int32_t width = 0;
  int32_t height = 0;
  if (!context.GetTextExtentPoint(text, width, height)) return sggui::CSize(0, 0);
  // A slanted last letter reaches past its advance: the label's box takes
  // in its overhang.
  if (!text.empty()) {
    // A character outside the basic plane takes two units, which are joined before its widths are
    // asked for. D835 DC34 gives 0x10000 + (0x35 << 10) + 0x34 = 0x1D434. An unpaired unit is used
    // as it is.
    char32_t last = text.back();
    if (text.size() >= 2 && last >= 0xDC00 && last <= 0xDFFF && text[text.size() - 2] >= 0xD800 &&
        text[text.size() - 2] <= 0xDBFF) {
      last = 0x10000 + ((static_cast<char32_t>(text[text.size() - 2]) - 0xD800) << 10) +
             (last - 0xDC00);
    }
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    // The C width is the space after the glyph, negative when the glyph reaches past its advance.
    // A width of 40 with c = -3 becomes 43.
    if (context.GetCharABCWidths(last, a, b, c) && c < 0) width += -c;
  }
  return sggui::CSize(width, height);
}

sggui::CSize CApplicationDisplaySettings::GetMaxDigitStringExtent(
    const platform::DeviceContext& context, uint32_t count) {
  const uint32_t digits = std::min(count, kMaxDigits);
  sggui::CSize widest(0, 0);
  // Digits need not be equally wide in a proportional font, so each is measured as a full string.
  // If a measurement fails it counts as 0 wide and cannot win.
  for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
    const sggui::CSize size = GetTextExtent(context, std::u16string(digits, digit));
    if (size.cx > widest.cx) widest = size;
  }
  return widest;
}

// --- Font decisions ------------------------------------------------------------

bool CApplicationDisplaySettings::WatchBrowserStore() {
  // The store is fetched on every call, because the plug-in may be missing at first or replaced
  // later. The return value tells callers whether m_browserStore may be dereferenced.
  appframework::CAbstractUIPlugin* plugin =
      CApplicationPreferencesFacade::GetResearchBrowserPlugin();
  const sgutil::TMngPointer<appframework::IPreferenceStore> store =
      plugin != nullptr ? plugin->GetPreferenceStore()
                        : sgutil::TMngPointer<appframework::IPreferenceStore>();
  // Covers two cases: the same store, whose listener stays registered, and no store either before
  // or now, which returns false.
  if (store.Get() == m_browserStore.Get()) return store.Get() != nullptr;
  // Another store (the plug-ins were made again): what was decided from the
  // old one no longer holds.
  ForgetFontDecisions();
  if (store.Get() == nullptr) return false;
  m_browserStore = store;
  m_browserStoreListener = std::make_unique<CBrowserStoreListener>(*this);
  m_browserStore->AddPropertyChangeListener(m_browserStoreListener.get());
  return true;
}

// Only clears what the property affects; the next getter call builds it again. The switch concerns
// both decisions. The slash in the prefixes keeps the groups apart, and "BrowserToolTipText/" does
// not begin with "BrowserText/".
void CApplicationDisplaySettings::OnBrowserStoreChange(const std::u16string& property) {
  if (property == kScriptBasedFontsSwitch) {
    m_browserDecision = {};
    m_toolTipDecision = {};
    m_browserKey = {};
    m_toolTipKey = {};
    return;
  }
  if (property == u"BrowserFontSource" || StartsWith(property, u"BrowserText/")) {
    m_browserDecision = {};
    m_browserKey = {};
  }
  if (property == u"ToolTipFontSource" || StartsWith(property, u"BrowserToolTipText/")) {
    m_toolTipDecision = {};
    m_toolTipKey = {};
  }
}

void CApplicationDisplaySettings::ForgetFontDecisions() {
  // The listener must leave the store while both still exist, so this comes before the two resets
  // below. A second call finds no store and only clears empty fields.
  if (m_browserStore.Get() != nullptr && m_browserStoreListener != nullptr) {
    m_browserStore->RemovePropertyChangeListener(m_browserStoreListener.get());
  }
  m_browserStore = {};
  m_browserStoreListener.reset();
  m_browserDecision = {};
  m_toolTipDecision = {};
  m_browserKey = {};
  m_toolTipKey = {};
}

void CApplicationDisplaySettings::SetFontMapBuilder(FontMapBuilder builder) {
  m_fontMapBuilder = std::move(builder);
  // The keys do not record which builder made a decision, so without this the old builder's
  // results would still be returned.
  m_browserDecision = {};
  m_toolTipDecision = {};
  m_browserKey = {};
  m_toolTipKey = {};
}

// An installed builder takes precedence over everything else. Script-based maps are read from the
// store and ignore the face; otherwise the map comes from the interface language, or -1 without a
// locale, and the face.
sgutil::TMngPointer<fenk::IFontScriptMap> CApplicationDisplaySettings::BuildFontMap(
    EFontDecision decision, bool scriptBased, const std::u16string& face) {
  if (m_fontMapBuilder) return m_fontMapBuilder(decision, scriptBased, face);
  if (scriptBased && m_browserStore.Get() != nullptr) {
    if (decision == EFontDecision::kBrowserText) {
      return sgutil::TMngPointer<fenk::IFontScriptMap>(
          ureappframework::CreateBrowserFontScriptMap(*m_browserStore));
    }
    return sgutil::TMngPointer<fenk::IFontScriptMap>(
        ureappframework::CreateToolTipFontScriptMap(*m_browserStore));
  }
  const auto locale = fenkappframework::CFENKLocale::GetInstance();
  const int32_t language = locale.Get() != nullptr ? locale->GetLanguage() : -1;
  return fenkappframework::CreateFontScriptMap(language, face);
}

sgutil::TMngPointer<fenk::IFontScriptMap> CApplicationDisplaySettings::GetBrowserFontScriptMap() {
  // Has to come first: it may clear the cached decision, and it sets the store read below. The
  // test of watched keeps the switch from being read through a null store.
  const bool watched = WatchBrowserStore();
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  SFontDecisionKey key;
  key.valid = true;
  key.scriptBased = watched && m_browserStore->GetBoolean(kScriptBasedFontsSwitch);
  key.face = facade != nullptr ? facade->GetBrowserTextFont() : std::u16string();
  // Comparing the key as well catches a changed face or switch even if no store event cleared the
  // decision. A null result is not treated as cached and is built again on the next call.
  if (m_browserDecision.Get() != nullptr && key == m_browserKey) return m_browserDecision;
  sgutil::TMngPointer<fenk::IFontScriptMap> map =
      BuildFontMap(EFontDecision::kBrowserText, key.scriptBased, key.face);
  m_browserDecision = map;
  m_browserKey = key;
  return map;
}

// Follows the same steps as GetBrowserFontScriptMap, with its own key and the tooltip's effective
// face. What is cached is the factory around the map, so callers share one factory until the
// decision is dropped.
sgutil::TMngPointer<fenk::IFontInfoDeciderFactory>
CApplicationDisplaySettings::GetToolTipFontInfoDeciderFactory() {
  const bool watched = WatchBrowserStore();
  const auto& facade = CApplicationPreferencesFacade::GetInstance();
  SFontDecisionKey key;
  key.valid = true;
  key.scriptBased = watched && m_browserStore->GetBoolean(kScriptBasedFontsSwitch);
  key.face = facade != nullptr ? facade->GetEffectiveToolTipTextFont() : std::u16string();
  if (m_toolTipDecision.Get() != nullptr && key == m_toolTipKey) return m_toolTipDecision;
  const sgutil::TMngPointer<fenk::IFontScriptMap> map =
      BuildFontMap(EFontDecision::kToolTipText, key.scriptBased, key.face);
  sgutil::TMngPointer<fenk::IFontInfoDeciderFactory> factory(
      new fenk::CPrimaryLanguageFontInfoDeciderFactory(map));
  m_toolTipDecision = factory;
  m_toolTipKey = key;
  return factory;
}

/*
 * Gives the rest of the program typed reading and writing of the user's preferences, which are
 * spread over four plug-in stores: application, research browser, accessibility and citation. A
 * read finds the plug-in, takes its store, fetches the raw value and then brings it into a usable
 * form, such as a size within limits or a colour. A missing plug-in yields an empty store pointer,
 * on which reads give false, 0 or an empty string and writes do nothing. Many setters end by
 * firing a category event on the application store, after their writes, so that listeners read the
 * new values.
 */
#include "app/preferences/applicationpreferencesfacade.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "app/internal/fontsizes.h"
#include "app/internal/preferencekeys.h"
#include "app/preferences/preferencedefaults.h"
#include "app/shell/applicationids.h"
#include "app/shell/applicationplugin.h"
#include "appframework/plugins/pluginregistry.h"
#include "appframework/preferences/scopecontexts.h"
#include "appframework/preferences/scopedpreferencestore.h"
#include "fenkappframework/systemfonttext.h"
#include "platform/graphics/fonts.h"
#include "platform/windows/display.h"

namespace {

using appframework::CAbstractUIPlugin;
using appframework::IPreferenceStore;
using TStore = sgutil::TMngPointer<IPreferenceStore>;
using Facade = CApplicationPreferencesFacade;

// The middle step of the relative text sizes: ScaleFontPointSize enlarges for 0 and 1, shrinks for
// 3 and 4, and leaves the size unscaled for 2. It also replaces a stored index that lies out of
// range.
constexpr int32_t kNormalRelativeTextSize = 2;
// Upper end of the range GetAccessibilityCaretFrameTransparency returns; the setter stores what it
// is given, so the limit takes effect on reading.
constexpr int32_t kMaximumTransparency = 100;
// Fixed size handed out by GetDefaultAccessibleBrowserTextFont; it comes from here and not from
// the default scope.
constexpr int32_t kAccessibleBrowserPointSize = 18;

// The one place where a missing plug-in turns into an empty store pointer. The helpers below test
// for that, so their callers need no check of their own; code that calls a method on the store
// directly has to test it first.
TStore FacadeStoreOf(CAbstractUIPlugin* plugin) {
  return plugin != nullptr ? plugin->GetPreferenceStore() : TStore();
}

// Looked up again on each call and not cached, so a plug-in that is absent at one call can still
// be found at a later one. The same holds for the other three store functions.
TStore ApplicationStore() { return FacadeStoreOf(CSorrelgateLibraryPlugin::GetDefault()); }

// Unlike the accessibility and citation stores, this one needs no call to
// EnsureApplicationDefaults, because the application's initializer does not fill the browser
// node's defaults.
TStore BrowserStore() { return FacadeStoreOf(Facade::GetResearchBrowserPlugin()); }

// The application's initializer also fills the accessibility and citation
// defaults; its default node is made first, so that those defaults are in
// place however the two stores are first reached.
void EnsureApplicationDefaults() { appframework::CDefaultScope().GetNode(kApplicationPluginId); }

// The defaults have to be in place before the store is handed out, or a key the user never set
// could be read without its default. Code that goes to the accessibility node without this
// function must make the same call itself, as SetAccessibleTextSettings does.
TStore AccessibilityStore() {
  EnsureApplicationDefaults();
  return FacadeStoreOf(Facade::GetResearchAccPlugin());
}

// Follows the same order as AccessibilityStore: first the application's default node, then the
// plug-in's store.
TStore CitationStore() {
  EnsureApplicationDefaults();
  return FacadeStoreOf(Facade::GetUREAppFrameworkPlugin());
}

// Without a store the answer is false, so an option whose plug-in is missing reads as switched
// off.
bool FacadeReadBool(const TStore& store, const char16_t* key) {
  return store != nullptr && store->GetBoolean(key);
}
// The 0 given without a store still passes through the callers' own limits: as a point size it
// becomes the smallest allowed one, as a colour it becomes black, and as a relative text size it
// is taken as an index.
int32_t FacadeReadInt(const TStore& store, const char16_t* key) {
  return store != nullptr ? store->GetInt(key) : 0;
}
std::u16string FacadeReadString(const TStore& store, const char16_t* key) {
  return store != nullptr ? store->GetString(key) : std::u16string();
}

// Colours are 0x00RRGGBB; whatever a hand-edited store holds above that is
// not a colour and is dropped.
sggui::CColor ColorOfValue(int32_t value) {
  // The conversion to unsigned makes the shifts work on plain bits even for a negative value.
  // 0x00FF8040 gives red 255, green 128 and blue 64; 0x01FF8040 gives the same colour, since the
  // narrowing to eight bits drops the 01. A stored -1 has all bits set and gives white.
  const auto bits = static_cast<uint32_t>(value);
  return sggui::CColor(static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 8),
                       static_cast<uint8_t>(bits));
}
// Counterpart of ColorOfValue: colours are kept in the stores as plain integers, and the setters
// convert with this function before writing.
int32_t ValueOfColor(const sggui::CColor& color) { return static_cast<int32_t>(color.GetValue()); }
sggui::CColor FacadeReadColor(const TStore& store, const char16_t* key) {
  return ColorOfValue(FacadeReadInt(store, key));
}
// Reads the installed default and passes over what the user has set, which lets the GetDefault...
// colour methods answer while a different colour is in use. Without a store the result is black.
sggui::CColor FacadeReadDefaultColor(const TStore& store, const char16_t* key) {
  return ColorOfValue(store != nullptr ? store->GetDefaultInt(key) : 0);
}

// Takes 64 bits so that an int32_t argument widens without loss; the result lies between the
// facade's two limits and therefore fits the narrower return type. A 0 or a negative size comes
// back as kMinimumPointSize.
int32_t ClampPointSize(int64_t size) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(size, Facade::kMinimumPointSize, Facade::kMaximumPointSize));
}
// Limits are applied on reading, because the setters store point sizes unchecked and a store can
// also be edited by hand.
int32_t FacadeReadPointSize(const TStore& store, const char16_t* key) {
  return ClampPointSize(FacadeReadInt(store, key));
}

// The index runs against the size: the largest text has the lowest index, so
// kLargestRelativeTextSize is the lower bound here. An index outside the range is not moved to the
// nearer end but replaced by the normal step, so -3 and 99 both become 2.
int32_t UsableRelativeTextSize(int32_t index) {
  return index >= Facade::kLargestRelativeTextSize && index <= Facade::kSmallestRelativeTextSize
             ? index
             : kNormalRelativeTextSize;
}

// A template so that the value reaches SetValue with its own type, and a bool is not turned into
// an integer on the way. It writes without comparing, and without a store the value is dropped
// silently.
template <class Value>
void FacadeWrite(const TStore& store, const char16_t* key, Value value) {
  if (store != nullptr) store->SetValue(key, value);
}

// Reads the store's value and writes only a different one; true when it
// wrote.
bool FacadeWriteBoolIfChanged(const TStore& store, const char16_t* key, bool value) {
  if (store == nullptr || store->GetBoolean(key) == value) return false;
  store->SetValue(key, value);
  return true;
}

// Used both before a face is stored and after one is read, so a face written to the store by other
// means still goes through the resolution when it is read back that way.
std::u16string ResolvedFace(const std::u16string& face) {
  return fenkappframework::ResolveLocaleFontFace(face);
}

void SetFallbackGlyphFont(const std::u16string& face) {
  // The mark for characters no font shows needs the FENK font tables; when
  // they cannot be read the mark stays as it was, and the user's settings
  // are stored all the same.
  try {
    // Both text setters call this before they write anything. An exception that got out here would
    // end the setter early and lose the whole set of changes, which is why failures derived from
    // std::exception stop at this point.
    fenkappframework::SetMissingGlyphFont(face);
  } catch (const std::exception&) {
    // The mark stays as it was.
  }
}

}  // namespace

// The language runs the initialization of a local static once, even when several threads arrive
// together. The shared pointer itself lives on the heap and is never released, so the returned
// reference stays valid until the process ends, and copies a caller drops cannot bring the count
// to zero.
const std::shared_ptr<CApplicationPreferencesFacade>& CApplicationPreferencesFacade::GetInstance() {
  // Never destroyed: plug-ins and views torn down at exit, some of them made
  // before the facade, still ask it from their destructors. It holds no state.
  static const auto* const instance = new std::shared_ptr<CApplicationPreferencesFacade>(
      std::make_shared<CApplicationPreferencesFacade>());
  return *instance;
}

void CApplicationPreferencesFacade::AddPropertyChangeListener(
    appframework::IPropertyChangeListener* listener) {
  // Listeners are attached to the application store, the same one FirePreferenceCategoryChanged
  // fires on. A listener added here therefore also learns, by category, of changes kept in the
  // browser, accessibility or citation store. If the application plug-in is missing, the listener
  // is not registered and the caller is not told.
  if (const TStore store = ApplicationStore(); store != nullptr)
    store->AddPropertyChangeListener(listener);
}

void CApplicationPreferencesFacade::RemovePropertyChangeListener(
    appframework::IPropertyChangeListener* listener) {
  // Has to reach the same store as AddPropertyChangeListener. Without an application plug-in it
  // does nothing, so it can be called from destructors that run late during exit.
  if (const TStore store = ApplicationStore(); store != nullptr)
    store->RemovePropertyChangeListener(listener);
}

void CApplicationPreferencesFacade::FirePreferenceCategoryChanged(const std::u16string& category) {
  // The category name takes the place of a property name, and the old and new values are empty. A
  // listener thus learns only which group changed and must read the values it needs again, so
  // setters call this after their last write.
  if (const TStore store = ApplicationStore(); store != nullptr)
    store->FirePropertyChangeEvent(category, u"", u"");
}

// The text is passed on as stored, without parsing or checking; it is empty when the accessibility
// plug-in is missing.
std::u16string CApplicationPreferencesFacade::GetSpeechSettings() {
  return FacadeReadString(AccessibilityStore(), kPrefSpeechSettings);
}

namespace {

// Finds a plug-in by id and returns nullptr in two cases: the registry does not have it available,
// or it is there but is not a UI plug-in and so has no preference store to offer. The result is a
// plain pointer that gives the caller no ownership.
CAbstractUIPlugin* RegisteredUIPlugin(const char16_t* id) {
  auto* registry = appframework::ext::CPluginRegistry::GetInstance();
  // Asked first, so that GetPlugin is called only for an id the registry reports as available.
  if (!registry->IsPluginAvailable(id)) return nullptr;
  return dynamic_cast<CAbstractUIPlugin*>(registry->GetPlugin(id).Get());
}

}  // namespace

// May return nullptr, as may the next two methods; the store functions above accept that, while
// other callers must test it.
CAbstractUIPlugin* CApplicationPreferencesFacade::GetResearchBrowserPlugin() {
  return RegisteredUIPlugin(kResearchBrowserPluginId);
}
CAbstractUIPlugin* CApplicationPreferencesFacade::GetResearchAccPlugin() {
  return RegisteredUIPlugin(kResearchAccPluginId);
}
CAbstractUIPlugin* CApplicationPreferencesFacade::GetUREAppFrameworkPlugin() {
  return RegisteredUIPlugin(kUREAppFrameworkPluginId);
}

// Lower bound that ScaleFontPointSize applies when a relative size shrinks the text. The stored
// bound is itself held to the general point size range, so an unset or damaged one cannot push a
// size out of it.
int32_t CApplicationPreferencesFacade::GetMinimumFontPointSizeForRelativeTextSize() {
  return FacadeReadPointSize(BrowserStore(), kPrefMinimumFontPointSize);
}
// Upper bound for the enlarging steps of ScaleFontPointSize, held to the general range like the
// lower one.
int32_t CApplicationPreferencesFacade::GetMaximumFontPointSizeForRelativeTextSize() {
  return FacadeReadPointSize(BrowserStore(), kPrefMaximumFontPointSize);
}

// The raw display value passes through UsableResolution before anyone computes with it;
// GetSystemToolTipFontPointSize relies on this when it converts between pixels and points.
int32_t CApplicationPreferencesFacade::GetDisplayPixelsPerInch() {
  return fontsizes::UsableResolution(static_cast<int32_t>(platform::GetDisplayPixelsPerInch()));
}

// --- Extraction options ---------------------------------------------------------

bool CApplicationPreferencesFacade::GetExtractBibleCitation() {
  return FacadeReadBool(ApplicationStore(), kPrefExtractBibleCitation);
}
bool CApplicationPreferencesFacade::GetExtractPubReference() {
  return FacadeReadBool(ApplicationStore(), kPrefExtractPubReference);
}
bool CApplicationPreferencesFacade::GetExtractQuestion() {
  return FacadeReadBool(ApplicationStore(), kPrefExtractQuestion);
}
bool CApplicationPreferencesFacade::GetExtractFootnote() {
  return FacadeReadBool(ApplicationStore(), kPrefExtractFootnote);
}
bool CApplicationPreferencesFacade::GetExtractShowParagraphNumber() {
  return FacadeReadBool(ApplicationStore(), kPrefExtractShowParagraphNumber);
}
// The setters for the extraction options write directly and fire no category event, unlike those
// for text, citations and synchronization. Code that depends on these options has to read them
// when it needs them.
void CApplicationPreferencesFacade::SetExtractBibleCitation(bool value) {
  FacadeWrite(ApplicationStore(), kPrefExtractBibleCitation, value);
}
void CApplicationPreferencesFacade::SetExtractPubReference(bool value) {
  FacadeWrite(ApplicationStore(), kPrefExtractPubReference, value);
}
void CApplicationPreferencesFacade::SetExtractQuestion(bool value) {
  FacadeWrite(ApplicationStore(), kPrefExtractQuestion, value);
}
void CApplicationPreferencesFacade::SetExtractFootnote(bool value) {
  FacadeWrite(ApplicationStore(), kPrefExtractFootnote, value);
}
void CApplicationPreferencesFacade::SetExtractShowParagraphNumber(bool value) {
  FacadeWrite(ApplicationStore(), kPrefExtractShowParagraphNumber, value);
}

// --- Text and citations ---------------------------------------------------------

void CApplicationPreferencesFacade::SetCitationSettings(const SCitationSettings& settings) {
  // Fetched once for the eight writes, which spares repeated plug-in lookups. If the citation
  // plug-in is missing, the writes are dropped but the category event is still fired.
  const TStore store = CitationStore();
  FacadeWrite(store, kPrefCitationPlacement, settings.placement);
  FacadeWrite(store, kPrefCitationShowParentheses, settings.showParentheses);
  FacadeWrite(store, kPrefCitationShowQuotationMarks, settings.showQuotationMarks);
  FacadeWrite(store, kPrefCitationShowLineBetweenCitations, settings.showLineBetweenCitations);
  FacadeWrite(store, kPrefCitationShowVerseNumbers, settings.showVerseNumbers);
  FacadeWrite(store, kPrefCitationShowCitationsInBold, settings.showCitationsInBold);
  FacadeWrite(store, kPrefCitationBibleBookNameForm, settings.bibleBookNameForm);
  FacadeWrite(store, kPrefCitationAllCapitals, settings.allCapitals);
  FirePreferenceCategoryChanged(kCategoryCitations);
}

// Writes to the instance-scope node of the browser plug-in instead of going through its store, so
// no lookup of the plug-in is needed. Sizes and the relative text size are stored as given;
// GetTextSettings brings them into range. A relative size of 9, if it lies beyond the smallest
// step, would be stored as 9 and read back as 2.
void CApplicationPreferencesFacade::SetTextSettings(const STextSettings& settings) {
  // The faces are resolved first, because both the fallback mark and the stored values use the
  // result.
  const std::u16string browserFace = ResolvedFace(settings.browserFace);
  const std::u16string printerFace = ResolvedFace(settings.printerFace);
  const std::u16string toolTipFace = ResolvedFace(settings.toolTipFace);
  SetFallbackGlyphFont(browserFace);
  appframework::IEclipsePreferences* node =
      appframework::CInstanceScope().GetNode(kResearchBrowserPluginId);
  node->Put(kPrefBrowserTextFont, browserFace);
  node->PutInt(kPrefBrowserFontPointSize, settings.browserPointSize);
  node->Put(kPrefPrinterTextFont, printerFace);
  node->PutInt(kPrefPrinterFontPointSize, settings.printerPointSize);
  node->Put(kPrefToolTipTextFont, toolTipFace);
  node->PutInt(kPrefToolTipFontPointSize, settings.toolTipPointSize);
  // Colours go in as integers, the form FacadeReadColor expects when it takes them apart again.
  node->PutInt(kPrefSyncTextBackgroundColor, ValueOfColor(settings.syncTextBackground));
  node->PutInt(kPrefSearchTextBackgroundColor, ValueOfColor(settings.searchTextBackground));
  node->PutInt(kPrefBibleVerseTextInContextColor, ValueOfColor(settings.bibleVerseTextInContext));
  node->PutInt(kPrefHoverLinkTextColor, ValueOfColor(settings.hoverLink));
  node->PutInt(kPrefVisitedLinkTextColor, ValueOfColor(settings.visitedLink));
  node->PutInt(kPrefUnvisitedLinkTextColor, ValueOfColor(settings.unvisitedLink));
  node->PutBoolean(kPrefUseBrowserToolTipSettings, settings.useBrowserToolTipSettings);
  node->PutInt(kPrefRelativeTextSize, settings.relativeTextSize);
  // Comes after the last Put, since listeners read the settings again when they receive it.
  FirePreferenceCategoryChanged(kCategoryText);
}

// Works like SetTextSettings but on the accessibility plug-in's node, which uses the same key
// names for the colours and fonts the two have in common. The node decides which set is changed,
// so the keys alone do not tell them apart. The high-contrast link colours are written only here.
void CApplicationPreferencesFacade::SetAccessibleTextSettings(
    const SAccessibleTextSettings& settings) {
  const std::u16string browserFace = ResolvedFace(settings.browserFace);
  const std::u16string printerFace = ResolvedFace(settings.printerFace);
  SetFallbackGlyphFont(browserFace);
  // This method reaches the node directly and so bypasses AccessibilityStore, which would
  // otherwise have made sure of the defaults.
  EnsureApplicationDefaults();
  appframework::IEclipsePreferences* node =
      appframework::CInstanceScope().GetNode(kResearchAccPluginId);
  node->Put(kPrefPrinterTextFont, printerFace);
  node->PutInt(kPrefPrinterFontPointSize, settings.printerPointSize);
  node->Put(kPrefToolTipTextFont, settings.toolTipFace);
  node->PutInt(kPrefToolTipFontPointSize, settings.toolTipPointSize);
  node->Put(kPrefBrowserTextFont, browserFace);
  node->PutInt(kPrefBrowserFontPointSize, settings.browserPointSize);
  node->PutInt(kPrefSearchTextBackgroundColor, ValueOfColor(settings.searchTextBackground));
  node->PutInt(kPrefBibleVerseTextInContextColor, ValueOfColor(settings.bibleVerseTextInContext));
  node->PutInt(kPrefHoverLinkTextColor, ValueOfColor(settings.hoverLink));
  node->PutInt(kPrefVisitedLinkTextColor, ValueOfColor(settings.visitedLink));
  node->PutInt(kPrefUnvisitedLinkTextColor, ValueOfColor(settings.unvisitedLink));
  node->PutInt(kPrefSyncTextBackgroundColor, ValueOfColor(settings.syncTextSecondary));
  // The high-contrast link colours have keys of their own beside the ordinary ones, so both sets
  // are kept and EffectiveLinkColor can switch between them without rewriting anything.
  node->PutInt(kPrefHighContrastHoverLinkTextColor, ValueOfColor(settings.highContrastHoverLink));
  node->PutInt(kPrefHighContrastVisitedLinkTextColor,
               ValueOfColor(settings.highContrastVisitedLink));
  node->PutInt(kPrefHighContrastUnvisitedLinkTextColor,
               ValueOfColor(settings.highContrastUnvisitedLink));
  FirePreferenceCategoryChanged(kCategoryText);
}

CApplicationPreferencesFacade::SCitationSettings
CApplicationPreferencesFacade::GetCitationSettings() {
  // One store serves the whole read. If it is missing, the result has 0 in both numbers and false
  // in the flags, not the installed defaults.
  const TStore store = CitationStore();
  SCitationSettings settings;
  settings.placement = FacadeReadInt(store, kPrefCitationPlacement);
  settings.showParentheses = FacadeReadBool(store, kPrefCitationShowParentheses);
  settings.showQuotationMarks = FacadeReadBool(store, kPrefCitationShowQuotationMarks);
  settings.showLineBetweenCitations = FacadeReadBool(store, kPrefCitationShowLineBetweenCitations);
  settings.showVerseNumbers = FacadeReadBool(store, kPrefCitationShowVerseNumbers);
  settings.showCitationsInBold = FacadeReadBool(store, kPrefCitationShowCitationsInBold);
  settings.bibleBookNameForm = FacadeReadInt(store, kPrefCitationBibleBookNameForm);
  settings.allCapitals = FacadeReadBool(store, kPrefCitationAllCapitals);
  return settings;
}

// Collects the browser plug-in's text settings in usable form: point sizes are limited, an unknown
// relative size becomes normal, and colours lose stray upper bits. The numbers can therefore
// differ from what is in the store.
CApplicationPreferencesFacade::STextSettings CApplicationPreferencesFacade::GetTextSettings() {
  const TStore store = BrowserStore();
  STextSettings settings;
  settings.browserFace = FacadeReadString(store, kPrefBrowserTextFont);
  settings.browserPointSize = FacadeReadPointSize(store, kPrefBrowserFontPointSize);
  // Printer and tool tip faces are resolved on reading, while the browser face above is returned
  // as stored.
  settings.printerFace = ResolvedFace(FacadeReadString(store, kPrefPrinterTextFont));
  settings.printerPointSize = FacadeReadPointSize(store, kPrefPrinterFontPointSize);
  settings.toolTipFace = ResolvedFace(FacadeReadString(store, kPrefToolTipTextFont));
  settings.toolTipPointSize = FacadeReadPointSize(store, kPrefToolTipFontPointSize);
  settings.searchTextBackground = FacadeReadColor(store, kPrefSearchTextBackgroundColor);
  settings.bibleVerseTextInContext = FacadeReadColor(store, kPrefBibleVerseTextInContextColor);
  settings.hoverLink = FacadeReadColor(store, kPrefHoverLinkTextColor);
  settings.visitedLink = FacadeReadColor(store, kPrefVisitedLinkTextColor);
  settings.unvisitedLink = FacadeReadColor(store, kPrefUnvisitedLinkTextColor);
  settings.syncTextBackground = FacadeReadColor(store, kPrefSyncTextBackgroundColor);
  // There is no separate key for the secondary colour; it is a copy of the background colour, in
  // agreement with GetSyncTextSecondaryColor.
  settings.syncTextSecondary = settings.syncTextBackground;
  settings.useBrowserToolTipSettings = FacadeReadBool(store, kPrefUseBrowserToolTipSettings);
  settings.relativeTextSize = UsableRelativeTextSize(FacadeReadInt(store, kPrefRelativeTextSize));
  return settings;
}

// Same steps as GetTextSettings on the accessibility store, with the high-contrast link colours
// added. It does not look at whether accessibility is switched on; callers that want the colours
// in force use the GetEffective... methods.
CApplicationPreferencesFacade::SAccessibleTextSettings
CApplicationPreferencesFacade::GetAccessibleTextSettings() {
  const TStore store = AccessibilityStore();
  SAccessibleTextSettings settings;
  settings.browserFace = FacadeReadString(store, kPrefBrowserTextFont);
  settings.browserPointSize = FacadeReadPointSize(store, kPrefBrowserFontPointSize);
  settings.printerFace = ResolvedFace(FacadeReadString(store, kPrefPrinterTextFont));
  settings.printerPointSize = FacadeReadPointSize(store, kPrefPrinterFontPointSize);
  settings.toolTipFace = ResolvedFace(FacadeReadString(store, kPrefToolTipTextFont));
  settings.toolTipPointSize = FacadeReadPointSize(store, kPrefToolTipFontPointSize);
  settings.searchTextBackground = FacadeReadColor(store, kPrefSearchTextBackgroundColor);
  settings.bibleVerseTextInContext = FacadeReadColor(store, kPrefBibleVerseTextInContextColor);
  settings.hoverLink = FacadeReadColor(store, kPrefHoverLinkTextColor);
  settings.highContrastHoverLink = FacadeReadColor(store, kPrefHighContrastHoverLinkTextColor);
  settings.visitedLink = FacadeReadColor(store, kPrefVisitedLinkTextColor);
  settings.highContrastVisitedLink = FacadeReadColor(store, kPrefHighContrastVisitedLinkTextColor);
  settings.unvisitedLink = FacadeReadColor(store, kPrefUnvisitedLinkTextColor);
  settings.highContrastUnvisitedLink =
      FacadeReadColor(store, kPrefHighContrastUnvisitedLinkTextColor);
  settings.syncTextBackground = FacadeReadColor(store, kPrefSyncTextBackgroundColor);
  settings.syncTextSecondary = settings.syncTextBackground;
  settings.useBrowserToolTipSettings = FacadeReadBool(store, kPrefUseBrowserToolTipSettings);
  settings.relativeTextSize = UsableRelativeTextSize(FacadeReadInt(store, kPrefRelativeTextSize));
  return settings;
}

std::u16string CApplicationPreferencesFacade::GetBrowserTextFont() {
  return FacadeReadString(BrowserStore(), kPrefBrowserTextFont);
}

// Turns a base size and a relative step into the size to display. For a base of 12 the products
// are 18.6, 15, 9.996 and 7.5 for steps 0, 1, 3 and 4, cut to 18, 15, 9 and 7 before the limits
// apply. Enlarged sizes are held by the user's maximum and reduced ones by the user's minimum.
int32_t CApplicationPreferencesFacade::ScaleFontPointSize(int32_t pointSize,
                                                          int32_t relativeTextSize) {
  // A size from a hand-edited store is held to the range first, so that the
  // scaled double always fits the result.
  const int32_t size = ClampPointSize(pointSize);
  double factor = 0.0;
  bool enlarges = false;
  switch (relativeTextSize) {
    case 0:
      factor = 1.55;
      enlarges = true;
      break;
    case 1:
      factor = 1.25;
      enlarges = true;
      break;
    case 3:
      factor = 0.833;
      break;
    case 4:
      factor = 0.625;
      break;
    default:
      // Step 2, and any index not listed, keeps the base size. The user's minimum and maximum are
      // not consulted here, only the general range already applied above.
      return size;
  }
  // Fractions are cut off, not rounded, so 9.996 becomes 9. Rounding here would change sizes by a
  // point.
  const int32_t scaled = static_cast<int32_t>(std::trunc(size * factor));
  // Only the limit in the direction of the change is checked. With a base of 12, step 0 and a
  // stored maximum of 16, the 18 becomes 16; the stored minimum plays no part.
  if (enlarges)
    return ClampPointSize(std::min(scaled, GetMaximumFontPointSizeForRelativeTextSize()));
  return ClampPointSize(std::max(scaled, GetMinimumFontPointSizeForRelativeTextSize()));
}

// Combines the stored size with the stored relative step; GetBrowserFontPointSize serves callers
// that want to see the size for a step not yet saved.
int32_t CApplicationPreferencesFacade::GetEffectiveBrowserFontPointSize() {
  return GetBrowserFontPointSize(GetRelativeTextSize());
}

int32_t CApplicationPreferencesFacade::GetBrowserFontPointSize(int32_t relativeTextSize) {
  // The stored size is passed on raw, because ScaleFontPointSize limits it before multiplying.
  return ScaleFontPointSize(FacadeReadInt(BrowserStore(), kPrefBrowserFontPointSize),
                            relativeTextSize);
}

// The result is a valid step even if the store holds something else, so callers can use it as an
// index without checking.
int32_t CApplicationPreferencesFacade::GetRelativeTextSize() {
  return UsableRelativeTextSize(FacadeReadInt(BrowserStore(), kPrefRelativeTextSize));
}

std::u16string CApplicationPreferencesFacade::GetPrinterTextFont() {
  return FacadeReadString(BrowserStore(), kPrefPrinterTextFont);
}

int32_t CApplicationPreferencesFacade::GetPrinterFontPointSize() {
  return FacadeReadPointSize(BrowserStore(), kPrefPrinterFontPointSize);
}

// The flag chooses the source: the face stored for tool tips in the browser plug-in, or the
// system's icon title face. The parameter lets a caller ask for either, whatever the user's saved
// choice is.
std::u16string CApplicationPreferencesFacade::GetToolTipTextFont(bool useBrowserSettings) {
  if (useBrowserSettings)
    return ResolvedFace(FacadeReadString(BrowserStore(), kPrefToolTipTextFont));
  return platform::GetIconTitleFontFace();
}

std::u16string CApplicationPreferencesFacade::GetEffectiveToolTipTextFont() {
  return GetToolTipTextFont(GetUseBrowserToolTipSettings());
}

// Makes its choice by the same flag as GetEffectiveToolTipTextFont, so face and size come both
// from the stored settings or both from the system.
int32_t CApplicationPreferencesFacade::GetEffectiveToolTipFontPointSize() {
  if (GetUseBrowserToolTipSettings())
    return FacadeReadPointSize(BrowserStore(), kPrefToolTipFontPointSize);
  return GetSystemToolTipFontPointSize();
}

int32_t CApplicationPreferencesFacade::GetSystemToolTipFontPointSize() {
  // The one resolution goes into both calls: the status font's height in pixels is measured for it
  // and converted back to points with it. Different values would give a wrong point size.
  const int32_t dpi = GetDisplayPixelsPerInch();
  return ClampPointSize(
      fontsizes::PointSizeOfPixelHeight(fontsizes::SystemStatusFontPixelHeight(dpi), dpi));
}

sggui::CColor CApplicationPreferencesFacade::GetSearchTextBackgroundColor() {
  return FacadeReadColor(BrowserStore(), kPrefSearchTextBackgroundColor);
}
sggui::CColor CApplicationPreferencesFacade::GetBibleVerseTextInContextColor() {
  return FacadeReadColor(BrowserStore(), kPrefBibleVerseTextInContextColor);
}

namespace {

// Picks a link colour in three steps. With accessibility off it is the browser plug-in's colour;
// with accessibility and high contrast on, and the caller allowing it, the high-contrast colour;
// otherwise the ordinary colour of the accessibility store. So with high contrast on but
// allowHighContrast false, the accessible colour under the plain key is used.
sggui::CColor EffectiveLinkColor(Facade& facade, bool allowHighContrast, const char16_t* key,
                                 const char16_t* highContrastKey) {
  if (!facade.GetAccessibilityEnabled()) return FacadeReadColor(BrowserStore(), key);
  // This getter already requires the accessibility display option as well, so a stored
  // high-contrast flag alone does not bring in the high-contrast colours.
  if (facade.GetAccessibilityHighContrastBrowserDisplay() && allowHighContrast) {
    return FacadeReadColor(AccessibilityStore(), highContrastKey);
  }
  return FacadeReadColor(AccessibilityStore(), key);
}

}  // namespace

sggui::CColor CApplicationPreferencesFacade::GetEffectiveHoverLinkTextColor(
    bool allowHighContrast) {
  return EffectiveLinkColor(*this, allowHighContrast, kPrefHoverLinkTextColor,
                            kPrefHighContrastHoverLinkTextColor);
}
// Returns the browser plug-in's colour whether or not accessibility is on, as do the other link
// colour getters without "Effective" or "HighContrast" in their names.
sggui::CColor CApplicationPreferencesFacade::GetHoverLinkTextColor() {
  return FacadeReadColor(BrowserStore(), kPrefHoverLinkTextColor);
}
sggui::CColor CApplicationPreferencesFacade::GetEffectiveVisitedLinkTextColor(
    bool allowHighContrast) {
  return EffectiveLinkColor(*this, allowHighContrast, kPrefVisitedLinkTextColor,
                            kPrefHighContrastVisitedLinkTextColor);
}
sggui::CColor CApplicationPreferencesFacade::GetVisitedLinkTextColor() {
  return FacadeReadColor(BrowserStore(), kPrefVisitedLinkTextColor);
}
sggui::CColor CApplicationPreferencesFacade::GetEffectiveUnvisitedLinkTextColor(
    bool allowHighContrast) {
  return EffectiveLinkColor(*this, allowHighContrast, kPrefUnvisitedLinkTextColor,
                            kPrefHighContrastUnvisitedLinkTextColor);
}
sggui::CColor CApplicationPreferencesFacade::GetUnvisitedLinkTextColor() {
  return FacadeReadColor(BrowserStore(), kPrefUnvisitedLinkTextColor);
}
sggui::CColor CApplicationPreferencesFacade::GetSyncTextBackgroundColor() {
  return FacadeReadColor(BrowserStore(), kPrefSyncTextBackgroundColor);
}
// Shares the background colour's key, so the two cannot differ.
sggui::CColor CApplicationPreferencesFacade::GetSyncTextSecondaryColor() {
  return GetSyncTextBackgroundColor();
}

bool CApplicationPreferencesFacade::GetUseBrowserToolTipSettings() {
  return FacadeReadBool(BrowserStore(), kPrefUseBrowserToolTipSettings);
}

// Reports the installed default, not the user's present font, through both output parameters.
// Without a store they are still set: the face to the resolution of an empty name, the size to the
// smallest allowed.
void CApplicationPreferencesFacade::GetDefaultBrowserTextFont(std::u16string& face,
                                                              int32_t& pointSize) {
  const TStore store = BrowserStore();
  face = ResolvedFace(store != nullptr ? store->GetDefaultString(kPrefBrowserTextFont)
                                       : std::u16string());
  pointSize =
      ClampPointSize(store != nullptr ? store->GetDefaultInt(kPrefBrowserFontPointSize) : 0);
}

// A fixed answer that reads no store.
bool CApplicationPreferencesFacade::GetDefaultScreenReaderSupport() { return false; }

void CApplicationPreferencesFacade::GetDefaultPrinterTextFont(std::u16string& face,
                                                              int32_t& pointSize) {
  const TStore store = BrowserStore();
  face = ResolvedFace(store != nullptr ? store->GetDefaultString(kPrefPrinterTextFont)
                                       : std::u16string());
  pointSize =
      ClampPointSize(store != nullptr ? store->GetDefaultInt(kPrefPrinterFontPointSize) : 0);
}

// Gives the default of the switch together with face and size, since the stored tool tip font is
// in force only while that switch is on. Without a store the switch comes back false, which means
// the system font.
void CApplicationPreferencesFacade::GetDefaultToolTipTextFont(std::u16string& face,
                                                              int32_t& pointSize,
                                                              bool& useBrowserSettings) {
  const TStore store = BrowserStore();
  face = ResolvedFace(store != nullptr ? store->GetDefaultString(kPrefToolTipTextFont)
                                       : std::u16string());
  pointSize =
      ClampPointSize(store != nullptr ? store->GetDefaultInt(kPrefToolTipFontPointSize) : 0);
  useBrowserSettings = store != nullptr && store->GetDefaultBoolean(kPrefUseBrowserToolTipSettings);
}

sggui::CColor CApplicationPreferencesFacade::GetDefaultSearchTextBackgroundColor() {
  return FacadeReadDefaultColor(BrowserStore(), kPrefSearchTextBackgroundColor);
}
sggui::CColor CApplicationPreferencesFacade::GetDefaultBibleVerseTextInContextColor() {
  return FacadeReadDefaultColor(BrowserStore(), kPrefBibleVerseTextInContextColor);
}
sggui::CColor CApplicationPreferencesFacade::GetDefaultHoverLinkTextColor() {
  return FacadeReadDefaultColor(BrowserStore(), kPrefHoverLinkTextColor);
}
sggui::CColor CApplicationPreferencesFacade::GetDefaultVisitedLinkTextColor() {
  return FacadeReadDefaultColor(BrowserStore(), kPrefVisitedLinkTextColor);
}
sggui::CColor CApplicationPreferencesFacade::GetDefaultUnvisitedLinkTextColor() {
  return FacadeReadDefaultColor(BrowserStore(), kPrefUnvisitedLinkTextColor);
}
sggui::CColor CApplicationPreferencesFacade::GetDefaultSyncTextBackgroundColor() {
  return FacadeReadDefaultColor(BrowserStore(), kPrefSyncTextBackgroundColor);
}
sggui::CColor CApplicationPreferencesFacade::GetDefaultSyncTextSecondaryColor() {
  return GetDefaultSyncTextBackgroundColor();
}

void CApplicationPreferencesFacade::GetDefaultAccessibleBrowserTextFont(std::u16string& face,
                                                                        int32_t& pointSize) {
  // The face is loaded as a text and not read from the accessibility store; if it cannot be loaded
  // the face is empty. The caller gets it without a further ResolvedFace call.
  face = preferencedefaults::LoadText(kStringAccessibleFace).value_or(u"");
  pointSize = kAccessibleBrowserPointSize;
}

// This and the following accessible defaults use the same keys as the browser defaults but ask the
// accessibility store, whose defaults the application's initializer installs.
sggui::CColor CApplicationPreferencesFacade::GetDefaultAccessibleSearchTextBackgroundColor() {
  return FacadeReadDefaultColor(AccessibilityStore(), kPrefSearchTextBackgroundColor);
}
sggui::CColor CApplicationPreferencesFacade::GetDefaultAccessibleBibleVerseTextInContextColor() {
  return FacadeReadDefaultColor(AccessibilityStore(), kPrefBibleVerseTextInContextColor);
}
sggui::CColor CApplicationPreferencesFacade::GetDefaultAccessibleHoverLinkTextColor() {
  return FacadeReadDefaultColor(AccessibilityStore(), kPrefHoverLinkTextColor);
}
sggui::CColor CApplicationPreferencesFacade::GetDefaultAccessibleVisitedLinkTextColor() {
  return FacadeReadDefaultColor(AccessibilityStore(), kPrefVisitedLinkTextColor);
}
sggui::CColor CApplicationPreferencesFacade::GetDefaultAccessibleUnvisitedLinkTextColor() {
  return FacadeReadDefaultColor(AccessibilityStore(), kPrefUnvisitedLinkTextColor);
}
sggui::CColor CApplicationPreferencesFacade::GetDefaultAccessibleSyncTextBackgroundColor() {
  return FacadeReadDefaultColor(AccessibilityStore(), kPrefSyncTextBackgroundColor);
}
sggui::CColor CApplicationPreferencesFacade::GetDefaultAccessibleSyncTextSecondaryColor() {
  return GetDefaultAccessibleSyncTextBackgroundColor();
}
// The high-contrast defaults exist only in the accessibility store, under their own keys.
sggui::CColor CApplicationPreferencesFacade::GetDefaultHighContrastHoverLinkTextColor() {
  return FacadeReadDefaultColor(AccessibilityStore(), kPrefHighContrastHoverLinkTextColor);
}
sggui::CColor CApplicationPreferencesFacade::GetDefaultHighContrastVisitedLinkTextColor() {
  return FacadeReadDefaultColor(AccessibilityStore(), kPrefHighContrastVisitedLinkTextColor);
}
sggui::CColor CApplicationPreferencesFacade::GetDefaultHighContrastUnvisitedLinkTextColor() {
  return FacadeReadDefaultColor(AccessibilityStore(), kPrefHighContrastUnvisitedLinkTextColor);
}

// --- Synchronization ------------------------------------------------------------

void CApplicationPreferencesFacade::SetSynchAccept(bool value) {
  FacadeWrite(ApplicationStore(), kPrefSynchAccept, value);
  FirePreferenceCategoryChanged(kCategorySynchronize);
}
void CApplicationPreferencesFacade::SetSynchAutomatic(bool value) {
  // This option is kept in two stores, and both have to be written together so that they agree.
  // GetSynchAutomatic reads the application's copy; the browser plug-in's store receives the same
  // value.
  FacadeWrite(ApplicationStore(), kPrefSynchAutomatic, value);
  FacadeWrite(BrowserStore(), kPrefSynchAutomatic, value);
  FirePreferenceCategoryChanged(kCategorySynchronize);
}
void CApplicationPreferencesFacade::SetSynchProximity(bool value) {
  FacadeWrite(BrowserStore(), kPrefSynchProximity, value);
  FirePreferenceCategoryChanged(kCategorySynchronize);
}
void CApplicationPreferencesFacade::SetSynchHighlight(bool value) {
  FacadeWrite(BrowserStore(), kPrefSynchHighlight, value);
  FirePreferenceCategoryChanged(kCategorySynchronize);
}
void CApplicationPreferencesFacade::SetSynchBringToFront(bool value) {
  FacadeWrite(ApplicationStore(), kPrefSynchBringToFront, value);
  FirePreferenceCategoryChanged(kCategorySynchronize);
}
bool CApplicationPreferencesFacade::GetSynchAccept() {
  return FacadeReadBool(ApplicationStore(), kPrefSynchAccept);
}
bool CApplicationPreferencesFacade::GetSynchAutomatic() {
  return FacadeReadBool(ApplicationStore(), kPrefSynchAutomatic);
}
// Proximity and highlight belong to the browser store, while accept and bring-to-front belong to
// the application store; each getter has to name the store its setter writes to.
bool CApplicationPreferencesFacade::GetSynchProximity() {
  return FacadeReadBool(BrowserStore(), kPrefSynchProximity);
}
bool CApplicationPreferencesFacade::GetSynchHighlight() {
  return FacadeReadBool(BrowserStore(), kPrefSynchHighlight);
}
bool CApplicationPreferencesFacade::GetSynchBringToFront() {
  return FacadeReadBool(ApplicationStore(), kPrefSynchBringToFront);
}

// --- Search ---------------------------------------------------------------------

void CApplicationPreferencesFacade::SetSearchType(int32_t value) {
  // Compares with the interpreted value, not the stored text. A profile that still holds "true"
  // reads as 1, so setting 1 returns here and leaves the old text alone, while setting 2 replaces
  // it with a number.
  if (GetSearchType() == value) return;
  FacadeWrite(ApplicationStore(), kPrefSearchType, value);
  // Announced under the accessibility category, which is the one to watch for changes of the
  // search type.
  FirePreferenceCategoryChanged(kCategoryAccessibility);
}

// Accepts two stored forms. "True" is lowered to "true" and gives 1, "FALSE" gives 0, and other
// text, such as "2", is left to the store's integer reading.
int32_t CApplicationPreferencesFacade::GetSearchType() {
  const TStore store = ApplicationStore();
  if (store == nullptr) return 0;
  // Profiles of earlier builds hold the search type as a boolean.
  std::u16string text = store->GetString(kPrefSearchType);
  for (char16_t& c : text) {
    // Lowers only the letters A to Z, by arithmetic, so the comparison does not depend on the
    // system's language settings.
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  if (text == u"true") return 1;
  if (text == u"false") return 0;
  return store->GetInt(kPrefSearchType);
}

// Does nothing for an unchanged value, so no event is fired then; a real change is announced under
// the accessibility category, like the search type.
void CApplicationPreferencesFacade::SetSpaceCharacter(int32_t value) {
  if (GetSpaceCharacter() == value) return;
  FacadeWrite(ApplicationStore(), kPrefSpaceCharacter, value);
  FirePreferenceCategoryChanged(kCategoryAccessibility);
}
int32_t CApplicationPreferencesFacade::GetSpaceCharacter() {
  return FacadeReadInt(ApplicationStore(), kPrefSpaceCharacter);
}

std::u16string CApplicationPreferencesFacade::GetImageViewerEditorId() {
  return FacadeReadString(BrowserStore(), kPrefImageViewerEditorId);
}
std::u16string CApplicationPreferencesFacade::GetHTMLViewerEditorId() {
  return FacadeReadString(BrowserStore(), kPrefHTMLViewerEditorId);
}
std::u16string CApplicationPreferencesFacade::GetResearchDocumentBrowserEditorId() {
  return FacadeReadString(BrowserStore(), kPrefResearchDocumentBrowserEditorId);
}

// --- Accessibility --------------------------------------------------------------

namespace {

// Shared by the on/off setters of this section: the event goes out only if the value was different
// and has been written. Setting an option to what it already is, or setting it without a store,
// therefore causes no event.
void SetAccessibilityIfChanged(Facade& facade, const TStore& store, const char16_t* key,
                               bool value) {
  if (FacadeWriteBoolIfChanged(store, key, value))
    facade.FirePreferenceCategoryChanged(kCategoryAccessibility);
}

}  // namespace

// The master switch is kept in the application store, unlike the reading options it governs.
// Turning it off leaves those options as stored; their getters simply report false until it is on
// again.
void CApplicationPreferencesFacade::SetAccessibilityEnabled(bool value) {
  SetAccessibilityIfChanged(*this, ApplicationStore(), kPrefAccessibilityEnabled, value);
}
bool CApplicationPreferencesFacade::GetAccessibilityEnabled() {
  return FacadeReadBool(ApplicationStore(), kPrefAccessibilityEnabled);
}
void CApplicationPreferencesFacade::SetReadingAutomaticallyEnabled(bool value) {
  SetAccessibilityIfChanged(*this, AccessibilityStore(), kPrefReadingAutomaticallyEnabled, value);
}
// Gives the option as it takes effect: the master switch must be on too. A caller that wants the
// stored flag by itself has to use GetAccessibilitySettings.
bool CApplicationPreferencesFacade::GetReadingAutomaticallyEnabled() {
  return GetAccessibilityEnabled() &&
         FacadeReadBool(AccessibilityStore(), kPrefReadingAutomaticallyEnabled);
}
void CApplicationPreferencesFacade::SetAccessibilityDocumentNavigationEnabled(bool value) {
  SetAccessibilityIfChanged(*this, AccessibilityStore(),
                            kPrefAccessibilityDocumentNavigationEnabled, value);
}
// Returns the stored flag without asking for the master switch, so the answer can be true while
// accessibility is off.
bool CApplicationPreferencesFacade::GetAccessibilityDocumentNavigationEnabled() {
  return FacadeReadBool(AccessibilityStore(), kPrefAccessibilityDocumentNavigationEnabled);
}
void CApplicationPreferencesFacade::SetDescriptiveAudio(bool value) {
  SetAccessibilityIfChanged(*this, AccessibilityStore(), kPrefDescriptiveAudio, value);
}
bool CApplicationPreferencesFacade::GetDescriptiveAudio() {
  return GetAccessibilityEnabled() && FacadeReadBool(AccessibilityStore(), kPrefDescriptiveAudio);
}
void CApplicationPreferencesFacade::SetAccessibilityDisplay(bool value) {
  SetAccessibilityIfChanged(*this, AccessibilityStore(), kPrefAccessibilityDisplay, value);
}
// Second gate of a chain: it needs the master switch, and the getters for publication groups,
// splitter, high contrast and caret frame in turn need it. The caret frame, for example, shows
// only if accessibility, this option and its own flag are all on.
bool CApplicationPreferencesFacade::GetAccessibilityDisplay() {
  return GetAccessibilityEnabled() &&
         FacadeReadBool(AccessibilityStore(), kPrefAccessibilityDisplay);
}
void CApplicationPreferencesFacade::SetReadingParagraphNumbersEnabled(bool value) {
  SetAccessibilityIfChanged(*this, AccessibilityStore(), kPrefReadingParagraphNumbersEnabled,
                            value);
}
void CApplicationPreferencesFacade::SetReadingVerseNumbersEnabled(bool value) {
  SetAccessibilityIfChanged(*this, AccessibilityStore(), kPrefReadingVerseNumbersEnabled, value);
}
void CApplicationPreferencesFacade::SetReadingFootnotesEnabled(bool value) {
  SetAccessibilityIfChanged(*this, AccessibilityStore(), kPrefReadingFootnotesEnabled, value);
}
void CApplicationPreferencesFacade::SetReadingQuestionsEnabled(bool value) {
  SetAccessibilityIfChanged(*this, AccessibilityStore(), kPrefReadingQuestionsEnabled, value);
}
void CApplicationPreferencesFacade::SetReadingBibleCitationsEnabled(bool value) {
  SetAccessibilityIfChanged(*this, AccessibilityStore(), kPrefReadingBibleCitationsEnabled, value);
}
void CApplicationPreferencesFacade::SetReadingMarginalsEnabled(bool value) {
  SetAccessibilityIfChanged(*this, AccessibilityStore(), kPrefReadingMarginalsEnabled, value);
}
bool CApplicationPreferencesFacade::GetReadingParagraphNumbersEnabled() {
  return GetAccessibilityEnabled() &&
         FacadeReadBool(AccessibilityStore(), kPrefReadingParagraphNumbersEnabled);
}
bool CApplicationPreferencesFacade::GetReadingVerseNumbersEnabled() {
  return GetAccessibilityEnabled() &&
         FacadeReadBool(AccessibilityStore(), kPrefReadingVerseNumbersEnabled);
}
bool CApplicationPreferencesFacade::GetReadingFootnotesEnabled() {
  return GetAccessibilityEnabled() &&
         FacadeReadBool(AccessibilityStore(), kPrefReadingFootnotesEnabled);
}
bool CApplicationPreferencesFacade::GetReadingQuestionsEnabled() {
  return GetAccessibilityEnabled() &&
         FacadeReadBool(AccessibilityStore(), kPrefReadingQuestionsEnabled);
}
bool CApplicationPreferencesFacade::GetReadingBibleCitationsEnabled() {
  return GetAccessibilityEnabled() &&
         FacadeReadBool(AccessibilityStore(), kPrefReadingBibleCitationsEnabled);
}
bool CApplicationPreferencesFacade::GetReadingMarginalsEnabled() {
  return GetAccessibilityEnabled() &&
         FacadeReadBool(AccessibilityStore(), kPrefReadingMarginalsEnabled);
}

// Stores the rate as given and announces it each time; the limits are applied in GetSpeakingRate.
void CApplicationPreferencesFacade::SetSpeakingRate(int32_t rate) {
  FacadeWrite(AccessibilityStore(), kPrefSpeakingRate, rate);
  FirePreferenceCategoryChanged(kCategoryAccessibility);
}
int32_t CApplicationPreferencesFacade::GetSpeakingRate() {
  // Keeps a rate out of range from reaching the caller. It also covers a missing store, whose 0 is
  // moved into the range if it lies outside.
  return std::clamp(FacadeReadInt(AccessibilityStore(), kPrefSpeakingRate), kMinimumSpeakingRate,
                    kMaximumSpeakingRate);
}

// Returns the flags as stored, not as they take effect. With the master switch off and verse
// numbers stored as on, the result holds true for verse numbers while
// GetReadingVerseNumbersEnabled returns false. Using those getters here would lose the user's
// choices whenever such a set is read and saved again.
CApplicationPreferencesFacade::SAccessibilitySettings
CApplicationPreferencesFacade::GetAccessibilitySettings() {
  SAccessibilitySettings settings;
  settings.accessibilityEnabled = FacadeReadBool(ApplicationStore(), kPrefAccessibilityEnabled);
  const TStore store = AccessibilityStore();
  settings.readingAutomaticallyEnabled = FacadeReadBool(store, kPrefReadingAutomaticallyEnabled);
  settings.documentNavigationEnabled =
      FacadeReadBool(store, kPrefAccessibilityDocumentNavigationEnabled);
  settings.descriptiveAudio = FacadeReadBool(store, kPrefDescriptiveAudio);
  settings.accessibilityDisplay = FacadeReadBool(store, kPrefAccessibilityDisplay);
  settings.readingParagraphNumbersEnabled =
      FacadeReadBool(store, kPrefReadingParagraphNumbersEnabled);
  settings.readingVerseNumbersEnabled = FacadeReadBool(store, kPrefReadingVerseNumbersEnabled);
  settings.readingFootnotesEnabled = FacadeReadBool(store, kPrefReadingFootnotesEnabled);
  settings.readingQuestionsEnabled = FacadeReadBool(store, kPrefReadingQuestionsEnabled);
  settings.readingBibleCitationsEnabled = FacadeReadBool(store, kPrefReadingBibleCitationsEnabled);
  settings.readingMarginalsEnabled = FacadeReadBool(store, kPrefReadingMarginalsEnabled);
  return settings;
}

// Splits one set of options over two stores: publication groups and splitter go to the
// application, high contrast and the caret frame to the accessibility plug-in. The option that
// gates them, read by GetAccessibilityDisplay, is not part of the set and has its own setter.
void CApplicationPreferencesFacade::SetAccessibilityDisplayOptions(
    const SAccessibilityDisplayOptions& options) {
  const TStore application = ApplicationStore();
  FacadeWrite(application, kPrefAccessibilityHighVisibilityPubGroupsDisplay,
              options.highVisibilityPubGroups);
  FacadeWrite(application, kPrefAccessibilityHighVisibilitySplitterDisplay,
              options.highVisibilitySplitter);
  const TStore accessibility = AccessibilityStore();
  FacadeWrite(accessibility, kPrefAccessibilityHighContrastBrowserDisplay,
              options.highContrastBrowser);
  FacadeWrite(accessibility, kPrefAccessibilityCaretFrameDisplay, options.caretFrameShown);
  FacadeWrite(accessibility, kPrefAccessibilityCaretFrameColor,
              ValueOfColor(options.caretFrameColor));
  FacadeWrite(accessibility, kPrefAccessibilityCaretFrameTransparency,
              options.caretFrameTransparency);
  // One event after both stores have been written, so a listener does not meet the new splitter
  // option beside an old caret frame.
  FirePreferenceCategoryChanged(kCategoryAccessibility);
}

bool CApplicationPreferencesFacade::GetAccessibilityHighVisibilityPubGroupsDisplay() {
  return GetAccessibilityDisplay() &&
         FacadeReadBool(ApplicationStore(), kPrefAccessibilityHighVisibilityPubGroupsDisplay);
}
bool CApplicationPreferencesFacade::GetAccessibilityHighVisibilitySplitterDisplay() {
  return GetAccessibilityDisplay() &&
         FacadeReadBool(ApplicationStore(), kPrefAccessibilityHighVisibilitySplitterDisplay);
}
bool CApplicationPreferencesFacade::GetAccessibilityHighContrastBrowserDisplay() {
  return GetAccessibilityDisplay() &&
         FacadeReadBool(AccessibilityStore(), kPrefAccessibilityHighContrastBrowserDisplay);
}
bool CApplicationPreferencesFacade::GetAccessibilityCaretFrameDisplay() {
  return GetAccessibilityDisplay() &&
         FacadeReadBool(AccessibilityStore(), kPrefAccessibilityCaretFrameDisplay);
}
// Colour and transparency are returned whether or not the caret frame is shown;
// GetAccessibilityCaretFrameDisplay decides that.
sggui::CColor CApplicationPreferencesFacade::GetAccessibilityCaretFrameColor() {
  return FacadeReadColor(AccessibilityStore(), kPrefAccessibilityCaretFrameColor);
}
int32_t CApplicationPreferencesFacade::GetAccessibilityCaretFrameTransparency() {
  // A stored 250 is returned as 100 and a stored -5 as 0.
  return std::clamp(FacadeReadInt(AccessibilityStore(), kPrefAccessibilityCaretFrameTransparency),
                    0, kMaximumTransparency);
}

std::u16string CApplicationPreferencesFacade::GetAccessibilityAudioFilesOutputFolder() {
  std::u16string folder =
      FacadeReadString(AccessibilityStore(), kPrefAccessibilityAudioFilesOutputFolder);
  // An empty entry means that no folder was chosen, and the default folder is worked out at the
  // time of the call instead of being stored.
  if (!folder.empty()) return folder;
  return GetDefaultAudioFilesOutputFolder();
}

void CApplicationPreferencesFacade::SetAccessibilityAudioFilesOutputFolder(
    const std::u16string& folder) {
  const TStore store = AccessibilityStore();
  // Compares with the stored text and not with GetAccessibilityAudioFilesOutputFolder, which would
  // put the default in place of an empty entry. Choosing the default folder by name is thus stored
  // as a choice, and passing an empty folder returns to the default.
  if (store == nullptr || store->GetString(kPrefAccessibilityAudioFilesOutputFolder) == folder)
    return;
  store->SetValue(kPrefAccessibilityAudioFilesOutputFolder, folder);
  FirePreferenceCategoryChanged(kCategoryAccessibility);
}

// Like document navigation, this flag is reported without regard to the master switch.
bool CApplicationPreferencesFacade::GetDocumentReadingInBackgroundAllowed() {
  return FacadeReadBool(AccessibilityStore(), kPrefDocumentReadingInBackgroundAllowed);
}
void CApplicationPreferencesFacade::SetDocumentReadingInBackgroundAllowed(bool value) {
  SetAccessibilityIfChanged(*this, AccessibilityStore(), kPrefDocumentReadingInBackgroundAllowed,
                            value);
}

// Switches off the ten reading options through their own setters, leaving the master switch, the
// display options and the speaking rate as they are. Since each setter announces a real change
// itself, listeners can be called several times: with three options on, there are three events and
// then the closing one.
void CApplicationPreferencesFacade::ResetReadingOptions() {
  SetReadingAutomaticallyEnabled(false);
  SetAccessibilityDocumentNavigationEnabled(false);
  SetDocumentReadingInBackgroundAllowed(false);
  SetDescriptiveAudio(false);
  SetReadingParagraphNumbersEnabled(false);
  SetReadingVerseNumbersEnabled(false);
  SetReadingQuestionsEnabled(false);
  SetReadingFootnotesEnabled(false);
  SetReadingBibleCitationsEnabled(false);
  SetReadingMarginalsEnabled(false);
  // Fired even if no option was on, so a listener is told of the reset in any case.
  FirePreferenceCategoryChanged(kCategoryAccessibility);
}

// These three return the stored high-contrast colours whatever the switches say; the
// GetEffective... methods decide whether such a colour is in force.
sggui::CColor CApplicationPreferencesFacade::GetHighContrastHoverLinkTextColor() {
  return FacadeReadColor(AccessibilityStore(), kPrefHighContrastHoverLinkTextColor);
}
sggui::CColor CApplicationPreferencesFacade::GetHighContrastVisitedLinkTextColor() {
  return FacadeReadColor(AccessibilityStore(), kPrefHighContrastVisitedLinkTextColor);
}
sggui::CColor CApplicationPreferencesFacade::GetHighContrastUnvisitedLinkTextColor() {
  return FacadeReadColor(AccessibilityStore(), kPrefHighContrastUnvisitedLinkTextColor);
}

bool CApplicationPreferencesFacade::GetStartUpHelpDocumentPrinting() {
  return FacadeReadBool(ApplicationStore(), kPrefStartUpHelpDocumentPrinting);
}
// Written without a category event, like the extraction options.
void CApplicationPreferencesFacade::SetStartUpHelpDocumentPrinting(bool value) {
  FacadeWrite(ApplicationStore(), kPrefStartUpHelpDocumentPrinting, value);
}

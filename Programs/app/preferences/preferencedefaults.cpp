/*
 * Computes default preference values at run time and writes them into the nodes its callers pass
 * in. Values that depend on the printer travel as callbacks: PutPrinterDefaults runs one at once
 * or, after HoldPrinterDefaults, runs it with the settings of no printer and keeps it until
 * PutHeldPrinterDefaults runs it again with the real ones. The flag and the list behind this are
 * one state shared by the whole process. The font and folder helpers keep no state and answer a
 * failed lookup with empty text.
 */
#include "app/preferences/preferencedefaults.h"

#include <exception>
#include <limits>
#include <utility>
#include <vector>

#include "app/internal/preferencekeys.h"
#include "appframework/preferences/ipreferences.h"
#include "fenkbase/fonts/defaultfontscriptmap.h"
#include "fenkbase/fonts/fenkfontdatabase.h"
#include "platform/graphics/fonts.h"
#include "sgappshare/defaultprintersettings.h"
#include "sgappshare/sharedservices.h"
#include "sgutil/resources/applicationresources.h"

namespace preferencedefaults {

namespace {

struct SHeldPrinterDefaults {
  bool holding = false;
  std::vector<PrinterDefaults> held;
};

SHeldPrinterDefaults& Held() {
  static SHeldPrinterDefaults held;
  return held;
}

}  // namespace

void PutPrinterDefaults(PrinterDefaults put) {
  SHeldPrinterDefaults& held = Held();
  if (!held.holding) {
    put(sgappshare::CDefaultPrinterSettings());
    return;
  }
  // A held callback runs twice, now and again from PutHeldPrinterDefaults, so the node has values
  // in the meantime. It must therefore bear repetition and must not refer to locals of its caller,
  // which are gone by the second run.
  put(sgappshare::CDefaultPrinterSettings::None());
  held.held.push_back(std::move(put));
}

void HoldPrinterDefaults() { Held().holding = true; }

void PutHeldPrinterDefaults() {
  SHeldPrinterDefaults& held = Held();
  // Cleared before the callbacks run, so that one which calls PutPrinterDefaults itself is served
  // at once. The swap below keeps the list being walked apart from the shared one and leaves
  // nothing for a second call to repeat.
  held.holding = false;
  std::vector<PrinterDefaults> puts;
  puts.swap(held.held);
  // Leaves before the printer settings are constructed, so the print service is not asked when
  // nothing waits for its answer.
  if (puts.empty()) return;
  const sgappshare::CDefaultPrinterSettings printer;
  for (const PrinterDefaults& put : puts) put(printer);
}

std::optional<std::u16string> LoadText(uint16_t id) { return sgutil::LoadApplicationString(id); }

int32_t LeadingNumber(const std::u16string& text) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
  int64_t value = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    value = value * 10 + (text[at] - u'0');
    // Clamping after each digit keeps the next multiplication far inside 64 bits, however long the
    // text is. "12pt" gives 12, "-3" gives -3 and "99999999999" gives 2147483647.
    if (value > kLimit) value = kLimit;
  }
  return static_cast<int32_t>(negative ? -value : value);
}

int32_t AbsoluteNumberOfString(uint16_t id) {
  const int32_t number = LeadingNumber(LoadText(id).value_or(u""));
  // The negation cannot overflow: LeadingNumber goes no lower than -2147483647, one above the
  // smallest int32_t.
  return number < 0 ? -number : number;
}

}  // namespace preferencedefaults

void InitializeReadingDefaults(appframework::IEclipsePreferences* node) {
  node->PutBoolean(kPrefReadingParagraphNumbersEnabled, true);
  node->PutBoolean(kPrefReadingVerseNumbersEnabled, false);
  node->PutBoolean(kPrefReadingFootnotesEnabled, true);
  node->PutBoolean(kPrefReadingQuestionsEnabled, true);
  node->PutBoolean(kPrefReadingBibleCitationsEnabled, true);
  node->PutBoolean(kPrefReadingMarginalsEnabled, true);
  node->PutInt(kPrefSpeakingRate, 0);
  node->Put(kPrefAccessibilityAudioFilesOutputFolder, GetDefaultAudioFilesOutputFolder());
  node->Put(kPrefSpeechSettings, u"");
  node->Put(kPrefDocumentSpeechSettings, u"");
  node->PutBoolean(kPrefReadingAutomaticallyEnabled, true);
  node->PutBoolean(kPrefAccessibilityDocumentNavigationEnabled, false);
  node->PutBoolean(kPrefDescriptiveAudio, false);
  node->PutBoolean(kPrefAccessibilityDisplay, false);
  node->PutBoolean(kPrefAccessibilityHighContrastBrowserDisplay, true);
  node->PutBoolean(kPrefAccessibilityCaretFrameDisplay, true);
}

std::u16string GetDefaultAudioFilesOutputFolder() {
  std::u16string folder;
  if (sgappshare::GetMyMusicFolderPath(folder, false) && !folder.empty()) return folder;
  // Drops whatever the music lookup left behind before the same string takes the documents path.
  folder.clear();
  if (sgappshare::GetMyDocumentsFolderPath(folder, false)) return folder;
  return std::u16string();
}

bool IsFontInstalled(const std::u16string& face) {
  if (face.empty()) return false;
  constexpr uint8_t kDefaultCharSet = 1;
  // The system answers a request for a missing face with a substitute, so a different name coming
  // back means the face is not there.
  return platform::GetActualFontFace(face, kDefaultCharSet) == face;
}

void InitializeFontScriptDefaults(appframework::IEclipsePreferences* node,
                                  const std::u16string& sourceKey,
                                  const std::u16string& textKeyPrefix) {
  node->PutInt(sourceKey, 0);
  const std::u16string systemFace = platform::GetIconTitleFontFace();
  for (uint32_t script = 0; script <= fenk::CFENKFontDatabase::kLastScript; ++script) {
    std::u16string prefix = textKeyPrefix + u"/";
    // The digits are ASCII, so each char widens directly to UTF-16; prefix "BrowserText" and
    // script 3 give "BrowserText/3/OSFont".
    for (char c : std::to_string(script)) prefix += static_cast<char16_t>(c);
    prefix += u"/";
    node->Put(prefix + u"OSFont", systemFace);
    node->Put(prefix + u"FENKFont", GetDefaultFENKFontForScript(script));
    node->PutBoolean(prefix + u"UseFENKFontOnly", true);
  }
}

std::u16string GetDefaultFENKFontForScript(uint32_t script) {
  // The defaults are computed at every start, also before a FENK session
  // offers its font tables (and in a process without one): a face that
  // cannot be chosen is left empty rather than failing the initializer.
  try {
    // Constructed inside the try block, so an exception from the map itself also ends in an empty
    // face.
    const fenk::CDefaultFontScriptMap defaults;
    int32_t fonts[4] = {0, 0, 0, 0};
    for (uint32_t variant = 0; variant < 4; ++variant) {
      const int32_t index = defaults.GetFontInfo(script, variant).GetFontIndex();
      fonts[variant] = index > 0 ? index : 0;
    }
    std::u16string family;
    if (!fenk::CFENKFontDatabase::GetInstance().FindFamilyName(script, false, fonts[0], fonts[1],
                                                               fonts[2], fonts[3], family)) {
      return std::u16string();
    }
    return family;
  } catch (const std::exception&) {
    return std::u16string();
  }
}

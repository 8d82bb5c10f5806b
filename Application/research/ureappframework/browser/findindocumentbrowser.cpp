/*
 * Takes a find text from the browser's selection, and searches the open document for a pattern and
 * selects the match. The search first covers the side of the selection that lies in the wanted
 * direction, then the whole document. How characters compare is left to CFindCharTraits, which is
 * handed to fenk::FindInDocument and folds related codes before it turns to collation keys.
 * Positions are byte offsets while lengths count codes of two bytes, so values are converted
 * wherever the two meet.
 */
#include "ureappframework/browser/findindocumentbrowser.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "fenkbase/document/document.h"
#include "fenkbase/document/itextpresentation.h"
#include "fenkbase/regex/findindocument.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "fenkboimp/text/istringcompare.h"
#include "fenkbrowser/model/browsermodel.h"
#include "fenkbrowser/text/textpresentations.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "fenkctls/browserwnd.h"
#include "platform/windows/screen.h"
#include "platform/windows/waitcursor.h"

namespace ureappframework {

namespace {

// Codes from here up are never word characters, whatever the language's character information
// says.
constexpr char16_t kFirstSpecialCode = 64000;
constexpr uint32_t kIgnorableProperty = 64;
constexpr uint32_t kWordProperties = 0x40 | 0x40000 | 0x80000;
constexpr int kLatinScript = 9;
constexpr int kGreekScript = 23;
// The collation keys of two characters are compared over this many bytes.
constexpr uint32_t kSortKeyBytes = 32;

// The find text is cut at the first of these in the selection's first
// 4,096 codes: where a citation's own text ends.
constexpr uint32_t kMarkerScanCodes = 4096;
constexpr char16_t kParagraphEndMarker = 0xFB68;
constexpr char16_t kCitationMarker = 0xFB93;
// Stands one code after what belongs to the text before it.
constexpr char16_t kTrailingMarker = 0xFB72;

// View modes: the position shown with some context before it; shown as is.
constexpr int32_t kShowWithContext = 2;
constexpr int32_t kShowPlain = 0;

// Each group folds to one code that stands for it, so 2118, 2171 and 2172 match 2117 and each
// other.
char16_t FoldLatin(char16_t code) {
  switch (code) {
    case 2118:
    case 2171:
    case 2172:
      return 2117;
    case 2127:
    case 2128:
      return 2126;
    case 2162:
    case 2163:
      return 2161;
    default:
      return code;
  }
}

// Some results are ones FoldLatin gives too, which makes codes of the two tables equal: 51920 here
// and 2127 there both become 2126.
char16_t FoldGreek(char16_t code) {
  switch (code) {
    case 51920:
      return 2126;
    case 51925:
      return 51924;
    case 51953:
    case 51954:
    case 51955:
      return 2161;
    case 51966:
      return 2174;
    case 51967:
      return 2175;
    default:
      return code;
  }
}

// The number of codes of the selection's text that the find takes.
uint32_t MeasureTextBeforeMarker(fenk::IDocument& document, uint32_t start, uint32_t codes) {
  std::array<char16_t, kMarkerScanCodes> head{};
  const uint32_t read = document.ReadText(head.data(), std::min(codes, kMarkerScanCodes), start);
  for (uint32_t i = 0; i < read; ++i) {
    const char16_t code = head[i];
    if (code == kParagraphEndMarker || code == kCitationMarker) return i;
    // A marker at index 5 gives 4, so the code just before it is left out too; at index 0 the
    // subtraction would wrap.
    if (code == kTrailingMarker) return i == 0 ? 0 : i - 1;
  }
  // No marker in the part scanned means the full length counts: in a selection of 10,000 codes a
  // marker at index 5,000 cuts nothing.
  return codes;
}

}  // namespace

CFindCharTraits::CFindCharTraits(uint16_t language,
                                 const sgutil::TMngPointer<fenk::ITextPresentation>& presentation,
                                 fenk::IStringCompare* collation)
    : m_language(language),
      m_presentation(presentation),
      m_scripts(fenk::CFENKSystemObjectsProvider::GetScriptsInfo()),
      m_characters(fenk::CFENKSystemObjectsProvider::GetLanguageCharacterInfo(
          language == fenk::kNoLanguageIndex ? uint16_t{0} : language)),
      m_collation(collation != nullptr
                      ? collation
                      : fenk::CFENKSystemObjectsProvider::GetStringCompare(
                            language == fenk::kNoLanguageIndex ? uint16_t{0} : language)) {}

bool CFindCharTraits::IsIgnorable(char16_t code) const {
  // The listed codes are ignorable in every language. For others the language's property decides,
  // and without character information they are not ignorable.
  switch (code) {
    case 64336:
    case 64337:
    case 64357:
    case 64358:
    case 64332:
    case 533:
    case 534:
      return true;
    default:
      return m_characters != nullptr &&
             m_characters->HasCharacterProperty(code, kIgnorableProperty);
  }
}

bool CFindCharTraits::IsWordCharacter(char16_t code) const {
  // Without character information no code counts as a word character.
  if (code >= kFirstSpecialCode || m_characters == nullptr) return false;
  return (m_characters->GetCharacterProperties(code) & kWordProperties) != 0;
}

char16_t CFindCharTraits::NormalizeCode(char16_t code) const {
  // Blanks are settled first, so a code the presentation shows blank equals a regular space
  // whatever its script.
  if (m_presentation != nullptr && m_presentation->IsBlank(code)) return fenk::kRegularSpaceCode;
  if (m_scripts == nullptr || !m_scripts->HasScript(code)) return code;
  const sgutil::TMngPointer<fenk::IScript> script =
      m_scripts->GetScript(m_scripts->GetScriptOfCode(code));
  if (script == nullptr) return code;
  int number = script->GetNumber();
  if (number != kLatinScript) {
    // A script that names its codes maps to the Latin code of the same
    // name, when Latin has one.
    int name = 0;
    if (script->HasCodeNames(false) && script->GetNameOfCode(code, name, true)) {
      const sgutil::TMngPointer<fenk::IScript> latin = m_scripts->GetScript(kLatinScript);
      if (latin != nullptr && latin->HasCodeName(name, false)) {
        // Changing number along with code sends the renamed code through FoldLatin below. A Greek
        // code without a Latin namesake keeps its number and goes to FoldGreek.
        code = latin->GetCodeOfName(name, false);
        number = kLatinScript;
      }
    }
  }
  if (number == kLatinScript) return FoldLatin(code);
  if (number == kGreekScript) return FoldGreek(code);
  return code;
}

bool CFindCharTraits::Matches(const char16_t* text, uint32_t count, const char16_t* pattern,
                              uint32_t patternCount) const {
  if (count == 0 || patternCount == 0) return false;
  // The folded last codes are a cheap test ahead of the collation keys, and the only codes
  // compared in folded form.
  if (NormalizeCode(text[count - 1]) != NormalizeCode(pattern[patternCount - 1])) return false;
  // For two single codes the folded comparison alone decides; the collation is not asked.
  if (count == 1 && patternCount == 1) return true;
  if (m_collation == nullptr) return false;
  std::array<uint8_t, kSortKeyBytes> textKey{};
  std::array<uint8_t, kSortKeyBytes> patternKey{};
  // A collation may report the whole key's length although only the
  // buffer's bytes were written: compare those, and the lengths.
  const uint32_t textLength = m_collation->GetSortKey(text, count, textKey.data(), kSortKeyBytes);
  const uint32_t patternLength =
      m_collation->GetSortKey(pattern, patternCount, patternKey.data(), kSortKeyBytes);
  if (textLength != patternLength) return false;
  // For keys reported as 40 bytes only the first 32 are compared, so a difference beyond the
  // buffer goes unnoticed.
  if (std::memcmp(textKey.data(), patternKey.data(), std::min(textLength, kSortKeyBytes)) != 0)
    return false;
  // A single text code may match a longer pattern on equal keys alone. Past this line the text has
  // several codes and must repeat the pattern's leading codes exactly.
  if (count == 1) return true;
  if (count != patternCount) return false;
  // The last code is left out because it was already compared in folded form.
  return std::equal(text, text + count - 1, pattern);
}

fenk::CFENKString GetFindTextFromSelection(fenkctls::CBrowserWnd& browser) {
  fenk::IBrowserModel* model = browser.GetModel();
  if (model == nullptr || !browser.IsDocumentOpen() || !browser.HasSelection()) return {};
  fenk::IDocument* document = model->GetBrowserDocument();
  if (document == nullptr) return {};
  int32_t anchor = 0;
  int32_t caret = 0;
  browser.GetView()->GetSelection(anchor, caret);
  const int64_t textLength = document->GetTextLength();
  // The caret may lie before the anchor, hence min and max: anchor 40 and caret 10 give the range
  // 10 to 40, which is 15 codes.
  const auto start =
      static_cast<uint32_t>(std::clamp<int64_t>(std::min(anchor, caret), 0, textLength));
  // With start as the lower bound, end cannot fall below it and the unsigned difference that
  // follows cannot wrap.
  const auto end =
      static_cast<uint32_t>(std::clamp<int64_t>(std::max(anchor, caret), start, textLength));
  const uint32_t codes = MeasureTextBeforeMarker(*document, start, (end - start) / 2);
  fenk::CFENKString text(codes, u'\0');
  // A short read leaves the tail of the buffer unfilled; the resize drops those zero codes.
  text.resize(document->ReadText(text.data(), codes, start));
  // Trimming can leave nothing, and FindInDocumentBrowser answers false for an empty pattern.
  text.TrimWhiteSpace();
  return text;
}

bool FindInDocumentBrowser(const fenk::CFENKString& pattern, fenkctls::CBrowserWnd& browser,
                           bool forward) {
  if (pattern.empty()) return false;
  fenk::IBrowserModel* model = browser.GetModel();
  if (model == nullptr || !browser.IsDocumentOpen()) return false;
  fenk::IDocument* document = model->GetBrowserDocument();
  if (document == nullptr) return false;
  const platform::CWaitCursor wait;
  fenk::IBrowserView* view = browser.GetView();
  int32_t anchor = 0;
  int32_t caret = 0;
  view->GetSelection(anchor, caret);
  const uint32_t textLength = document->GetTextLength();
  const auto low =
      static_cast<uint32_t>(std::clamp<int64_t>(std::min(anchor, caret), 0, textLength));
  const auto high =
      static_cast<uint32_t>(std::clamp<int64_t>(std::max(anchor, caret), low, textLength));

  // The search and the traits share one presentation, so both work from the same idea of which
  // codes are blank.
  const sgutil::TMngPointer<fenk::ITextPresentation> presentation(
      new fenk::CFENKPreviewTextPresentation());
  const fenk::IDocumentProperties* properties = document->GetProperties();
  const CFindCharTraits traits(properties != nullptr ? properties->GetLanguage() : uint16_t{0},
                               presentation);
  uint32_t position = 0;
  int32_t length = 0;
  // With bytes 20 to 30 selected in a text of 100, a forward find tries 30 to 100 and a backward
  // one 0 to 20; both then fall back to 0 to 100. The match comes back through position and
  // length, captured by reference.
  const auto search = [&](uint32_t start, uint32_t end) {
    // A presentation that tracks hidden spans starts each walk afresh.
    presentation->Reset();
    return fenk::FindInDocument(pattern, *document, start, (end - start) / 2, presentation, traits,
                                position, length, forward);
  };
  // A match that straddles the selection's edge lies in neither half of
  // the document: the second pass takes the whole of it.
  bool found = forward ? search(high, textLength) : search(0, low);
  // This pass also wraps the find round the document's end. When the only match is the one already
  // selected, it is found again and the answer is still true.
  if (!found) found = search(0, textLength);
  if (!found) return false;
  view->ShowPosition(static_cast<int32_t>(position),
                     position < textLength ? kShowWithContext : kShowPlain);
  // length counts codes, so it is doubled to reach the end byte: position 30 with length 4 selects
  // 30 to 38. The next find starts from this selection, which is how repeated calls step from
  // match to match.
  view->SetSelection(static_cast<int32_t>(position), static_cast<int32_t>(position) + 2 * length,
                     false, false);
  return true;
}

}  // namespace ureappframework

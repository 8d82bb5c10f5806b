/*
 * Turns face names and styles into font indexes and tells which texts a font can show and what can
 * stand in for the rest. Indexes from kFirstRunTimeFontIndex up are positions in m_runTimeFonts;
 * lower ones are ids of the font database. The public methods take the recursive mutex and leave
 * the work to helpers that expect it to be held. Those helpers fill caches of substitute faces,
 * links, glyph coverage and substitute texts as questions come in, so the first question about a
 * font costs the most.
 */
#include "fenkbase/fonts/fontregistry.h"

#include <span>
#include <string_view>

#include "fenkbase/conversion/resourcetables.h"
#include "fenkbase/fonts/fenkfontdatabase.h"
#include "fenkbase/strings/namedconstants.h"
#include "platform/graphics/fonts.h"
#include "platform/system/codepage.h"
#include "sgres/sgres.h"
#include "sgutil/core/exception.h"
#include "sgutil/sessions/sessionmanager.h"
#include "sgutil/text/unicodeproperties.h"

namespace fenk {

namespace {

// Code-page conversions of one character give at most this many units.
constexpr uint32_t kCharacterUnits = 20;

// Asks the default session of the moment at each call and keeps nothing; callers must handle a
// null table.
const void* SubstituteTable(const char16_t* key, const char16_t* name) {
  sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetDefaultSession();
  return sgres::GetResourceManager(session)->GetTable(key, name);
}

// A string view must not be built from a null pointer, so null becomes an empty text here.
std::u16string_view Terminated(const char16_t* text) {
  return text == nullptr ? std::u16string_view() : std::u16string_view(text);
}

}  // namespace

// Gives the position of a code page's records in the substitute table. The ranges are shifted to
// follow the single cases: 1255 gives 1255 - 1253 + 10 = 12, and 28595 gives 28595 - 28591 + 15 =
// 19. A page not listed, such as 1252, shares slot 6. Results run from 0 to 23, so the table needs
// 24 entries.
int GetCodePageSlot(uint32_t codePage) {
  switch (codePage) {
    case 874:
      return 0;
    case 932:
      return 1;
    case 936:
      return 2;
    case 950:
      return 3;
    case 949:
      return 4;
    case 1361:
      return 5;
    case 1258:
      return 7;
    case 1250:
      return 8;
    case 1251:
      return 9;
    default:
      break;
  }
  if (codePage >= 1253 && codePage <= 1257) return static_cast<int>(codePage - 1253 + 10);
  if (codePage >= 28591 && codePage <= 28599) return static_cast<int>(codePage - 28591 + 15);
  return 6;
}

// A run-time index passes by its range alone, whether or not a font was registered at it. Below
// that range, both an unknown id (-1) and a FENK font (0) are refused.
bool IsValidFontIndex(int32_t fontIndex) {
  if (fontIndex >= kFirstRunTimeFontIndex) return true;
  return CFENKFontDatabase::GetInstance().IsSystemFont(fontIndex) == 1;
}

bool CodePageBytesToUnicode(const char* bytes, uint32_t codePage, char16_t* output,
                            uint32_t capacity) {
  if (bytes == nullptr || *bytes == '\0' || capacity < 2) return false;
  // One unit is held back from the converter for the 0 written below, which is why a capacity
  // under 2 is refused.
  const platform::ConversionResult result = platform::MultiByteToWideChar(
      codePage, bytes, std::span<char16_t>(output, capacity - 1), true);
  if (result.error != 0 || result.count == 0) return false;
  output[result.count] = 0;
  return true;
}

CFontRegistry::CFontRegistry() = default;
CFontRegistry::~CFontRegistry() = default;

CFontRegistry& CFontRegistry::GetInstance() {
  // Kept to the end of the process: texts it handed out stay valid while
  // other static objects are destroyed.
  static CFontRegistry* registry = new CFontRegistry();
  return *registry;
}

bool CFontRegistry::GetFaceName(int32_t fontIndex, std::u16string& faceName, int32_t& style) {
  const std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return FaceNameOf(fontIndex, faceName, style);
}

// Writes neither output when it returns false. Callers that ignore the result start with an empty
// face and style 0, so they treat an unknown index as the empty face.
bool CFontRegistry::FaceNameOf(int32_t fontIndex, std::u16string& faceName, int32_t& style) {
  if (fontIndex >= kFirstRunTimeFontIndex) {
    // Index 50003, for example, is position 3; a position past the end was not handed out.
    const auto position = static_cast<std::size_t>(fontIndex - kFirstRunTimeFontIndex);
    if (position >= m_runTimeFonts.size()) return false;
    faceName = m_runTimeFonts[position].first;
    style = m_runTimeFonts[position].second;
    return true;
  }
  CFENKFontDatabase& database = CFENKFontDatabase::GetInstance();
  if (database.IsSystemFont(fontIndex) != 1) return false;
  database.GetFaceName(fontIndex, faceName);
  style = database.GetStyleVariant(fontIndex);
  return true;
}

void CFontRegistry::GetSubstituteFaceName(const std::u16string& faceName, std::u16string& name) {
  const std::lock_guard<std::recursive_mutex> lock(m_mutex);
  name = SubstituteFaceName(faceName);
}

std::u16string CFontRegistry::SubstituteFaceName(const std::u16string& faceName) {
  // A changed font configuration (a user's fonts.conf) may name other
  // substitutes.
  if (const uint64_t generation = platform::GetFontConfigurationGeneration();
      generation != m_substituteGeneration) {
    m_substituteFaces.clear();
    m_substituteGeneration = generation;
  }
  auto found = m_substituteFaces.find(faceName);
  if (found == m_substituteFaces.end()) {
    // An empty answer is stored as well and means that the face stands for itself, so the platform
    // is asked once per face until the configuration changes.
    found = m_substituteFaces.emplace(faceName, platform::FindFontSubstitute(faceName)).first;
  }
  return found->second.empty() ? faceName : found->second;
}

int32_t CFontRegistry::GetFontIndex(const std::u16string& faceName, int32_t style) {
  const std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return FontIndexOf(faceName, style);
}

// Tries the font database first, then the run-time fonts, and registers the face only when both
// lack it. Name and style must both match, so the same face in bold gets an index of its own.
int32_t CFontRegistry::FontIndexOf(const std::u16string& faceName, int32_t style) {
  const std::u16string name = SubstituteFaceName(faceName);
  if (const int32_t id = CFENKFontDatabase::GetInstance().FindFontId(name, style); id != 0) {
    return id;
  }
  for (std::size_t position = 0; position < m_runTimeFonts.size(); ++position) {
    if (m_runTimeFonts[position].first == name && m_runTimeFonts[position].second == style) {
      return kFirstRunTimeFontIndex + static_cast<int32_t>(position);
    }
  }
  // New fonts go at the end because the position is the index: with two fonts present, the next
  // one becomes 50002. Removing or reordering entries would change the meaning of indexes already
  // given out.
  m_runTimeFonts.emplace_back(name, style);
  return kFirstRunTimeFontIndex + static_cast<int32_t>(m_runTimeFonts.size() - 1);
}

// Lists the font itself first and then its fallback faces in the same style, in the platform's
// order. The list is stored before it is filled, so later calls return what the first one found
// and do not search again.
const std::vector<int32_t>& CFontRegistry::LinksOf(int32_t fontIndex) {
  const auto found = m_links.find(fontIndex);
  if (found != m_links.end()) return found->second;
  std::vector<int32_t>& links = m_links[fontIndex];
  links.push_back(fontIndex);
  // A failure (of the font database, say) keeps the links found so far.
  try {
    std::u16string face;
    int32_t style = 0;
    if (!FaceNameOf(fontIndex, face, style)) return links;
    for (const std::u16string& linked : platform::GetFontFallbackFaces(face)) {
      // This may register the fallback as a run-time font, so asking for links can lengthen
      // m_runTimeFonts.
      links.push_back(FontIndexOf(linked, style));
    }
  } catch (const sgutil::CException&) {
    // A face without fallbacks links to none.
  }
  return links;
}

// Remembers the last answer, since texts tend to ask about the same font repeatedly. Behind that,
// coverage is kept by face without the style, so regular and bold of one face share an object. The
// objects are held by unique_ptr, which keeps the plain pointers good while the container grows.
const platform::CFontGlyphCoverage* CFontRegistry::CoverageOf(int32_t fontIndex) {
  if (m_lastCoverage != nullptr && fontIndex == m_lastCoverageIndex) return m_lastCoverage;
  std::u16string face;
  int32_t style = 0;
  FaceNameOf(fontIndex, face, style);
  std::unique_ptr<platform::CFontGlyphCoverage>& coverage = m_coverages[face];
  if (!coverage) coverage = std::make_unique<platform::CFontGlyphCoverage>(face);
  m_lastCoverageIndex = fontIndex;
  m_lastCoverage = coverage.get();
  return m_lastCoverage;
}

bool CFontRegistry::CanDisplayText(int32_t fontIndex, const char16_t* text) {
  const std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return Displays(fontIndex, text);
}

// Each unit needs a glyph in the font or in one of its links, but not all in the same one. If the
// font lacks both units of a text and a link has them, the first unit switches current to the link
// and the second is answered there at once. When current fails, the whole list is searched again,
// starting with the font itself, so the switch never changes the result.
bool CFontRegistry::Displays(int32_t fontIndex, const char16_t* text) {
  const std::u16string_view units = Terminated(text);
  if (units.empty()) return false;
  // The font that answered last is asked first for the next unit.
  const platform::CFontGlyphCoverage* current = CoverageOf(fontIndex);
  const std::vector<int32_t>* links = nullptr;
  for (const char16_t unit : units) {
    if (current->HasGlyph(unit)) continue;
    // Links are fetched only at the first missing glyph, which spares a font that covers the whole
    // text the fallback search.
    if (links == nullptr) links = &LinksOf(fontIndex);
    const platform::CFontGlyphCoverage* answered = nullptr;
    for (const int32_t linked : *links) {
      const platform::CFontGlyphCoverage* coverage = CoverageOf(linked);
      if (coverage->HasGlyph(unit)) {
        answered = coverage;
        break;
      }
    }
    if (answered == nullptr) return false;
    current = answered;
  }
  return true;
}

bool CFontRegistry::CanDisplayCodePageText(int32_t fontIndex, const char* bytes,
                                           uint32_t codePage) {
  const std::lock_guard<std::recursive_mutex> lock(m_mutex);
  return DisplaysCodePage(fontIndex, bytes, codePage);
}

bool CFontRegistry::DisplaysCodePage(int32_t fontIndex, const char* bytes, uint32_t codePage) {
  // Room for 20 units and the closing 0; bytes that do not convert within it count as not
  // displayable.
  char16_t units[kCharacterUnits + 1];
  if (!CodePageBytesToUnicode(bytes, codePage, units, kCharacterUnits + 1)) return false;
  return Displays(fontIndex, units);
}

void CFontRegistry::ForgetSubstitutes() {
  const std::lock_guard<std::recursive_mutex> lock(m_mutex);
  // The one-character texts are kept, because they depend only on their unit and not on a table.
  m_unicodeSubstitutes.clear();
  m_codePageSubstitutes.clear();
}

// Builds a face's set once, testing the substitutes with the font index that asked first. The set
// is stored only when complete, so an exception on the way leaves no partial entry behind.
const CFontRegistry::UnicodeSubstitutes& CFontRegistry::UnicodeSubstitutesOf(
    int32_t fontIndex, const std::u16string& face) {
  const auto found = m_unicodeSubstitutes.find(face);
  if (found != m_unicodeSubstitutes.end()) return found->second;
  UnicodeSubstitutes substitutes;
  // A supplier that answers without data offers no substitutes.
  const auto* records = static_cast<const SUnicodeSubstituteCharRecord*>(
      SubstituteTable(kUnicodeSubstituteCharTableKey, kUnicodeSubstituteCharTableName));
  for (; records != nullptr && records->text != nullptr; ++records) {
    const std::u16string text(records->text);
    // The first displayable record of a text wins. If its records offer a, b and c and the font
    // lacks only a, then b is taken and c is skipped. A null substitute is not displayable and
    // drops out here too.
    if (substitutes.contains(text) || !Displays(fontIndex, records->substitute)) continue;
    substitutes.emplace(
        text, SUnicodeSubstitute{std::u16string(Terminated(records->substitute)), records->value});
  }
  return m_unicodeSubstitutes.emplace(face, std::move(substitutes)).first->second;
}

// Looks for a substitute of the whole text first, and falls back to a single character only when
// bit 0 of the header's flags allows it.
const char16_t* CFontRegistry::GetSubstituteText(int32_t fontIndex, const char16_t* text,
                                                 uint16_t& value) {
  value = 0;
  const std::u16string_view units = Terminated(text);
  if (units.empty()) return nullptr;
  const std::lock_guard<std::recursive_mutex> lock(m_mutex);
  std::u16string face;
  int32_t style = 0;
  FaceNameOf(fontIndex, face, style);
  const UnicodeSubstitutes& substitutes = UnicodeSubstitutesOf(fontIndex, face);
  if (const auto found = substitutes.find(std::u16string(units)); found != substitutes.end()) {
    value = found->second.value;
    return found->second.text.c_str();
  }
  // UnicodeSubstituteCharHeaderTable: word 1 the flags, word 2 the value.
  const auto* header = static_cast<const uint16_t*>(
      SubstituteTable(kUnicodeSubstituteCharTableKey, kUnicodeSubstituteCharHeaderTableName));
  if (header == nullptr || (header[1] & 1) == 0) return nullptr;
  // One character that stands for the text: its first unit, or the base
  // letter of a single unit.
  const char16_t unit = units.size() > 1 ? units[0] : sgutil::GetLatinBaseLetter(units[0]);
  // The character is kept as a string in the registry because the caller receives a pointer to it,
  // which a local string could not outlive.
  auto fallback = m_oneCharacterTexts.find(unit);
  if (fallback == m_oneCharacterTexts.end()) {
    fallback = m_oneCharacterTexts.emplace(unit, std::u16string(1, unit)).first;
  }
  if (!Displays(fontIndex, fallback->second.c_str())) return nullptr;
  // Set only after the display test, so a null result comes with value 0.
  value = header[2];
  return fallback->second.c_str();
}

const CFontRegistry::CodePageSubstitutes& CFontRegistry::CodePageSubstitutesOf(
    int32_t fontIndex, const std::u16string& face, uint32_t codePage) {
  // The key is the code page and not its slot: pages that share slot 6 read the same records, but
  // each converts the substitutes in its own way and may keep different ones.
  const auto key = std::make_pair(face, codePage);
  const auto found = m_codePageSubstitutes.find(key);
  if (found != m_codePageSubstitutes.end()) return found->second;
  CodePageSubstitutes substitutes;
  const auto* table = static_cast<const SCodePageSubstituteCharRecord* const*>(
      SubstituteTable(kCodePageSubstituteCharTableKey, kCodePageSubstituteCharTableName));
  // A missing table and an empty slot both give an empty set, which is cached like any other.
  const SCodePageSubstituteCharRecord* records =
      table == nullptr ? nullptr : table[GetCodePageSlot(codePage)];
  for (; records != nullptr && records->bytes != nullptr; ++records) {
    const std::string bytes(records->bytes);
    // The null test must come before the record is stored, since a std::string cannot be made from
    // null. As with the Unicode records, the first displayable substitute wins.
    if (substitutes.contains(bytes) || records->substitute == nullptr ||
        !DisplaysCodePage(fontIndex, records->substitute, codePage)) {
      continue;
    }
    substitutes.emplace(bytes, records->substitute);
  }
  return m_codePageSubstitutes.emplace(key, std::move(substitutes)).first->second;
}

const char* CFontRegistry::GetCodePageSubstitute(int32_t fontIndex, const char* bytes,
                                                 uint32_t codePage) {
  if (bytes == nullptr || *bytes == '\0') return nullptr;
  const std::lock_guard<std::recursive_mutex> lock(m_mutex);
  std::u16string face;
  int32_t style = 0;
  FaceNameOf(fontIndex, face, style);
  const CodePageSubstitutes& substitutes = CodePageSubstitutesOf(fontIndex, face, codePage);
  // The bytes must match a record as a whole; there is no one-character fallback as in
  // GetSubstituteText.
  const auto found = substitutes.find(bytes);
  return found == substitutes.end() ? nullptr : found->second.c_str();
}

}  // namespace fenk

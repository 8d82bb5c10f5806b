/*
 * Answers questions about font families by asking fontconfig's current configuration: which are
 * installed, what a name is replaced by, which faces back it up and which characters a face
 * covers. Names arrive as UTF-16 and go to fontconfig as UTF-8, mostly as a pattern holding one
 * family. Such a pattern is either listed as it stands, which finds real fonts of that name only,
 * or first run through the configuration's rules and then matched or sorted, which yields a
 * substitute too. Queries run while the lock from internal::LockFontConfiguration is held, and
 * that lock also guards the static memos, which are dropped when the configuration's generation
 * changes.
 */
#include "platform/graphics/fonts.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "platform/files/filesystem.h"
#include "platform/internal/fontconfiguration.h"
#include "platform/system/errors.h"
#include "platform/system/utf.h"

namespace platform {

namespace {

// stat follows symbolic links, so a link to a font file counts, while a folder, a dangling link or
// an unreadable path gives false.
bool IsRegularFile(const std::string& nativePath) {
  struct stat status {};
  return ::stat(nativePath.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

const char* AsText(const FcChar8* text) { return reinterpret_cast<const char*>(text); }
// The result points into the string's own buffer, so it must not be kept beyond the string's life.
// Temporaries are fine as arguments, as in SameFamily, because they last until the call returns.
const FcChar8* AsFc(const std::string& text) {
  return reinterpret_cast<const FcChar8*>(text.c_str());
}

// Owns a pattern made or returned by fontconfig.
struct SPatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, SPatternDeleter>;

// fontconfig copies the string into the pattern, so `family` may go away afterwards. Null means
// that no pattern could be allocated, which callers have to check.
PatternPtr FamilyPattern(const std::string& family) {
  PatternPtr pattern(FcPatternCreate());
  if (pattern) FcPatternAddString(pattern.get(), FC_FAMILY, AsFc(family));
  return pattern;
}

// The first family of a font, or "".
std::string FamilyOf(const FcPattern* font) {
  // The string belongs to the font's pattern; returning a copy lets the name outlive the font set
  // it came from.
  FcChar8* family = nullptr;
  if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch) return {};
  return AsText(family);
}

// fontconfig compares family names ignoring case and blanks.
std::string WithoutBlanks(const std::string& name) {
  std::string kept;
  for (const char c : name) {
    if (c != ' ') kept += c;
  }
  return kept;
}

// "DejaVu Sans" and "dejavusans" are the same family here. Only the space character is dropped, so
// hyphens and tabs still make names differ.
bool SameFamily(const std::string& a, const std::string& b) {
  return FcStrCmpIgnoreCase(AsFc(WithoutBlanks(a)), AsFc(WithoutBlanks(b))) == 0;
}

// Caller holds the configuration's lock.
bool HasFamilyLocked(const std::string& family) {
  // No substitution is applied to the pattern, so a name that is merely an alias for an installed
  // font gives false.
  if (family.empty()) return false;
  PatternPtr pattern = FamilyPattern(family);
  if (!pattern) return false;
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern.get(), objects);
  FcObjectSetDestroy(objects);
  const bool found = fonts != nullptr && fonts->nfont > 0;
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  return found;
}

// The names fontconfig's configuration gives the generic families that it
// appends to every request.
bool IsGenericFamily(const std::string& family) {
  static constexpr const char* kGeneric[] = {"sans-serif", "serif",     "monospace", "cursive",
                                             "fantasy",    "system-ui", "emoji",     "math",
                                             "sans",       "mono"};
  return std::any_of(std::begin(kGeneric), std::end(kGeneric),
                     [&](const char* generic) { return SameFamily(family, generic); });
}

// The pattern a request for the family becomes, with the configuration's
// substitutions and the defaults applied.
PatternPtr ConfiguredPattern(const std::string& family, bool withDefaults) {
  PatternPtr pattern = FamilyPattern(family);
  if (!pattern) return pattern;
  // The rules must run before the defaults. Callers that go on to match or sort need both;
  // FindFontSubstitute only reads the family names that the rules added and leaves the defaults
  // out.
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  if (withDefaults) FcDefaultSubstitute(pattern.get());
  return pattern;
}

}  // namespace

// Returns at once, so its return does not mean that the configuration is ready.
void PreloadFontConfiguration() {
  // Detached: a process that ends while the configuration loads ends the
  // load with it.
  std::thread([] { internal::LoadFontConfiguration(); }).detach();
}

bool IsInstalledFontFileName(std::u16string_view fileName) {
  // A name with a separator is refused, so that the look-up stays directly inside the font
  // folders.
  if (fileName.empty() || fileName.find_first_of(u"\\/") != std::u16string_view::npos) {
    return false;
  }
  const auto lock = internal::LockFontConfiguration();
  // These are the folders named in the configuration, without those below them: a font lying in a
  // subfolder is not found.
  FcStrList* folders = FcConfigGetConfigDirs(nullptr);
  if (folders == nullptr) return false;
  bool found = false;
  while (const FcChar8* folder = FcStrListNext(folders)) {
    std::u16string candidate = FromNativePath(AsText(folder));
    candidate += u'\\';
    candidate += fileName;
    if (IsRegularFile(ResolvePath(candidate))) {
      found = true;
      break;
    }
  }
  FcStrListDone(folders);
  return found;
}

uint32_t AddPrivateFont(std::u16string_view path) {
  const std::string native = ResolvePath(path);
  // Checked first, so that a missing file is told apart from one that exists but is not accepted
  // as a font.
  if (!IsRegularFile(native)) return kErrorFileNotFound;
  const auto lock = internal::LockFontConfiguration();
  return internal::AddApplicationFont(native) ? kErrorSuccess : kErrorInvalidData;
}

void RemovePrivateFonts() {
  const auto lock = internal::LockFontConfiguration();
  // Drops the application fonts all together; there is no way here to take back just one.
  internal::ClearApplicationFonts();
}

std::vector<SPrivateFontFace> ListPrivateFonts() {
  std::vector<SPrivateFontFace> faces;
  const auto lock = internal::LockFontConfiguration();
  // The set belongs to the configuration: it is not destroyed here, and it is read and copied from
  // under the lock. It has an entry per face, so a collection file appears several times with the
  // same path.
  const FcFontSet* set = FcConfigGetFonts(nullptr, FcSetApplication);
  if (set == nullptr) return faces;
  for (int index = 0; index < set->nfont; ++index) {
    FcChar8* file = nullptr;
    FcChar8* fullName = nullptr;
    SPrivateFontFace face;
    // A property that the font lacks leaves its field empty; the face is listed all the same.
    if (FcPatternGetString(set->fonts[index], FC_FILE, 0, &file) == FcResultMatch) {
      face.file = AsText(file);
    }
    if (FcPatternGetString(set->fonts[index], FC_FULLNAME, 0, &fullName) == FcResultMatch) {
      face.fullName = AsText(fullName);
    }
    faces.push_back(face);
  }
  return faces;
}

uint64_t GetFontConfigurationGeneration() { return internal::FontConfigurationGeneration(); }

bool HasFontFamily(std::u16string_view faceName) {
  const std::string family = ToUtf8(faceName);
  const auto lock = internal::LockFontConfiguration();
  return HasFamilyLocked(family);
}

std::u16string FindFontSubstitute(std::u16string_view faceName) {
  const std::string family = ToUtf8(faceName);
  if (family.empty()) return {};
  const auto lock = internal::LockFontConfiguration();
  // An installed family needs no substitute, so an empty answer means either that or that no
  // suitable alias was found.
  if (HasFamilyLocked(family)) return {};
  const PatternPtr pattern = ConfiguredPattern(family, false);
  if (!pattern) return {};
  // Aliases that the configuration binds to the name come first, strongly
  // bound; the generic fall-back families follow weakly bound.
  FcValue value;
  FcValueBinding binding = FcValueBindingWeak;
  for (int index = 1;
       FcPatternGetWithBinding(pattern.get(), FC_FAMILY, index, &value, &binding) == FcResultMatch;
       ++index) {
    // The first weakly bound name ends the search. With the families "Arial", "Liberation Sans"
    // (strong) and "sans-serif" (weak), index 1 is tried and returned if installed; otherwise
    // index 2 stops the loop and the answer is empty.
    if (binding == FcValueBindingWeak || value.type != FcTypeString) break;
    const std::string name = AsText(value.u.s);
    if (IsGenericFamily(name)) break;
    // An alias may name a font that is not on this system, so each candidate is looked up before
    // it is returned.
    if (!SameFamily(name, family) && HasFamilyLocked(name)) return FromUtf8(name);
  }
  return {};
}

std::vector<std::u16string> GetFontFallbackFaces(std::u16string_view faceName) {
  const std::string family = ToUtf8(faceName);
  std::vector<std::u16string> faces;
  const auto lock = internal::LockFontConfiguration();
  const PatternPtr pattern = ConfiguredPattern(family, true);
  if (!pattern) return faces;
  FcResult result = FcResultNoMatch;
  // FcTrue trims fonts that add no characters to those before them, which keeps the list short.
  // The returned set is the caller's to destroy.
  FcFontSet* sorted = FcFontSort(nullptr, pattern.get(), FcTrue, nullptr, &result);
  if (sorted == nullptr) return faces;
  // Starting with the requested name keeps a face from being listed as its own fall-back.
  std::vector<std::string> seen{family};
  for (int index = 0; index < sorted->nfont; ++index) {
    const std::string name = FamilyOf(sorted->fonts[index]);
    if (name.empty()) continue;
    const bool known = std::any_of(seen.begin(), seen.end(), [&](const std::string& other) {
      return SameFamily(name, other);
    });
    if (known) continue;
    // The chosen font's name is recorded although it is not returned, so its other styles are not
    // taken for fall-backs. If "Arial" sorts to Liberation Sans, Liberation Sans, Noto Sans, only
    // Noto Sans is returned.
    seen.push_back(name);
    // The first font is the one chosen for the face itself.
    if (index > 0) faces.push_back(FromUtf8(name));
  }
  FcFontSetDestroy(sorted);
  return faces;
}

CFontGlyphCoverage::CFontGlyphCoverage(std::u16string_view faceName) {
  const std::string family = ToUtf8(faceName.substr(0, 32));
  const auto lock = internal::LockFontConfiguration();
  const PatternPtr pattern = ConfiguredPattern(family, true);
  if (!pattern) return;
  FcResult result = FcResultNoMatch;
  // A match gives the nearest font, so for a name that is not installed the coverage is that of
  // its substitute.
  const PatternPtr font(FcFontMatch(nullptr, pattern.get(), &result));
  FcCharSet* charSet = nullptr;
  if (font && FcPatternGetCharSet(font.get(), FC_CHARSET, 0, &charSet) == FcResultMatch) {
    // The character set found belongs to the matched pattern, which is freed when the constructor
    // ends. The copy holds a reference of its own, which the destructor gives back.
    m_charSet = FcCharSetCopy(charSet);
  }
}

CFontGlyphCoverage::~CFontGlyphCoverage() {
  if (m_charSet != nullptr) FcCharSetDestroy(static_cast<FcCharSet*>(m_charSet));
}

bool CFontGlyphCoverage::HasGlyph(char16_t unit) const {
  // A surrogate is half of a pair and no character by itself, so 0xD83D gives false whatever the
  // font covers. Without a character set nothing is covered.
  if (m_charSet == nullptr || (unit >= 0xD800 && unit <= 0xDFFF)) return false;
  return FcCharSetHasChar(static_cast<const FcCharSet*>(m_charSet), unit) == FcTrue;
}

namespace {

// The language whose coverage stands for a character set.
const char* LanguageOfCharSet(uint8_t charSet) {
  switch (charSet) {
    case 0:
      return "en";  // ANSI
    case 77:
      return "en";  // Mac
    case 128:
      return "ja";  // Shift-JIS
    case 129:
      return "ko";  // Hangul
    case 130:
      return "ko";  // Johab
    case 134:
      return "zh-cn";  // GB 2312
    case 136:
      return "zh-tw";  // Big5
    case 161:
      return "el";  // Greek
    case 162:
      return "tr";  // Turkish
    case 163:
      return "vi";  // Vietnamese
    case 177:
      return "he";  // Hebrew
    case 178:
      return "ar";  // Arabic
    case 186:
      return "lt";  // Baltic
    case 204:
      return "ru";  // Russian
    case 222:
      return "th";  // Thai
    case 238:
      return "pl";  // Eastern Europe
    // Default (1) and symbol (2) land here too: they stand for no language, and the request is
    // left unrestricted.
    default:
      return nullptr;
  }
}

// Asks fonts for the character set's language, when it stands for one.
void AddLanguageOfCharSet(FcPattern& pattern, uint8_t charSet) {
  // The effect depends on the query: in a listing the language is a filter that leaves other fonts
  // out, in a match it only weighs in the choice.
  const char* language = LanguageOfCharSet(charSet);
  if (language == nullptr) return;
  FcLangSet* languages = FcLangSetCreate();
  FcLangSetAdd(languages, AsFc(language));
  FcPatternAddLangSet(&pattern, FC_LANG, languages);
  // The pattern took a copy, so the set made here is released.
  FcLangSetDestroy(languages);
}

bool IsOutlineFormat(const FcPattern* font) {
  FcChar8* format = nullptr;
  // Only the two formats below count; a Type 1 or bitmap font, or one that states no format, gives
  // false.
  if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch) return false;
  const std::string name = AsText(format);
  return name == "TrueType" || name == "CFF";
}

}  // namespace

std::vector<SFontFamily> ListFontFamilies(uint8_t charSet) {
  const auto lock = internal::LockFontConfiguration();
  // A pattern without properties lists every font, which is what a character set without a
  // language asks for.
  PatternPtr pattern(FcPatternCreate());
  if (!pattern) return {};
  AddLanguageOfCharSet(*pattern, charSet);
  // Listed fonts carry only the properties named here, so IsOutlineFormat depends on FC_FONTFORMAT
  // being among them.
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, pattern.get(), objects);
  FcObjectSetDestroy(objects);
  std::vector<SFontFamily> families;
  if (fonts == nullptr) return families;
  for (int i = 0; i < fonts->nfont; ++i) {
    const std::u16string name = FromUtf8(FamilyOf(fonts->fonts[i]));
    if (name.empty()) continue;
    const bool outline = IsOutlineFormat(fonts->fonts[i]);
    const auto known = std::find_if(families.begin(), families.end(),
                                    [&](const SFontFamily& family) { return family.name == name; });
    if (known == families.end()) {
      families.push_back({name, outline});
    } else {
      // One family can be listed in several formats; a single outline font among them is enough to
      // mark it, whatever the order.
      known->trueType = known->trueType || outline;
    }
  }
  FcFontSetDestroy(fonts);
  return families;
}

std::u16string GetIconTitleFontFace() {
  // Every control asks for it when it makes its font; the answer stands
  // until the configuration changes.
  static std::u16string known;
  static uint64_t knownGeneration = 0;
  // Tells "not asked yet" apart from a remembered answer that is empty.
  static bool asked = false;
  const auto lock = internal::LockFontConfiguration();
  const uint64_t generation = internal::FontConfigurationGeneration();
  if (asked && knownGeneration == generation) return known;
  const PatternPtr pattern = ConfiguredPattern("sans-serif", true);
  // This failure is not remembered, so the next call tries again; a match that finds nothing is
  // remembered as an empty name.
  if (!pattern) return {};
  FcResult result = FcResultNoMatch;
  const PatternPtr font(FcFontMatch(nullptr, pattern.get(), &result));
  known = font ? FromUtf8(FamilyOf(font.get())) : std::u16string();
  knownGeneration = generation;
  asked = true;
  return known;
}

std::u16string GetActualFontFace(std::u16string_view faceName, uint8_t charSet) {
  const std::string family = ToUtf8(faceName.substr(0, 31));
  const auto lock = internal::LockFontConfiguration();
  // Settings ask for the same few faces over and over, and a match costs
  // far more than the look-up: answers stand until the configuration
  // changes. Faces come from the user's settings, so the memo is bounded.
  static auto* const known = new std::map<std::pair<std::string, uint8_t>, std::u16string>();
  static uint64_t knownGeneration = 0;
  constexpr std::size_t kMaxKnownFaces = 64;
  const uint64_t generation = internal::FontConfigurationGeneration();
  // The limit is tested before the look-up: once 64 answers are held, the next call empties the
  // memo even if its face is among them, and the map never grows past 64.
  if (knownGeneration != generation || known->size() >= kMaxKnownFaces) {
    known->clear();
    knownGeneration = generation;
  }
  // The character set is part of the key because its language can change the match. Names are
  // compared exactly, so "Arial" and "arial" take an entry each.
  const auto key = std::make_pair(family, charSet);
  if (const auto found = known->find(key); found != known->end()) return found->second;
  PatternPtr pattern = FamilyPattern(family);
  if (!pattern) return {};
  // Added before the substitution, so that configuration rules which test the language see it;
  // ConfiguredPattern leaves no room for that, hence the steps are spelled out here.
  AddLanguageOfCharSet(*pattern, charSet);
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  const PatternPtr font(FcFontMatch(nullptr, pattern.get(), &result));
  std::u16string face = font ? FromUtf8(FamilyOf(font.get())) : std::u16string();
  known->emplace(key, face);
  return face;
}

}  // namespace platform

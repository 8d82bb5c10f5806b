/*
 * Turns font descriptions and glyph numbers into shared platform fonts, and answers whether a font
 * can be drawn. System fonts are requested by face name; FENK glyphs are first placed in a
 * numbered part, whose file is installed to learn the face to request. The caches follow one
 * pattern: look up under the mutex, release it for the slow platform or resource work, then lock
 * again and keep an entry another thread may have stored meanwhile. The mutexes are not recursive,
 * so a method must let go of its lock before calling another that takes it.
 */
#include "fenkbrowser/nativewindow/truetypefont.h"

#include <algorithm>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptcoderange.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "fenkbrowser/fonts/fenkfontmetrics.h"
#include "platform/graphics/fonts.h"
#include "sgres/sgres.h"
#include "sgutil/messages/trace.h"
#include "sgutil/sessions/sessionmanager.h"

namespace fenk::win32 {

SG_DEFINE_EXCEPTION(CTrueTypeFontNotInstalledException, sgutil::CResourceException,
                    u"The selected TrueType font is not installed.");
SG_DEFINE_EXCEPTION(CFENKTrueTypeFontNotInstalledException, sgutil::CResourceException,
                    u"The selected FENK TrueType font is not installed.");
SG_DEFINE_EXCEPTION(CFENKTrueTypeFontGlyphIsNotDefinedException, sgutil::CResourceException,
                    u"The requested Glyph is not defined in the TTF font.");

namespace {

constexpr char16_t kGlyphFilesKey[] = u"FONT_TTF";
constexpr char16_t kTraceCategory[] = u"\\\\fenk\\TrueTypeFont";
// A part's number travels in two or more digits; no script has more codes
// than 65536, which 257 parts cover.
constexpr int32_t kLastPart = 257;

// The four-iterator form also compares lengths, so a name that is merely the beginning of the
// other does not match. Case is folded for A to Z alone; other letters must be identical.
bool SameFace(const std::u16string& left, const std::u16string& right) {
  return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                    [](char16_t a, char16_t b) {
                      const auto lower = [](char16_t c) {
                        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
                      };
                      return lower(a) == lower(b);
                    });
}

// Variant 0 is plain, 1 italic, 2 bold and 3 bold italic. The height is left for the caller to
// set.
platform::LogFont Request(const std::u16string& face, int32_t variant) {
  platform::LogFont request;
  request.faceName = face;
  request.italic = variant == 1 || variant == 3;
  request.weight = variant >= 2 ? platform::kFwBold : platform::kFwNormal;
  return request;
}

sgres::CResourceManager* Resources() {
  return sgres::GetResourceManager(sgutil::CSessionManager::GetInstance().GetDefaultSession());
}

std::u16string GlyphFileName(int32_t fontIndex, int32_t part) {
  return MakeFENKFontFileName(fontIndex, part) + u".TTF";
}

// The code counts of the script of the font's metrics: its main range, then
// its further ranges.
std::pair<uint32_t, std::vector<uint32_t>> ScriptRanges(int32_t fontIndex) {
  const int script = GetFENKFontMetrics(fontIndex, false).GetScript();
  const sgutil::TMngPointer<IScript> found =
      CFENKSystemObjectsProvider::GetScriptsInfo()->GetScript(script);
  std::vector<uint32_t> extensions;
  for (int range = 0; range < found->GetExtraCodeRangeCount(); ++range) {
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // unsigned range.
    extensions.push_back(
        static_cast<uint32_t>(std::max(found->GetExtraCodeRange(range)->GetCodeCount(), 0)));
  }
  return {static_cast<uint32_t>(std::max(found->GetCodeRange()->GetCodeCount(), 0)),
          std::move(extensions)};
}

}  // namespace

// --- System fonts ------------------------------------------------------------

CTrueTypeFont& CTrueTypeFont::GetInstance() {
  static CTrueTypeFont* service = new CTrueTypeFont();  // fonts are drawn to the end
  return *service;
}

// Drops the fonts, the quick last answer and the face facts together, since each depends on the
// configuration. Fonts already handed out live on through their shared handles.
void CTrueTypeFont::FollowConfigurationLocked() {
  const uint64_t generation = platform::GetFontConfigurationGeneration();
  if (generation == m_generation) return;
  m_generation = generation;
  m_last.reset();
  m_lastKey = {-1, 0};
  m_fonts.Clear();
  m_faces.clear();
}

FontHandle CTrueTypeFont::GetFont(const CFontInfo& font, int32_t pixelSize) {
  const Key key{font.GetFontIndex(), pixelSize};
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    FollowConfigurationLocked();
    // This shortcut need not refresh the cache's order: m_last is set just after its key was found
    // or added, so that key is already the most recent.
    if (m_last && key == m_lastKey) return m_last;
    if (FontHandle kept = m_fonts.Find(key)) {
      m_lastKey = key;
      m_last = kept;
      return kept;
    }
  }
  std::u16string face;
  int32_t variant = 0;
  if (!font.GetFaceName(face, variant)) SG_THROW(CTrueTypeFontNotInstalledException);
  platform::LogFont request = Request(face, variant);
  // A negative height asks for the character height, a positive one for the cell height: size 16
  // is requested as -16.
  request.height = -pixelSize;
  FontHandle made = platform::Font::Create(request);
  // Creation can succeed with a different face, so the name of the font actually made decides
  // whether the requested one was there.
  if (made && !SameFace(made->GetFaceName(), face)) {
    // Not installed: the substitute the configuration names, else what
    // fontconfig fell back to.
    const std::u16string substitute = platform::FindFontSubstitute(face);
    sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, kTraceCategory,
                          u"Face \"%s\" is not installed; drawn in \"%s\".", face.c_str(),
                          substitute.empty() ? made->GetFaceName().c_str() : substitute.c_str());
    if (!substitute.empty()) {
      request.faceName = substitute;
      // If the substitute cannot be made either, the font from the first request stays in use.
      if (FontHandle replacement = platform::Font::Create(request)) made = replacement;
    }
  }
  if (!made) SG_THROW(CTrueTypeFontNotInstalledException);
  const std::lock_guard<std::mutex> lock(m_mutex);
  // The second lookup is needed because Add does not check for an existing key: adding one twice
  // would leave two entries in the order list for one in the map.
  if (FontHandle kept = m_fonts.Find(key)) {
    made = kept;  // another thread made it meanwhile
  } else {
    m_fonts.Add(key, made);
  }
  m_lastKey = key;
  m_last = made;
  return made;
}

SFaceFacts CTrueTypeFont::GetFaceFacts(const CFontInfo& font) {
  if (font.GetState() != CFontInfo::kValid) return {};
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    FollowConfigurationLocked();
    const auto found = m_faces.find(font.GetFontIndex());
    if (found != m_faces.end()) return found->second;
  }
  SFaceFacts facts;
  std::u16string face;
  int32_t variant = 0;
  if (font.GetFaceName(face, variant)) {
    // Facts are stored by font index, without a size, so the request leaves the height unset and
    // uses the plain style whatever the variant.
    if (const FontHandle made = platform::Font::Create(Request(face, 0))) {
      const std::u16string chosen = made->GetFaceName();
      facts.faceMatches = SameFace(chosen, face);
      if (!facts.faceMatches) {
        const std::u16string substitute = platform::FindFontSubstitute(face);
        // A font drawn in its configured substitute counts as matching; one that merely fell back
        // to some other face does not.
        facts.faceMatches = !substitute.empty() && SameFace(chosen, substitute);
      }
      // The pitch bit is set for a font of variable pitch.
      facts.fixedPitch = (made->GetMetrics().pitchAndFamily & 1) == 0;
      facts.charSet = made->GetMetrics().charSet;
    }
  }
  const std::lock_guard<std::mutex> lock(m_mutex);
  // Facts are stored even when no face was named or no font could be made, so the defaults are
  // then the remembered answer.
  return m_faces.try_emplace(font.GetFontIndex(), facts).first->second;
}

// --- FENK fonts ----------------------------------------------------------------

SGlyphPlace PlaceFENKGlyph(uint32_t mainCount, const std::vector<uint32_t>& extensionCounts,
                           uint32_t glyph) {
  constexpr uint32_t kPerPart = CFENKTrueTypeFont::kGlyphsPerPart;
  if (glyph < mainCount) {
    // Up to 256 codes fit in part 0, with characters 1 to 256. Above that, parts start at 1: with
    // 600 codes, glyph 254 is character 255 of part 1, and glyph 255 is character 1 of part 2.
    if (mainCount <= 256) return {0, static_cast<char16_t>(glyph + 1)};
    return {static_cast<int32_t>(glyph / kPerPart + 1),
            static_cast<char16_t>(glyph % kPerPart + 1)};
  }
  // The glyph files of the extension ranges were made by this rule: the
  // first part of a range can be the main range's last part again.
  uint64_t start = mainCount;
  for (const uint32_t count : extensionCounts) {
    // With 100 main codes and an extension of 300, glyph 100 has offset 0 and gets part 1,
    // character 1; glyph 355 has offset 255 and gets part 2, character 1. The 64-bit start keeps
    // the sum of the counts from wrapping.
    if (glyph < start + count) {
      const uint64_t offset = glyph - start;
      return {static_cast<int32_t>(start / 256 + offset / kPerPart + 1),
              static_cast<char16_t>(offset % kPerPart + 1)};
    }
    start += count;
  }
  // A glyph beyond the ranges is looked for in part 0: with 100 codes and no extension, glyph 150
  // becomes character 151.
  return {0, static_cast<char16_t>(glyph + 1)};
}

CFENKTrueTypeFont& CFENKTrueTypeFont::GetInstance() {
  static CFENKTrueTypeFont* service = new CFENKTrueTypeFont();  // fonts are drawn to the end
  return *service;
}

bool CFENKTrueTypeFont::IsAvailable(int32_t fontIndex) {
  // This limit must agree with the one in PlaceFENKGlyph, which decides whether the main range
  // begins in part 0 or part 1.
  const int32_t firstPart = ScriptRanges(fontIndex).first > 256 ? 1 : 0;
  return Resources()->IsFontAvailable(kGlyphFilesKey, GlyphFileName(fontIndex, firstPart));
}

uint32_t CFENKTrueTypeFont::GetGlyphCapacity(int32_t fontIndex) {
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_capacities.find(fontIndex);
    if (found != m_capacities.end()) return found->second;
  }
  uint32_t capacity = 0;
  if (IsAvailable(fontIndex)) {
    capacity = kGlyphsPerPart;
    sgres::CResourceManager* resources = Resources();
    // The first file is already counted, so the search goes on at part 2 and stops at the first
    // gap. With parts 2 and 3 present and 4 absent, the capacity is 3 * 255 = 765.
    for (int32_t part = 2; part <= kLastPart; ++part) {
      if (!resources->IsFontAvailable(kGlyphFilesKey, GlyphFileName(fontIndex, part))) break;
      capacity += kGlyphsPerPart;
    }
  }
  const std::lock_guard<std::mutex> lock(m_mutex);
  // A capacity of 0 is remembered as well. If reading the metrics throws, nothing is stored and
  // the next call tries again.
  return m_capacities.try_emplace(fontIndex, capacity).first->second;
}

void CFENKTrueTypeFont::InstallPart(int32_t fontIndex, int32_t part) {
  const std::u16string file = GlyphFileName(fontIndex, part);
  sgres::CResourceManager* resources = Resources();
  if (!resources->IsFontAvailable(kGlyphFilesKey, file)) {
    // A glyph placed in a part that has no file: the place rule and the
    // font's files disagree.
    sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, kTraceCategory,
                          u"Glyph file \"%s\" of font %d is missing.", file.c_str(), fontIndex);
    SG_THROW(CFENKTrueTypeFontNotInstalledException);
  }
  std::u16string face;
  try {
    face = resources->InstallFont(kGlyphFilesKey, file);
  } catch (const sgres::CResourceManagerFontInstallationException&) {
    // The resource manager's installation failure is translated, so a missing file and a failed
    // installation reach the caller as the same exception.
    SG_THROW(CFENKTrueTypeFontNotInstalledException);
  }
  const std::lock_guard<std::mutex> lock(m_mutex);
  m_faces[{fontIndex, part}] = face;
}

std::u16string CFENKTrueTypeFont::PartFace(int32_t fontIndex, int32_t part) {
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_faces.find({fontIndex, part});
    if (found != m_faces.end()) return found->second;
  }
  // The lock above has ended because InstallPart takes the mutex itself. It either stores the face
  // or throws, and entries are not erased, so the at() below finds one.
  InstallPart(fontIndex, part);
  const std::lock_guard<std::mutex> lock(m_mutex);
  return m_faces.at({fontIndex, part});
}

FontHandle CFENKTrueTypeFont::GetGlyphFont(int32_t fontIndex, int32_t pixelSize, uint32_t glyph,
                                           char16_t& character) {
  // An unavailable font has capacity 0, so any glyph of it is refused here before ranges are read
  // or a part is installed.
  if (glyph >= GetGlyphCapacity(fontIndex)) {
    SG_THROW(CFENKTrueTypeFontGlyphIsNotDefinedException);
  }
  const auto [mainCount, extensions] = ScriptRanges(fontIndex);
  const SGlyphPlace place = PlaceFENKGlyph(mainCount, extensions, glyph);
  const Key key{pixelSize, fontIndex, place.part};
  {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (FontHandle kept = m_fonts.Find(key)) {
      // The cache holds one font per part and size, shared by that part's glyphs, so the character
      // has to be set from the place on a hit too.
      character = place.character;
      return kept;
    }
  }
  platform::LogFont request;
  request.height = -pixelSize;
  request.charSet = platform::kSymbolCharSet;
  request.faceName = PartFace(fontIndex, place.part);
  FontHandle made = platform::Font::Create(request);
  if (!made) SG_THROW(CFENKTrueTypeFontNotInstalledException);
  const std::lock_guard<std::mutex> lock(m_mutex);
  if (FontHandle kept = m_fonts.Find(key)) {
    made = kept;
  } else {
    m_fonts.Add(key, made);
  }
  // Set only once a font is in hand; when an exception leaves this method, the caller's character
  // is unchanged.
  character = place.character;
  return made;
}

}  // namespace fenk::win32

namespace fenk {

namespace {

// Answers by font index, with the latest one repeated in front to spare the map search. The mutex
// guards all the other members.
struct SAvailability {
  std::mutex mutex;
  int32_t lastIndex = -1;
  bool lastAnswer = false;
  std::map<int32_t, bool> answers;
};

// Allocated once and not deleted, so it can still be used while other static objects are being
// destroyed.
SAvailability& Availability() {
  static SAvailability* availability = new SAvailability();
  return *availability;
}

}  // namespace

bool IsFontAvailable(const CFontInfo& font) {
  if (font.GetState() == CFontInfo::kUnset) return false;
  const int32_t index = font.GetFontIndex();
  SAvailability& availability = Availability();
  {
    const std::lock_guard<std::mutex> lock(availability.mutex);
    if (index == availability.lastIndex) return availability.lastAnswer;
    const auto found = availability.answers.find(index);
    if (found != availability.answers.end()) {
      availability.lastIndex = index;
      availability.lastAnswer = found->second;
      return found->second;
    }
  }
  bool available = false;
  // State 0 is a FENK font. Other states go to the system fonts, where a description that is not
  // valid gets the default facts and so counts as not installed.
  if (font.GetState() != 0) {
    available = win32::CTrueTypeFont::GetInstance().IsInstalled(font);
  } else {
    try {
      // The metrics file is checked first because IsAvailable reads the metrics to find the font's
      // script.
      available = HasFENKFontMetricsFile(index) &&
                  win32::CFENKTrueTypeFont::GetInstance().IsAvailable(index);
    } catch (const sgutil::CException&) {
      // Metrics or glyph files that cannot be read: the font cannot be drawn.
    }
  }
  const std::lock_guard<std::mutex> lock(availability.mutex);
  // If another thread stored an answer meanwhile, that one is kept and returned, so callers agree.
  // A false that came from a caught exception is remembered like any other.
  available = availability.answers.try_emplace(index, available).first->second;
  availability.lastIndex = index;
  availability.lastAnswer = available;
  return available;
}

}  // namespace fenk

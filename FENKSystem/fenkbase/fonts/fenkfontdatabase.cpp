#include "fenkbase/fonts/fenkfontdatabase.h"

#include <map>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "sgdas/sgdas.h"
#include "sgutil/core/exception.h"
#include "sgutil/messages/trace.h"
#include "sgutil/sessions/sessionmanager.h"

namespace fenk {

namespace {

constexpr uint32_t kHeaderSize = 32;
constexpr uint32_t kRecordSize = 332;
constexpr uint32_t kIdOffset = 0;
constexpr uint32_t kScriptOffset = 8;
constexpr uint32_t kSystemFontOffset = 36;
constexpr uint32_t kFaceNameOffset = 64;
constexpr uint32_t kFaceNameEnd = 262;  // the family name follows
constexpr uint32_t kFamilyNameOffset = 262;
constexpr uint32_t kFamilyNameEnd = 326;  // the style code follows
constexpr uint32_t kStyleCodeOffset = 326;
constexpr uint16_t kAnyLanguage = 0xFFFF;
constexpr char16_t kFontDatabaseTraceCategory[] = u"\\\\fenk\\FontDatabase";
constexpr char16_t kFontInfoKey[] = u"FONTINFO";
constexpr char16_t kFileName[] = u"FENKFONT.DAT";
constexpr uint32_t kOpenFlags = 0x21;

uint16_t U16At(std::span<const uint8_t> record, uint32_t offset) {
  return static_cast<uint16_t>(record[offset] | (record[offset + 1] << 8));
}

// Style codes pair up: 0/1 regular, 2/3 bold, 4/5 italic, 6/7 bold italic.
int VariantOfStyleCode(uint8_t code) {
  static constexpr int kVariants[] = {0, 0, 2, 2, 1, 1, 3, 3};
  return code < 8 ? kVariants[code] : 0;
}

// Slot of each style code in a family's eight: variant v holds slots 2v
// (even code) and 2v + 1 (odd code, the preferred font).
constexpr uint32_t kFamilySlots[] = {0, 1, 4, 5, 2, 3, 6, 7};

// The 16-bit units of a field up to its 0 unit; a field without one ends
// where the next field begins.
std::u16string UnitsOf(std::span<const uint8_t> record, uint32_t offset, uint32_t end) {
  std::u16string units;
  for (uint32_t at = offset; at + 1 < end; at += 2) {
    const char16_t unit = U16At(record, at);
    if (unit == 0) break;
    units += unit;
  }
  return units;
}

std::u16string FaceKey(const std::u16string& faceName, int variant) {
  return faceName + static_cast<char16_t>(u'0' + variant);
}

std::u16string ToUnits(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

}  // namespace

struct CFENKFontDatabase::STables {
  struct SFont {
    bool systemFont = false;
    int variant = 0;
    std::u16string faceName;
  };
  using Family = std::array<int32_t, 8>;    // font ids by slot, 0 for none
  std::map<int32_t, SFont> ids;             // the last record of an id wins
  std::map<std::u16string, int32_t> faces;  // face name + variant digit -> id
  std::array<std::map<std::u16string, Family>, kLastScript + 1> families;
  uint64_t serial = 0;  // which publication these are

  const Family* FindFamily(const std::u16string& name, uint32_t script) const {
    const auto found = families[script].find(name);
    return found == families[script].end() ? nullptr : &found->second;
  }
};

namespace {

void CheckFamilyScript(uint32_t script) {
  if (script > CFENKFontDatabase::kLastScript) {
    SG_THROW(sgutil::CLogicException, u"Font family script number out of range.");
  }
}

// A thread's last FindFontId question and answer, with the publication
// they belong to.
struct SFindFontIdCache {
  uint64_t serial = 0;
  std::u16string faceName;
  int variant = -1;
  int32_t id = 0;
};
thread_local SFindFontIdCache t_findFontIdCache;

}  // namespace

CFENKFontDatabase::CFENKFontDatabase() : m_tables(std::make_shared<STables>()) {}
CFENKFontDatabase::~CFENKFontDatabase() = default;

CFENKFontDatabase& CFENKFontDatabase::Instance() {
  // Made on first use and kept to the end: fonts are asked for while
  // other static objects are destroyed.
  static CFENKFontDatabase* database = new CFENKFontDatabase();
  return *database;
}

CFENKFontDatabase& CFENKFontDatabase::GetInstance() {
  CFENKFontDatabase* database = &Instance();
  uint64_t generation = 0;
  {
    const std::lock_guard<std::mutex> lock(database->m_mutex);
    if (database->m_loaded) return *database;
    generation = database->m_generation;
  }
  // Read outside the lock: the data access may take its own locks. Two
  // threads that load at once both read, and either may publish; a load
  // that a Reset overtook publishes nothing, since it may have read the
  // file of the session before.
  sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetDefaultSession();
  const sgutil::TMngPointer<sgutil::IStreamBuffer> buffer =
      sgdas::GetRedirector(session)->CreateStreamBuffer(kFontInfoKey, kFileName, kOpenFlags);
  std::vector<uint8_t> bytes(buffer->GetLength());
  buffer->Seek(0, 0);
  const uint32_t read = buffer->ReadBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  if (read != bytes.size()) {
    SG_THROW(sgutil::CFormatException, u"The font database could not be read whole.");
  }
  database->Publish(ReadTables(bytes), &generation);
  return *database;
}

std::shared_ptr<CFENKFontDatabase::STables> CFENKFontDatabase::ReadTables(
    std::span<const uint8_t> bytes) {
  if (bytes.size() < kHeaderSize) {
    SG_THROW(sgutil::CFormatException, u"The font database is shorter than its 32-byte header: " +
                                           ToUnits(std::to_string(bytes.size())) + u" bytes.");
  }
  auto tables = std::make_shared<STables>();
  const std::size_t count = (bytes.size() - kHeaderSize) / kRecordSize;
  for (std::size_t index = 0; index < count; ++index) {
    const auto record = bytes.subspan(kHeaderSize + index * kRecordSize, kRecordSize);
    const int32_t id = U16At(record, kIdOffset);
    const uint8_t styleCode = record[kStyleCodeOffset];
    STables::SFont font{U16At(record, kSystemFontOffset) != 0, VariantOfStyleCode(styleCode),
                        UnitsOf(record, kFaceNameOffset, kFaceNameEnd)};
    tables->faces[FaceKey(font.faceName, font.variant)] = id;
    tables->ids[id] = std::move(font);

    const CFENKString familyCodes = UnitsOf(record, kFamilyNameOffset, kFamilyNameEnd);
    if (familyCodes.empty()) continue;
    const uint16_t script = U16At(record, kScriptOffset);
    if (script > kLastScript) {
      sgutil::CTrace::Trace(SG_SOURCE_FILE, __LINE__, kFontDatabaseTraceCategory,
                            u"Font %d names script %d, which has no families.", id, script);
      continue;
    }
    const std::u16string family = FENKToWString(familyCodes, kAnyLanguage, -1);
    if (family.empty()) continue;
    // A code past the pairs finds no slot, as it finds no variant.
    if (styleCode >= std::size(kFamilySlots)) continue;
    tables->families[script].try_emplace(family).first->second[kFamilySlots[styleCode]] = id;
  }
  return tables;
}

void CFENKFontDatabase::Publish(std::shared_ptr<STables> tables, const uint64_t* generation) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  if (generation != nullptr && *generation != m_generation) return;
  tables->serial = ++m_published;
  m_tables = std::move(tables);
  m_loaded = true;
}

CFENKFontDatabase& CFENKFontDatabase::LoadFromBytes(std::span<const uint8_t> bytes) {
  CFENKFontDatabase& database = Instance();
  database.Publish(ReadTables(bytes), nullptr);
  return database;
}

void CFENKFontDatabase::Reset() {
  CFENKFontDatabase& database = Instance();
  const std::lock_guard<std::mutex> lock(database.m_mutex);
  database.m_loaded = false;
  ++database.m_generation;
}

std::shared_ptr<const CFENKFontDatabase::STables> CFENKFontDatabase::Tables() const {
  const std::lock_guard<std::mutex> lock(m_mutex);
  return m_tables;
}

int CFENKFontDatabase::IsSystemFont(int32_t fontId) const {
  const auto tables = Tables();
  const auto found = tables->ids.find(fontId);
  if (found == tables->ids.end()) return -1;
  return found->second.systemFont ? 1 : 0;
}

void CFENKFontDatabase::GetFaceName(int32_t fontId, std::u16string& faceName) const {
  const auto tables = Tables();
  const auto found = tables->ids.find(fontId);
  if (found != tables->ids.end()) faceName = found->second.faceName;
}

int CFENKFontDatabase::GetStyleVariant(int32_t fontId) const {
  const auto tables = Tables();
  const auto found = tables->ids.find(fontId);
  return found == tables->ids.end() ? 0 : found->second.variant;
}

int32_t CFENKFontDatabase::FindFontId(const std::u16string& faceName, int styleVariant) const {
  if (styleVariant < 0 || styleVariant > 3) return 0;
  const auto tables = Tables();
  SFindFontIdCache& cache = t_findFontIdCache;
  if (cache.serial == tables->serial && cache.variant == styleVariant &&
      cache.faceName == faceName) {
    return cache.id;
  }
  const auto found = tables->faces.find(FaceKey(faceName, styleVariant));
  cache = {tables->serial, faceName, styleVariant,
           found == tables->faces.end() ? 0 : found->second};
  return cache.id;
}

bool CFENKFontDatabase::GetFamilyFonts(const std::u16string& familyName, uint32_t script,
                                       bool noFill, int32_t& regular, int32_t& italic,
                                       int32_t& bold, int32_t& boldItalic) const {
  CheckFamilyScript(script);
  regular = italic = bold = boldItalic = 0;
  const auto tables = Tables();
  const STables::Family* family = tables->FindFamily(familyName, script);
  if (family == nullptr) return false;
  const auto preferred = [&](int variant) {
    const int32_t odd = (*family)[2 * variant + 1];
    return odd != 0 ? odd : (*family)[2 * variant];
  };
  regular = preferred(0);
  italic = preferred(1);
  bold = preferred(2);
  boldItalic = preferred(3);
  if (!noFill) {
    int32_t first = 0;
    for (const int32_t id : {regular, bold, italic, boldItalic}) {
      if (id != 0) {
        first = id;
        break;
      }
    }
    for (int32_t* id : {&regular, &italic, &bold, &boldItalic}) {
      if (*id == 0) *id = first;
    }
  }
  return true;
}

bool CFENKFontDatabase::FindFamilyName(uint32_t script, bool matchAll, int32_t regular,
                                       int32_t italic, int32_t bold, int32_t boldItalic,
                                       std::u16string& familyName) const {
  CheckFamilyScript(script);
  const auto tables = Tables();
  const int32_t wanted[] = {regular, italic, bold, boldItalic};
  for (const auto& [name, slots] : tables->families[script]) {
    int matches = 0;
    for (int variant = 0; variant < 4; ++variant) {
      // Without matchAll an id of 0 asks for nothing: it would match every
      // family that lacks a font of the variant.
      if (!matchAll && wanted[variant] == 0) continue;
      if (slots[2 * variant] == wanted[variant] || slots[2 * variant + 1] == wanted[variant]) {
        ++matches;
      }
    }
    if (matchAll ? matches == 4 : matches > 0) {
      familyName = name;
      return true;
    }
  }
  return false;
}

}  // namespace fenk

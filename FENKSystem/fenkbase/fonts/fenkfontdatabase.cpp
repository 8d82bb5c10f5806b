#include "fenkbase/fonts/fenkfontdatabase.h"

#include <map>
#include <vector>

#include "sgdas/sgdas.h"
#include "sgutil/core/exception.h"
#include "sgutil/sessions/sessionmanager.h"

namespace fenk {

namespace {

constexpr uint32_t kHeaderSize = 32;
constexpr uint32_t kRecordSize = 332;
constexpr uint32_t kIdOffset = 0;
constexpr uint32_t kSystemFontOffset = 36;
constexpr uint32_t kFaceNameOffset = 64;
constexpr uint32_t kFaceNameEnd = 262;  // the family name follows
constexpr uint32_t kStyleCodeOffset = 326;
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

// The face name field up to its 0 unit; a field without one ends where the
// family name begins.
std::u16string FaceNameOf(std::span<const uint8_t> record) {
  std::u16string name;
  for (uint32_t at = kFaceNameOffset; at + 1 < kFaceNameEnd; at += 2) {
    const char16_t unit = U16At(record, at);
    if (unit == 0) break;
    name += unit;
  }
  return name;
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
  std::map<int32_t, SFont> ids;             // the last record of an id wins
  std::map<std::u16string, int32_t> faces;  // face name + variant digit -> id
};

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
  bytes.resize(read);
  database->Publish(ReadTables(bytes), &generation);
  return *database;
}

std::shared_ptr<const CFENKFontDatabase::STables> CFENKFontDatabase::ReadTables(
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
    STables::SFont font{U16At(record, kSystemFontOffset) != 0,
                        VariantOfStyleCode(record[kStyleCodeOffset]), FaceNameOf(record)};
    tables->faces[FaceKey(font.faceName, font.variant)] = id;
    tables->ids[id] = std::move(font);
  }
  return tables;
}

void CFENKFontDatabase::Publish(std::shared_ptr<const STables> tables,
                                const uint64_t* generation) {
  const std::lock_guard<std::mutex> lock(m_mutex);
  if (generation != nullptr && *generation != m_generation) return;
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
  const auto found = tables->faces.find(FaceKey(faceName, styleVariant));
  return found == tables->faces.end() ? 0 : found->second;
}

}  // namespace fenk

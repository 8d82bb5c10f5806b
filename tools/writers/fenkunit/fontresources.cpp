/*
 * Supplies script font tables and glyph fonts to a session's resource manager from maps that a
 * test fills. ServeFontResources wraps the test's two shared suppliers in small forwarding
 * objects, hands those to the manager and ties one resource key to each. A request then goes from
 * the manager through the forwarder to the test's object, which counts it and looks it up. The
 * test keeps its own pointers, so it can add entries and read the counts afterwards.
 */
#include "fenkunit/fontresources.h"

#include "sgres/sgres.h"
#include "sgutil/text/stringutil.h"

namespace fenkunit {

namespace {

constexpr char16_t kTableSupplierName[] = u"TestScriptDefaultFonts";
constexpr char16_t kFontSupplierName[] = u"TestGlyphFontFiles";

void PutU16(std::string& bytes, uint16_t value) {
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>(value >> 8);
}

// The manager owns its suppliers; these hand its calls on to the test's.
class CSharedTables : public sgres::ITableResourceSupplier {
 public:
  explicit CSharedTables(std::shared_ptr<CScriptDefaultFontTables> tables)
      : m_tables(std::move(tables)) {}
  const void* GetTable(const std::u16string& key, const std::u16string& tableName) override {
    return m_tables->GetTable(key, tableName);
  }

 private:
  // Shared ownership keeps the test's tables alive as long as the manager's forwarder, even if the
  // test drops its pointer first.
  std::shared_ptr<CScriptDefaultFontTables> m_tables;
};

class CSharedFonts : public sgres::IFontResourceSupplier {
 public:
  explicit CSharedFonts(std::shared_ptr<CGlyphFontFiles> files) : m_files(std::move(files)) {}
  std::u16string InstallFont(const std::u16string& key, const std::u16string& fileName) override {
    return m_files->InstallFont(key, fileName);
  }
  bool IsFontAvailable(const std::u16string& key, const std::u16string& fileName) override {
    return m_files->IsFontAvailable(key, fileName);
  }

 private:
  std::shared_ptr<CGlyphFontFiles> m_files;
};

}  // namespace

// Italic comes before bold in the stored order. Indexes 1, 2, 3 and 258 give the bytes 01 00 02 00
// 03 00 02 01.
std::string ScriptDefaultFontTable(uint16_t regular, uint16_t italic, uint16_t bold,
                                   uint16_t boldItalic) {
  std::string bytes;
  for (const uint16_t index : {regular, italic, bold, boldItalic}) PutU16(bytes, index);
  return bytes;
}

const void* CScriptDefaultFontTables::GetTable(const std::u16string&,
                                               const std::u16string& tableName) {
  // Counted before the lookup, so requests for a script without a table count too.
  ++m_requests;
  const auto found = m_tables.find(static_cast<uint32_t>(sgutil::StringToLong(tableName)));
  // The pointer leads into the map's own string. Adding other scripts leaves it valid, but calling
  // Set again for the same script may not.
  return found == m_tables.end() ? nullptr : found->second.data();
}

std::u16string CGlyphFontFiles::InstallFont(const std::u16string&,
                                            const std::u16string& fontFileName) {
  // Refused installations are counted as well, because the count rises before the throw.
  ++m_installs;
  const auto found = m_files.find(fontFileName);
  if (found == m_files.end() || found->second.empty()) {
    SG_THROW(sgres::CResourceManagerFontInstallationException,
             u"The OS would not install this font file: " + fontFileName);
  }
  return found->second;
}

bool CGlyphFontFiles::IsFontAvailable(const std::u16string&, const std::u16string& fontFileName) {
  // A file listed with an empty face is available here although InstallFont throws for it. Names
  // must match exactly, including case.
  return m_files.contains(fontFileName);
}

void ServeFontResources(sgutil::CSession* session,
                        const std::shared_ptr<CScriptDefaultFontTables>& tables,
                        const std::shared_ptr<CGlyphFontFiles>& glyphFiles) {
  sgres::CResourceManager* manager = sgres::GetResourceManager(session);
  manager->AddTableSupplier(kTableSupplierName, sgutil::TMngPointer<sgres::ITableResourceSupplier>(
                                                    new CSharedTables(tables)));
  manager->AddFontSupplier(kFontSupplierName, sgutil::TMngPointer<sgres::IFontResourceSupplier>(
                                                  new CSharedFonts(glyphFiles)));
  // Key and supplier are joined by name, so these names must be the ones the suppliers were added
  // under.
  manager->AddAssociation(u"SCRIPT_DEFAULT_FONT", kTableSupplierName);
  manager->AddAssociation(u"FONT_TTF", kFontSupplierName);
}

}  // namespace fenkunit

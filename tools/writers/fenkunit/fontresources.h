#pragma once
// The font resources of a test session, served through its resource
// manager in place of the installation's suppliers:
//
// - CScriptDefaultFontTables serves "SCRIPT_DEFAULT_FONT": the table named
//   by a script's decimal number is the bytes given for it (four
//   little-endian 16-bit font indexes, ScriptDefaultFontTable), null for a
//   script without bytes; it counts the requests.
// - CGlyphFontFiles serves "FONT_TTF": the glyph files of FENK fonts
//   ("NNNN[-pp].TTF", as the font metrics name them) that a test lists,
//   each installed as the face the test gives (a face that fontconfig
//   finds, so that the font can be made); installing a listed file whose
//   face is empty fails as a refused installation would.
//
// ServeFontResources adds both to the session's resource manager under
// the keys above (the session's resource services must have started).
// Tests fill the suppliers before the code under test asks.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "sgres/ifontresourcesupplier.h"
#include "sgres/itableresourcesupplier.h"

namespace sgutil {
class CSession;
}

namespace fenkunit {

std::string ScriptDefaultFontTable(uint16_t regular, uint16_t italic, uint16_t bold,
                                   uint16_t boldItalic);

class CScriptDefaultFontTables : public sgres::ITableResourceSupplier {
 public:
  void Set(uint32_t script, std::string bytes) { m_tables[script] = std::move(bytes); }
  int GetRequestCount() const { return m_requests; }
  const void* GetTable(const std::u16string& key, const std::u16string& tableName) override;

 private:
  std::map<uint32_t, std::string> m_tables;
  int m_requests = 0;
};

class CGlyphFontFiles : public sgres::IFontResourceSupplier {
 public:
  void Add(const std::u16string& fileName, std::u16string face) { m_files[fileName] = face; }
  int GetInstallCount() const { return m_installs; }
  std::u16string InstallFont(const std::u16string& key,
                             const std::u16string& fontFileName) override;
  bool IsFontAvailable(const std::u16string& key, const std::u16string& fontFileName) override;

 private:
  std::map<std::u16string, std::u16string> m_files;
  int m_installs = 0;
};

void ServeFontResources(sgutil::CSession* session,
                        const std::shared_ptr<CScriptDefaultFontTables>& tables,
                        const std::shared_ptr<CGlyphFontFiles>& glyphFiles);

}  // namespace fenkunit

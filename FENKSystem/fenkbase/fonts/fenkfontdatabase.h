#pragma once
// CFENKFontDatabase: the system's table of the fonts that FENK text can be
// shown in, read from the default session's "FONTINFO\FENKFONT.DAT"
// (docs/formats/fenkfont.md) on the first request after a Reset. Font ids
// are the FENK font indexes below 50000.
//
// Any thread may call. A load publishes a complete new set of tables (ids,
// faces and the families of each script, none kept from an earlier load),
// so a lookup that runs while another thread reloads answers from the old
// set or the new one, never from a half-built one; a load that a Reset
// overtook publishes nothing. The database is never written.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

namespace fenk {

class CFENKFontDatabase {
 public:
  // The database, loaded when it is not. Failures of the data access
  // (missing association or file, read error) and
  // sgutil::CFormatException for a file shorter than its header propagate;
  // the database then stays unloaded and the next call tries again.
  static CFENKFontDatabase& GetInstance();

  CFENKFontDatabase(const CFENKFontDatabase&) = delete;
  CFENKFontDatabase& operator=(const CFENKFontDatabase&) = delete;

  // Makes the next GetInstance read the file again (a session starts).
  // Loads nothing itself.
  static void Reset();

  // -1 when the id is not in the database, 1 for a system TrueType font
  // (used by its face name), 0 for a FENK font.
  int IsSystemFont(int32_t fontId) const;
  // Writes the face name; leaves it alone for an id not in the database.
  void GetFaceName(int32_t fontId, std::u16string& faceName) const;
  // 0 regular, 1 italic, 2 bold, 3 bold italic; 0 for an unknown id.
  int GetStyleVariant(int32_t fontId) const;
  // The id of the face in that style variant; 0 when there is none. Each
  // thread remembers its last question and answer until the next load.
  int32_t FindFontId(const std::u16string& faceName, int styleVariant) const;

  // Script numbers of the family maps: 0 to kLastScript.
  static constexpr uint32_t kLastScript = 43;
  // The four fonts of the family in the script: each the preferred (odd
  // style code) font of its variant, else the other one. Unless noFill,
  // a variant without font takes the first font of regular, bold, italic,
  // bold italic. False, all four 0, when the script has no such family. A
  // script past kLastScript throws sgutil::CLogicException.
  bool GetFamilyFonts(const std::u16string& familyName, uint32_t script, bool noFill,
                      int32_t& regular, int32_t& italic, int32_t& bold, int32_t& boldItalic) const;
  // The first family of the script, in name order, that holds the regular
  // id in a regular slot, the italic id in an italic one and so on: all
  // four with matchAll, else any one of those that are not 0. False when
  // none does; a script past
  // kLastScript throws sgutil::CLogicException.
  bool FindFamilyName(uint32_t script, bool matchAll, int32_t regular, int32_t italic, int32_t bold,
                      int32_t boldItalic, std::u16string& familyName) const;

  // Replaces the tables by those of the file's bytes, as a load does, and
  // returns the loaded database. Throws sgutil::CFormatException for fewer
  // bytes than the header, changing nothing.
  static CFENKFontDatabase& LoadFromBytes(std::span<const uint8_t> bytes);

 private:
  struct STables;
  CFENKFontDatabase();
  ~CFENKFontDatabase();

  // The one database, loaded or not.
  static CFENKFontDatabase& Instance();
  std::shared_ptr<const STables> Tables() const;
  // The tables of the file's bytes; sgutil::CFormatException for fewer
  // bytes than the header.
  static std::shared_ptr<STables> ReadTables(std::span<const uint8_t> bytes);
  // Makes the tables the database's, unless a Reset came after the
  // generation a load began in (null: publish in any case).
  void Publish(std::shared_ptr<STables> tables, const uint64_t* generation);

  mutable std::mutex m_mutex;
  std::shared_ptr<const STables> m_tables;
  bool m_loaded = false;
  // Counts the Resets, so that a load can tell whether one overtook it.
  uint64_t m_generation = 0;
  // Numbers the published tables, so that a thread's FindFontId answer is
  // used only with the tables it came from.
  uint64_t m_published = 0;
};

}  // namespace fenk

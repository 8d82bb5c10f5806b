#pragma once
// CScriptsInfo: the scripts information of a session, read from the FENK
// system files "SCRIPTS" (one entry per script: name, number, base script,
// code range and diacritic ranges) and "SCRIPT" (the scripts' long names),
// both opened through the session's data access under "SYSTEM_TEXT".
// docs/formats/scripts.md describes the files and what is refused.
//
// It keeps one two-byte entry per FENK code (script, role in a character,
// diacritic kind), so that every per-code question is one table access,
// and the code ranges and script objects by number. Script 43 (0x6C80 to
// 0x6E7F) is an extension of script 9 and script 29 one of script 23; a
// file of fewer than 44 entries gets script 43 from a built-in record.
//
// The constructor builds everything or throws: CScriptsInfoFormatException
// for bad entries, CInvalidScriptException when the file has too few
// scripts for the extension links, and the data access's and document
// reader's exceptions for a missing or malformed file. Afterwards the
// object never changes and every operation may run on any thread.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "fenkboimp/scripts/iscriptsinfo.h"
#include "sgutil/core/exception.h"

namespace sgutil {
class CSession;
}

namespace fenk {

class IDocumentStringData;

// A bad entry in "SCRIPTS"; the message names what is wrong.
SG_DECLARE_EXCEPTION(CScriptsInfoFormatException, sgutil::CFormatException);

class CScriptsInfo : public IScriptsInfo {
 public:
  // Reads both files through the session's data access.
  explicit CScriptsInfo(sgutil::CSession* session);
  ~CScriptsInfo() override;
  CScriptsInfo(const CScriptsInfo&) = delete;
  CScriptsInfo& operator=(const CScriptsInfo&) = delete;

  int GetScriptCount() override;
  bool IsNotExtensionScript(int script) override;
  bool IsExtensionScript29(int script) override;
  bool IsExtensionScript43(int script) override;
  int GetBaseScriptNumber(int script) override;
  bool FindScriptNumber(const std::u16string& name, int& script) override;
  bool FindScriptNumber(const CFENKString& name, int& script) override;
  uint32_t AnalyzeCharacter(const char16_t* codes, uint32_t count, SCharacterAttributes& attributes,
                            char16_t* destination, uint32_t capacity,
                            uint32_t& destinationCount) override;
  uint32_t AnalyzeCharacter(const char16_t* codes, uint32_t count,
                            SCharacterAttributes& attributes) override;
  uint32_t CountCharacters(const char16_t* codes, uint32_t count) override;
  uint32_t GetFirstCharacterLength(const char16_t* codes, uint32_t count) override;
  uint32_t GetLastCharacterLength(const char16_t* codes, uint32_t count) override;
  void SortCharacterCodes(char16_t* codes, uint32_t count) override;
  int GetBaseScriptOfCode(char16_t code) override;
  int GetScriptOfCode(char16_t code) override;
  bool IsCodeMappedTo(char16_t code, char16_t other) override;
  bool IsCharacterEnd(char16_t code) override;
  bool GetDiacriticKind(char16_t code, int& kind) override;
  bool IsDiacritic(char16_t code) override;
  bool IsDigitCode(char16_t code) override;
  bool IsRangeMarkCode(char16_t code) override;
  bool HasScript(char16_t code) override;
  sgutil::TMngPointer<IScriptCodeRange> GetScriptCodeRange(int script) override;
  sgutil::TMngPointer<IScript> GetScript(int script) override;

 private:
  struct SRecord;

  void ReadScriptEntries(IDocumentStringData& scripts, std::vector<SRecord>& records);
  void ReadScriptEntry(const std::u16string& units, uint32_t entryCount,
                       std::vector<SRecord>& records);
  void CreateScripts(const std::vector<SRecord>& records);
  void ClearAttributeCodes();

  void SetCodeType(char16_t code, uint8_t type);
  void SetDiacriticKind(char16_t code, uint8_t kind);
  uint8_t CodeType(char16_t code) const { return m_roles[code] & 0x3; }
  uint8_t DiacriticKind(char16_t code) const { return (m_roles[code] >> 2) & 0xF; }

  int m_scriptCount = 0;
  // Per code: its script (kNoScript for none), and its role, the code type
  // in bits 0-1 and the diacritic kind in bits 2-5. Two tables of bytes, so
  // that ranges of codes are set as blocks.
  std::unique_ptr<uint8_t[]> m_scriptOfCode;
  std::unique_ptr<uint8_t[]> m_roles;
  std::vector<sgutil::TMngPointer<IScriptCodeRange>> m_ranges;
  std::vector<sgutil::TMngPointer<IScript>> m_scripts;
  std::unordered_map<std::u16string, int> m_unicodeNames;
  std::unordered_map<std::u16string, int> m_fenkNames;
};

}  // namespace fenk

#pragma once
// CLanguagesInfo: the languages information of a session, read from the
// FENK system files "LANGUAGES.XML" (every language with its index,
// symbol, names, script, ISO codes and flags) and the optional
// "LANGUAGESPREFERRED.XML" (the languages that come first for each
// script), through the session's data access under "SYSTEM_TEXT".
// docs/formats/languages.md describes both files.
//
// The constructor reads both files or throws: CInvalidLanguageFileException
// for a malformed file (its reading errors included, after the file's
// name), sgutil::CBitVectorIndexOutOfRangeException when the preferred file
// names an index that is no language slot, and the data access's
// exceptions when "LANGUAGES.XML" is missing. Slots that no element fills
// hold no language and are left out of the script lists and symbol tables.
// A language whose script number has no list, and a preferred entry for
// such a script, are left out of the lists.
//
// Afterwards the tables never change, except the FENK symbol table, built
// once on the first lookup by FENK symbol under the object's mutex; every
// operation may run on any thread.

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "fenkboimp/languages/ilanguagesinfo.h"
#include "sgutil/registry/configentry.h"
#include "sgutil/sessions/session.h"
#include "sgutil/threads/mutex.h"

namespace fenk {

class CLanguage;

class CLanguagesInfo : public ILanguagesInfo {
 public:
  explicit CLanguagesInfo(sgutil::CSession* session);
  ~CLanguagesInfo() override;
  CLanguagesInfo(const CLanguagesInfo&) = delete;
  CLanguagesInfo& operator=(const CLanguagesInfo&) = delete;

  int GetScriptLanguageCount(int script) override;
  uint16_t GetScriptLanguage(int script, int position) override;
  uint16_t GetDefaultLanguage(int script, bool availableOnly) override;
  uint16_t GetLanguageIndex(const CFENKString& symbol) override;
  uint16_t GetLanguageIndex(const std::u16string& symbol) override;
  int GetLanguageCount() override;
  sgutil::TMngPointer<ILanguage> GetLanguage(uint16_t index) override;

 private:
  void Load();
  void ReadLanguages(const sgutil::TMngPointer<sgutil::CConfigEntry>& root);
  void ReadLanguage(const sgutil::IConfigEntry& element);
  void ReadPreferredLanguages(const sgutil::TMngPointer<sgutil::CConfigEntry>& root);
  void BuildLookupTables();
  void BuildFENKSymbolTable();
  bool HasList(int script) const;

  sgutil::CSession* m_session;
  std::vector<sgutil::TMngPointer<ILanguage>> m_languages;
  std::vector<std::vector<uint16_t>> m_scriptLanguages;
  std::unordered_map<std::u16string, uint16_t> m_unicodeSymbols;
  std::unordered_map<std::u16string, uint16_t> m_fenkSymbols;
  std::atomic<bool> m_fenkSymbolsBuilt{false};
  sgutil::CMutex m_fenkSymbolsMutex;
};

}  // namespace fenk

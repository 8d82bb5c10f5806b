#pragma once
// CLanguage: the language object behind ILanguage (fenkboimp/languages/ilanguage.h).
// The languages information makes one per language entry of the languages
// file, with the language's index and session, and fills it through the
// setters before anyone else sees it; afterwards only its caches change:
// the FENK forms of the symbol and names (converted on first request, again
// while the text converts to nothing) and the availability answer.
//
// Shared by every thread of the session: the caches are filled under a
// lock of the object, and the availability test of all languages is
// serialised by one process-wide mutex.

#include <atomic>
#include <mutex>
#include <string>

#include "fenkboimp/languages/ilanguage.h"
#include "sgutil/text/uuid.h"

namespace sgutil {
class CMutex;
class CSession;
}  // namespace sgutil

namespace fenk {

class CLanguage : public ILanguage {
 public:
  // A language of that index in the session, with a nil GUID, script -1,
  // empty names and every flag false.
  CLanguage(int index, sgutil::CSession* session);
  CLanguage(const CLanguage&) = delete;
  CLanguage& operator=(const CLanguage&) = delete;

  int GetIndex() const override { return m_index; }
  int GetScript() const override { return m_script; }
  // The symbol and the internal name convert for language 3, the display
  // name for language 1, each with mode -1; the vernacular name converts
  // for the language itself with mode 1.
  CFENKString GetFENKSymbol() const override;
  std::u16string GetSymbol() const override { return m_symbol; }
  CFENKString GetFENKInternalName() const override;
  CFENKString GetFENKDisplayName() const override;
  CFENKString GetFENKVernacularName() const override;
  std::u16string GetInternalName() const override { return m_internalName; }
  std::u16string GetDisplayName() const override { return m_displayName; }
  std::u16string GetVernacularName() const override { return m_vernacularName; }
  std::u16string GetISOLanguageName() const override { return m_isoLanguageName; }
  std::u16string GetISO639_1Code() const override { return m_iso639_1Code; }
  std::u16string GetISO639_3Code() const override { return m_iso639_3Code; }
  bool IsSignLanguage() const override { return m_signLanguage; }
  bool IsDeprecated() const override { return m_deprecated; }
  bool HasFullFenkSupport() const override { return m_fullFenkSupport; }
  sgutil::CUuid GetGuid() const override { return m_guid; }
  // Asks the default session's data access once whether "LANGUAGE" holds
  // <symbol>\ALPHABET, and keeps the answer for the object's life.
  bool IsAvailable() const override;

  // The languages loader's setters, one per attribute of the file.
  void SetGuid(const sgutil::CUuid& guid) { m_guid = guid; }
  void SetScript(int script) { m_script = script; }
  void SetSymbol(const std::u16string& symbol) { m_symbol = symbol; }
  void SetInternalName(const std::u16string& name) { m_internalName = name; }
  void SetDisplayName(const std::u16string& name) { m_displayName = name; }
  void SetVernacularName(const std::u16string& name) { m_vernacularName = name; }
  void SetISOLanguageName(const std::u16string& name) { m_isoLanguageName = name; }
  void SetISO639_1Code(const std::u16string& code) { m_iso639_1Code = code; }
  void SetISO639_3Code(const std::u16string& code) { m_iso639_3Code = code; }
  void SetSignLanguage(bool signLanguage) { m_signLanguage = signLanguage; }
  void SetDeprecated(bool deprecated) { m_deprecated = deprecated; }
  void SetFullFenkSupport(bool fullFenkSupport) { m_fullFenkSupport = fullFenkSupport; }

 private:
  // The cached FENK form of the text, converted when the cache is empty.
  CFENKString Converted(CFENKString& cache, const std::u16string& text, uint16_t language,
                        int mode) const;

  int m_index;
  sgutil::CSession* m_session;
  sgutil::CUuid m_guid;
  int m_script = -1;
  mutable std::mutex m_cacheLock;
  mutable CFENKString m_fenkSymbol;
  mutable CFENKString m_fenkInternalName;
  mutable CFENKString m_fenkDisplayName;
  mutable CFENKString m_fenkVernacularName;
  std::u16string m_symbol;
  std::u16string m_internalName;
  std::u16string m_displayName;
  std::u16string m_vernacularName;
  std::u16string m_isoLanguageName;
  std::u16string m_iso639_1Code;
  std::u16string m_iso639_3Code;
  bool m_signLanguage = false;
  bool m_deprecated = false;
  bool m_fullFenkSupport = false;
  mutable std::atomic<bool> m_available{false};
  mutable std::atomic<bool> m_availabilityKnown{false};
};

// The mutex that serialises the availability test of every language;
// made on first use.
sgutil::CMutex& GetLanguageAvailabilityMutex();

}  // namespace fenk

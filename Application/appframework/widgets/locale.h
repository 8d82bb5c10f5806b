#pragma once
// CLocale: the locale the workbench presents itself in: a code page, a
// 16-bit locale id and the language and country parts of the id's name in
// the built-in locale-name table. Windows, dialogs and resource bundles take
// the default locale; its code page decides right-to-left layout.
//
// The default locale is made from the calling thread's locale on first use
// unless start-up set one. User-interface thread only; nothing is locked.

#include <cstdint>
#include <string>

#include "sgutil/core/mngpointer.h"

namespace appframework::ext {

class CLocale {
 public:
  // An id the table lacks gives an empty language and country.
  CLocale(uint32_t codePage, uint16_t lcid);
  virtual ~CLocale() = default;
  CLocale(const CLocale&) = delete;
  CLocale& operator=(const CLocale&) = delete;

  virtual uint32_t GetCodePage() const { return m_codePage; }
  virtual uint32_t GetLCID() const { return m_lcid; }
  virtual std::u16string GetLanguage() const { return m_language; }
  virtual std::u16string GetCountry() const { return m_country; }

  // The default locale; made from the thread's code page and the low 16 bits
  // of its locale id when none is set yet. Never empty.
  static sgutil::TMngPointer<CLocale> GetDefault();
  // Replaces the default locale (start-up sets the user-interface language).
  static void SetDefault(const sgutil::TMngPointer<CLocale>& locale);

  // The table's name of an id ("en-US", "zh-CHS", "az-AZ-Latn"); empty for an
  // id it lacks. Exact match: a regional id never falls back to its language.
  static std::u16string LookupName(uint16_t lcid);
  // Calls the function with every (id, name) of the table, in id order.
  template <class Function>
  static void ForEachName(Function function);

 private:
  static size_t TableSize();
  static void TableEntry(size_t index, uint16_t& lcid, std::u16string& name);

  uint32_t m_codePage;
  uint32_t m_lcid;
  std::u16string m_language;
  std::u16string m_country;
};

template <class Function>
void CLocale::ForEachName(Function function) {
  for (size_t i = 0; i < TableSize(); ++i) {
    uint16_t lcid = 0;
    std::u16string name;
    TableEntry(i, lcid, name);
    function(lcid, name);
  }
}

}  // namespace appframework::ext

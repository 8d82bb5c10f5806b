#pragma once
// Resource bundles map text keys ("PRINT_TOOLTIP") to the user-visible texts
// of one plug-in. Bundles are registered by id in one process-wide table
// and live until the process ends; code looks its bundle up by id and asks
// it for a key. There is no fall-back: a key a bundle lacks gives an empty
// text, never another bundle's or another locale's.
//
// User-interface thread only; nothing is locked.

#include <map>
#include <string>

#include "appframework/widgets/locale.h"
#include "sgutil/core/mngpointer.h"

namespace appframework::ext {

class CResourceBundle {
 public:
  CResourceBundle(const sgutil::TMngPointer<CLocale>& locale, const std::u16string& id);
  virtual ~CResourceBundle() = default;
  CResourceBundle(const CResourceBundle&) = delete;
  CResourceBundle& operator=(const CResourceBundle&) = delete;

  virtual sgutil::TMngPointer<CLocale> GetLocale() const { return m_locale; }
  // The text of a key; empty when the bundle has none.
  virtual std::u16string LookupString(const std::u16string& key) = 0;

  const std::u16string& GetId() const { return m_id; }
  std::u16string GetString(const std::u16string& key) { return LookupString(key); }

  // Stores the bundle under its id, replacing one registered before.
  static void RegisterBundle(const sgutil::TMngPointer<CResourceBundle>& bundle);
  // The bundle of an id; empty when none is registered under it.
  static sgutil::TMngPointer<CResourceBundle> GetBundle(const std::u16string& id);

 private:
  sgutil::TMngPointer<CLocale> m_locale;
  std::u16string m_id;
};

// A bundle that fills its texts itself, on the first lookup. A Load that
// throws leaves the bundle unloaded, so the next lookup loads again.
class CAbstractSelfLoadingResourceBundle : public CResourceBundle {
 public:
  using CResourceBundle::CResourceBundle;

  std::u16string LookupString(const std::u16string& key) override;

 protected:
  // Fills the texts (through StoreText).
  virtual void Load() = 0;
  void StoreText(const std::u16string& key, const std::u16string& text) { m_texts[key] = text; }

 private:
  bool m_loaded = false;
  std::map<std::u16string, std::u16string> m_texts;
};

}  // namespace appframework::ext

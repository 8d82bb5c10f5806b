/*
 * Holds the registered bundles in one map keyed by bundle id and answers text lookups.
 * RegisterBundle fills the map and GetBundle reads it; a self-loading bundle runs its Load when
 * LookupString is first called.
 */
#include "appframework/widgets/resourcebundle.h"

#include "appframework/widgets/locale.h"

namespace appframework::ext {

namespace {

// Built on the first call, so a bundle registered during static initialisation still finds a
// constructed map.
std::map<std::u16string, sgutil::TMngPointer<CResourceBundle>>& BundleTable() {
  static std::map<std::u16string, sgutil::TMngPointer<CResourceBundle>> table;
  return table;
}

}  // namespace

CResourceBundle::CResourceBundle(const sgutil::TMngPointer<CLocale>& locale,
                                 const std::u16string& id)
    : m_locale(locale), m_id(id) {}

void CResourceBundle::RegisterBundle(const sgutil::TMngPointer<CResourceBundle>& bundle) {
  if (bundle.Get() == nullptr) return;
  BundleTable()[bundle->GetId()] = bundle;
}

sgutil::TMngPointer<CResourceBundle> CResourceBundle::GetBundle(const std::u16string& id) {
  // Uses find because operator[] would add an empty entry for an unknown id.
  const auto& table = BundleTable();
  const auto it = table.find(id);
  return it == table.end() ? sgutil::TMngPointer<CResourceBundle>() : it->second;
}

std::u16string CAbstractSelfLoadingResourceBundle::LookupString(const std::u16string& key) {
  if (!m_loaded) {
    // Texts stored before a throw stay in the map; the next Load overwrites those with the same
    // keys.
    Load();
    m_loaded = true;
  }
  const auto it = m_texts.find(key);
  return it == m_texts.end() ? std::u16string() : it->second;
}

}  // namespace appframework::ext

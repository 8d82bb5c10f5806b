/*
 * Resolves a resource key in two steps: the key gives a supplier name, and the name gives the
 * supplier, which then does the work. Fonts and tables keep their suppliers in separate maps but
 * share the map of associations. Entries must therefore be added before the first lookup that
 * needs them, while the order among the additions does not matter.
 */
#include "sgres/resourcemanager.h"

namespace sgres {

namespace {

constexpr char16_t kResourceManagerSource[] = u"resourcemanager";

// The supplier of the kind with that name; throws with the line given.
template <class Supplier>
Supplier& Find(const std::map<std::u16string, sgutil::TMngPointer<Supplier>>& suppliers,
               const std::u16string& name, int line) {
  const auto supplier = suppliers.find(name);
  if (supplier == suppliers.end()) {
    throw CResourceManagerSupplierMissingException(name + u" supplier is missing.",
                                                   kResourceManagerSource, line);
  }
  // The reference points to the object held by the map's entry, so it must not be used after
  // Clear.
  return *supplier->second;
}

}  // namespace

CResourceManager::CResourceManager(sgutil::CSession* session) : m_session(session) {}

CResourceManager::~CResourceManager() = default;

sgutil::CSession* CResourceManager::GetSession() const { return m_session; }

void CResourceManager::AddFontSupplier(const std::u16string& name,
                                       const sgutil::TMngPointer<IFontResourceSupplier>& supplier) {
  // try_emplace leaves an existing entry untouched and reports false, so one search both detects
  // the duplicate and protects the first supplier. The same name may still be used for a table
  // supplier.
  if (!m_fontSuppliers.try_emplace(name, supplier).second) {
    throw CResourceManagerSupplierExistsException(name + u" supplier already exists.",
                                                  kResourceManagerSource, 708);
  }
}

bool CResourceManager::HasFontSupplier(const std::u16string& name) const {
  return m_fontSuppliers.contains(name);
}

void CResourceManager::AddTableSupplier(
    const std::u16string& name, const sgutil::TMngPointer<ITableResourceSupplier>& supplier) {
  if (!m_tableSuppliers.try_emplace(name, supplier).second) {
    throw CResourceManagerSupplierExistsException(name + u" supplier already exists.",
                                                  kResourceManagerSource, 737);
  }
}

bool CResourceManager::HasTableSupplier(const std::u16string& name) const {
  return m_tableSuppliers.contains(name);
}

void CResourceManager::AddAssociation(const std::u16string& key,
                                      const std::u16string& supplierName) {
  // A second association for a key throws even when it names the same supplier.
  if (!m_associations.try_emplace(key, supplierName).second) {
    throw CResourceManagerAssocExistsException(key + u" association already exists.",
                                               kResourceManagerSource, 679);
  }
}

bool CResourceManager::HasAssociation(const std::u16string& key) const {
  return m_associations.contains(key);
}

// Returns a reference into the map, which later additions leave valid but Clear does not. The line
// comes from the caller, so the exception shows which kind of lookup failed.
const std::u16string& CResourceManager::SupplierNameOf(const std::u16string& key, int line) const {
  const auto association = m_associations.find(key);
  if (association == m_associations.end()) {
    throw CResourceManagerAssocMissingException(key + u" association missing.",
                                                kResourceManagerSource, line);
  }
  return association->second;
}

std::u16string CResourceManager::InstallFont(const std::u16string& key,
                                             const std::u16string& fontFileName) {
  // The argument is evaluated first, so a missing association is reported (766) before a missing
  // supplier (776). The two lookups below follow the same pattern with their own numbers.
  return Find(m_fontSuppliers, SupplierNameOf(key, 766), 776).InstallFont(key, fontFileName);
}

// False comes only from the supplier itself; an unknown key throws instead of counting as
// unavailable.
bool CResourceManager::IsFontAvailable(const std::u16string& key,
                                       const std::u16string& fontFileName) {
  return Find(m_fontSuppliers, SupplierNameOf(key, 796), 806).IsFontAvailable(key, fontFileName);
}

// A key whose name is registered only among the font suppliers throws here, because just the table
// map is searched. The pointer returned belongs to the supplier, so it may dangle once Clear has
// released that supplier.
const void* CResourceManager::GetTable(const std::u16string& key, const std::u16string& tableName) {
  return Find(m_tableSuppliers, SupplierNameOf(key, 826), 836).GetTable(key, tableName);
}

// The session pointer stays, so the manager can be filled again, with the same names; until then
// each lookup throws for its missing association.
void CResourceManager::Clear() {
  m_associations.clear();
  m_tableSuppliers.clear();
  m_fontSuppliers.clear();
}

}  // namespace sgres

#pragma once
// A preference node kept in the user's registry store: one key per node, one
// value per preference key, one sub-key per child. The node loads its key's
// values when it is made, answers reads from that cache, and writes every
// change through at once. A key the registry lacks is looked for once: a value
// that another instance writes later under it shows after a Sync, as do new
// values of keys already read. A key whose write failed is remembered and written
// again by Flush (and by the destructor, until the preferences service is
// shut down); nothing else is rewritten, so
// values that another running instance wrote meanwhile are left alone.
//
// Value encodings: texts REG_SZ; ints, longs and booleans (0 or 1) REG_DWORD;
// floats, doubles and byte arrays REG_BINARY behind a type byte (1 with 4
// bytes, 2 with 8 bytes, 0 with any number of bytes). Registry values are
// outside data: a value of another length or type byte is not taken.
//
// Failures: CIllegalStateException for a removed node and for node names
// that are empty or hold a backslash (they would alias other keys);
// CBackingStoreException when the key cannot be loaded, enumerated, flushed
// or removed. Failed reads answer the default.

#include <set>

#include "appframework/preferences/preferencenode.h"
#include "sgutil/registry/profile.h"

namespace appframework::internal {

class CProfilePreferences : public CPreferenceNode {
 public:
  // Makes the registry scope roots: "instance" at the instance location,
  // "configuration" at the first product's "ConfigurationPreferencesProfileKey";
  // CIllegalStateException when that path is empty or for any other name.
  class CScope : public IScope {
   public:
    sgutil::TMngPointer<IEclipsePreferences> CreateNode(IEclipsePreferences* parent,
                                                        const std::u16string& name) override;
  };

  // Creates the key when it is missing and loads its values.
  CProfilePreferences(IEclipsePreferences* parent, const std::u16string& keyPath,
                      const std::u16string& absolutePath);
  ~CProfilePreferences() override;

  std::u16string AbsolutePath() override { return m_absolutePath; }
  std::vector<std::u16string> ChildrenNames() override;
  // Deletes the key's values; sub-keys stay.
  void Clear() override;
  // Writes again the keys whose write failed.
  void Flush() override;
  std::vector<std::u16string> Keys() override { return m_cache.Keys(); }
  std::u16string Name() override { return m_name; }
  IEclipsePreferences* Node(const std::u16string& path) override;
  // Asks the registry; in-memory children do not count.
  bool NodeExists(const std::u16string& path) override;
  // Deletes the node's own key with all below it.
  void RemoveNode() override;
  // Writes the failed keys, forgets the cached values (read again on demand)
  // and refreshes the children in place: existing child objects stay valid,
  // new sub-keys get children, children whose key went are removed.
  void Sync() override;

  const std::u16string& KeyPath() const { return m_keyPath; }

 protected:
  TPreferenceValue ReadLocal(const std::u16string& key, EPreferenceType type,
                             const TPreferenceValue& defaultValue) override;
  void WriteLocal(const std::u16string& key, EPreferenceType type,
                  const TPreferenceValue& value) override;
  void RemoveLocal(const std::u16string& key) override;
  void CheckVisitable() override;

 private:
  void LoadValues();
  bool ValueChanges(const std::u16string& key, EPreferenceType type, const TPreferenceValue& value);
  // Writes the cached value of the key in its type; nothing when the cache
  // no longer holds it.
  void WriteCached(const std::u16string& key);
  void MarkRemoved();
  // Moves a removed child from the children to the removed ones.
  void SetAside(const CProfilePreferences* child);
  // The child of the name that is not removed; null when none.
  CProfilePreferences* LiveChild(std::u16string_view name) const;
  // That child, made when there is none.
  CProfilePreferences* ChildNode(std::u16string_view name);

  std::u16string m_keyPath;
  std::u16string m_absolutePath;
  std::u16string m_name;
  bool m_exists = true;
  sgutil::CProfile m_profile;
  CMemoryPreferencesStore m_cache;
  // Keys the registry did not hold when last asked; read again after a Sync.
  std::set<std::u16string> m_absent;
  // Keys whose write-through failed, to be written by the next Flush.
  std::set<std::u16string> m_unwritten;
  std::vector<std::u16string> m_childNames;
  bool m_childNamesRead = false;
  // Removed children, out of the way of the look-ups among the children and
  // kept for whoever still holds them.
  std::vector<sgutil::TMngPointer<IEclipsePreferences>> m_removedChildren;
};

}  // namespace appframework::internal

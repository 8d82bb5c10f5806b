#pragma once
// A preference node held in memory only: the nodes of the "default" and
// "project" scopes. It never fires change events. The root of the "default"
// scope runs a qualifier's preference initializer the first time a missing
// qualifier node is asked for.

#include "appframework/preferences/preferencenode.h"

namespace appframework::internal {

class CMemoryPreferences : public CPreferenceNode {
 public:
  CMemoryPreferences(IEclipsePreferences* parent, const std::u16string& absolutePath);
  // Removes the node first when it still exists.
  ~CMemoryPreferences() override;

  std::u16string AbsolutePath() override { return m_absolutePath; }
  std::vector<std::u16string> ChildrenNames() override;
  void Clear() override { m_store.Clear(); }
  void Flush() override {}
  std::vector<std::u16string> Keys() override { return m_store.Keys(); }
  std::u16string Name() override { return m_name; }
  // Throws sgutil::CException when removed.
  IEclipsePreferences* Node(const std::u16string& path) override;
  bool NodeExists(const std::u16string& path) override;
  void RemoveNode() override;
  void Sync() override;

 protected:
  TPreferenceValue ReadLocal(const std::u16string& key, EPreferenceType type,
                             const TPreferenceValue& defaultValue) override;
  void WriteLocal(const std::u16string& key, EPreferenceType type,
                  const TPreferenceValue& value) override;
  void RemoveLocal(const std::u16string& key) override { m_store.Remove(key); }

 private:
  bool IsDefaultScopeRoot();

  std::u16string m_absolutePath;
  std::u16string m_name;
  bool m_exists = true;
  CMemoryPreferencesStore m_store;
};

}  // namespace appframework::internal

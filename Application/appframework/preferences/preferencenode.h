#pragma once
// What the three node classes share: key routing through slashes, the
// listener lists and their events, the children and the visit of them.
// A derived node answers for its own keys through the three local
// operations.

#include <memory>
#include <string_view>
#include <vector>

#include "appframework/preferences/ipreferences.h"
#include "appframework/preferences/memorypreferencesstore.h"

namespace appframework::internal {

class CPreferenceNode : public IEclipsePreferences {
 public:
  CPreferenceNode(IEclipsePreferences* parent, std::u16string name);
  ~CPreferenceNode() override;
  CPreferenceNode(const CPreferenceNode&) = delete;
  CPreferenceNode& operator=(const CPreferenceNode&) = delete;

  std::u16string Get(const std::u16string& key, const std::u16string& defaultValue) override;
  bool GetBoolean(const std::u16string& key, bool defaultValue) override;
  std::vector<uint8_t> GetByteArray(const std::u16string& key,
                                    const std::vector<uint8_t>& defaultValue) override;
  double GetDouble(const std::u16string& key, double defaultValue) override;
  float GetFloat(const std::u16string& key, float defaultValue) override;
  int32_t GetInt(const std::u16string& key, int32_t defaultValue) override;
  int32_t GetLong(const std::u16string& key, int32_t defaultValue) override;
  IEclipsePreferences* Parent() override { return m_parent; }
  void Put(const std::u16string& key, const std::u16string& value) override;
  void PutBoolean(const std::u16string& key, bool value) override;
  void PutByteArray(const std::u16string& key, const std::vector<uint8_t>& value) override;
  void PutDouble(const std::u16string& key, double value) override;
  void PutFloat(const std::u16string& key, float value) override;
  void PutInt(const std::u16string& key, int32_t value) override;
  void PutLong(const std::u16string& key, int32_t value) override;
  void Remove(const std::u16string& key) override;

  bool Accept(IPreferenceNodeVisitor& visitor) override;
  void AddNodeListener(INodeListener* listener) override;
  void AddPreferenceChangeListener(IPreferenceChangeListener* listener) override;
  void RemoveNodeListener(INodeListener* listener) override;
  void RemovePreferenceChangeListener(IPreferenceChangeListener* listener) override;

 protected:
  // The read of one of this node's own keys.
  virtual TPreferenceValue ReadLocal(const std::u16string& key, EPreferenceType type,
                                     const TPreferenceValue& defaultValue) = 0;
  virtual void WriteLocal(const std::u16string& key, EPreferenceType type,
                          const TPreferenceValue& value) = 0;
  virtual void RemoveLocal(const std::u16string& key) = 0;
  // Throws when the node may not be visited.
  virtual void CheckVisitable() {}

  // Tells this node's listeners that the key changed. A listener removed
  // while the event goes round is not told, since its remover may have
  // destroyed it; one added is told from the next event on.
  void FirePreferenceChange(const std::u16string& key);
  // The child of that name, first in creation order; null when none.
  IEclipsePreferences* FindChild(std::u16string_view name) const;

  IEclipsePreferences* m_parent;
  // The node's name, compared without a copy when children are looked up.
  const std::u16string m_nodeName;
  std::vector<sgutil::TMngPointer<IEclipsePreferences>> m_children;

 private:
  TPreferenceValue RoutedRead(const std::u16string& key, EPreferenceType type,
                              const TPreferenceValue& defaultValue);
  void RoutedWrite(const std::u16string& key, EPreferenceType type, const TPreferenceValue& value);

  std::vector<INodeListener*> m_nodeListeners;
  std::vector<IPreferenceChangeListener*> m_changeListeners;
  // Shared with the firings under way; false once the node is gone.
  std::shared_ptr<bool> m_alive;
};

}  // namespace appframework::internal

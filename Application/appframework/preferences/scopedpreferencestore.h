#pragma once
// The typed key/value view user-interface code works with: the values of
// one qualifier in one scope (the store context), defaults from the
// "default" scope node of the default qualifier, and a property-change event
// for every value set. The store holds no values; the nodes belong to the
// preference tree and stay valid while it holds them. Typed reads fall back
// to the default node, then to the type's zero. User-interface thread only.

#include <string>
#include <vector>

#include "appframework/actions/propertychange.h"
#include "appframework/preferences/ipreferences.h"
#include "appframework/preferences/scopecontexts.h"
#include "sgutil/core/collection.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IPreferenceStore {
 public:
  virtual ~IPreferenceStore() = default;
  // A listener already added is not added again.
  virtual void AddPropertyChangeListener(IPropertyChangeListener* listener) = 0;
  virtual bool Contains(const std::u16string& name) = 0;
  // The old and new values are not passed on; listeners read the store.
  virtual void FirePropertyChangeEvent(const std::u16string& name, const std::u16string& oldValue,
                                       const std::u16string& newValue) = 0;
  virtual bool GetBoolean(const std::u16string& name) = 0;
  virtual bool GetDefaultBoolean(const std::u16string& name) = 0;
  virtual double GetDefaultDouble(const std::u16string& name) = 0;
  virtual int32_t GetDefaultInt(const std::u16string& name) = 0;
  virtual int32_t GetDefaultLong(const std::u16string& name) = 0;
  virtual std::u16string GetDefaultString(const std::u16string& name) = 0;
  virtual double GetDouble(const std::u16string& name) = 0;
  virtual float GetFloat(const std::u16string& name) = 0;
  virtual int32_t GetInt(const std::u16string& name) = 0;
  virtual int32_t GetLong(const std::u16string& name) = 0;
  virtual std::u16string GetString(const std::u16string& name) = 0;
  // True only when the current and the default node hold equal texts.
  virtual bool IsDefault(const std::u16string& name) = 0;
  // Values are written through at once: always false.
  virtual bool NeedsSaving() = 0;
  // Stores the text without an event.
  virtual void PutValue(const std::u16string& name, const std::u16string& value) = 0;
  virtual void SetDefault(const std::u16string& name, const char16_t* value) = 0;
  virtual void SetDefault(const std::u16string& name, const std::u16string& value) = 0;
  virtual void SetDefault(const std::u16string& name, int32_t value) = 0;
  virtual void SetDefaultLong(const std::u16string& name, int32_t value) = 0;
  virtual void SetDefault(const std::u16string& name, float value) = 0;
  virtual void SetDefault(const std::u16string& name, double value) = 0;
  virtual void SetDefault(const std::u16string& name, bool value) = 0;
  // Removes the stored value, so that the default shows; no event.
  virtual void SetToDefault(const std::u16string& name) = 0;
  // Each stores the value, then fires one event with the name.
  virtual void SetValue(const std::u16string& name, const char16_t* value) = 0;
  virtual void SetValue(const std::u16string& name, const std::u16string& value) = 0;
  virtual void SetValueLong(const std::u16string& name, int32_t value) = 0;
  virtual void SetValue(const std::u16string& name, int32_t value) = 0;
  virtual void SetValue(const std::u16string& name, float value) = 0;
  virtual void SetValue(const std::u16string& name, double value) = 0;
  virtual void SetValue(const std::u16string& name, bool value) = 0;
  virtual void RemovePropertyChangeListener(IPropertyChangeListener* listener) = 0;
};

class IPersistentPreferenceStore : public IPreferenceStore {
 public:
  // Flushes the store node; CBackingStoreException when that fails.
  virtual void Save() = 0;
};

class CScopedPreferenceStore : public IPersistentPreferenceStore {
 public:
  // Takes the store node and the default node at once; the latter runs the
  // default qualifier's initializer the first time.
  CScopedPreferenceStore(const sgutil::TMngPointer<IScopeContext>& context,
                         const std::u16string& qualifier, const std::u16string& defaultQualifier);
  ~CScopedPreferenceStore() override;
  CScopedPreferenceStore(const CScopedPreferenceStore&) = delete;
  CScopedPreferenceStore& operator=(const CScopedPreferenceStore&) = delete;

  void AddPropertyChangeListener(IPropertyChangeListener* listener) override;
  bool Contains(const std::u16string& name) override;
  void FirePropertyChangeEvent(const std::u16string& name, const std::u16string& oldValue,
                               const std::u16string& newValue) override;
  bool GetBoolean(const std::u16string& name) override;
  bool GetDefaultBoolean(const std::u16string& name) override;
  double GetDefaultDouble(const std::u16string& name) override;
  int32_t GetDefaultInt(const std::u16string& name) override;
  int32_t GetDefaultLong(const std::u16string& name) override;
  std::u16string GetDefaultString(const std::u16string& name) override;
  double GetDouble(const std::u16string& name) override;
  float GetFloat(const std::u16string& name) override;
  int32_t GetInt(const std::u16string& name) override;
  int32_t GetLong(const std::u16string& name) override;
  std::u16string GetString(const std::u16string& name) override;
  bool IsDefault(const std::u16string& name) override;
  bool NeedsSaving() override { return m_dirty; }
  void PutValue(const std::u16string& name, const std::u16string& value) override;
  void SetDefault(const std::u16string& name, const char16_t* value) override;
  void SetDefault(const std::u16string& name, const std::u16string& value) override;
  void SetDefault(const std::u16string& name, int32_t value) override;
  void SetDefaultLong(const std::u16string& name, int32_t value) override;
  void SetDefault(const std::u16string& name, float value) override;
  void SetDefault(const std::u16string& name, double value) override;
  void SetDefault(const std::u16string& name, bool value) override;
  void SetToDefault(const std::u16string& name) override;
  void SetValue(const std::u16string& name, const char16_t* value) override;
  void SetValue(const std::u16string& name, const std::u16string& value) override;
  void SetValueLong(const std::u16string& name, int32_t value) override;
  void SetValue(const std::u16string& name, int32_t value) override;
  void SetValue(const std::u16string& name, float value) override;
  void SetValue(const std::u16string& name, double value) override;
  void SetValue(const std::u16string& name, bool value) override;
  void RemovePropertyChangeListener(IPropertyChangeListener* listener) override;
  void Save() override;

  // An empty list reads the store context only.
  void SetSearchContexts(const std::vector<sgutil::TMngPointer<IScopeContext>>& contexts);

 private:
  using THolds = bool (*)(IEclipsePreferences*, const std::u16string&);
  // The node that answers a read: the store context's (or the first search
  // context's) that holds the name, else the default node when it does;
  // null when none.
  IEclipsePreferences* Answering(const std::u16string& name, THolds holds);
  IEclipsePreferences* Current(const std::u16string& name, THolds holds);

  sgutil::TMngPointer<IScopeContext> m_context;
  std::u16string m_qualifier;
  std::u16string m_defaultQualifier;
  std::vector<sgutil::TMngPointer<IScopeContext>> m_searchContexts;
  std::vector<IPropertyChangeListener*> m_registered;
  sgutil::TCollection<IPropertyChangeListener> m_listeners;
  bool m_dirty = false;
  IEclipsePreferences* m_storeNode;
  sgutil::TMngPointer<IScopeContext> m_defaultContext;
  IEclipsePreferences* m_defaultNode;
};

}  // namespace appframework

#pragma once
// The preference tree: every node has an absolute path, typed key/value pairs
// and child nodes. A key holding a slash addresses a value of another node:
// the text before the last slash is a node path (absolute, or relative to the
// node it is given to), the text after it the key inside that node.
//
// Nodes are owned by the tree (the root by the preferences service, every
// other node by its parent). Node() and Parent() hand out plain pointers that
// stay valid while the tree holds the node; a removed node stays in its
// parent's children and answers as removed. Listeners are not owned: whoever
// adds one removes it before it dies. User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "sgutil/core/mngpointer.h"

namespace appframework {

class IEclipsePreferences;

class IPreferences {
 public:
  virtual ~IPreferences() = default;
  virtual std::u16string AbsolutePath() = 0;
  virtual std::vector<std::u16string> ChildrenNames() = 0;
  // Deletes this node's values; child nodes stay.
  virtual void Clear() = 0;
  virtual void Flush() = 0;
  virtual std::u16string Get(const std::u16string& key, const std::u16string& defaultValue) = 0;
  virtual bool GetBoolean(const std::u16string& key, bool defaultValue) = 0;
  virtual std::vector<uint8_t> GetByteArray(const std::u16string& key,
                                            const std::vector<uint8_t>& defaultValue) = 0;
  virtual double GetDouble(const std::u16string& key, double defaultValue) = 0;
  virtual float GetFloat(const std::u16string& key, float defaultValue) = 0;
  virtual int32_t GetInt(const std::u16string& key, int32_t defaultValue) = 0;
  virtual int32_t GetLong(const std::u16string& key, int32_t defaultValue) = 0;
  virtual std::vector<std::u16string> Keys() = 0;
  virtual std::u16string Name() = 0;
  // Finds or creates the node of the path; throws when this node is removed.
  virtual IEclipsePreferences* Node(const std::u16string& path) = 0;
  // Creates nothing below this node.
  virtual bool NodeExists(const std::u16string& path) = 0;
  // None for the root.
  virtual IEclipsePreferences* Parent() = 0;
  virtual void Put(const std::u16string& key, const std::u16string& value) = 0;
  virtual void PutBoolean(const std::u16string& key, bool value) = 0;
  virtual void PutByteArray(const std::u16string& key, const std::vector<uint8_t>& value) = 0;
  virtual void PutDouble(const std::u16string& key, double value) = 0;
  virtual void PutFloat(const std::u16string& key, float value) = 0;
  virtual void PutInt(const std::u16string& key, int32_t value) = 0;
  virtual void PutLong(const std::u16string& key, int32_t value) = 0;
  // Deletes the value of the key, never a child node.
  virtual void Remove(const std::u16string& key) = 0;
  // Removes this node and its subtree; no way back.
  virtual void RemoveNode() = 0;
  virtual void Sync() = 0;
};

class IEclipsePreferences : public IPreferences {
 public:
  // Tells which key of which node changed; listeners read the new value
  // from the node.
  class CPreferenceChangeEvent {
   public:
    CPreferenceChangeEvent(std::u16string key, IEclipsePreferences* source)
        : m_key(std::move(key)), m_source(source) {}
    virtual ~CPreferenceChangeEvent() = default;
    const std::u16string& GetKey() const { return m_key; }
    IEclipsePreferences* GetSource() const { return m_source; }

   private:
    std::u16string m_key;
    IEclipsePreferences* m_source;
  };

  class IPreferenceChangeListener {
   public:
    virtual ~IPreferenceChangeListener() = default;
    virtual void PreferenceChange(const CPreferenceChangeEvent& event) = 0;
  };

  // Only stored; no node ever calls it.
  class INodeListener {
   public:
    virtual ~INodeListener() = default;
  };

  class IPreferenceNodeVisitor {
   public:
    virtual ~IPreferenceNodeVisitor() = default;
    // True to go on.
    virtual bool Visit(IEclipsePreferences* node) = 0;
  };

  // Visits this node, then its direct children, until a visit answers false;
  // returns the last answer.
  virtual bool Accept(IPreferenceNodeVisitor& visitor) = 0;
  virtual void AddNodeListener(INodeListener* listener) = 0;
  // A listener already added is not added again.
  virtual void AddPreferenceChangeListener(IPreferenceChangeListener* listener) = 0;
  virtual void RemoveNodeListener(INodeListener* listener) = 0;
  virtual void RemovePreferenceChangeListener(IPreferenceChangeListener* listener) = 0;
};

// Makes the root node of one scope below the tree's root.
class IScope {
 public:
  virtual ~IScope() = default;
  virtual sgutil::TMngPointer<IEclipsePreferences> CreateNode(IEclipsePreferences* parent,
                                                              const std::u16string& name) = 0;
};

}  // namespace appframework

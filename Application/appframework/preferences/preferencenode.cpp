/*
 * Supplies what preference nodes have in common: key routing, listener lists, visiting and child
 * lookup. A typed get or put packs its value into a TPreferenceValue and goes through RoutedRead
 * or RoutedWrite. A key without a node part ends in the subclass's ReadLocal or WriteLocal;
 * otherwise the target node is resolved and the same typed call repeated there with the rest of
 * the key. The puts here do not announce changes themselves; that takes a call to
 * FirePreferenceChange.
 */
#include "appframework/preferences/preferencenode.h"

#include <algorithm>

#include "appframework/preferences/preferencepaths.h"

namespace appframework::internal {

namespace {

// Adding an item twice keeps one entry, so a listener is called once per change and a single
// removal is enough.
template <class T>
void NodeAddOnce(std::vector<T*>& list, T* item) {
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Removing an item that is not in the list does nothing.
template <class T>
void NodeRemoveFirst(std::vector<T*>& list, T* item) {
  const auto found = std::find(list.begin(), list.end(), item);
  if (found != list.end()) list.erase(found);
}

// Reads the routed value of a typed get out of a node of any class.
TPreferenceValue NodeReadThrough(IEclipsePreferences* node, const std::u16string& key,
                                 EPreferenceType type, const TPreferenceValue& defaultValue) {
  // Int and Long hold the same alternative but need separate calls, because a node may read them
  // differently: the memory store converts a text for GetInt and not for GetLong.
  switch (type) {
    case EPreferenceType::Text:
      return node->Get(key, std::get<std::u16string>(defaultValue));
    case EPreferenceType::Boolean:
      return node->GetBoolean(key, std::get<bool>(defaultValue));
    case EPreferenceType::Int:
      return node->GetInt(key, std::get<int32_t>(defaultValue));
    case EPreferenceType::Long:
      return node->GetLong(key, std::get<int32_t>(defaultValue));
    case EPreferenceType::Float:
      return node->GetFloat(key, std::get<float>(defaultValue));
    case EPreferenceType::Double:
      return node->GetDouble(key, std::get<double>(defaultValue));
    case EPreferenceType::ByteArray:
      return node->GetByteArray(key, std::get<std::vector<uint8_t>>(defaultValue));
  }
  return defaultValue;
}

// Uses the public puts, so the target applies its own routing and its own way of storing.
void NodeWriteThrough(IEclipsePreferences* node, const std::u16string& key, EPreferenceType type,
                      const TPreferenceValue& value) {
  switch (type) {
    case EPreferenceType::Text:
      return node->Put(key, std::get<std::u16string>(value));
    case EPreferenceType::Boolean:
      return node->PutBoolean(key, std::get<bool>(value));
    case EPreferenceType::Int:
      return node->PutInt(key, std::get<int32_t>(value));
    case EPreferenceType::Long:
      return node->PutLong(key, std::get<int32_t>(value));
    case EPreferenceType::Float:
      return node->PutFloat(key, std::get<float>(value));
    case EPreferenceType::Double:
      return node->PutDouble(key, std::get<double>(value));
    case EPreferenceType::ByteArray:
      return node->PutByteArray(key, std::get<std::vector<uint8_t>>(value));
  }
}

}  // namespace

// The flag is shared rather than a plain member so that it can outlive the node.
CPreferenceNode::CPreferenceNode(IEclipsePreferences* parent, std::u16string name)
    : m_parent(parent), m_nodeName(std::move(name)), m_alive(std::make_shared<bool>(true)) {}

// Tells a FirePreferenceChange still running further up the stack that its node is gone.
CPreferenceNode::~CPreferenceNode() { *m_alive = false; }

// The default must hold the alternative of the type, since it is unpacked with std::get on the way
// to another node.
TPreferenceValue CPreferenceNode::RoutedRead(const std::u16string& key, EPreferenceType type,
                                             const TPreferenceValue& defaultValue) {
  const auto split = SplitKey(key);
  if (!split) return ReadLocal(key, type, defaultValue);
  // Node may create what it does not find, as CMemoryPreferences does, so existence is tested
  // first and a read leaves the tree as it was.
  if (!NodeExists(split->first)) return defaultValue;
  return NodeReadThrough(Node(split->first), split->second, type, defaultValue);
}

// There is no existence test as in RoutedRead: a write wants the target node made if it is
// missing.
void CPreferenceNode::RoutedWrite(const std::u16string& key, EPreferenceType type,
                                  const TPreferenceValue& value) {
  const auto split = SplitKey(key);
  if (!split) return WriteLocal(key, type, value);
  NodeWriteThrough(Node(split->first), split->second, type, value);
}

std::u16string CPreferenceNode::Get(const std::u16string& key, const std::u16string& defaultValue) {
  // An override of ReadLocal has to return the alternative of the requested type, or this std::get
  // throws std::bad_variant_access. The same holds for the other typed gets.
  return std::get<std::u16string>(RoutedRead(key, EPreferenceType::Text, defaultValue));
}
bool CPreferenceNode::GetBoolean(const std::u16string& key, bool defaultValue) {
  return std::get<bool>(RoutedRead(key, EPreferenceType::Boolean, defaultValue));
}
std::vector<uint8_t> CPreferenceNode::GetByteArray(const std::u16string& key,
                                                   const std::vector<uint8_t>& defaultValue) {
  return std::get<std::vector<uint8_t>>(RoutedRead(key, EPreferenceType::ByteArray, defaultValue));
}
double CPreferenceNode::GetDouble(const std::u16string& key, double defaultValue) {
  return std::get<double>(RoutedRead(key, EPreferenceType::Double, defaultValue));
}
float CPreferenceNode::GetFloat(const std::u16string& key, float defaultValue) {
  return std::get<float>(RoutedRead(key, EPreferenceType::Float, defaultValue));
}
int32_t CPreferenceNode::GetInt(const std::u16string& key, int32_t defaultValue) {
  return std::get<int32_t>(RoutedRead(key, EPreferenceType::Int, defaultValue));
}
// Shares int32_t with GetInt; the type passed along is what keeps the two reads apart.
int32_t CPreferenceNode::GetLong(const std::u16string& key, int32_t defaultValue) {
  return std::get<int32_t>(RoutedRead(key, EPreferenceType::Long, defaultValue));
}

void CPreferenceNode::Put(const std::u16string& key, const std::u16string& value) {
  RoutedWrite(key, EPreferenceType::Text, value);
}
void CPreferenceNode::PutBoolean(const std::u16string& key, bool value) {
  RoutedWrite(key, EPreferenceType::Boolean, value);
}
void CPreferenceNode::PutByteArray(const std::u16string& key, const std::vector<uint8_t>& value) {
  RoutedWrite(key, EPreferenceType::ByteArray, value);
}
void CPreferenceNode::PutDouble(const std::u16string& key, double value) {
  RoutedWrite(key, EPreferenceType::Double, value);
}
void CPreferenceNode::PutFloat(const std::u16string& key, float value) {
  RoutedWrite(key, EPreferenceType::Float, value);
}
void CPreferenceNode::PutInt(const std::u16string& key, int32_t value) {
  RoutedWrite(key, EPreferenceType::Int, value);
}
void CPreferenceNode::PutLong(const std::u16string& key, int32_t value) {
  RoutedWrite(key, EPreferenceType::Long, value);
}

// Resolves the node as a write does, without asking first whether it exists.
void CPreferenceNode::Remove(const std::u16string& key) {
  const auto split = SplitKey(key);
  if (!split) return RemoveLocal(key);
  Node(split->first)->Remove(split->second);
}

// Visits this node and then its direct children, not their children; a visitor that wants to go
// deeper has to call Accept on a child itself. False means that the visitor stopped the walk.
bool CPreferenceNode::Accept(IPreferenceNodeVisitor& visitor) {
  CheckVisitable();
  if (!visitor.Visit(this)) return false;
  // A copy, so that a visitor that creates nodes does not invalidate the walk.
  const auto children = m_children;
  bool goOn = true;
  for (const auto& child : children) {
    goOn = visitor.Visit(child.Get());
    if (!goOn) break;
  }
  return goOn;
}

void CPreferenceNode::AddNodeListener(INodeListener* listener) {
  NodeAddOnce(m_nodeListeners, listener);
}
void CPreferenceNode::AddPreferenceChangeListener(IPreferenceChangeListener* listener) {
  NodeAddOnce(m_changeListeners, listener);
}
void CPreferenceNode::RemoveNodeListener(INodeListener* listener) {
  NodeRemoveFirst(m_nodeListeners, listener);
}
void CPreferenceNode::RemovePreferenceChangeListener(IPreferenceChangeListener* listener) {
  NodeRemoveFirst(m_changeListeners, listener);
}

// Listeners may add or remove listeners, or destroy this node, while being called, so the loop
// runs over a copy. If A removes B, B is still in the copy but is skipped by the lookup in the
// current list; a listener that A adds is first called at the next change.
void CPreferenceNode::FirePreferenceChange(const std::u16string& key) {
  const CPreferenceChangeEvent event(key, this);
  const auto listeners = m_changeListeners;
  // The local copy keeps the flag readable after the node's members are gone.
  const std::shared_ptr<bool> alive = m_alive;
  for (IPreferenceChangeListener* listener : listeners) {
    // This has to come before the lookup below, which reads a member of the node.
    if (!*alive) break;
    if (std::find(m_changeListeners.begin(), m_changeListeners.end(), listener) ==
        m_changeListeners.end())
      continue;
    listener->PreferenceChange(event);
  }
}

// The name must match exactly, case included. Returns null when there is no such child; the child
// list keeps holding the node, and the caller only borrows the pointer.
IEclipsePreferences* CPreferenceNode::FindChild(std::u16string_view name) const {
  // Every child is made by a scope or a node of this family.
  for (const auto& child : m_children) {
    if (static_cast<const CPreferenceNode*>(child.Get())->m_nodeName == name) return child.Get();
  }
  return nullptr;
}

}  // namespace appframework::internal

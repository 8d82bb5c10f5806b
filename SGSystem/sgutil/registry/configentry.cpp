/*
 * Holds one element of a configuration tree and answers lookups on it by linear scans over its
 * attribute and child vectors. Index access to children goes through ChildAt, while both FindChild
 * forms hand over to a virtual search that asks each child through its interface and so walks down
 * the tree. Ownership runs downward through the child vector, and the parent link is kept in step
 * by InsertChild, RemoveChild and the destructor. Attribute names stay unique because AddAttribute
 * is the one method that adds them and it refuses a name already present.
 */
#include "sgutil/registry/configentry.h"

#include <cassert>

#include "sgutil/core/vectorat.h"

namespace sgutil {

namespace {

// A missing attribute never matches, not even when the wanted value is empty, because the lookup
// must succeed before the values are compared.
bool HasAttributeValue(const IConfigEntry& entry, std::u16string_view attributeName,
                       std::u16string_view attributeValue) {
  std::u16string value;
  return entry.GetAttribute(attributeName, value) && value == attributeValue;
}

}  // namespace

IConfigEntry::~IConfigEntry() = default;

void IConfigEntry::SetName(std::u16string) {}

CConfigEntry::CConfigEntry(std::u16string name) : m_name(std::move(name)) {}

CConfigEntry::CConfigEntry(std::u16string name, IConfigEntry* parent)
    : m_name(std::move(name)), m_parent(parent) {}

CConfigEntry::~CConfigEntry() {
  // Children that live on with another owner must not keep pointing here.
  for (const TMngPointer<IConfigEntry>& child : m_children) {
    // A child inserted into another entry since then already names that entry as its parent, so
    // only links that still point here are cleared.
    if (child->GetParent() == this) child->SetParent(nullptr);
  }
}

std::u16string CConfigEntry::GetName() const { return m_name; }

std::u16string CConfigEntry::GetValue() const { return m_value; }

std::size_t CConfigEntry::GetAttributeCount() const { return m_attributes.size(); }

void CConfigEntry::GetAttribute(std::size_t index, std::u16string& name,
                                std::u16string& value) const {
  const auto& attribute = VectorAt(m_attributes, index);
  name = attribute.first;
  value = attribute.second;
}

bool CConfigEntry::GetAttribute(std::u16string_view name, std::u16string& value) const {
  for (const auto& attribute : m_attributes) {
    if (attribute.first == name) {
      value = attribute.second;
      return true;
    }
  }
  return false;
}

bool CConfigEntry::HasChildren() const { return !m_children.empty(); }

std::size_t CConfigEntry::GetChildCount() const { return m_children.size(); }

TMngPointer<IConfigEntry> CConfigEntry::GetChild(std::size_t index) const { return ChildAt(index); }

bool CConfigEntry::FindChild(std::u16string_view name, bool recursive,
                             TMngPointer<IConfigEntry>& child) const {
  return FindChildByName(name, recursive, child);
}

bool CConfigEntry::FindChild(std::u16string_view name, std::u16string_view attributeName,
                             std::u16string_view attributeValue, bool recursive,
                             TMngPointer<IConfigEntry>& child) const {
  return FindChildByAttribute(name, attributeName, attributeValue, recursive, child);
}

bool CConfigEntry::HasParent() const { return m_parent != nullptr; }

IConfigEntry* CConfigEntry::GetParent() const { return m_parent; }

// Changes the link alone; the child lists of the old and new parent stay as they are.
void CConfigEntry::SetParent(IConfigEntry* parent) { m_parent = parent; }

void CConfigEntry::SetName(std::u16string name) { m_name = std::move(name); }

void CConfigEntry::SetValue(std::u16string value) { m_value = std::move(value); }

bool CConfigEntry::SetAttribute(std::u16string_view name, std::u16string value) {
  for (auto& attribute : m_attributes) {
    if (attribute.first == name) {
      attribute.second = std::move(value);
      return true;
    }
  }
  return false;
}

bool CConfigEntry::AddAttribute(std::u16string name, std::u16string value) {
  std::u16string existing;
  // The lookup must come before the moves below, which give the name away. On a duplicate the
  // stored value is kept.
  if (GetAttribute(name, existing)) return false;
  m_attributes.emplace_back(std::move(name), std::move(value));
  return true;
}

void CConfigEntry::ClearAttributes() { m_attributes.clear(); }

void CConfigEntry::InsertChild(std::size_t index, TMngPointer<IConfigEntry> child) {
  assert(child.Get() != nullptr);
  // The link is set while the pointer still holds the child, since the insertion below moves it
  // away. With two children, index 1 inserts between them, and index 2 or more appends.
  child->SetParent(this);
  if (index < m_children.size()) {
    m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  } else {
    m_children.push_back(std::move(child));
  }
}

void CConfigEntry::RemoveChild(std::size_t index) {
  // This copy keeps the child alive after the erase drops the vector's reference, so its parent
  // link can still be read and cleared. A bad index throws here, before anything has changed.
  const TMngPointer<IConfigEntry> child = ChildAt(index);
  m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(index));
  if (child->GetParent() == this) child->SetParent(nullptr);
}

void CConfigEntry::GetChild(std::size_t index, TMngPointer<IConfigEntry>& child) const {
  child = ChildAt(index);
}

// The recursion goes through the child's interface, so that a subtree of any
// entry kind is searched by its own rules.
bool CConfigEntry::FindChildByName(std::u16string_view name, bool recursive,
                                   TMngPointer<IConfigEntry>& child) const {
  for (const TMngPointer<IConfigEntry>& candidate : m_children) {
    if (candidate->GetName() == name) {
      child = candidate;
      return true;
    }
    // Descending before the next sibling decides which duplicate wins: with children a, holding a
    // b, and then b, a recursive search for b returns the one inside a.
    if (recursive && candidate->HasChildren() && candidate->FindChild(name, true, child)) {
      return true;
    }
  }
  return false;
}

bool CConfigEntry::FindChildByAttribute(std::u16string_view name, std::u16string_view attributeName,
                                        std::u16string_view attributeValue, bool recursive,
                                        TMngPointer<IConfigEntry>& child) const {
  for (const TMngPointer<IConfigEntry>& candidate : m_children) {
    // A child with the right name but another attribute value does not end the search; its own
    // subtree and the later siblings are still tried.
    if (candidate->GetName() == name &&
        HasAttributeValue(*candidate, attributeName, attributeValue)) {
      child = candidate;
      return true;
    }
    if (recursive && candidate->HasChildren() &&
        candidate->FindChild(name, attributeName, attributeValue, true, child)) {
      return true;
    }
  }
  return false;
}

// The reference points into the child vector and holds only until that vector changes, so callers
// copy the pointer before they modify the list.
const TMngPointer<IConfigEntry>& CConfigEntry::ChildAt(std::size_t index) const {
  return VectorAt(m_children, index);
}

}  // namespace sgutil

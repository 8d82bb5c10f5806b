/*
 * Keeps both directions of the tree in step: a parent holds counted pointers to its children, a
 * child a plain pointer back. AddChild sets both links, the destructor clears the back links, and
 * the sibling lookup goes through the parent's list.
 */
#include "fenkbase/xml/fenkxmlnode.h"

#include <stdexcept>
#include <utility>

namespace fenk {

CFENKXMLNode::CFENKXMLNode(int32_t type, std::u16string name, CFENKString value,
                           Attributes attributes)
    : m_type(type),
      m_name(std::move(name)),
      m_value(std::move(value)),
      m_attributes(std::move(attributes)) {}

CFENKXMLNode::~CFENKXMLNode() {
  // A child that outlives this node must not point back at it.
  for (const auto& child : m_children) child->m_parent = nullptr;
}

CFENKXMLNode* CFENKXMLNode::GetChild(uint32_t index) const {
  if (index >= m_children.size()) throw std::out_of_range("invalid vector<T> subscript");
  return m_children[index].Get();
}

int32_t CFENKXMLNode::GetChildIndex(const CFENKXMLNode* child) const {
  for (std::size_t i = 0; i < m_children.size(); ++i) {
    if (m_children[i].Get() == child) return static_cast<int32_t>(i);
  }
  return -1;
}

CFENKXMLNode* CFENKXMLNode::GetFirstChild() const {
  return m_children.empty() ? nullptr : m_children.front().Get();
}

CFENKXMLNode* CFENKXMLNode::GetNextSibling() const {
  if (m_parent == nullptr) return nullptr;
  // This searches the parent's list from its start, so a long walk over siblings is cheaper with
  // GetChild and an index.
  const int32_t index = m_parent->GetChildIndex(this);
  if (index < 0 || static_cast<std::size_t>(index) + 1 >= m_parent->m_children.size()) {
    return nullptr;
  }
  return m_parent->m_children[static_cast<std::size_t>(index) + 1].Get();
}

const sgutil::TMngPointer<CFENKXMLNode>& CFENKXMLNode::AddChild(
    const sgutil::TMngPointer<CFENKXMLNode>& child) {
  // The child is not taken out of an earlier parent's list. The returned reference points into the
  // vector and may dangle after the next AddChild.
  m_children.push_back(child);
  child->m_parent = this;
  return m_children.back();
}

}  // namespace fenk

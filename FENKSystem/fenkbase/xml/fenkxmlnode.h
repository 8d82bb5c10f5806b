#pragma once
// CFENKXMLNode: a node of the tree that the fenk-xml parser builds
// (fenkbase/xml/fenkminixmlparser.h): the document node (type 9) holds the
// top-level elements (type 1) and texts (type 3) in document order, each
// element its own. Element names and attribute names are Unicode; texts and
// attribute values stay FENK codes, their entities decoded.
//
// A node shares ownership of its children and knows its parent by a plain
// back link. When a node is destroyed, the children it held lose their
// parent (GetParent gives null), also those that other holders keep. Used
// by one thread at a time.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class CFENKXMLNode {
 public:
  // The node types, as the DOM numbers them.
  static constexpr int32_t kElementNode = 1;
  static constexpr int32_t kTextNode = 3;
  static constexpr int32_t kDocumentNode = 9;

  // Attribute name to value; names are unique.
  using Attributes = std::map<std::u16string, CFENKString>;

  CFENKXMLNode(int32_t type, std::u16string name, CFENKString value, Attributes attributes);
  virtual ~CFENKXMLNode();
  CFENKXMLNode(const CFENKXMLNode&) = delete;
  CFENKXMLNode& operator=(const CFENKXMLNode&) = delete;

  int32_t GetType() const { return m_type; }
  // Empty for texts and the document.
  std::u16string GetName() const { return m_name; }
  // A text's codes; empty for elements and the document.
  CFENKString GetValue() const { return m_value; }
  // Null for the document node and a node not (or no longer) in a tree.
  CFENKXMLNode* GetParent() const { return m_parent; }
  const Attributes& GetAttributes() const { return m_attributes; }

  uint32_t GetChildCount() const { return static_cast<uint32_t>(m_children.size()); }
  // An index at or past the count throws std::out_of_range ("invalid
  // vector<T> subscript").
  CFENKXMLNode* GetChild(uint32_t index) const;
  // The child's position, or -1.
  int32_t GetChildIndex(const CFENKXMLNode* child) const;
  // Null without children.
  CFENKXMLNode* GetFirstChild() const;
  // The next child of the parent; null at the end or without a parent.
  CFENKXMLNode* GetNextSibling() const;
  // Appends the child, which becomes this node's, and returns it.
  const sgutil::TMngPointer<CFENKXMLNode>& AddChild(const sgutil::TMngPointer<CFENKXMLNode>& child);

 private:
  int32_t m_type;
  std::u16string m_name;
  CFENKString m_value;
  CFENKXMLNode* m_parent = nullptr;
  std::vector<sgutil::TMngPointer<CFENKXMLNode>> m_children;
  Attributes m_attributes;
};

}  // namespace fenk

#pragma once
// The in-memory tree of structured configuration: an element with a name, a
// text value, attributes (name and value pairs in insertion order) and child
// elements in order. Markup documents are read into such trees. Lookups by
// name are exact and case-sensitive.
//
// An entry shares ownership of its children through managed pointers; the
// parent link is a plain back pointer that the parent clears when it lets a
// child go (removal or its own destruction), so that a subtree handed to
// another owner never points at a dead parent. A tree is built and read by
// one thread at a time.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sgutil/core/mngpointer.h"

namespace sgutil {

class IConfigEntry {
 public:
  virtual ~IConfigEntry();

  virtual std::u16string GetName() const = 0;
  virtual std::u16string GetValue() const = 0;

  virtual std::size_t GetAttributeCount() const = 0;
  // Throws std::out_of_range when index is not below the attribute count.
  virtual void GetAttribute(std::size_t index, std::u16string& name,
                            std::u16string& value) const = 0;
  // The value of the first attribute of that name; false (value untouched)
  // when there is none.
  virtual bool GetAttribute(std::u16string_view name, std::u16string& value) const = 0;

  virtual bool HasChildren() const = 0;
  virtual std::size_t GetChildCount() const = 0;
  // Throws std::out_of_range when index is not below the child count.
  virtual TMngPointer<IConfigEntry> GetChild(std::size_t index) const = 0;

  // The first child of that name; with recursive set, a child's subtree is
  // searched (depth first, pre-order) before the next child. The out pointer
  // is assigned only when the result is true.
  virtual bool FindChild(std::u16string_view name, bool recursive,
                         TMngPointer<IConfigEntry>& child) const = 0;
  // The same for a child of that name that has the attribute with that value.
  virtual bool FindChild(std::u16string_view name, std::u16string_view attributeName,
                         std::u16string_view attributeValue, bool recursive,
                         TMngPointer<IConfigEntry>& child) const = 0;

  virtual bool HasParent() const = 0;
  // Not owned; null for a root.
  virtual IConfigEntry* GetParent() const = 0;
  virtual void SetParent(IConfigEntry* parent) = 0;

  // Entries without a name of their own ignore it.
  virtual void SetName(std::u16string name);
};

class CConfigEntry : public IConfigEntry {
 public:
  // An entry without parent.
  explicit CConfigEntry(std::u16string name);
  // An entry whose parent link is set; it is not added to the parent's
  // children (InsertChild does that).
  CConfigEntry(std::u16string name, IConfigEntry* parent);
  ~CConfigEntry() override;

  CConfigEntry(const CConfigEntry&) = delete;
  CConfigEntry& operator=(const CConfigEntry&) = delete;

  std::u16string GetName() const override;
  std::u16string GetValue() const override;
  std::size_t GetAttributeCount() const override;
  void GetAttribute(std::size_t index, std::u16string& name, std::u16string& value) const override;
  bool GetAttribute(std::u16string_view name, std::u16string& value) const override;
  bool HasChildren() const override;
  std::size_t GetChildCount() const override;
  TMngPointer<IConfigEntry> GetChild(std::size_t index) const override;
  bool FindChild(std::u16string_view name, bool recursive,
                 TMngPointer<IConfigEntry>& child) const override;
  bool FindChild(std::u16string_view name, std::u16string_view attributeName,
                 std::u16string_view attributeValue, bool recursive,
                 TMngPointer<IConfigEntry>& child) const override;
  bool HasParent() const override;
  IConfigEntry* GetParent() const override;
  void SetParent(IConfigEntry* parent) override;
  void SetName(std::u16string name) override;

  virtual void SetValue(std::u16string value);
  // Replaces the value of the first attribute of that name; false (nothing
  // added) when there is none.
  virtual bool SetAttribute(std::u16string_view name, std::u16string value);
  // Appends the attribute; false (nothing changed) when one of that name
  // exists.
  virtual bool AddAttribute(std::u16string name, std::u16string value);
  virtual void ClearAttributes();
  // Makes this entry the child's parent and inserts the child before the one
  // at index, or appends it when index is not below the child count. The
  // child must not be null.
  virtual void InsertChild(std::size_t index, TMngPointer<IConfigEntry> child);
  // Drops this entry's reference to the child at index. Throws
  // std::out_of_range when index is not below the child count.
  virtual void RemoveChild(std::size_t index);
  // Throws std::out_of_range when index is not below the child count.
  virtual void GetChild(std::size_t index, TMngPointer<IConfigEntry>& child) const;
  // The searches behind the two FindChild forms; they assign the out
  // pointer only on success as well.
  virtual bool FindChildByName(std::u16string_view name, bool recursive,
                               TMngPointer<IConfigEntry>& child) const;
  virtual bool FindChildByAttribute(std::u16string_view name, std::u16string_view attributeName,
                                    std::u16string_view attributeValue, bool recursive,
                                    TMngPointer<IConfigEntry>& child) const;

 private:
  const TMngPointer<IConfigEntry>& ChildAt(std::size_t index) const;

  std::u16string m_name;
  std::u16string m_value;
  std::vector<std::pair<std::u16string, std::u16string>> m_attributes;
  IConfigEntry* m_parent = nullptr;
  std::vector<TMngPointer<IConfigEntry>> m_children;
};

}  // namespace sgutil

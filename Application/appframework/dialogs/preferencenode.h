#pragma once
// Preference nodes: the entries of the preference dialog's tree. A node has
// an id, a page (which may come later, from CreatePage or SetPage) and an
// ordered list of sub-nodes. User-interface thread only.

#include <string>
#include <vector>

#include "appframework/workbench/preferencepage.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IPreferenceNode {
 public:
  virtual ~IPreferenceNode() = default;
  virtual void Add(const sgutil::TMngPointer<IPreferenceNode>& node) = 0;
  // Gives the node its page when it has none; the base makes none.
  virtual void CreatePage() = 0;
  // Disposes and releases the page.
  virtual void DisposeResources() = 0;
  // The first sub-node with exactly that id; empty when none.
  virtual sgutil::TMngPointer<IPreferenceNode> FindSubNode(const std::u16string& id) = 0;
  virtual std::u16string GetId() const = 0;
  // The page's image and title; empty without a page.
  virtual sgutil::TMngPointer<CImage> GetLabelImage() = 0;
  virtual std::u16string GetLabelText() = 0;
  virtual sgutil::TMngPointer<IPreferencePage> GetPage() const = 0;
  virtual std::vector<sgutil::TMngPointer<IPreferenceNode>> GetSubNodes() const = 0;
  // The first sub-node that is this object: true when one was removed.
  virtual bool Remove(const sgutil::TMngPointer<IPreferenceNode>& node) = 0;
  // The first sub-node with that id, removed; empty when none.
  virtual sgutil::TMngPointer<IPreferenceNode> Remove(const std::u16string& id) = 0;
};

class CPreferenceNode : public IPreferenceNode {
 public:
  explicit CPreferenceNode(std::u16string id);
  CPreferenceNode(std::u16string id, sgutil::TMngPointer<IPreferencePage> page);

  void Add(const sgutil::TMngPointer<IPreferenceNode>& node) override;
  void CreatePage() override {}
  void DisposeResources() override;
  sgutil::TMngPointer<IPreferenceNode> FindSubNode(const std::u16string& id) override;
  std::u16string GetId() const override { return m_id; }
  sgutil::TMngPointer<CImage> GetLabelImage() override;
  std::u16string GetLabelText() override;
  sgutil::TMngPointer<IPreferencePage> GetPage() const override { return m_page; }
  std::vector<sgutil::TMngPointer<IPreferenceNode>> GetSubNodes() const override {
    return m_subNodes;
  }
  bool Remove(const sgutil::TMngPointer<IPreferenceNode>& node) override;
  sgutil::TMngPointer<IPreferenceNode> Remove(const std::u16string& id) override;
  virtual void SetPage(const sgutil::TMngPointer<IPreferencePage>& page) { m_page = page; }

 private:
  std::u16string m_id;
  sgutil::TMngPointer<IPreferencePage> m_page;
  std::vector<sgutil::TMngPointer<IPreferenceNode>> m_subNodes;
};

// The nodes of a preference dialog under one root without a page.
class CPreferenceManager {
 public:
  CPreferenceManager();
  virtual ~CPreferenceManager() = default;
  CPreferenceManager(const CPreferenceManager&) = delete;
  CPreferenceManager& operator=(const CPreferenceManager&) = delete;

  // Adds the node under the root's direct sub-node of that id: false when
  // there is none (deeper nodes are not searched).
  virtual bool AddTo(const std::u16string& path, const sgutil::TMngPointer<IPreferenceNode>& node);
  virtual void AddToRoot(const sgutil::TMngPointer<IPreferenceNode>& node);
  virtual sgutil::TMngPointer<IPreferenceNode> Find(
      const std::u16string& path, const sgutil::TMngPointer<IPreferenceNode>& start);
  // Among the root's direct sub-nodes only.
  virtual sgutil::TMngPointer<IPreferenceNode> Find(const std::u16string& path);
  // Order 0: the root's sub-nodes, then the sub-nodes of each of them in
  // turn, and so on below each; any other order: empty. A node's position
  // in this list is its index in the dialog.
  virtual std::vector<sgutil::TMngPointer<IPreferenceNode>> GetElements(int32_t order);
  virtual bool Remove(const sgutil::TMngPointer<IPreferenceNode>& node);
  // Removes nothing: empty.
  virtual sgutil::TMngPointer<IPreferenceNode> Remove(const std::u16string& path);
  // The root's sub-nodes, last first.
  virtual void RemoveAll();
  virtual void BuildSequence(const sgutil::TMngPointer<IPreferenceNode>& node,
                             std::vector<sgutil::TMngPointer<IPreferenceNode>>& list,
                             int32_t order);
  virtual sgutil::TMngPointer<IPreferenceNode> GetRoot() const { return m_root; }

 private:
  char16_t m_separator = u'/';
  sgutil::TMngPointer<IPreferenceNode> m_root;
};

}  // namespace appframework

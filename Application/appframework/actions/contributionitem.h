#pragma once
// CContributionItem: the base item with an id, a visible flag and the
// manager it belongs to; it adds nothing to native controls. An item that
// goes drops the menu-item map's records of the entries it made.

#include <string>

#include "appframework/actions/icontributionitem.h"

namespace appframework {

class CContributionItem : public IContributionItem {
 public:
  CContributionItem() = default;
  explicit CContributionItem(const std::u16string& id) : m_id(id) {}
  CContributionItem(const CContributionItem&) = delete;
  CContributionItem& operator=(const CContributionItem&) = delete;
  ~CContributionItem() override;

  void Dispose() override {}
  void Fill(platform::MenuHandle /*menu*/, int32_t /*position*/) override {}
  void Fill(sgctls::controls::CReBar* /*coolBar*/, int32_t /*position*/) override {}
  std::u16string GetId() const override { return m_id; }
  bool IsDirty() const override { return false; }
  bool IsDynamic() const override { return false; }
  bool IsEnabled() const override { return true; }
  bool IsGroupMarker() const override { return false; }
  bool IsSeparator() const override { return false; }
  bool IsVisible() const override { return m_visible; }
  void SaveWidgetState() override {}
  void SetParent(IContributionManager* parent) override { m_parent = parent; }
  void SetVisible(bool visible) override { m_visible = visible; }
  void Update(const std::u16string& /*propertyName*/) override {}
  void Update() override {}

  virtual IContributionManager* GetParent() const { return m_parent; }

 private:
  std::u16string m_id;
  bool m_visible = true;
  IContributionManager* m_parent = nullptr;
};

}  // namespace appframework

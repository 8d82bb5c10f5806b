#pragma once
// CActionContributionItem: shows one action as a native menu entry and
// presents itself as that action (every IAction operation goes to the
// action, so a listener registered on the item is registered on the
// action and running the item runs the action). The item shares ownership
// of its action. An entry's command id is 0x2000 | its position in its
// menu; the entry is recorded in the menu-item map, which is what commands
// are resolved through.

#include <cstdint>
#include <string>

#include "appframework/actions/contributionitem.h"
#include "appframework/actions/iaction.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

inline constexpr uint32_t kMenuCommandBase = 0x2000;

class CActionContributionItem : public CContributionItem, public IAction {
 public:
  explicit CActionContributionItem(const sgutil::TMngPointer<IAction>& action) : m_action(action) {}

  // IContributionItem.
  void Fill(platform::MenuHandle menu, int32_t position) override;
  using CContributionItem::Fill;
  std::u16string GetId() const override { return m_action->GetId(); }
  bool IsEnabled() const override { return m_action->IsEnabled(); }
  // Visible while the visible flag is set, else while the action is enabled.
  bool IsVisible() const override;
  void Update() override { Update(std::u16string()); }
  void Update(const std::u16string& /*propertyName*/) override {}

  sgutil::TMngPointer<IAction> GetAction() const { return m_action; }
  // Nothing in the framework reads the mode or the flag; kept for derived
  // items.
  int32_t GetMode() const { return m_mode; }
  bool GetFlag() const { return m_flag; }
  void SetFlag(bool flag) { m_flag = flag; }

  // IAction, forwarded to the action.
  void AddPropertyChangeListener(IPropertyChangeListener* listener) override {
    m_action->AddPropertyChangeListener(listener);
  }
  int32_t GetAccelerator() const override { return m_action->GetAccelerator(); }
  std::u16string GetActionDefinitionId() const override {
    return m_action->GetActionDefinitionId();
  }
  std::u16string GetDescription() const override { return m_action->GetDescription(); }
  sgutil::TMngPointer<CImageDescriptor> GetDisabledImageDescriptor() const override {
    return m_action->GetDisabledImageDescriptor();
  }
  sgutil::TMngPointer<CImageDescriptor> GetImageDescriptor() const override {
    return m_action->GetImageDescriptor();
  }
  sgutil::TMngPointer<IMenuCreator> GetMenuCreator() const override {
    return m_action->GetMenuCreator();
  }
  int32_t GetStyle() const override { return m_action->GetStyle(); }
  std::u16string GetText() const override { return m_action->GetText(); }
  std::u16string GetToolTipText() const override { return m_action->GetToolTipText(); }
  bool IsChecked() const override { return m_action->IsChecked(); }
  bool IsHandled() const override { return m_action->IsHandled(); }
  void RemovePropertyChangeListener(IPropertyChangeListener* listener) override {
    m_action->RemovePropertyChangeListener(listener);
  }
  void Run() override { m_action->Run(); }
  void SetAccelerator(int32_t keyCode) override { m_action->SetAccelerator(keyCode); }
  void SetActionDefinitionId(const std::u16string& id) override {
    m_action->SetActionDefinitionId(id);
  }
  void SetChecked(bool checked) override { m_action->SetChecked(checked); }
  void SetDescription(const std::u16string& description) override {
    m_action->SetDescription(description);
  }
  void SetDisabledImageDescriptor(const sgutil::TMngPointer<CImageDescriptor>& image) override {
    m_action->SetDisabledImageDescriptor(image);
  }
  void SetEnabled(bool enabled) override { m_action->SetEnabled(enabled); }
  void SetId(const std::u16string& id) override { m_action->SetId(id); }
  void SetImageDescriptor(const sgutil::TMngPointer<CImageDescriptor>& image) override {
    m_action->SetImageDescriptor(image);
  }
  void SetMenuCreator(const sgutil::TMngPointer<IMenuCreator>& creator) override {
    m_action->SetMenuCreator(creator);
  }
  void SetText(const std::u16string& text) override { m_action->SetText(text); }
  void SetToolTipText(const std::u16string& text) override { m_action->SetToolTipText(text); }

 private:
  sgutil::TMngPointer<IAction> m_action;
  int32_t m_mode = 0;
  bool m_flag = true;
};

}  // namespace appframework

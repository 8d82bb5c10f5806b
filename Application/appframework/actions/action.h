#pragma once
// CAction: the base of every concrete action. It keeps the properties of
// IAction and tells listeners of a change of text, tool tip, description,
// images, checked and enabled state once the new value is stored; equal
// values change nothing. Running does nothing until a subclass overrides
// Run. Listeners are not owned; one removed while an event is being told
// is not told it (it may be gone already), one added is told the next.

#include <cstdint>
#include <string>

#include "appframework/actions/iaction.h"
#include "appframework/actions/imagedescriptor.h"
#include "appframework/actions/imenucreator.h"
#include "appframework/actions/propertychange.h"
#include "sgutil/core/collection.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class CAction : public IAction {
 public:
  CAction() = default;
  explicit CAction(const std::u16string& text);
  CAction(const std::u16string& text, int32_t style);
  CAction(const std::u16string& text, const sgutil::TMngPointer<CImageDescriptor>& image);
  CAction(const CAction&) = delete;
  CAction& operator=(const CAction&) = delete;

  void AddPropertyChangeListener(IPropertyChangeListener* listener) override;
  int32_t GetAccelerator() const override { return m_accelerator; }
  std::u16string GetActionDefinitionId() const override { return m_commandId; }
  std::u16string GetDescription() const override { return m_description; }
  sgutil::TMngPointer<CImageDescriptor> GetDisabledImageDescriptor() const override {
    return m_disabledImage;
  }
  std::u16string GetId() const override { return m_id; }
  sgutil::TMngPointer<CImageDescriptor> GetImageDescriptor() const override { return m_image; }
  sgutil::TMngPointer<IMenuCreator> GetMenuCreator() const override { return m_menuCreator; }
  int32_t GetStyle() const override { return m_style; }
  std::u16string GetText() const override { return m_text; }
  std::u16string GetToolTipText() const override { return m_toolTipText; }
  bool IsChecked() const override { return m_checked; }
  bool IsEnabled() const override { return m_enabled; }
  bool IsHandled() const override { return m_handled; }
  void RemovePropertyChangeListener(IPropertyChangeListener* listener) override;
  void Run() override {}
  void SetAccelerator(int32_t keyCode) override;
  void SetActionDefinitionId(const std::u16string& id) override;
  void SetChecked(bool checked) override;
  void SetDescription(const std::u16string& description) override;
  void SetDisabledImageDescriptor(const sgutil::TMngPointer<CImageDescriptor>& image) override;
  void SetEnabled(bool enabled) override;
  void SetId(const std::u16string& id) override;
  void SetImageDescriptor(const sgutil::TMngPointer<CImageDescriptor>& image) override;
  // A creator makes the action a drop-down (style 4); clearing it later
  // keeps that style.
  void SetMenuCreator(const sgutil::TMngPointer<IMenuCreator>& creator) override;
  void SetText(const std::u16string& text) override;
  void SetToolTipText(const std::u16string& text) override;

 private:
  void FirePropertyChange(std::u16string_view property);

  std::u16string m_text;
  std::u16string m_toolTipText;
  sgutil::TMngPointer<CImageDescriptor> m_image;
  sgutil::TMngPointer<CImageDescriptor> m_disabledImage;
  std::u16string m_description;
  std::u16string m_id;
  std::u16string m_commandId;
  int32_t m_style = kActionStylePushButton;
  int32_t m_accelerator = 0;
  bool m_checked = false;
  bool m_enabled = true;
  bool m_handled = false;
  sgutil::TMngPointer<IMenuCreator> m_menuCreator;
  sgutil::TCollection<IPropertyChangeListener> m_listeners;
  std::vector<IPropertyChangeListener*> m_registered;
};

}  // namespace appframework

#pragma once
// IAction: a user command as menus, tool bars and drop-downs show it and run
// it: presentation (text with mnemonic and accelerator text, tool tip,
// description, two images), identity (id, command id), state (checked,
// enabled, handled), style and an optional drop-down menu creator. Setters
// of visible properties tell the registered property-change listeners.
// User-interface thread only.

#include <cstdint>
#include <string>

#include "appframework/actions/imagedescriptor.h"
#include "appframework/actions/imenucreator.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class IPropertyChangeListener;

// Styles.
inline constexpr int32_t kActionStylePushButton = 0;
inline constexpr int32_t kActionStyleDropDownMenu = 4;

class IAction {
 public:
  virtual ~IAction() = default;
  // Listeners are not owned; each is held once.
  virtual void AddPropertyChangeListener(IPropertyChangeListener* listener) = 0;
  virtual int32_t GetAccelerator() const = 0;
  virtual std::u16string GetActionDefinitionId() const = 0;
  virtual std::u16string GetDescription() const = 0;
  virtual sgutil::TMngPointer<CImageDescriptor> GetDisabledImageDescriptor() const = 0;
  virtual std::u16string GetId() const = 0;
  virtual sgutil::TMngPointer<CImageDescriptor> GetImageDescriptor() const = 0;
  virtual sgutil::TMngPointer<IMenuCreator> GetMenuCreator() const = 0;
  virtual int32_t GetStyle() const = 0;
  virtual std::u16string GetText() const = 0;
  virtual std::u16string GetToolTipText() const = 0;
  virtual bool IsChecked() const = 0;
  virtual bool IsEnabled() const = 0;
  virtual bool IsHandled() const = 0;
  virtual void RemovePropertyChangeListener(IPropertyChangeListener* listener) = 0;
  virtual void Run() = 0;
  virtual void SetAccelerator(int32_t keyCode) = 0;
  virtual void SetActionDefinitionId(const std::u16string& id) = 0;
  virtual void SetChecked(bool checked) = 0;
  virtual void SetDescription(const std::u16string& description) = 0;
  virtual void SetDisabledImageDescriptor(const sgutil::TMngPointer<CImageDescriptor>& image) = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void SetId(const std::u16string& id) = 0;
  virtual void SetImageDescriptor(const sgutil::TMngPointer<CImageDescriptor>& image) = 0;
  virtual void SetMenuCreator(const sgutil::TMngPointer<IMenuCreator>& creator) = 0;
  virtual void SetText(const std::u16string& text) = 0;
  virtual void SetToolTipText(const std::u16string& text) = 0;
};

}  // namespace appframework

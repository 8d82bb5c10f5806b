#pragma once
// A combo box and an edit field that tell a screen reader a name of their
// own, for fields that have no label beside them. Their owners (derived
// classes) set the name and may answer a description; the role and state
// are the control's kind and whether it is enabled.
//
// The controls answer WM_GETOBJECT for their client area with an
// accessible object they keep while they live: the name of the control
// itself (child 0) is the accessible name, also when it is empty; a
// question about any child element is an invalid argument.
// User-interface thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "sgctls/accessibility/accessibleobject.h"
#include "sgctls/controls/combobox.h"
#include "sgctls/controls/edit.h"

namespace internal {
class CAccessibleNameObject;
}  // namespace internal

class CAccessibleComboBox : public sgctls::controls::CComboBox {
 public:
  CAccessibleComboBox();
  ~CAccessibleComboBox() override;

  // Child 0: nothing to say (S_FALSE) unless a derived class answers;
  // E_INVALIDARG for any other child.
  virtual sgctls::accessibility::HRESULT GetAccessibleDescription(int32_t childId,
                                                                  std::u16string& description);

 protected:
  void SetAccessibleName(std::u16string name) { m_accessibleName = std::move(name); }
  const std::u16string& GetAccessibleName() const { return m_accessibleName; }
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;

 private:
  std::u16string m_accessibleName;
  std::unique_ptr<internal::CAccessibleNameObject> m_object;
};

class CAccessibleEdit : public sgctls::controls::CEdit {
 public:
  CAccessibleEdit();
  ~CAccessibleEdit() override;

  // As the combo box's.
  virtual sgctls::accessibility::HRESULT GetAccessibleDescription(int32_t childId,
                                                                  std::u16string& description);

 protected:
  void SetAccessibleName(std::u16string name) { m_accessibleName = std::move(name); }
  const std::u16string& GetAccessibleName() const { return m_accessibleName; }
  platform::LResult WindowProc(uint32_t message, platform::WParam wParam,
                               platform::LParam lParam) override;

 private:
  std::u16string m_accessibleName;
  std::unique_ptr<internal::CAccessibleNameObject> m_object;
};

/*
 * Gives a combo box and an edit field an accessible object that a screen reader can question. Each
 * control creates its object in the constructor and hands it out from WindowProc when the client
 * area is asked for; other messages go on to the base control. The object keeps no copy of the
 * answers: it refers to the control's name string, calls back into the control for the description
 * and asks the window whether it is enabled. It therefore must not outlive its control.
 */
#include "app/controls/accessiblecontrols.h"

#include <functional>
#include <utility>

#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "platform/windows/winevent.h"

using sgctls::accessibility::E_INVALIDARG;
using sgctls::accessibility::HRESULT;
using sgctls::accessibility::S_OK;

namespace internal {

// The one accessible object of both controls: the name is read from the
// control on every question, the description asked of it.
class CAccessibleNameObject final : public sgctls::accessibility::IAccessibleObject {
 public:
  using Description = std::function<HRESULT(int32_t, std::u16string&)>;

  CAccessibleNameObject(const std::u16string& name, Description description, int32_t role)
      : m_name(name), m_description(std::move(description)), m_role(role) {}

  // The window is not known when the object is constructed, so it is supplied with each request.
  // Until then GetState reports no unavailable state.
  void Attach(platform::WindowHandle window) { m_window = window; }

  HRESULT GetName(int32_t childId, std::u16string& name) override {
    name.clear();
    if (childId != 0) return E_INVALIDARG;
    name = m_name;
    return S_OK;
  }
  HRESULT GetDescription(int32_t childId, std::u16string& description) override {
    description.clear();
    // The child id is passed on unchecked, so whoever answers the description has to refuse ids
    // other than 0 itself.
    return m_description(childId, description);
  }
  HRESULT GetRole(int32_t childId, int32_t& role) override {
    role = 0;
    if (childId != 0) return E_INVALIDARG;
    role = m_role;
    return S_OK;
  }
  HRESULT GetState(int32_t childId, uint32_t& state) override {
    state = 0;
    if (childId != 0) return E_INVALIDARG;
    if (m_window != platform::kNoWindow && !platform::IsWindowEnabled(m_window)) {
      state |= sgctls::accessibility::kStateUnavailable;
    }
    return S_OK;
  }
  HRESULT GetKeyboardShortcut(int32_t childId, std::u16string& shortcut) override {
    shortcut.clear();
    return childId != 0 ? E_INVALIDARG : sgctls::accessibility::S_FALSE;
  }

 private:
  // A reference to the control's own string, so a name set later is seen by the next question
  // without telling the object.
  const std::u16string& m_name;
  Description m_description;
  int32_t m_role;
  platform::WindowHandle m_window = platform::kNoWindow;
};

}  // namespace internal

namespace {

constexpr int32_t kRoleComboBox = 0x2E;
constexpr int32_t kRoleText = 0x2A;

HRESULT NoDescription(int32_t childId, std::u16string& description) {
  description.clear();
  return childId != 0 ? E_INVALIDARG : sgctls::accessibility::S_FALSE;
}

// The object for the client area, else the control's own answer.
bool AnswersObject(uint32_t message, platform::LParam lParam) {
  // Object ids are negative 32-bit numbers in Windows. Narrowing lParam first makes the comparison
  // hold whether or not the upper half of a 64-bit value was sign-extended.
  return message == sgctls::accessibility::kWmGetObject &&
         static_cast<int32_t>(lParam) == platform::kObjIdClient;
}

platform::LResult ObjectResult(internal::CAccessibleNameObject& object,
                               platform::WindowHandle window) {
  // The cast to the interface comes before the cast to an integer, so that the receiver gets the
  // address of the interface part.
  object.Attach(window);
  // The control keeps the object for as long as it lives.
  return reinterpret_cast<platform::LResult>(
      static_cast<sgctls::accessibility::IAccessibleObject*>(&object));
}

}  // namespace

// The name is declared before the object in the class, so it exists when the reference is bound
// and is destroyed after the object. The callback makes a virtual call when a question arrives,
// which is how a derived class's description is reached.
CAccessibleComboBox::CAccessibleComboBox()
    : m_object(std::make_unique<internal::CAccessibleNameObject>(
          m_accessibleName,
          [this](int32_t childId, std::u16string& description) {
            return GetAccessibleDescription(childId, description);
          },
          kRoleComboBox)) {}

// Defined here because the unique_ptr needs the complete object type to delete it, and the header
// only declares that type.
CAccessibleComboBox::~CAccessibleComboBox() = default;

HRESULT CAccessibleComboBox::GetAccessibleDescription(int32_t childId,
                                                      std::u16string& description) {
  return NoDescription(childId, description);
}

platform::LResult CAccessibleComboBox::WindowProc(uint32_t message, platform::WParam wParam,
                                                  platform::LParam lParam) {
  if (AnswersObject(message, lParam)) return ObjectResult(*m_object, GetHandle());
  return CComboBox::WindowProc(message, wParam, lParam);
}

// Built like the combo box's object; only the role differs.
CAccessibleEdit::CAccessibleEdit()
    : m_object(std::make_unique<internal::CAccessibleNameObject>(
          m_accessibleName,
          [this](int32_t childId, std::u16string& description) {
            return GetAccessibleDescription(childId, description);
          },
          kRoleText)) {}

CAccessibleEdit::~CAccessibleEdit() = default;

HRESULT CAccessibleEdit::GetAccessibleDescription(int32_t childId, std::u16string& description) {
  return NoDescription(childId, description);
}

platform::LResult CAccessibleEdit::WindowProc(uint32_t message, platform::WParam wParam,
                                              platform::LParam lParam) {
  if (AnswersObject(message, lParam)) return ObjectResult(*m_object, GetHandle());
  return CEdit::WindowProc(message, wParam, lParam);
}

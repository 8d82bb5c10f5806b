/*
 * Gives a screen reader an accessible object for a window. AccessibleObjectFromWindow asks the
 * window first, by message, and wraps the pointer it answers with; if there is no answer and the
 * client area was asked for, it falls back to a standard object built over the program's own
 * control. That object stores just the window handle and finds the control again for each name,
 * description, role or state, choosing its answer by the control's dynamic type.
 * AccessibleObjectFromEvent adds the child id to the same lookup.
 */
#include "sgctls/accessibility/accessibleobject.h"

#include "platform/windows/messagequeue.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/combobox.h"
#include "sgctls/controls/control.h"
#include "sgctls/controls/listview.h"
#include "sgctls/controls/simplecontrols.h"
#include "sgctls/publicationgroupsctrl.h"
#include "sgctls/virtuallistctrl.h"

namespace sgctls::accessibility {
namespace {

// These are the role numbers of Microsoft Active Accessibility, which screen readers interpret, so
// they cannot be renumbered freely.
constexpr int32_t kRoleClient = 0x0A;
constexpr int32_t kRoleStaticText = 0x29;
constexpr int32_t kRolePushButton = 0x2B;
constexpr int32_t kRoleComboBox = 0x2E;
constexpr int32_t kRoleList = 0x21;
constexpr int32_t kRoleListItem = 0x22;
constexpr int32_t kRoleProgressBar = 0x30;

// The client area of one of the program's own controls, answered from what
// the control says of itself: the lists their rows' descriptions or names,
// any control its text as its name. The control is looked up on every
// question, so the object outlives it harmlessly.
class CControlObject : public IAccessibleObject {
 public:
  explicit CControlObject(platform::WindowHandle window) : m_window(window) {}

  HRESULT GetName(int32_t childId, std::u16string& name) override {
    // Cleared before anything can fail, so that the caller finds an empty answer beside an error
    // or S_FALSE.
    name.clear();
    controls::CControl* control = Control();
    if (control == nullptr) return E_FAIL;
    // This control names its own children, so it is asked before the test below turns away child
    // ids other than 0.
    if (auto* groups = dynamic_cast<CPublicationGroupsCtrl*>(control)) {
      return groups->GetAccessibleName(childId, name);
    }
    if (childId != 0) return S_FALSE;
    name = platform::GetWindowText(m_window);
    return S_OK;
  }

  HRESULT GetDescription(int32_t childId, std::u16string& description) override {
    description.clear();
    controls::CControl* control = Control();
    if (control == nullptr) return E_FAIL;
    auto* list = dynamic_cast<CSGVirtualListCtrl*>(control);
    if (list == nullptr || !list->IsAccessible()) return S_FALSE;
    // Every result other than success is reported as S_FALSE: a row without a description is
    // nothing to say, not an error.
    return list->GetAccessibleDescription(childId, description) == kSOk ? S_OK : S_FALSE;
  }

  HRESULT GetRole(int32_t childId, int32_t& role) override {
    role = 0;
    controls::CControl* control = Control();
    if (control == nullptr) return E_FAIL;
    // The order of the tests matters. The first type that fits decides, and the two kinds with
    // children come before the check that rejects child ids: child 3 of a list view is a list
    // item, while child 3 of a button gives S_FALSE and role 0.
    if (auto* groups = dynamic_cast<CPublicationGroupsCtrl*>(control)) {
      role = groups->GetAccessibleRole(childId);
    } else if (dynamic_cast<controls::CListView*>(control) != nullptr) {
      role = childId == 0 ? kRoleList : kRoleListItem;
    } else if (childId != 0) {
      return S_FALSE;
    } else if (dynamic_cast<controls::CButton*>(control) != nullptr) {
      role = kRolePushButton;
    } else if (dynamic_cast<controls::CComboBox*>(control) != nullptr) {
      role = kRoleComboBox;
    } else if (dynamic_cast<controls::CStaticText*>(control) != nullptr) {
      role = kRoleStaticText;
    } else if (dynamic_cast<controls::CProgressBar*>(control) != nullptr) {
      role = kRoleProgressBar;
    } else {
      // A control of no kind known here is still a client area, so it gets a role rather than an
      // error.
      role = kRoleClient;
    }
    return S_OK;
  }

  HRESULT GetState(int32_t childId, uint32_t& state) override {
    state = 0;
    controls::CControl* control = Control();
    if (control == nullptr) return E_FAIL;
    if (auto* groups = dynamic_cast<CPublicationGroupsCtrl*>(control)) {
      state = static_cast<uint32_t>(groups->GetAccessibleState(childId));
    }
    // Added to whatever the control reported, so a checked item (0x10) in a disabled window gives
    // 0x11. The child id plays no part in this bit: children are unavailable along with their
    // window.
    if (!platform::IsWindowEnabled(m_window)) state |= kStateUnavailable;
    return S_OK;
  }

  HRESULT GetKeyboardShortcut(int32_t /*childId*/, std::u16string& shortcut) override {
    shortcut.clear();
    return S_FALSE;
  }

 private:
  controls::CControl* Control() const { return controls::CControl::FromHandle(m_window); }

  platform::WindowHandle m_window;
};

}  // namespace

std::shared_ptr<IAccessibleObject> CreateStdAccessibleObject(platform::WindowHandle window) {
  if (window == platform::kNoWindow || controls::CControl::FromHandle(window) == nullptr)
    return nullptr;
  return std::make_shared<CControlObject>(window);
}

HRESULT AccessibleObjectFromWindow(platform::WindowHandle window, int32_t objectId,
                                   std::shared_ptr<IAccessibleObject>& object) {
  // Dropped first, so that no failing path leaves the caller with the object of an earlier call.
  object.reset();
  if (window == platform::kNoWindow || !platform::IsWindow(window)) return E_INVALIDARG;
  // SendMessage returns only after the window has handled the message, so the answer can be used
  // at once as a pointer in this process.
  const platform::LResult answer =
      platform::SendMessage(window, kWmGetObject, 0, static_cast<platform::LParam>(objectId));
  if (answer != 0) {
    // The window keeps its object; the pointer handed on does not own it.
    object = std::shared_ptr<IAccessibleObject>(std::shared_ptr<void>(),
                                                reinterpret_cast<IAccessibleObject*>(answer));
    return S_OK;
  }
  // The standard object describes a client area, so it is made for this id alone; other parts that
  // the window does not answer for end in E_FAIL. So does a window that is not one of the
  // program's controls, for which the result is null.
  if (objectId == -4) {
    object = CreateStdAccessibleObject(window);
    if (object != nullptr) return S_OK;
  }
  return E_FAIL;
}

HRESULT AccessibleObjectFromEvent(platform::WindowHandle window, int32_t objectId, int32_t childId,
                                  std::shared_ptr<IAccessibleObject>& object, int32_t& child) {
  child = 0;
  const HRESULT result = AccessibleObjectFromWindow(window, objectId, object);
  // The child id is handed on only together with an object; after a failure it stays 0.
  if (result == S_OK) child = childId;
  return result;
}

}  // namespace sgctls::accessibility

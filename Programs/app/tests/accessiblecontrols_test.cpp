// The combo box and edit field that tell a screen reader their own name:
// the control itself answers its name, also an empty one in place of the
// text the field holds; a child element is an invalid argument; the owner's
// description, the kind and the enabled state come with it.

#include "app/controls/accessiblecontrols.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "platform/windows/winevent.h"
#include "sgctls/accessibility/accessibleobject.h"

namespace {

namespace acc = sgctls::accessibility;

// As the owners of the program do it: the name set by the owner, a
// description made from what the field shows.
template <class Base>
class CNamed : public Base {
 public:
  void Name(std::u16string name) { this->SetAccessibleName(std::move(name)); }
  acc::HRESULT GetAccessibleDescription(int32_t childId, std::u16string& description) override {
    if (childId != 0 || !describe) return Base::GetAccessibleDescription(childId, description);
    description = u"Auswahl " + this->GetText();
    return acc::S_OK;
  }
  bool describe = false;
};

platform::LResult PlainParent(platform::WindowHandle window, uint32_t message,
                              platform::WParam wParam, platform::LParam lParam) {
  return platform::DefWindowProc(window, message, wParam, lParam);
}

class AccessibleControls : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::WindowClass windowClass;
    windowClass.className = u"AccessibleControlsTestParent";
    windowClass.procedure = &PlainParent;
    platform::RegisterClass(windowClass);  // may be there already
    m_parent =
        platform::CreateWindowEx(0, u"AccessibleControlsTestParent", u"parent", platform::kWsPopup,
                                 0, 0, 300, 200, platform::kNoWindow, 0, 0, nullptr);
    ASSERT_NE(m_parent, platform::kNoWindow);
    ASSERT_TRUE(
        combo.Create(platform::kWsChild | platform::kWsVisible, {0, 0, 120, 24}, m_parent, 1));
    ASSERT_TRUE(edit.CreateControl(0, platform::kWsChild | platform::kWsVisible, {0, 40, 120, 60},
                                   m_parent, 2));
  }
  void TearDown() override {
    combo.DestroyControl();
    edit.DestroyControl();
    platform::DestroyWindow(m_parent);
  }
  static std::shared_ptr<acc::IAccessibleObject> ObjectOf(platform::WindowHandle window) {
    std::shared_ptr<acc::IAccessibleObject> object;
    EXPECT_EQ(acc::AccessibleObjectFromWindow(window, platform::kObjIdClient, object), acc::S_OK);
    return object;
  }

  CNamed<CAccessibleComboBox> combo;
  CNamed<CAccessibleEdit> edit;

 private:
  platform::WindowHandle m_parent = platform::kNoWindow;
};

TEST_F(AccessibleControls, TheControlItselfAnswersItsOwnNameAndAChildIsAnInvalidArgument) {
  combo.AddString(u"Bibel");
  combo.SetCurSel(0);
  edit.SetText(u"12");
  const struct {
    const char* what;
    platform::WindowHandle window;
    std::function<void(std::u16string)> name;
    int32_t role;
  } controls[] = {
      {"combo box", combo.GetHandle(), [this](std::u16string name) { combo.Name(std::move(name)); },
       0x2E},
      {"edit field", edit.GetHandle(), [this](std::u16string name) { edit.Name(std::move(name)); },
       0x2A},
  };
  for (const auto& control : controls) {
    SCOPED_TRACE(control.what);
    const auto object = ObjectOf(control.window);
    ASSERT_NE(object, nullptr);
    std::u16string text = u"before";
    // No name yet: an empty one, not the field's text.
    EXPECT_EQ(object->GetName(0, text), acc::S_OK);
    EXPECT_EQ(text, u"");
    control.name(u"Kategorie");
    EXPECT_EQ(object->GetName(0, text), acc::S_OK);
    EXPECT_EQ(text, u"Kategorie");
    for (const int32_t child : {1, 2, -1}) {
      SCOPED_TRACE(child);
      EXPECT_EQ(object->GetName(child, text), acc::E_INVALIDARG);
      EXPECT_EQ(object->GetDescription(child, text), acc::E_INVALIDARG);
    }
    int32_t role = 0;
    EXPECT_EQ(object->GetRole(0, role), acc::S_OK);
    EXPECT_EQ(role, control.role);
    uint32_t state = 1234;
    EXPECT_EQ(object->GetState(0, state), acc::S_OK);
    EXPECT_EQ(state, 0u);
    platform::EnableWindow(control.window, false);
    EXPECT_EQ(object->GetState(0, state), acc::S_OK);
    EXPECT_EQ(state, acc::kStateUnavailable);
    // The same object while the control lives.
    EXPECT_EQ(ObjectOf(control.window).get(), object.get());
  }
}

TEST_F(AccessibleControls, TheOwnerAnswersTheDescription) {
  edit.SetText(u"12");
  const auto object = ObjectOf(edit.GetHandle());
  ASSERT_NE(object, nullptr);
  std::u16string description = u"before";
  EXPECT_EQ(object->GetDescription(0, description), acc::S_FALSE);
  EXPECT_EQ(description, u"");
  edit.describe = true;
  EXPECT_EQ(object->GetDescription(0, description), acc::S_OK);
  EXPECT_EQ(description, u"Auswahl 12");
}

}  // namespace

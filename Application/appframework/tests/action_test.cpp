/*
 * Checks how CAction stores its properties and tells listeners about them, that a delegate reached
 * through two interfaces stays one object, and what image descriptors return. A recording listener
 * collects the property names it is told of, and its optional callback lets a test read or change
 * the action in the middle of an event. The actions are used without any window or menu.
 */
#include "appframework/actions/action.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appframework/actions/actiondelegate.h"
#include "appframework/actions/imagedescriptor.h"

namespace appframework {
namespace action_test {

// Keeps the names of the properties it was told of.
class CRecordingListener : public IPropertyChangeListener {
 public:
  std::vector<std::u16string> told;
  std::function<void()> onChange;
  void PropertyChange(const CPropertyChangeEvent& event) override {
    told.push_back(event.GetProperty());
    // The name is recorded before the callback runs, so the event is counted even when the
    // callback removes this listener.
    if (onChange) onChange();
  }
};

// Gives SetMenuCreator a non-null creator; the tests need no real menu from it.
class CMenuCreatorStub : public IMenuCreator {
 public:
  void Dispose() override {}
  platform::MenuHandle GetMenu(platform::MenuHandle) override { return platform::kNoMenu; }
  platform::MenuHandle GetMenu(platform::WindowHandle) override { return platform::kNoMenu; }
};

TEST(ActionTest, ANewActionHasTheInitialState) {
  const CAction action;
  EXPECT_TRUE(action.IsEnabled());
  EXPECT_FALSE(action.IsChecked());
  EXPECT_FALSE(action.IsHandled());
  EXPECT_EQ(action.GetStyle(), 0);
  EXPECT_EQ(action.GetAccelerator(), 0);
  EXPECT_EQ(action.GetText(), u"");
  EXPECT_EQ(action.GetImageDescriptor().Get(), nullptr);
  const CAction dropDown(u"&Back", kActionStyleDropDownMenu);
  EXPECT_EQ(dropDown.GetStyle(), 4);
  EXPECT_EQ(dropDown.GetText(), u"&Back");
}

// Each step runs a setter; the events it fires, in order.
TEST(ActionTest, SettersFireOnlyForChangedVisibleProperties) {
  // Two separate descriptors, so the steps below can tell setting the same image again from
  // setting a different one.
  const auto image = CImageDescriptor::CreateFromImage(sgutil::TMngPointer<CImage>(new CImage));
  const auto other = CImageDescriptor::CreateFromImage(sgutil::TMngPointer<CImage>(new CImage));
  struct SStep {
    const char* what;
    std::function<void(CAction&)> set;
    std::vector<std::u16string> fired;
  };
  // The steps share one action and build on each other, so their order matters: "same text" and
  // "checked again" fire nothing only because the step before has already stored that value. The
  // disabled image reports itself under "image", the same name as the normal one.
  const std::vector<SStep> steps{
      {"text", [](CAction& a) { a.SetText(u"&Save\tCtrl+S"); }, {u"text"}},
      {"same text", [](CAction& a) { a.SetText(u"&Save\tCtrl+S"); }, {}},
      {"tool tip", [](CAction& a) { a.SetToolTipText(u"Save"); }, {u"toolTipText"}},
      {"description", [](CAction& a) { a.SetDescription(u"Saves"); }, {u"description"}},
      {"empty image on none", [](CAction& a) { a.SetImageDescriptor({}); }, {}},
      {"image", [&](CAction& a) { a.SetImageDescriptor(image); }, {u"image"}},
      {"same image", [&](CAction& a) { a.SetImageDescriptor(image); }, {}},
      {"disabled image", [&](CAction& a) { a.SetDisabledImageDescriptor(other); }, {u"image"}},
      {"checked", [](CAction& a) { a.SetChecked(true); }, {u"checked"}},
      {"checked again", [](CAction& a) { a.SetChecked(true); }, {}},
      {"disabled", [](CAction& a) { a.SetEnabled(false); }, {u"enabled"}},
      {"id", [](CAction& a) { a.SetId(u"save"); }, {}},
      {"command id", [](CAction& a) { a.SetActionDefinitionId(u"sg.ui.test.save"); }, {}},
      {"accelerator", [](CAction& a) { a.SetAccelerator(0x53); }, {}},
      {"menu creator",
       [](CAction& a) {
         // Fires nothing, yet changes the style to drop-down, as the check after the loop shows.
         a.SetMenuCreator(sgutil::TMngPointer<IMenuCreator>(new CMenuCreatorStub));
       },
       {}},
  };
  CAction action;
  CRecordingListener listener;
  action.AddPropertyChangeListener(&listener);
  for (const SStep& step : steps) {
    SCOPED_TRACE(step.what);
    // Cleared for each step, so the comparison covers only the events of that step.
    listener.told.clear();
    step.set(action);
    EXPECT_EQ(listener.told, step.fired);
  }
  // Values are stored also where nothing fires.
  EXPECT_EQ(action.GetId(), u"save");
  EXPECT_EQ(action.GetActionDefinitionId(), u"sg.ui.test.save");
  EXPECT_EQ(action.GetAccelerator(), 0x53);
  EXPECT_EQ(action.GetStyle(), kActionStyleDropDownMenu);
  action.SetMenuCreator({});
  EXPECT_EQ(action.GetStyle(), kActionStyleDropDownMenu) << "a cleared creator keeps the style";
  EXPECT_EQ(action.GetImageDescriptor().Get(), image.Get());
  EXPECT_EQ(action.GetDisabledImageDescriptor().Get(), other.Get());
}

TEST(ActionTest, AListenerSeesTheNewValueAndIsHeldOnce) {
  CAction action;
  CRecordingListener listener;
  std::u16string seen;
  // Reads the text while the event is being delivered; seeing "New" proves that the value is
  // stored before listeners are told.
  listener.onChange = [&] { seen = action.GetText(); };
  action.AddPropertyChangeListener(&listener);
  // The second registration of the same listener adds nothing: one change gives one call, and a
  // single removal is enough.
  action.AddPropertyChangeListener(&listener);
  action.SetText(u"New");
  EXPECT_EQ(listener.told.size(), 1u);
  EXPECT_EQ(seen, u"New");
  action.RemovePropertyChangeListener(&listener);
  action.SetText(u"Newer");
  EXPECT_EQ(listener.told.size(), 1u) << "registered twice, removed once: gone";
}

TEST(ActionTest, AListenerRemovedAndDeletedDuringAnEventIsNotTold) {
  CAction action;
  auto second = std::make_unique<CRecordingListener>();
  CRecordingListener first;
  CRecordingListener third;
  // Runs inside the event, before the second listener's turn. That listener is removed and then
  // deleted, so the action must not use a pointer it had noted before the event began. The first
  // listener then removes itself while its own callback is still running, which works because
  // removal does not destroy it.
  first.onChange = [&] {
    action.RemovePropertyChangeListener(second.get());
    second.reset();
    action.RemovePropertyChangeListener(&first);
  };
  action.AddPropertyChangeListener(&first);
  action.AddPropertyChangeListener(second.get());
  action.AddPropertyChangeListener(&third);
  action.SetEnabled(false);
  EXPECT_EQ(first.told.size(), 1u) << "a listener removing itself finishes its own call";
  EXPECT_EQ(third.told.size(), 1u) << "the others are still told";
}

// Inherits Run along two paths; the single override here has to serve both.
class CCountingDelegate : public CActionDelegate, public IEditorActionDelegate {
 public:
  int runs = 0;
  void Run(IAction* /*action*/) override { ++runs; }
  void SetActiveEditor(IAction* /*action*/, IEditorPart* /*editor*/) override {}
};

TEST(ActionDelegateTest, ADelegateOfBothKindsHasOneRun) {
  // The base delegate accepts each call and does nothing, a null selection included.
  CActionDelegate plain;
  CAction action;
  plain.Init(&action);
  plain.Run(&action);
  plain.SelectionChanged(&action, nullptr);
  plain.Dispose();

  CCountingDelegate delegate;
  // One call through each interface reaches the same counter, so runs goes from 0 to 2.
  static_cast<IActionDelegate2&>(delegate).Run(&action);
  static_cast<IEditorActionDelegate&>(delegate).Run(&action);
  EXPECT_EQ(delegate.runs, 2);
  // Equal addresses show that both paths lead to one shared IActionDelegate part; with two copies
  // the pointers would differ.
  EXPECT_EQ(static_cast<IActionDelegate*>(static_cast<IActionDelegate2*>(&delegate)),
            static_cast<IActionDelegate*>(static_cast<IEditorActionDelegate*>(&delegate)));
}

TEST(ImageDescriptorTest, TheBaseMakesNothingAndAnImageDescriptorGivesItsImage) {
  CImageDescriptor base;
  EXPECT_EQ(base.CreateImage().Get(), nullptr);
  const sgutil::TMngPointer<CImage> image(new CImage);
  const auto descriptor = CImageDescriptor::CreateFromImage(image);
  EXPECT_EQ(descriptor->CreateImage().Get(), image.Get());
  // A second call returns the same image object, not a fresh copy.
  EXPECT_EQ(descriptor->CreateImage().Get(), image.Get());
}

}  // namespace action_test
}  // namespace appframework

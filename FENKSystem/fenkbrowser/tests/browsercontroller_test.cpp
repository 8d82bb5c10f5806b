// The browser controller: graphic events to its listeners with the hovered
// graphic remembered, listeners removed or the controller destroyed while
// an event is fired, and the link and non-link lists the strategies read.

#include "fenkbrowser/controller/browsercontroller.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "fenkbrowser/controller/ibrowsercontrollerstrategy.h"
#include "fenkbrowser/view/ibrowserrenderstate.h"
#include "fenkbrowser/view/ibrowserview.h"
#include "fenkbrowser/view/ibrowserviewport.h"
#include "fenkbrowser/view/ibrowserviewsite.h"

namespace fenk {
namespace {

// The strategy is the view's listener of every window event.
static_assert(std::is_abstract_v<IBrowserControllerStrategy>);
static_assert(std::is_base_of_v<sggui::IMouseButtonListener, IBrowserControllerStrategy>);
static_assert(std::is_base_of_v<sggui::IContextMenuListener, IBrowserControllerStrategy>);
static_assert(std::is_base_of_v<IFENKKeyListener, IBrowserControllerStrategy>);
static_assert(std::is_base_of_v<ISelectionChangedListener, IBrowserControllerStrategy>);
// The view's faces are interfaces only: nothing to copy or make.
static_assert(std::is_abstract_v<IBrowserView> && std::is_abstract_v<IBrowserViewSite> &&
              std::is_abstract_v<IBrowserRenderState> && std::is_abstract_v<IBrowserViewport>);
// With no argument types listed, the trait asks for default construction.
static_assert(!std::is_constructible_v<IBrowserController>);

// Writes graphic events to a list that several recorders share, so one comparison checks what was
// heard and in which order the listeners were called. The optional reaction lets a test change or
// destroy the controller in the middle of an event.
struct GraphicRecorder : IGraphicAdornmentListener {
  GraphicRecorder(std::string n, std::vector<std::string>* h) : name(std::move(n)), heard(h) {}
  void GraphicEntered(int32_t id, const sggui::CPoint& point) override {
    Note("entered", id, point);
  }
  // An exit has no point of its own; 0,0 fills its place in the text.
  void GraphicExited(int32_t id) override { Note("exited", id, sggui::CPoint(0, 0)); }
  void GraphicSelected(int32_t id, const sggui::CPoint& point) override {
    Note("selected", id, point);
  }
  void GraphicMouseMoved(int32_t id, const sggui::CPoint& point) override {
    Note("moved", id, point);
  }
  void GraphicMouseDown(int32_t id, const sggui::CPoint& point) override {
    Note("down", id, point);
  }
  void Note(const std::string& event, int32_t id, const sggui::CPoint& point) {
    heard->push_back(name + " " + event + " " + std::to_string(id) + " " + std::to_string(point.x) +
                     "," + std::to_string(point.y));
    // Runs after the event is written down, so the entry is there even when the reaction destroys
    // the controller.
    if (reaction) reaction();
  }
  std::string name;
  // Not owned. The list must outlive the recorder and also the controller, whose destruction can
  // still fire exits.
  std::vector<std::string>* heard;
  std::function<void()> reaction;
};

TEST(BrowserController, GraphicEventsReachTheListenersAndAHoveredGraphicExitsOnRemoval) {
  std::vector<std::string> heard;
  GraphicRecorder a("a", &heard);
  GraphicRecorder b("b", &heard);
  GraphicRecorder stranger("stranger", &heard);
  CBrowserController controller;
  controller.AddGraphicAdornmentListener(&a);
  controller.AddGraphicAdornmentListener(&b);
  const sggui::CPoint at(3, 4);
  controller.FireGraphicSelected(7, at);
  // Moves and presses reach the listeners although 7 has not been entered yet.
  controller.FireGraphicMouseMoved(7, at);
  controller.FireGraphicMouseDown(7, at);
  // Fired last because it makes 7 the hovered graphic, and from then on a removal sends an exit.
  controller.FireGraphicEntered(7, at);
  EXPECT_EQ(heard, (std::vector<std::string>{
                       "a selected 7 3,4", "b selected 7 3,4", "a moved 7 3,4", "b moved 7 3,4",
                       "a down 7 3,4", "b down 7 3,4", "a entered 7 3,4", "b entered 7 3,4"}));
  heard.clear();
  // While 7 is hovered, a listener removed hears its exit, registered or not;
  // removing no listener at all is harmless.
  controller.RemoveGraphicAdornmentListener(nullptr);
  controller.RemoveGraphicAdornmentListener(&stranger);
  controller.RemoveGraphicAdornmentListener(&a);
  // The exit goes to the removed listener alone: b is still registered and hears nothing.
  EXPECT_EQ(heard, (std::vector<std::string>{"stranger exited 7 0,0", "a exited 7 0,0"}));
  heard.clear();
  // The last listener gone, nothing is hovered any more.
  controller.RemoveGraphicAdornmentListener(&b);
  controller.AddGraphicAdornmentListener(&a);
  controller.RemoveGraphicAdornmentListener(&a);
  // Had the hover outlived the last listener, adding and removing a would have left an "a exited
  // 7" here too.
  EXPECT_EQ(heard, (std::vector<std::string>{"b exited 7 0,0"}));
  heard.clear();
  // Exited clears the hovered graphic whatever id it names.
  controller.AddGraphicAdornmentListener(&a);
  controller.FireGraphicEntered(5, at);
  controller.FireGraphicExited(9);
  controller.RemoveGraphicAdornmentListener(&a);
  // The exit passes on the 9 it was fired with, not the 5 that was entered, and the removal
  // afterwards adds no second exit.
  EXPECT_EQ(heard, (std::vector<std::string>{"a entered 5 3,4", "a exited 9 0,0"}));
}

TEST(BrowserController, AListenerRemovedAndDestroyedDuringAnEventIsNotCalled) {
  std::vector<std::string> heard;
  GraphicRecorder a("a", &heard);
  // On the heap, so that it can be destroyed while the event that would reach it next is still
  // under way.
  auto* b = new GraphicRecorder("b", &heard);
  GraphicRecorder late("late", &heard);
  CBrowserController controller;
  controller.AddGraphicAdornmentListener(&a);
  controller.AddGraphicAdornmentListener(b);
  // Runs inside the first event, after a has been told and before b's turn. The controller must
  // notice the removal before it goes on, or it would call a destroyed object.
  a.reaction = [&] {
    controller.RemoveGraphicAdornmentListener(b);
    delete b;
    b = nullptr;
    // A listener added during an event waits for the next one: late misses event 1 and hears event
    // 2.
    controller.AddGraphicAdornmentListener(&late);
    a.reaction = nullptr;
  };
  controller.FireGraphicSelected(1, sggui::CPoint(0, 0));
  controller.FireGraphicSelected(2, sggui::CPoint(0, 0));
  EXPECT_EQ(heard, (std::vector<std::string>{"a selected 1 0,0", "a selected 2 0,0",
                                             "late selected 2 0,0"}));
  controller.RemoveGraphicAdornmentListener(&a);
  controller.RemoveGraphicAdornmentListener(&late);
}

TEST(BrowserController, TheListenersLeftHearAHoveredGraphicExitWhenTheControllerGoes) {
  std::vector<std::string> heard;
  GraphicRecorder a("a", &heard);
  GraphicRecorder b("b", &heard);
  {
    // The recorders live outside this block because the controller's destructor still calls them.
    CBrowserController controller;
    controller.AddGraphicAdornmentListener(&a);
    controller.AddGraphicAdornmentListener(&b);
    controller.FireGraphicEntered(4, sggui::CPoint(1, 1));
    // Drops the entered lines, so what the list holds after the block comes from the destructor
    // alone.
    heard.clear();
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"a exited 4 0,0", "b exited 4 0,0"}));
  // A listener that destroys the controller ends the event there.
  heard.clear();
  // Created with new so that the reaction can delete it from within its own call.
  auto* controller = new CBrowserController;
  controller->AddGraphicAdornmentListener(&a);
  controller->AddGraphicAdornmentListener(&b);
  a.reaction = [&] {
    a.reaction = nullptr;
    delete controller;
    controller = nullptr;
  };
  // Once a's reaction has run, the controller is gone, so the firing must return without touching
  // its members or going on to b.
  controller->FireGraphicSelected(6, sggui::CPoint(2, 2));
  EXPECT_EQ(controller, nullptr);
  // No graphic was hovered, so the destruction adds no exit either.
  EXPECT_EQ(heard, (std::vector<std::string>{"a selected 6 2,2"}));
}

// The handler stays empty because the test compares addresses and fires nothing.
struct NonLink : INonLinkEventListener {
  void NonLinkInvoked(uint32_t, const sggui::CPoint&) override {}
};

TEST(BrowserController, KeepsTheNonLinkListenersAndTheLinkListenersByKind) {
  CBrowserController controller;
  NonLink first;
  NonLink second;
  CTextLinkEventAdapter x;
  CTextLinkEventAdapter y;
  std::vector<INonLinkEventListener*> nonLinks;
  controller.AddListener(&first);
  controller.AddListener(&second);
  // Adding the same listener again is not filtered out: the list is first, second, first.
  controller.AddListener(&first);
  EXPECT_EQ(controller.GetListeners(nonLinks), 3);
  // One removal takes out one entry, so first is still registered once afterwards.
  controller.RemoveListener(&first);
  controller.RemoveListener(&second);
  EXPECT_EQ(controller.GetListeners(nonLinks), 1);
  // The vector held three entries from the call before, so the answer replaces its content.
  EXPECT_EQ(nonLinks, (std::vector<INonLinkEventListener*>{&first}));

  // Filled beforehand, so that a list left alone can be told from one that was cleared.
  const std::vector<ITextLinkEventListener*> untouched{&y};
  std::vector<ITextLinkEventListener*> links = untouched;
  EXPECT_EQ(controller.GetListenersFor(3, links), 0);  // a kind never added
  EXPECT_EQ(links, untouched);
  controller.AddListenerFor(3, &x);
  controller.AddListenerFor(3, &y);
  controller.AddListenerFor(5, &y);
  controller.RemoveListenerFor(9, &x);  // no such kind: nothing
  // For a known kind the earlier content is replaced, and the listeners come in the order they
  // were added.
  EXPECT_EQ(controller.GetListenersFor(3, links), 2);
  EXPECT_EQ(links, (std::vector<ITextLinkEventListener*>{&x, &y}));
  controller.RemoveListenerFor(5, &y);
  // Unlike a kind never added, this one is still known with an empty list, so the output is
  // cleared, not left alone.
  EXPECT_EQ(controller.GetListenersFor(5, links), 0);  // the kind's list is empty now
  EXPECT_TRUE(links.empty());
  // Removing a listener from kind 5 leaves its entry under kind 3 in place.
  EXPECT_EQ(controller.GetListenersFor(3, links), 2);
}

}  // namespace
}  // namespace fenk

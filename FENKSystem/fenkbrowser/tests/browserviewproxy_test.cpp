// The view proxy: listeners set through it reach each view it is given
// unless the window asks for them to be forgotten, a single-listener slot
// takes one listener, and a listener removed during the hand-over is not
// handed on.

#include "fenkbrowser/view/browserviewproxy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakecolumnview.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenksystem/sessionunit.h"
#include "sgutil/messages/toomanylistenersexception.h"

namespace fenk::controllertest {
namespace {

struct ProxySelection : ISelectionChangedListener {
  void SelectionChanged() override { ++told; }
  int told = 0;
};

struct ProxyScroll : sggui::IScrollListener {
  void ScrollTrack(int32_t) override {}
  void ScrollTo(int32_t, int32_t&) override {}
  void ScrollBlockIncrement(int32_t, int32_t&) override {}
  void ScrollBlockDecrement(int32_t, int32_t&) override {}
  void ScrollIncrement(int32_t, int32_t&) override {}
  void ScrollDecrement(int32_t, int32_t&) override {}
};

struct ProxyKeys : IFENKKeyListener {
  void KeyTyped(const sggui::CKeyEvent&) override {}
};

class BrowserViewProxy : public ::testing::Test {
 protected:
  BrowserViewProxy() : session(fenksystem::kTestSessionName) {}
  sgutil::TMngPointer<IBrowserView> MakeView() {
    const std::u16string codes = WStringToFENK(u"one two", 0, 0) + char16_t{0xFB68};
    const sgutil::TMngPointer<IBrowserModel> model(new CBrowserModel(
        sgutil::TMngPointer<IBrowserDocument>(printfixture::CTextDocument::FromCodes(codes)),
        printfixture::NoLinks()));
    return sgutil::TMngPointer<IBrowserView>(new CFakeColumnView(model, 20, 2));
  }
  static std::vector<std::string>& Calls(const sgutil::TMngPointer<IBrowserView>& view) {
    return static_cast<CFakeColumnView*>(view.Get())->calls;
  }

  printfixture::CPrintSession session;
  CBrowserViewProxy proxy;
};

TEST_F(BrowserViewProxy, ListenersSetBeforeAViewReachItUnlessTheyAreForgotten) {
  ProxySelection selection;
  ProxyScroll scroll;
  ProxyKeys keys;
  proxy.AddSelectionChangedListener(&selection);
  proxy.AddSelectionChangedListener(&selection);
  proxy.RemoveSelectionChangedListener(&selection);
  proxy.SetScrollListener(&scroll);
  proxy.SetKeyListener(&keys);
  EXPECT_FALSE(proxy.HasView());

  const sgutil::TMngPointer<IBrowserView> kept = MakeView();
  proxy.SetView(kept, false);
  EXPECT_TRUE(proxy.HasView());
  EXPECT_EQ(Calls(kept), (std::vector<std::string>{"add selection", "set scroll", "set key"}));
  kept->SetSelection(2, 2, false, false);
  EXPECT_EQ(selection.told, 1);

  // Exchanging the view carries them over; the old view keeps its own.
  const sgutil::TMngPointer<IBrowserView> next = MakeView();
  proxy.SetView({}, false);
  EXPECT_FALSE(proxy.HasView());
  proxy.SetView(next, false);
  EXPECT_EQ(Calls(next), (std::vector<std::string>{"add selection", "set scroll", "set key"}));
  EXPECT_EQ(Calls(kept).size(), 3u);

  proxy.SetView(next, false);  // the same view again: it holds them already
  EXPECT_EQ(Calls(next).size(), 3u);

  const sgutil::TMngPointer<IBrowserView> fresh = MakeView();
  proxy.SetView(fresh, true);
  EXPECT_TRUE(Calls(fresh).empty());
  proxy.SetScrollListener(&scroll);  // the slot was emptied
  EXPECT_EQ(Calls(fresh), (std::vector<std::string>{"set scroll"}));
}

TEST_F(BrowserViewProxy, ASingleListenerSlotTakesOneAndOnlyItsOwnListenerIsRemoved) {
  const sgutil::TMngPointer<IBrowserView> view = MakeView();
  proxy.SetView(view, false);
  ProxyScroll scroll;
  ProxyScroll other;
  proxy.SetScrollListener(&scroll);
  EXPECT_THROW(proxy.SetScrollListener(&other), sgutil::CTooManyListenersException);
  proxy.RemoveScrollListener(&other);  // not the one set: nothing happens
  EXPECT_EQ(Calls(view), (std::vector<std::string>{"set scroll"}));
  proxy.RemoveScrollListener(&scroll);
  proxy.SetScrollListener(&other);
  EXPECT_EQ(Calls(view), (std::vector<std::string>{"set scroll", "remove scroll", "set scroll"}));

  // Forwarded operations reach the view, and without a view they throw.
  proxy.SetSelection(2, 4, false, false);
  EXPECT_EQ(view->GetSelectionCaret(), 4);
  EXPECT_EQ(proxy.GetSelectionAnchor(), 2);
  proxy.SetView({}, false);
  EXPECT_THROW(proxy.GetSelectionCaret(), sgutil::CException);
}

// A view that, told of the first remembered listener, has its client remove
// (and destroy) the second one.
class CRemovingView : public CFakeColumnView {
 public:
  using CFakeColumnView::CFakeColumnView;
  void AddSelectionChangedListener(ISelectionChangedListener* listener) override {
    CFakeColumnView::AddSelectionChangedListener(listener);
    if (onAdd) onAdd();
  }
  std::function<void()> onAdd;
};

TEST_F(BrowserViewProxy, AListenerRemovedWhileTheNewViewIsToldIsNotHandedOn) {
  ProxySelection first;
  auto second = std::make_unique<ProxySelection>();
  proxy.AddSelectionChangedListener(&first);
  proxy.AddSelectionChangedListener(second.get());
  const std::u16string codes = WStringToFENK(u"text", 0, 0);
  const sgutil::TMngPointer<IBrowserModel> model(new CBrowserModel(
      sgutil::TMngPointer<IBrowserDocument>(printfixture::CTextDocument::FromCodes(codes)),
      printfixture::NoLinks()));
  auto* removing = new CRemovingView(model, 20, 2);
  const sgutil::TMngPointer<IBrowserView> view(removing);
  removing->onAdd = [&] {
    if (second == nullptr) return;
    proxy.RemoveSelectionChangedListener(second.get());
    second.reset();
  };
  proxy.SetView(view, false);
  EXPECT_EQ(removing->calls, (std::vector<std::string>{"add selection", "remove selection"}));
}

}  // namespace
}  // namespace fenk::controllertest

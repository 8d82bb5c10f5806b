/*
 * Lets layout code run, with or without windows, and leaves a record that tests can check. While a
 * CFactoryScope lives, the layout gets its presentations from the recording factory, and these
 * write to one log in that factory, so calls to different presentations stay in the order they
 * happened. SLayoutView builds the parts that go into the stacks, and CLayoutTestPage supplies the
 * page's answers and records what it is told. The log is shared by plain pointer, so the factory
 * must outlive its presentations.
 */
#pragma once
// Stand-ins for the page and the presentations the layout talks to: a page
// that records what the layout tells it, and a presentation factory whose
// presentations record their calls and, given a parent window, paint the
// selected part's title on a colour of their own.

#include <string>
#include <vector>

#include "appframework/layout/ilayoutpage.h"
#include "appframework/layout/layoutpresentationfactory.h"
#include "appframework/layout/presentablepart.h"
#include "appframework/layout/viewpane.h"
#include "appframework/parts/iworkbenchpage.h"
#include "appframework/presentations/abstractpresentationfactory.h"
#include "appframework/presentations/ipresentablepart.h"
#include "appframework/presentations/stackpresentation.h"
#include "partfakes.h"
#include "platform/windows/screen.h"
#include "platform/windows/window.h"
#include "sgctls/controls/control.h"

namespace appframework::layoutfakes {

// Queries give fixed or settable answers: closing reports success without doing anything, and
// lookups of editors, parts and the perspective come back empty.
class CLayoutTestPage : public testpages::CNullWorkbenchPage, public internal::ILayoutPage {
 public:
  void Activate(IWorkbenchPart* part) override { activations.push_back(part); }
  bool CloseAllEditors(bool) override { return true; }
  bool CloseEditor(IEditorPart*, bool) override { return true; }
  bool Close() override { return true; }
  sgutil::TMngPointer<IEditorPart> GetActiveEditor() override { return {}; }
  sgutil::TMngPointer<IWorkbenchPart> GetActivePart() override { return {}; }
  std::vector<sgutil::TMngPointer<IEditorReference>> GetEditorReferences() override { return {}; }
  sgutil::TMngPointer<IPerspectiveDescriptor> GetPerspective() override { return {}; }
  void HideView(IViewPart*) override {}
  bool IsPartVisible(IWorkbenchPart*) override { return partsVisible; }

  void FirePartVisible(IWorkbenchPartReference* reference) override {
    madeVisible.push_back(reference);
  }
  bool IsDeferringUpdates() override { return deferring; }
  void FlushLayout() override { ++flushes; }

  // These lists hold plain pointers that don't keep their targets alive, so compare them only
  // while the parts and references exist.
  std::vector<IWorkbenchPart*> activations;
  std::vector<IWorkbenchPartReference*> madeVisible;
  // Answers for whichever part is asked about; the argument is ignored.
  bool partsVisible = true;
  // Changes only the answer of IsDeferringUpdates; flushes are counted in the same way whether it
  // is set or not.
  bool deferring = false;
  int flushes = 0;
};

// Paints the title of its presentation's selected part on its colour.
class CTitleWindow : public sgctls::controls::CControl {
 public:
  uint32_t colour = 0xFFFFFF;
  std::u16string title;

 protected:
  // The fill comes first because it covers the whole client area, frame and title included. The
  // title stays in the top 24 pixels, which leaves plain colour below for tests to sample.
  void OnPaint(platform::DeviceContext& context, const platform::Rect& client) override {
    sgctls::controls::FillSolid(context, client, colour);
    sgctls::controls::FrameRect(context, client, 0x000000);
    sgctls::controls::DrawTextLine(context,
                                   {client.left + 8, client.top, client.right, client.top + 24},
                                   title, 0x000000, sgctls::controls::ETextAlign::kLeft, true);
  }
};

// Works with or without a window: the calls are logged and the bounds kept either way, and the
// steps that touch the window in SelectPart, SetBounds and SetVisible are skipped when there is no
// handle.
class CRecordingPresentation : public CStackPresentation {
 public:
  CRecordingPresentation(const sgutil::TMngPointer<IStackPresentationSite>& site,
                         std::vector<std::string>* log, platform::WindowHandle parent,
                         uint32_t colour)
      : CStackPresentation(site), m_log(log) {
    if (parent != platform::kNoWindow) {
      // The colour is set before the control exists, so its first paint already uses it. The
      // control is created without the visible style and with empty bounds, so it needs SetBounds
      // and SetVisible to appear.
      m_window.colour = colour;
      m_window.CreateControl(0, platform::kWsChild | platform::kWsClipSiblings, {}, parent, 0);
    }
  }
  // Adding only logs; a part is neither kept nor shown until it is selected.
  void AddPart(const sgutil::TMngPointer<IPresentablePart>& part) override {
    Log("add " + Utf8(part->GetName()));
  }
  void Dispose() override { m_window.DestroyControl(); }
  platform::WindowHandle GetControl() override { return m_window.GetHandle(); }
  void RemovePart(const sgutil::TMngPointer<IPresentablePart>& part) override {
    Log("remove " + Utf8(part->GetName()));
    // Forgetting a removed part keeps a later SelectPart from hiding a part that has already left.
    if (m_selected.Get() == part.Get()) m_selected.Release();
  }
  // Accepts null, which hides the current part and logs "select none". Going from A to B hides A
  // before showing B; selecting A again skips the hiding but still shows and repaints it.
  void SelectPart(const sgutil::TMngPointer<IPresentablePart>& part) override {
    Log("select " + (part.Get() != nullptr ? Utf8(part->GetName()) : std::string("none")));
    if (m_selected.Get() != nullptr && m_selected.Get() != part.Get())
      m_selected->SetVisible(false);
    m_selected = part;
    if (part.Get() != nullptr) part->SetVisible(true);
    m_window.title = part.Get() != nullptr ? part->GetName() : u"";
    if (m_window.GetHandle() != platform::kNoWindow) m_window.Invalidate();
  }
  void SetActive(int32_t state) override { Log("active " + std::to_string(state)); }
  void SetBounds(const sggui::CRect& bounds) override {
    // Kept even without a window, so tests can read the bounds the layout assigned.
    m_bounds = bounds;
    if (m_window.GetHandle() != platform::kNoWindow) {
      platform::MoveWindow(m_window.GetHandle(), bounds.x, bounds.y, bounds.width, bounds.height,
                           true);
    }
  }
  void ReservedHook2(int32_t) override {}
  void SetVisible(bool visible) override {
    Log(visible ? "show" : "hide");
    if (m_window.GetHandle() != platform::kNoWindow) {
      platform::ShowWindow(m_window.GetHandle(), visible ? platform::kSwShow : platform::kSwHide);
    }
  }
  void ReservedHook3() override {}
  void ReservedHook5() override {}

  sggui::CRect m_bounds;

 private:
  // Turns each UTF-16 unit into one char, so names are expected to be ASCII, which comes through
  // unchanged.
  static std::string Utf8(const std::u16string& text) {
    return std::string(text.begin(), text.end());
  }
  void Log(const std::string& entry) {
    if (m_log != nullptr) m_log->push_back(entry);
  }

  // Not owned; it points at the factory's log, and null turns logging off.
  std::vector<std::string>* m_log;
  CTitleWindow m_window;
  sgutil::TMngPointer<IPresentablePart> m_selected;
};

// Records which presentations it makes; with windows set, each paints on
// the next colour of a small palette.
class CRecordingFactory : public CAbstractPresentationFactory {
 public:
  sgutil::TMngPointer<CStackPresentation> CreateEditorPresentation(
      platform::WindowHandle parent,
      const sgutil::TMngPointer<IStackPresentationSite>& site) override {
    // The request is recorded before Make runs, because Make picks the colour from the length of
    // this list.
    made.push_back("editor");
    return Make(parent, site);
  }
  sgutil::TMngPointer<CStackPresentation> CreateStandaloneViewPresentation(
      platform::WindowHandle parent, const sgutil::TMngPointer<IStackPresentationSite>& site,
      bool showTitle) override {
    made.push_back(showTitle ? "standalone titled" : "standalone");
    return Make(parent, site);
  }
  sgutil::TMngPointer<CStackPresentation> CreateViewPresentation(
      platform::WindowHandle parent,
      const sgutil::TMngPointer<IStackPresentationSite>& site) override {
    made.push_back("view");
    return Make(parent, site);
  }

  std::vector<std::string> made;
  std::vector<std::string> log;
  // Read as each presentation is made, so a change doesn't affect those that already exist.
  bool windows = false;
  bool none = false;  // answers no presentation at all

 private:
  sgutil::TMngPointer<CStackPresentation> Make(
      platform::WindowHandle parent, const sgutil::TMngPointer<IStackPresentationSite>& site) {
    // The request is already in the list by now, so a refused one still counts and still moves the
    // palette on.
    if (none) return {};
    static constexpr uint32_t kPalette[] = {0xE0F0FF, 0xD0FFD0, 0xFFE0D0, 0xF0D0F0};
    // The list has at least one entry here, so the first presentation gets palette index 1, the
    // fourth index 0, and the fifth the same colour as the first.
    const uint32_t colour = kPalette[made.size() % 4];
    return sgutil::TMngPointer<CStackPresentation>(
        new CRecordingPresentation(site, &log, windows ? parent : platform::kNoWindow, colour));
  }
};

// Sets the factory for the layout while it lives.
class CFactoryScope {
 public:
  CFactoryScope() : factory(new CRecordingFactory) {
    internal::SetLayoutPresentationFactory(
        sgutil::TMngPointer<CAbstractPresentationFactory>(factory));
  }
  // Sets an empty factory rather than restoring an earlier one, so scopes should not be nested.
  ~CFactoryScope() { internal::SetLayoutPresentationFactory({}); }
  // A copy would clear the layout's factory when it was destroyed, while the first scope was still
  // in use.
  CFactoryScope(const CFactoryScope&) = delete;
  CFactoryScope& operator=(const CFactoryScope&) = delete;
  CRecordingFactory* operator->() const { return factory.Get(); }
  sgutil::TMngPointer<CRecordingFactory> factory;
};

// A view with its reference, pane and presentable part, as the page would
// make them.
struct SLayoutView {
  // The pane is built from the reference, so the reference member must stay declared before it.
  // The id also serves as the part name when the view is a CWorkbenchPart.
  SLayoutView(CLayoutTestPage* page, const std::u16string& id)
      : reference(new partfakes::CFakeReference(page, id)),
        pane(new internal::CViewPane(reference.Get())) {
    // Set before GetView, which is asked for the view on the next line.
    reference->m_makeView = true;
    const sgutil::TMngPointer<IViewPart> view = reference->GetView(true);
    if (auto* named = dynamic_cast<CWorkbenchPart*>(view.Get())) named->SetPartName(id);
    part = sgutil::TMngPointer<IPresentablePart>(
        new internal::CPresentablePart(sgutil::TMngPointer<IWorkbenchPart>(view),
                                       sgutil::TMngPointer<IViewReference>(reference), pane.Get()));
  }
  // Gives a plain pointer for comparing with what the page recorded; the reference keeps the view.
  IWorkbenchPart* View() const { return reference->m_view.Get(); }

  // Destroyed in reverse order, so the part, which was given a plain pointer to the pane, lets go
  // before the pane and the reference do.
  sgutil::TMngPointer<partfakes::CFakeReference> reference;
  sgutil::TMngPointer<internal::CViewPane> pane;
  sgutil::TMngPointer<IPresentablePart> part;
};

// A parent window for the sashes.
class CLayoutParent : public sgctls::controls::CControl {
 public:
  // A popup without a parent is a top-level window, so sashes can be tested without a shell or
  // page composite. The default size matches a 1000 by 700 layout.
  explicit CLayoutParent(int32_t width = 1000, int32_t height = 700) {
    CreateControl(0, platform::kWsPopup | platform::kWsVisible, {0, 0, width, height},
                  platform::kNoWindow, 0);
  }
};

}  // namespace appframework::layoutfakes

#pragma once
// IBrowserControllerStrategy: the input strategy of a document view. The
// view hands it every mouse, motion, scroll, context-menu, key and
// selection event of its window (through the listener faces), and tells it
// of its lifecycle: Attach, then LayoutChanged, ViewResized, FocusLost and
// FocusGained as they happen, and Detach before the view takes another
// strategy or goes. The pointers given to Attach are not owned and are
// valid until Detach; a strategy must not use them afterwards.

#include "fenkbrowser/ifenkkeylistener.h"
#include "fenkbrowser/model/browsermodel.h"
#include "sggui/listeners.h"

namespace fenk {

class IBrowserController;
class IBrowserRenderState;
class IBrowserView;
class IBrowserViewport;
class IBrowserViewSite;

class IBrowserControllerStrategy : public sggui::IMouseButtonListener,
                                   public sggui::IMouseMotionListener,
                                   public sggui::IScrollListener,
                                   public sggui::IContextMenuListener,
                                   public IFENKKeyListener,
                                   public ISelectionChangedListener {
 public:
  ~IBrowserControllerStrategy() override = default;
  // Ends every hover it reported (GraphicExited, LinkExited), stops its
  // timer, releases what it registered on the window and forgets the view.
  virtual void Detach() = 0;
  virtual void Attach(IBrowserViewSite* site, IBrowserRenderState* renderState,
                      IBrowserViewport* viewport, IBrowserView* view,
                      IBrowserController* browserController) = 0;
  // After every relayout or scroll of the view.
  virtual void LayoutChanged() = 0;
  // Refreshes the caret's place in the layout (goal x and its line).
  virtual void UpdateCaretHit() = 0;
  // The window changed size; the view has laid itself out again.
  virtual void ViewResized() = 0;
  // A pressed button state ends.
  virtual void FocusLost() = 0;
  // Hover states are cleared and the view is brought up to date.
  virtual void FocusGained() = 0;
  // One text unit larger around the remembered caret: word, sentence,
  // paragraph, the whole text, then back to the caret.
  virtual void GrowSelection() = 0;
  virtual void EndSelectionGrowth() = 0;
  // One unit smaller; back to the caret after the word.
  virtual void ShrinkSelection() = 0;
  // True makes the caret-moving keys extend the selection.
  virtual bool IsSelectionExtendMode() = 0;

 protected:
  IBrowserControllerStrategy() = default;
};

}  // namespace fenk

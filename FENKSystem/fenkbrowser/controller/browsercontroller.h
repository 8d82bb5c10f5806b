#pragma once
// CBrowserController: the browser window's IBrowserController. It remembers
// the graphic that last got GraphicEntered (-1 for none) so that a graphic
// listener removed, and the listeners still there when the controller
// goes, hear that graphic's exit.
//
// Firing a graphic event calls the listeners of the list as it was when
// the event began, each only while it is still registered: one removed
// meanwhile (its remover may have destroyed it) is not called, one added
// meanwhile hears the next event; a listener may destroy the controller,
// which ends the firing. User-interface thread only.

#include <map>
#include <memory>

#include "fenkbrowser/controller/ibrowsercontroller.h"
#include "sgutil/core/collection.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class CBrowserController : public IBrowserController {
 public:
  CBrowserController() = default;
  // The listeners still registered hear the exit of a hovered graphic.
  ~CBrowserController() override;
  CBrowserController(const CBrowserController&) = delete;
  CBrowserController& operator=(const CBrowserController&) = delete;

  // Entered makes the graphic the hovered one, Exited clears it.
  void FireGraphicEntered(int32_t graphicId, const sggui::CPoint& point) override;
  void FireGraphicExited(int32_t graphicId) override;
  void FireGraphicSelected(int32_t graphicId, const sggui::CPoint& point) override;
  void FireGraphicMouseMoved(int32_t graphicId, const sggui::CPoint& point) override;
  void FireGraphicMouseDown(int32_t graphicId, const sggui::CPoint& point) override;
  int32_t GetListeners(std::vector<INonLinkEventListener*>& out) override;
  int32_t GetListenersFor(int32_t kind, std::vector<ITextLinkEventListener*>& out) override;
  void AddGraphicAdornmentListener(IGraphicAdornmentListener* listener) override;
  // While a graphic is hovered the listener first hears its exit, also
  // when it is not registered.
  void RemoveGraphicAdornmentListener(IGraphicAdornmentListener* listener) override;
  void AddListener(INonLinkEventListener* listener) override;
  void RemoveListener(INonLinkEventListener* listener) override;
  void AddListenerFor(int32_t kind, ITextLinkEventListener* listener) override;
  void RemoveListenerFor(int32_t kind, ITextLinkEventListener* listener) override;

  // The firers of the graphic events; each keeps a copy of the event's
  // values and calls one operation of the listener it is given.
  using GraphicFirer = sgutil::TCollection<IGraphicAdornmentListener>::Functor;
  class GraphicEnteredFirer;
  class GraphicExitedFirer;
  class GraphicSelectedFirer;
  class GraphicMouseMovedFirer;
  class GraphicMouseDownFirer;

 private:
  using LinkListeners = std::vector<ITextLinkEventListener*>;

  void FireGraphic(const GraphicFirer& firer);

  std::vector<INonLinkEventListener*> m_nonLinkListeners;
  std::vector<IGraphicAdornmentListener*> m_graphicListeners;
  // A kind keeps its list, possibly empty, once it has one.
  std::map<int32_t, sgutil::TMngPointer<LinkListeners>> m_linkListeners;
  int32_t m_hoveredGraphic = -1;
  // Shared with the firings under way; false once the controller is gone.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace fenk

#pragma once
// IBrowserController: the event hub of one browser window. It keeps the
// listeners the application registers for graphic adornments, for text
// links by link kind and for clicks that hit no link, and fires the graphic
// events that a controller strategy detects. Listeners are not owned; a
// list may hold a listener more than once, and removing takes out the first
// equal entry. Graphic ids are those of the browser model's graphic
// entries; points are client pixels of the browser window.

#include <cstdint>
#include <vector>

#include "fenkbrowser/model/browserlisteners.h"

namespace fenk {

class IBrowserController {
 public:
  virtual ~IBrowserController() = default;
  virtual void FireGraphicEntered(int32_t graphicId, const sggui::CPoint& point) = 0;
  virtual void FireGraphicExited(int32_t graphicId) = 0;
  virtual void FireGraphicSelected(int32_t graphicId, const sggui::CPoint& point) = 0;
  virtual void FireGraphicMouseMoved(int32_t graphicId, const sggui::CPoint& point) = 0;
  virtual void FireGraphicMouseDown(int32_t graphicId, const sggui::CPoint& point) = 0;
  // Replaces out with the non-link listeners; answers their number.
  virtual int32_t GetListeners(std::vector<INonLinkEventListener*>& out) = 0;
  // Replaces out with the listeners of the link kind and answers their
  // number; a kind never added answers 0 and leaves out as it is.
  virtual int32_t GetListenersFor(int32_t kind, std::vector<ITextLinkEventListener*>& out) = 0;
  virtual void AddGraphicAdornmentListener(IGraphicAdornmentListener* listener) = 0;
  virtual void RemoveGraphicAdornmentListener(IGraphicAdornmentListener* listener) = 0;
  virtual void AddListener(INonLinkEventListener* listener) = 0;
  virtual void RemoveListener(INonLinkEventListener* listener) = 0;
  virtual void AddListenerFor(int32_t kind, ITextLinkEventListener* listener) = 0;
  virtual void RemoveListenerFor(int32_t kind, ITextLinkEventListener* listener) = 0;

 protected:
  IBrowserController() = default;
};

}  // namespace fenk

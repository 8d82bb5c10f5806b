/*
 * Keeps the listeners for graphics, non-link events and link events by kind, and delivers the
 * graphic events. Each graphic event is wrapped in a small firer object, which FireGraphic applies
 * to the registered listeners in turn. Entering and leaving also update m_hoveredGraphic, where -1
 * means that no graphic is hovered. A listener may delete the controller during a call, so methods
 * that go on afterwards hold a copy of the shared m_alive flag and test it before touching
 * members. Listeners are kept as plain pointers and are not deleted here.
 */
#include "fenkbrowser/controller/browsercontroller.h"

#include <algorithm>

namespace fenk {

// Carries the arguments of one event, so that a single delivery loop in FireGraphic can serve
// every kind of graphic event. The other firers work the same way.
class CBrowserController::GraphicEnteredFirer : public GraphicFirer {
 public:
  GraphicEnteredFirer(int32_t id, const sggui::CPoint& point) : m_id(id), m_point(point) {}
  void operator()(IGraphicAdornmentListener* listener) const override {
    listener->GraphicEntered(m_id, m_point);
  }

 private:
  int32_t m_id;
  sggui::CPoint m_point;
};

class CBrowserController::GraphicExitedFirer : public GraphicFirer {
 public:
  explicit GraphicExitedFirer(int32_t id) : m_id(id) {}
  void operator()(IGraphicAdornmentListener* listener) const override {
    listener->GraphicExited(m_id);
  }

 private:
  int32_t m_id;
};

class CBrowserController::GraphicSelectedFirer : public GraphicFirer {
 public:
  GraphicSelectedFirer(int32_t id, const sggui::CPoint& point) : m_id(id), m_point(point) {}
  void operator()(IGraphicAdornmentListener* listener) const override {
    listener->GraphicSelected(m_id, m_point);
  }

 private:
  int32_t m_id;
  sggui::CPoint m_point;
};

class CBrowserController::GraphicMouseMovedFirer : public GraphicFirer {
 public:
  GraphicMouseMovedFirer(int32_t id, const sggui::CPoint& point) : m_id(id), m_point(point) {}
  void operator()(IGraphicAdornmentListener* listener) const override {
    listener->GraphicMouseMoved(m_id, m_point);
  }

 private:
  int32_t m_id;
  sggui::CPoint m_point;
};

class CBrowserController::GraphicMouseDownFirer : public GraphicFirer {
 public:
  GraphicMouseDownFirer(int32_t id, const sggui::CPoint& point) : m_id(id), m_point(point) {}
  void operator()(IGraphicAdornmentListener* listener) const override {
    listener->GraphicMouseDown(m_id, m_point);
  }

 private:
  int32_t m_id;
  sggui::CPoint m_point;
};

namespace {

// Removes one entry only. A listener added twice stays registered until it is removed twice, and
// an unknown one changes nothing.
template <class Listener>
void RemoveFirstBrowserListener(std::vector<Listener*>& listeners, Listener* listener) {
  const auto found = std::find(listeners.begin(), listeners.end(), listener);
  if (found != listeners.end()) listeners.erase(found);
}

}  // namespace

CBrowserController::~CBrowserController() {
  // The exit has to go out while the alive flag is still true, because FireGraphic stops as soon
  // as it reads false.
  if (m_hoveredGraphic != -1) FireGraphicExited(m_hoveredGraphic);
  *m_alive = false;
}

void CBrowserController::FireGraphic(const GraphicFirer& firer) {
  // The loop runs over a copy, since a listener may add or remove others during its call. One
  // added meanwhile first hears the next event.
  const std::vector<IGraphicAdornmentListener*> listeners = m_graphicListeners;
  const std::shared_ptr<bool> alive = m_alive;
  for (IGraphicAdornmentListener* listener : listeners) {
    if (!*alive) return;
    // Skips a listener that was removed by an earlier one in the same round, as its pointer may no
    // longer be valid.
    if (std::find(m_graphicListeners.begin(), m_graphicListeners.end(), listener) !=
        m_graphicListeners.end()) {
      firer(listener);
    }
  }
}

void CBrowserController::FireGraphicEntered(int32_t graphicId, const sggui::CPoint& point) {
  const std::shared_ptr<bool> alive = m_alive;
  FireGraphic(GraphicEnteredFirer(graphicId, point));
  // Recorded after the listeners have been told, and only if none of them deleted the controller.
  if (*alive) m_hoveredGraphic = graphicId;
}

void CBrowserController::FireGraphicExited(int32_t graphicId) {
  const std::shared_ptr<bool> alive = m_alive;
  FireGraphic(GraphicExitedFirer(graphicId));
  if (*alive) m_hoveredGraphic = -1;
}

void CBrowserController::FireGraphicSelected(int32_t graphicId, const sggui::CPoint& point) {
  FireGraphic(GraphicSelectedFirer(graphicId, point));
}

void CBrowserController::FireGraphicMouseMoved(int32_t graphicId, const sggui::CPoint& point) {
  FireGraphic(GraphicMouseMovedFirer(graphicId, point));
}

void CBrowserController::FireGraphicMouseDown(int32_t graphicId, const sggui::CPoint& point) {
  FireGraphic(GraphicMouseDownFirer(graphicId, point));
}

int32_t CBrowserController::GetListeners(std::vector<INonLinkEventListener*>& out) {
  // A caller may pass the member list itself, in which case there is nothing to copy.
  if (&out != &m_nonLinkListeners) out = m_nonLinkListeners;
  return static_cast<int32_t>(out.size());
}

int32_t CBrowserController::GetListenersFor(int32_t kind,
                                            std::vector<ITextLinkEventListener*>& out) {
  const auto found = m_linkListeners.find(kind);
  // For an unknown kind out is left untouched, so callers must go by the returned count and not by
  // the vector's size.
  if (found == m_linkListeners.end()) return 0;
  // Held while copying: the list outlives a change of the map.
  const sgutil::TMngPointer<LinkListeners> listeners = found->second;
  out = *listeners;
  return static_cast<int32_t>(out.size());
}

void CBrowserController::AddGraphicAdornmentListener(IGraphicAdornmentListener* listener) {
  m_graphicListeners.push_back(listener);
}

void CBrowserController::RemoveGraphicAdornmentListener(IGraphicAdornmentListener* listener) {
  if (m_hoveredGraphic != -1 && listener != nullptr) {
    const std::shared_ptr<bool> alive = m_alive;
    // A listener that leaves while a graphic is hovered gets its exit now, since it will miss the
    // later one. That call may delete the controller, hence the test after it.
    listener->GraphicExited(m_hoveredGraphic);
    if (!*alive) return;
  }
  RemoveFirstBrowserListener(m_graphicListeners, listener);
  // With nobody left to tell, the hover is forgotten, so no exit is fired for it later.
  if (m_graphicListeners.empty()) m_hoveredGraphic = -1;
}

void CBrowserController::AddListener(INonLinkEventListener* listener) {
  m_nonLinkListeners.push_back(listener);
}

void CBrowserController::RemoveListener(INonLinkEventListener* listener) {
  RemoveFirstBrowserListener(m_nonLinkListeners, listener);
}

void CBrowserController::AddListenerFor(int32_t kind, ITextLinkEventListener* listener) {
  auto found = m_linkListeners.find(kind);
  // The list for a kind is created when its first listener arrives.
  if (found == m_linkListeners.end()) {
    found =
        m_linkListeners.emplace(kind, sgutil::TMngPointer<LinkListeners>(new LinkListeners)).first;
  }
  found->second->push_back(listener);
}

void CBrowserController::RemoveListenerFor(int32_t kind, ITextLinkEventListener* listener) {
  const auto found = m_linkListeners.find(kind);
  // An emptied list stays in the map, so GetListenersFor then clears out and returns 0.
  if (found != m_linkListeners.end()) RemoveFirstBrowserListener(*found->second, listener);
}

}  // namespace fenk

#pragma once
// CForwardingTextLinkEventListener: the base of the link listeners that
// generated pages register beside the browser's own: every event but the
// selection goes on to the browser's listener unchanged, so tooltips,
// cursors and presses behave as on any link; a page's listener adds what
// a selected link of its kinds does. The browser's listener is not owned,
// may be null and outlives the listener. User-interface thread only.

#include "fenkbrowser/model/textlink.h"

namespace ureappframework {

class CForwardingTextLinkEventListener : public fenk::ITextLinkEventListener {
 public:
  void LinkEntered(const fenk::CTextLink& link, const sggui::CPoint& point) override {
    if (m_browserListener != nullptr) m_browserListener->LinkEntered(link, point);
  }
  void LinkExited(const fenk::CTextLink& link, const sggui::CPoint& point) override {
    if (m_browserListener != nullptr) m_browserListener->LinkExited(link, point);
  }
  void LinkMouseMoved(const fenk::CTextLink& link, const sggui::CPoint& point) override {
    if (m_browserListener != nullptr) m_browserListener->LinkMouseMoved(link, point);
  }
  void LinkMouseDown(const fenk::CTextLink& link, const sggui::CPoint& point) override {
    if (m_browserListener != nullptr) m_browserListener->LinkMouseDown(link, point);
  }

 protected:
  explicit CForwardingTextLinkEventListener(fenk::ITextLinkEventListener* browserListener)
      : m_browserListener(browserListener) {}
  // The browser's own handling of a selection, which a page's listener
  // runs first.
  void ForwardSelected(const fenk::CTextLink& link) {
    if (m_browserListener != nullptr) m_browserListener->LinkSelected(link);
  }

 private:
  fenk::ITextLinkEventListener* m_browserListener;
};

}  // namespace ureappframework

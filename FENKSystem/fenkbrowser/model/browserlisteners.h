#pragma once
// What the application learns of the user's doings in a document view:
// contact with links (ITextLinkEventListener, with the link interfaces),
// clicks that hit no link, contact with graphics, and requests for a
// context menu. The controllers fire them through the firers below, one
// firer for one event carried to one listener, over the listener lists of
// the browser controller (sgutil::TCollection: a listener removed while an
// event is fired is not told any more).
//
// Points are client pixels of the view's window, (-1, -1) for an event
// from the keyboard; positions are byte offsets into the text; a graphic id
// is the id of a graphic entry of the browser model.

#include <cstdint>

#include "fenkbrowser/model/textlink.h"
#include "sggui/listeners.h"
#include "sggui/rect.h"
#include "sgutil/core/collection.h"

namespace fenk {

class INonLinkEventListener {
 public:
  virtual ~INonLinkEventListener() = default;
  // A double click, or the key that opens links, hit no link or acted on a
  // selection: the position of the click, or the caret with (-1, -1).
  virtual void NonLinkInvoked(uint32_t position, const sggui::CPoint& point) = 0;
};

class IGraphicAdornmentListener {
 public:
  virtual ~IGraphicAdornmentListener() = default;
  virtual void GraphicEntered(int32_t graphicId, const sggui::CPoint& point) = 0;
  virtual void GraphicExited(int32_t graphicId) = 0;
  virtual void GraphicSelected(int32_t graphicId, const sggui::CPoint& point) = 0;
  virtual void GraphicMouseMoved(int32_t graphicId, const sggui::CPoint& point) = 0;
  virtual void GraphicMouseDown(int32_t graphicId, const sggui::CPoint& point) = 0;
};

class IBrowserContextMenuListener : public sggui::IContextMenuListener {
 public:
  virtual void GraphicContextMenu(const sggui::CPoint& point, int32_t graphicId) = 0;
  virtual void LinkContextMenu(const sggui::CPoint& point, const CTextLink& link) = 0;
  // Over plain text, or from the keyboard with the caret's position.
  virtual void TextContextMenu(const sggui::CPoint& point, uint32_t position) = 0;
};

// Accepts every link event and does nothing; application classes override
// what they need.
class CTextLinkEventAdapter : public ITextLinkEventListener {
 public:
  void LinkEntered(const CTextLink&, const sggui::CPoint&) override {}
  void LinkExited(const CTextLink&, const sggui::CPoint&) override {}
  void LinkSelected(const CTextLink&) override {}
  void LinkMouseMoved(const CTextLink&, const sggui::CPoint&) override {}
  void LinkMouseDown(const CTextLink&, const sggui::CPoint&) override {}
};

class CTextLinkEventListenerUtil {
 public:
  using Listeners = sgutil::TCollection<ITextLinkEventListener>;

  // The firers of the link events; each keeps a copy of the event's values.
  class LinkEnteredFirer : public Listeners::Functor {
   public:
    LinkEnteredFirer(const CTextLink& link, const sggui::CPoint& point)
        : m_link(link), m_point(point) {}
    void operator()(ITextLinkEventListener* listener) const override {
      listener->LinkEntered(m_link, m_point);
    }

   private:
    CTextLink m_link;
    sggui::CPoint m_point;
  };
  class LinkExitedFirer : public Listeners::Functor {
   public:
    LinkExitedFirer(const CTextLink& link, const sggui::CPoint& point)
        : m_link(link), m_point(point) {}
    void operator()(ITextLinkEventListener* listener) const override {
      listener->LinkExited(m_link, m_point);
    }

   private:
    CTextLink m_link;
    sggui::CPoint m_point;
  };
  class LinkSelectedFirer : public Listeners::Functor {
   public:
    explicit LinkSelectedFirer(const CTextLink& link) : m_link(link) {}
    void operator()(ITextLinkEventListener* listener) const override {
      listener->LinkSelected(m_link);
    }

   private:
    CTextLink m_link;
  };
  class LinkMouseMovedFirer : public Listeners::Functor {
   public:
    LinkMouseMovedFirer(const CTextLink& link, const sggui::CPoint& point)
        : m_link(link), m_point(point) {}
    void operator()(ITextLinkEventListener* listener) const override {
      listener->LinkMouseMoved(m_link, m_point);
    }

   private:
    CTextLink m_link;
    sggui::CPoint m_point;
  };
  class LinkMouseDownFirer : public Listeners::Functor {
   public:
    LinkMouseDownFirer(const CTextLink& link, const sggui::CPoint& point)
        : m_link(link), m_point(point) {}
    void operator()(ITextLinkEventListener* listener) const override {
      listener->LinkMouseDown(m_link, m_point);
    }

   private:
    CTextLink m_link;
    sggui::CPoint m_point;
  };
};

class CNonLinkEventListenerUtil {
 public:
  using Listeners = sgutil::TCollection<INonLinkEventListener>;

  class NonLinkInvokedFirer : public Listeners::Functor {
   public:
    NonLinkInvokedFirer(uint32_t position, const sggui::CPoint& point)
        : m_position(position), m_point(point) {}
    void operator()(INonLinkEventListener* listener) const override {
      listener->NonLinkInvoked(m_position, m_point);
    }

   private:
    uint32_t m_position;
    sggui::CPoint m_point;
  };
};

}  // namespace fenk

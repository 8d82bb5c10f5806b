#pragma once
// Links over ranges of text: the link value that providers report and that
// controllers, views and link listeners pass around, the provider interface
// of a browser model, the source of link colours, and the listener of link
// events. Positions are byte offsets into the document's text (two bytes a
// code); a link covers [start, end).

#include <cstdint>
#include <vector>

#include "sggui/color.h"
#include "sggui/rect.h"

namespace sggui {

// The colours of links of one kind: pressed, hovered, normal, flagged.
class CLinkColors {
 public:
  CLinkColors() = default;
  CLinkColors(const CColorPair& pressed, const CColorPair& hovered, const CColorPair& normal,
              const CColorPair& flagged)
      : m_pressed(pressed), m_hovered(hovered), m_normal(normal), m_flagged(flagged) {}

  CColorPair GetPressed() const { return m_pressed; }
  CColorPair GetHovered() const { return m_hovered; }
  CColorPair GetNormal() const { return m_normal; }
  CColorPair GetFlagged() const { return m_flagged; }

 private:
  CColorPair m_pressed;
  CColorPair m_hovered;
  CColorPair m_normal;
  CColorPair m_flagged;
};

}  // namespace sggui

namespace fenk {

class CTextLink {
 public:
  // {-1, -1, -1, 0}: no link.
  CTextLink() = default;
  CTextLink(uint32_t start, uint32_t end, int32_t kind, uint8_t flag)
      : m_start(start), m_end(end), m_kind(kind), m_flag(flag) {}

  uint32_t GetStart() const { return m_start; }
  uint32_t GetEnd() const { return m_end; }
  int32_t GetKind() const { return m_kind; }
  // Set for a link its provider has marked; drawn with the flagged colours.
  uint8_t GetFlag() const { return m_flag; }
  void SetFlag(uint8_t flag) { m_flag = flag; }

  // The flag does not take part.
  friend bool operator==(const CTextLink& a, const CTextLink& b) {
    return a.m_start == b.m_start && a.m_end == b.m_end && a.m_kind == b.m_kind;
  }

 private:
  uint32_t m_start = 0xFFFFFFFF;
  uint32_t m_end = 0xFFFFFFFF;
  int32_t m_kind = -1;
  uint8_t m_flag = 0;
};

// The links of a browser model; held through sgutil::TMngPointer.
class ITextLinkProvider {
 public:
  virtual ~ITextLinkProvider() = default;
  // Appends every link [s, e) with s < end and start < e after what the
  // vector holds (it does not clear it: a caller may gather several ranges
  // or providers in one vector).
  virtual void GetLinksOverlappingRange(uint32_t start, uint32_t end,
                                        std::vector<CTextLink>& links) = 0;
  // Asks the provider to report the link flagged from now on; a provider
  // may ignore it.
  virtual void MarkLink(const CTextLink& link) = 0;
};

// The provider without links.
class CTextLinkProviderAdapter : public ITextLinkProvider {
 public:
  void GetLinksOverlappingRange(uint32_t, uint32_t, std::vector<CTextLink>&) override {}
  void MarkLink(const CTextLink&) override {}
};

class ITextLinkStyleInfo {
 public:
  virtual ~ITextLinkStyleInfo() = default;
  // The colours of links of the kind, valid as long as this object lives.
  virtual const sggui::CLinkColors& GetLinkColors(int32_t kind) = 0;
};

// Mouse contact with links. Points are client pixels of the view's window.
class ITextLinkEventListener {
 public:
  virtual ~ITextLinkEventListener() = default;
  virtual void LinkEntered(const CTextLink& link, const sggui::CPoint& point) = 0;
  virtual void LinkExited(const CTextLink& link, const sggui::CPoint& point) = 0;
  virtual void LinkSelected(const CTextLink& link) = 0;
  virtual void LinkMouseMoved(const CTextLink& link, const sggui::CPoint& point) = 0;
  virtual void LinkMouseDown(const CTextLink& link, const sggui::CPoint& point) = 0;
};

}  // namespace fenk

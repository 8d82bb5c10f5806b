#pragma once
// Layouts: they place the visible child windows of a composite, in the
// order of its native child list, and tell the size the composite would
// like. A composite owns its layout and calls it when it is resized or laid
// out again. User-interface thread only.

#include <cstdint>

#include "platform/windows/message.h"
#include "sggui/rect.h"

namespace appframework {

namespace ext::win32 {
class CWin32Composite;
}

// Orientations: 256 horizontal; every other value counts as vertical.
inline constexpr int32_t kLayoutHorizontal = 256;
inline constexpr int32_t kLayoutVertical = 512;

class CLayout {
 public:
  virtual ~CLayout() = default;
  // The size the composite would like; a hint of -1 means none.
  virtual sggui::CSize ComputeSize(ext::win32::CWin32Composite& composite, int32_t widthHint,
                                   int32_t heightHint, bool changed) = 0;
  // Every layout keeps nothing to flush: false.
  virtual bool FlushCache(ext::win32::CWin32Composite& composite);
  // Places the children; without changed only when the client size differs
  // from the one of the last layout.
  virtual void Layout(ext::win32::CWin32Composite& composite, bool changed) = 0;
};

// All children the same size, filling the composite in one direction; the
// pixels that do not divide evenly go one each to the first children.
class CFillLayout : public CLayout {
 public:
  explicit CFillLayout(int32_t orientation = kLayoutHorizontal) : type(orientation) {}
  sggui::CSize ComputeSize(ext::win32::CWin32Composite& composite, int32_t widthHint,
                           int32_t heightHint, bool changed) override;
  void Layout(ext::win32::CWin32Composite& composite, bool changed) override;

  // Settings, read at every layout and measurement.
  int32_t type;
  int32_t marginWidth = 0;
  int32_t marginHeight = 0;
  int32_t spacing = 0;

 private:
  int32_t m_cachedWidth = -1;
  int32_t m_cachedHeight = -1;
};

// Children in one row (or column) at their preferred size when packed, at
// the largest preferred size otherwise; with fill they take the composite's
// whole height (width for a column). Nothing wraps.
class CRowLayout : public CLayout {
 public:
  explicit CRowLayout(int32_t orientation) : type(orientation) {}
  sggui::CSize ComputeSize(ext::win32::CWin32Composite& composite, int32_t widthHint,
                           int32_t heightHint, bool changed) override;
  void Layout(ext::win32::CWin32Composite& composite, bool changed) override;

  // Settings, read at every layout and measurement.
  int32_t type;
  int32_t marginWidth = 0;
  int32_t marginHeight = 0;
  int32_t spacing = 3;
  bool pack = true;
  bool fill = false;

 private:
  int32_t m_cachedWidth = -1;
  int32_t m_cachedHeight = -1;
};

namespace internal {

// Children keep their present size and stand in one row, from the left
// margin or, with alignToEnd, ending at the right margin. Only a horizontal
// flow arranges anything; it asks for no size of its own.
class CFixedSizeFlowLayout : public CLayout {
 public:
  sggui::CSize ComputeSize(ext::win32::CWin32Composite& composite, int32_t widthHint,
                           int32_t heightHint, bool changed) override;
  void Layout(ext::win32::CWin32Composite& composite, bool changed) override;

  // Settings, read at every layout.
  int32_t type = kLayoutHorizontal;
  int32_t marginWidth = 0;
  int32_t marginHeight = 0;
  int32_t spacing = 3;
  bool fill = false;
  bool alignToEnd = false;

 private:
  int32_t m_cachedWidth = -1;
  int32_t m_cachedHeight = -1;
};

}  // namespace internal

// The preferred size of a child window, by its class (the program's own
// controls, which share one class, by their kind): a button its text
// and a padding of 12 × 8; a static text its text, a hint replacing either
// side; a progress bar 100 × 22, each side reduced to a smaller hint; a
// composite what its own layout computes; anything else (0, 0).
sggui::CSize ComputeChildSize(platform::WindowHandle child, int32_t widthHint, int32_t heightHint,
                              bool changed);

}  // namespace appframework

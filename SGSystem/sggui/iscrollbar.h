#pragma once
// IScrollBar: one scroll bar of a window. Listeners move the bar themselves
// through SetPosition.

#include <cstdint>

#include "sggui/rect.h"

namespace sggui {

class IScrollListener;

class IScrollBar {
 public:
  virtual ~IScrollBar() = default;
  virtual void AddScrollListener(IScrollListener* listener) = 0;
  virtual void RemoveScrollListener(IScrollListener* listener) = 0;
  virtual void SetRange(const CScrollRange& range) = 0;
  virtual CScrollRange GetRange() const = 0;
  virtual void SetPosition(int32_t position) = 0;
  virtual int32_t GetPosition() const = 0;
  virtual void SetPageSize(int32_t pageSize) = 0;
  virtual int32_t GetPageSize() const = 0;

 protected:
  IScrollBar() = default;
};

}  // namespace sggui

#pragma once
// IGraphics: what a paint cycle draws with. The platform's drawing surface
// behind it is reached through win32/win32graphics.h.

namespace sggui {

class IGraphics {
 public:
  virtual ~IGraphics() = default;
};

}  // namespace sggui

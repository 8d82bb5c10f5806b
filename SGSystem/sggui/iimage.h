#pragma once
// IImage: an off-screen picture of a fixed size, drawn into through the
// graphics it owns.

#include <cstdint>

namespace sggui {

class IGraphics;

class IImage {
 public:
  virtual ~IImage() = default;
  virtual int32_t GetWidth() const = 0;
  virtual int32_t GetHeight() const = 0;
  // Valid as long as the image.
  virtual IGraphics& GetGraphics() const = 0;

 protected:
  IImage() = default;
};

}  // namespace sggui

#pragma once
// What a layout part tells of its size along one axis.

#include <cstdint>

namespace appframework {

class ISizeProvider {
 public:
  virtual ~ISizeProvider() = default;
  // Bits; 0x80: the part has a minimum size along that axis.
  virtual int32_t GetSizeFlags(bool width) = 0;
  // An extent in pixels.
  virtual int32_t ComputePreferredSize(bool width, int32_t availableParallel,
                                       int32_t availablePerpendicular, int32_t preferredResult) = 0;
};

}  // namespace appframework

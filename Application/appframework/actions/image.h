#pragma once
// CImage: what a menu or tool bar draws for an action. The base draws
// nothing; images that draw from an image list derive from it. Images
// travel in sgutil::TMngPointer. User-interface thread only.

#include <cstdint>

namespace appframework {

class CImage {
 public:
  CImage() = default;
  CImage(const CImage&) = delete;
  CImage& operator=(const CImage&) = delete;
  virtual ~CImage() = default;
  // Lets native resources go before the last holder does; nothing here.
  virtual void Dispose() {}
};

}  // namespace appframework

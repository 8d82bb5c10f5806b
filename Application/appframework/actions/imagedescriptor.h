#pragma once
// Image descriptors say where an image comes from and make it on request.
// CImageDescriptor makes none; CImageDescriptorImpl hands out the one image
// it was made with. Descriptors travel in sgutil::TMngPointer.

#include "appframework/actions/image.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class CImageDescriptor {
 public:
  CImageDescriptor() = default;
  CImageDescriptor(const CImageDescriptor&) = delete;
  CImageDescriptor& operator=(const CImageDescriptor&) = delete;
  virtual ~CImageDescriptor() = default;
  // An empty pointer here.
  virtual sgutil::TMngPointer<CImage> CreateImage() { return {}; }

  // A descriptor that gives this very image every time.
  static sgutil::TMngPointer<CImageDescriptor> CreateFromImage(
      const sgutil::TMngPointer<CImage>& image);
};

class CImageDescriptorImpl : public CImageDescriptor {
 public:
  explicit CImageDescriptorImpl(const sgutil::TMngPointer<CImage>& image) : m_image(image) {}
  sgutil::TMngPointer<CImage> CreateImage() override { return m_image; }

 private:
  sgutil::TMngPointer<CImage> m_image;
};

inline sgutil::TMngPointer<CImageDescriptor> CImageDescriptor::CreateFromImage(
    const sgutil::TMngPointer<CImage>& image) {
  return sgutil::TMngPointer<CImageDescriptor>(new CImageDescriptorImpl(image));
}

}  // namespace appframework

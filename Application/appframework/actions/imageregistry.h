#pragma once
// CImageRegistry: images and image descriptors kept under string keys. A
// key holds either a descriptor or an image, never both; putting under a
// key that is taken throws sgutil::CLogicException and changes nothing.
// The registry disposes the images it holds when it is disposed or
// destroyed. User-interface thread only.

#include <map>
#include <string>

#include "appframework/actions/image.h"
#include "appframework/actions/imagedescriptor.h"
#include "sgutil/core/mngpointer.h"

namespace appframework {

class CImageRegistry {
 public:
  CImageRegistry() = default;
  CImageRegistry(const CImageRegistry&) = delete;
  CImageRegistry& operator=(const CImageRegistry&) = delete;
  // Disposes the images still held.
  virtual ~CImageRegistry();

  // Disposes every held image, in key order, and forgets every key.
  virtual void Dispose();
  // The image put under the key; for a key put with a descriptor, the image
  // the descriptor makes, made once and kept (disposed with the registry).
  // Empty for an unknown key.
  virtual sgutil::TMngPointer<CImage> Get(const std::u16string& key);
  // Empty for a key put with an image, or not put at all.
  virtual sgutil::TMngPointer<CImageDescriptor> GetDescriptor(const std::u16string& key);
  virtual void Put(const std::u16string& key,
                   const sgutil::TMngPointer<CImageDescriptor>& descriptor);
  virtual void Put(const std::u16string& key, const sgutil::TMngPointer<CImage>& image);
  // Disposes the key's image, if any; an unknown key changes nothing.
  virtual void Remove(const std::u16string& key);

 private:
  std::map<std::u16string, sgutil::TMngPointer<CImageDescriptor>> m_descriptors;
  std::map<std::u16string, sgutil::TMngPointer<CImage>> m_images;
};

}  // namespace appframework

/*
 * Keeps two maps in step: each Put enters its key in both, with an empty pointer on the side that
 * was not given. Get can therefore tell a known key without an image, which it makes from the
 * descriptor, from an unknown one.
 */
#include "appframework/actions/imageregistry.h"

#include "sgutil/core/exception.h"

namespace appframework {

CImageRegistry::~CImageRegistry() {
  if (!m_descriptors.empty() || !m_images.empty()) Dispose();
}

void CImageRegistry::Dispose() {
  for (auto& [key, image] : m_images) {
    if (image != nullptr) image->Dispose();
  }
  m_images.clear();
  m_descriptors.clear();
}

sgutil::TMngPointer<CImage> CImageRegistry::Get(const std::u16string& key) {
  const auto image = m_images.find(key);
  if (image == m_images.end()) return {};
  if (image->second == nullptr) {
    // A key put with a descriptor: its image is made on first use and kept,
    // so that every caller draws the same image and the registry disposes it.
    const auto descriptor = m_descriptors.find(key);
    // A null descriptor leaves the image empty; so does one that makes none, and the next Get then
    // asks it again.
    if (descriptor != m_descriptors.end() && descriptor->second != nullptr) {
      image->second = descriptor->second->CreateImage();
    }
  }
  return image->second;
}

sgutil::TMngPointer<CImageDescriptor> CImageRegistry::GetDescriptor(const std::u16string& key) {
  const auto descriptor = m_descriptors.find(key);
  return descriptor == m_descriptors.end() ? sgutil::TMngPointer<CImageDescriptor>()
                                           : descriptor->second;
}

void CImageRegistry::Put(const std::u16string& key,
                         const sgutil::TMngPointer<CImageDescriptor>& descriptor) {
  // Looking in m_images is enough, since a key put with a descriptor has an entry there too.
  if (m_images.contains(key)) throw sgutil::CLogicException(u"imageregistry", __LINE__);
  m_descriptors[key] = descriptor;
  // The empty entry marks the key as taken and lets Get find it.
  m_images[key] = {};
}

void CImageRegistry::Put(const std::u16string& key, const sgutil::TMngPointer<CImage>& image) {
  if (m_images.contains(key) || m_descriptors.contains(key)) {
    throw sgutil::CLogicException(u"imageregistry", __LINE__);
  }
  m_images[key] = image;
  m_descriptors[key] = {};
}

void CImageRegistry::Remove(const std::u16string& key) {
  if (const auto image = m_images.find(key); image != m_images.end()) {
    if (image->second != nullptr) image->second->Dispose();
    m_images.erase(image);
  }
  m_descriptors.erase(key);
}

}  // namespace appframework

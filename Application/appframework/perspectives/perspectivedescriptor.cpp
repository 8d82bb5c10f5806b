/*
 * Holds the constructor and destructor of a plain value holder: the texts and the image descriptor
 * are taken by value and moved into members that the getters hand out.
 */
#include "appframework/perspectives/perspectivedescriptor.h"

#include "appframework/actions/imagedescriptor.h"

namespace appframework::internal {

CPerspectiveDescriptor::CPerspectiveDescriptor(
    std::u16string id, std::u16string label, std::u16string description,
    sgutil::TMngPointer<CImageDescriptor> imageDescriptor)
    : m_id(std::move(id)),
      m_label(std::move(label)),
      m_description(std::move(description)),
      m_imageDescriptor(std::move(imageDescriptor)) {}

CPerspectiveDescriptor::~CPerspectiveDescriptor() = default;

}  // namespace appframework::internal

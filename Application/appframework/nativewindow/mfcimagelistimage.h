#pragma once
// Images that draw one entry of an image list. The image shares the list
// with whoever made it (a descriptor, a registry), so it keeps drawing
// after they let go. An owned image-list image has a list of its own,
// empty until its maker fills it.

#include <cstdint>

#include "appframework/actions/image.h"
#include "sgctls/sgimagelist.h"
#include "sgutil/core/mngpointer.h"

namespace appframework::ext::win32 {

class CMFCImageListImage : public CImage {
 public:
  CMFCImageListImage(const sgutil::TMngPointer<sgctls::CSGImageList>& imageList, int32_t index)
      : m_imageList(imageList), m_index(index) {}

  const sgutil::TMngPointer<sgctls::CSGImageList>& GetImageList() const { return m_imageList; }
  // -1 draws nothing.
  int32_t GetIndex() const { return m_index; }

 private:
  sgutil::TMngPointer<sgctls::CSGImageList> m_imageList;
  int32_t m_index;
};

class CMFCOwnedImageListImage : public CMFCImageListImage {
 public:
  explicit CMFCOwnedImageListImage(int32_t index)
      : CMFCImageListImage(sgutil::TMngPointer<sgctls::CSGImageList>(new sgctls::CSGImageList),
                           index) {}
  // The list to fill.
  sgctls::CSGImageList& GetOwnImageList() const { return *GetImageList(); }
};

}  // namespace appframework::ext::win32

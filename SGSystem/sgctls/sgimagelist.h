#pragma once
// CSGImageList: a list of same-size pictures cut from one bitmap resource
// (a strip of square images), in one of three looks: normal, disabled
// (grey, lightened) and hot (deepened colours). Silver (192, 192, 192) is
// the transparent colour of every look: those pixels become clear (in a
// 16-bit bitmap, silver as its 5- or 6-bit channels hold it).
// User-interface thread only.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/graphics/devicecontext.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/image.h"
#include "sgutil/resources/applicationresources.h"

namespace sgctls {

class CSGImageList {
 public:
  enum ELook : int32_t { kLookNormal = 0, kLookDisabled = 1, kLookHot = 2 };
  // Drawing styles; both draw through the transparency mask.
  static constexpr uint32_t kDrawNormal = 0;
  static constexpr uint32_t kDrawTransparent = 1;

  CSGImageList() = default;
  CSGImageList(const CSGImageList&) = delete;
  CSGImageList& operator=(const CSGImageList&) = delete;

  // Replaces the images with those of the application's bitmap resource in
  // the look. False, leaving the list empty, when there is no such bitmap,
  // it cannot be decoded, its depth is not 4, 8, 16, 24 or 32 bits, or it
  // is taller than wide (no square image fits).
  bool CreateFromBitmap(const sgutil::CResourceName& bitmap, int32_t look);
  // The same from a BMP file's bytes.
  bool CreateFromBmpData(std::span<const uint8_t> bmp, int32_t look);

  // An empty list of width × height pictures in the colour depth (4 bits:
  // sixteen colours and a mask, so that a picture's pixels are either
  // clear or opaque; else 32 bits with alpha). The initial size and growth
  // are a hint of how many pictures follow. False for a size below 1.
  bool Create(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t initial, int32_t grow);
  // Appends the picture, scaled to the list's size; its index, or -1 for
  // an empty picture or a list that was not created.
  int32_t Add(const platform::Image& picture);
  int32_t GetBitsPerPixel() const { return m_bits; }

  void DeleteImageList();
  bool IsEmpty() const { return m_images.empty(); }
  int32_t GetImageCount() const { return static_cast<int32_t>(m_images.size()); }
  // (0, 0) for an empty list.
  platform::Point GetImageSize() const { return {m_width, m_height}; }
  // Pixels 0xAARRGGBB, transparent pixels with alpha 0. Index must be valid.
  const platform::Image& GetImage(int32_t index) const { return m_images.at(index); }

  // Draws the image with its top left corner at the point; false for an
  // index outside the list.
  bool Draw(platform::DeviceContext& context, int32_t index, platform::Point point,
            uint32_t style) const;
  // Draws the image's shape in the disabled state: engraved in the button
  // highlight and shadow colours. False for an index outside the list.
  bool DrawDisabledState(platform::DeviceContext& context, int32_t index,
                         platform::Point point) const;

 private:
  std::vector<platform::Image> m_images;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_bits = 32;
};

}  // namespace sgctls

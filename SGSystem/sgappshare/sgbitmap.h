#pragma once
// CSGBitmap: a picture with the palette it was drawn for, loaded from a
// bitmap resource (a DIB: header, colour table, bits) or a .bmp file. The
// palette is the picture's colour table; a 24-bit picture without one gets
// the 256-colour cube of 8 reds, 8 greens and 4 blues; other pictures have
// none. Data is untrusted: a header, colour table or bit area that does not
// fit makes the load answer false and leaves the object as it was.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/image.h"
#include "sggui/rect.h"

namespace sgappshare {

class CSGBitmap {
 public:
  bool LoadFromResource(std::span<const uint8_t> dib);
  bool LoadFromFile(const std::u16string& path);

  // (0, 0) without a picture.
  sggui::CSize GetSize() const;
  const platform::Image& GetImage() const { return m_image; }
  // Entries 0x00RRGGBB; empty without a palette.
  const std::vector<uint32_t>& GetPalette() const { return m_palette; }

 private:
  bool Load(std::span<const uint8_t> dib, bool cubeFor24Bits);

  platform::Image m_image;
  std::vector<uint32_t> m_palette;
};

}  // namespace sgappshare

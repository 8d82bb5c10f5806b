#pragma once
// CMFCImageDescriptor: the image of one command on a tool bar of the
// program's resources. The tool-bar resource of the bitmap's name lists
// the commands (0 a separator, which takes no image); the bitmap, or the
// high-colour bitmap on a screen of at least 8 bits per pixel, holds their
// images side by side. The images made share the descriptor's image list.
// User-interface thread only.

#include <cstdint>
#include <utility>
#include <vector>

#include "appframework/actions/imagedescriptor.h"
#include "sgctls/sgimagelist.h"
#include "sgutil/resources/applicationresources.h"

namespace appframework::ext::win32 {

class CMFCImageDescriptor : public CImageDescriptor {
 public:
  // highColourBitmap may be null (none). With convert set only the
  // high-colour bitmap is used (its images go on the menu's colour), and
  // without one the list stays empty. Throws sgutil::CResourceException
  // when the tool-bar resource is missing or malformed.
  CMFCImageDescriptor(const sgutil::CResourceName& bitmap,
                      const sgutil::CResourceName& highColourBitmap, uint32_t command,
                      bool convert);

  // An image of the command's button; its index is -1 (nothing drawn) when
  // the tool bar lacks the command.
  sgutil::TMngPointer<CImage> CreateImage() override;
  virtual bool IsHighColor() const { return m_highColour; }

  // The image index of the command, -1 when absent.
  int32_t FindImageIndex(uint32_t command) const;

 protected:
  // Planes × bits per pixel of the screen.
  static int32_t GetScreenColourBits();

 private:
  sgutil::TMngPointer<sgctls::CSGImageList> m_imageList;
  sgutil::CResourceName m_bitmap;
  sgutil::CResourceName m_highColourBitmap;
  std::vector<std::pair<int32_t, uint32_t>> m_commands;  // image index, command id
  uint32_t m_command;
  bool m_highColour = false;
};

}  // namespace appframework::ext::win32

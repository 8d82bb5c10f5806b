#pragma once
// CSGBitmapSplashScreen: the window that shows a picture while the program
// starts. Create makes it (hidden) at the picture's size, centred in the
// desktop's work area; the caller shows and updates it at once, as start-up
// runs without a message loop. The window lives exactly as long as the
// object. A picture that cannot be loaded leaves the window 0 by 0. Used on
// the user-interface thread only.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/windows/message.h"

namespace platform {
class DeviceContext;
}
#include "sgappshare/sgbitmap.h"

namespace sgappshare {

class CSGBitmapSplashScreen {
 public:
  // The picture is the bitmap resource (its DIB bytes, copied); with no
  // resource, the file m_strFilePath names when the window is created.
  CSGBitmapSplashScreen(std::span<const uint8_t> bitmapResource, platform::WindowHandle parent);
  ~CSGBitmapSplashScreen();
  CSGBitmapSplashScreen(const CSGBitmapSplashScreen&) = delete;
  CSGBitmapSplashScreen& operator=(const CSGBitmapSplashScreen&) = delete;

  // False when the window cannot be made (or exists already).
  bool Create(platform::WindowHandle parent);
  platform::WindowHandle GetHandle() const { return m_window; }
  const CSGBitmap& GetPicture() const { return m_picture; }

  std::u16string m_strFilePath;
  // Texts painted over the picture's top when the face name, the title and
  // its size (in points) are all given: a bold title with a grey shadow, a
  // bold second line with a shadow, and two plain lines below. A title of
  // blanks alone paints no text at all; a blank line is left out.
  std::u16string m_strFontFace;
  std::u16string m_strTitle;
  std::u16string m_strTitleSize;
  std::u16string m_strLine2;
  std::u16string m_strLine2Size;
  std::u16string m_strLine3;
  std::u16string m_strLine3Size;
  std::u16string m_strLine4;
  std::u16string m_strLine4Size;

 private:
  static platform::LResult Procedure(platform::WindowHandle window, uint32_t message,
                                     platform::WParam wParam, platform::LParam lParam);
  void Initialise();
  void Paint();
  void PaintTexts(platform::DeviceContext& context);

  CSGBitmap m_picture;
  std::vector<uint8_t> m_resource;
  platform::WindowHandle m_parent;
  platform::WindowHandle m_window = platform::kNoWindow;
};

}  // namespace sgappshare

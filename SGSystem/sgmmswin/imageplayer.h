#pragma once
// CImagePlayer: shows a picture (JPEG or BMP) from a file or from a byte
// range of a program stream in a window, with a zoom factor, fit-to-window
// mode and scroll offsets. It is the image player of both the link and the
// stream interface (sgmms/iimageplayer.h). The viewers own the window and
// call the player for sizes, layout and painting, on the window's thread.
//
// Nothing is thrown: a file or stream that cannot be read makes Open return
// false; data that is not a picture still loads, with the sizes 0, and
// leaves why in the thread's last error (platform/system/lasterror.h), as a file
// that cannot be opened does.

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/graphics/image.h"
#include "sgmms/iplayercreator.h"
#include "sgmmswin/internal/creatorfacet.h"
#include "sgutil/core/mngpointer.h"

namespace sgmmswin {

class CImagePlayer : public sgmms::IImageLinkPlayer, public sgmms::IImageStreamPlayer {
 public:
  // The value has no effect.
  CImagePlayer(std::u16string extension, int32_t value);
  ~CImagePlayer() override;
  CImagePlayer(const CImagePlayer&) = delete;
  CImagePlayer& operator=(const CImagePlayer&) = delete;

  // The two values and the out flag have no effect. With fit, the picture
  // fits the window (scale 1, no scroll); otherwise it shows at the scale
  // and scroll offsets given.
  bool Open(const std::u16string& path, int32_t first, int32_t second, bool& flag, float scale,
            int32_t scrollX, int32_t scrollY, bool fit) override;
  bool Open(const std::u16string& path, float scale, int32_t scrollX, int32_t scrollY,
            bool fit) override;
  bool Open(sgutil::TIRStream<char>* stream, uint32_t offset, uint32_t length, float scale,
            int32_t scrollX, int32_t scrollY, bool fit) override;

  bool IsLoaded() override { return !(m_image == nullptr); }
  void Close() override;
  void SetWindow(sggui::IWindow* window) override { m_window = window; }
  void Draw(sggui::IGraphics* graphics, const sggui::CRect& rectangle, bool whole) override;
  sgmms::SImageSize GetImageSize() override;
  sgmms::SImageSizeInPoints GetImageSizeInPoints() override;
  bool HasOption() override { return false; }
  void Zoom(bool in) override;
  bool CanZoomOut() override;
  void ResetZoom() override;
  void SetFitToWindow(bool fit) override;
  bool IsFitToWindow() override { return m_fit; }
  void SetScale(float scale) override { m_scale = scale; }
  float GetScale() override { return m_scale; }
  float GetZoomStep() override;
  void SetScrollPosition(int32_t x, int32_t y) override;
  void GetScrollPosition(int32_t& x, int32_t& y) override;

 private:
  // What a decoder made of the data: a picture, or nothing it could decode.
  struct SPicture {
    std::optional<platform::Image> image;
  };

  // Decodes the picture's bytes and sets the view state.
  void Load(const std::vector<uint8_t>& bytes, float scale, int32_t scrollX, int32_t scrollY,
            bool fit);
  void Layout();
  // The window's client area with the room of its scroll bars added (the
  // largest area) or taken away (the smallest).
  void Areas(int32_t& largestWidth, int32_t& largestHeight, int32_t& smallestWidth,
             int32_t& smallestHeight) const;
  // Keeps the point at the centre of the largest area in place when the
  // scale changes from oldScale to the current one.
  void KeepCentre(float oldScale);
  // The scale below which zooming out does not go; 0 without a picture.
  float ZoomOutFloor() const;

  int32_t m_value;
  sggui::IWindow* m_window = nullptr;
  std::u16string m_extension;
  bool m_fit = false;
  bool m_needsVerticalBar = false;
  bool m_needsHorizontalBar = false;
  float m_scale = 1.0f;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_scrollX = 0;
  int32_t m_scrollY = 0;
  uint32_t m_resolutionX;
  uint32_t m_resolutionY;
  sgutil::TMngPointer<SPicture> m_image;
};

// Makes image players for one extension, link and stream alike.
class CCOMPictureImagePlayerCreator
    : public internal::TCreatorFacet<sgmms::IImageLinkPlayerCreator, sgmms::IImageLinkPlayer>,
      public internal::TCreatorFacet<sgmms::IImageStreamPlayerCreator, sgmms::IImageStreamPlayer> {
 public:
  CCOMPictureImagePlayerCreator(std::u16string extension, int32_t value)
      : m_extension(std::move(extension)), m_value(value) {}
  std::u16string GetExtension() override { return m_extension; }

 protected:
  sgutil::TMngPointer<sgmms::IImageLinkPlayer> Make(
      std::type_identity<sgmms::IImageLinkPlayer>) override;
  sgutil::TMngPointer<sgmms::IImageStreamPlayer> Make(
      std::type_identity<sgmms::IImageStreamPlayer>) override;

 private:
  std::u16string m_extension;
  int32_t m_value;
};

}  // namespace sgmmswin

#pragma once
// CImageAdornment: a picture of the library's multimedia data (a BMP or a
// JPEG, stored in the data or named by a file location) with its image
// map: hot-spot links whose regions are circles, rectangles or polygons in
// picture pixels. It loads the picture through the session's image
// players, reports its size, draws itself framed (a plain picture) or with
// the frame of its current link, and answers the link questions of the
// image viewer, the research browser window and the image assistant.
//
// Loading never throws: a picture that cannot be had (no player for its
// kind, damaged data, an item the data does not hold) leaves the adornment
// without a picture (size 0, only a plain frame drawn), and a damaged map
// without links. Map entries come from library data: an entry whose
// coordinates are too few for its shape (3 for a circle, 4 for a rectangle,
// 6 for a polygon) or whose shape code is unknown has no region; it is
// counted and listed but never framed nor hit. Polygons are kept to the
// picture's area, where alone they can be seen or hit. User-interface
// thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/graphics/devicecontext.h"
#include "sgutil/core/mngpointer.h"
#include "ure/multimedia/contentdata.h"
#include "ureapputil/imagelinks/multimediamaplinkinfo.h"
#include "urectls/abstractgraphicadornment.h"
#include "urectls/imagelinkstyleinfo.h"

namespace sgmms {
class IImagePlayer;
}
namespace ure {
class IMultimediaData;
}

namespace urectls {

class CImageAdornment : public CAbstractGraphicAdornment {
 public:
  // Shape codes of map entries.
  static constexpr uint8_t kCircle = 0;
  static constexpr uint8_t kRectangle = 1;
  static constexpr uint8_t kPolygon = 2;

  // The data is used while loading only; the style may be empty.
  CImageAdornment(ure::IMultimediaData* data, uint32_t item, bool scaleToRectangle,
                  sgutil::TMngPointer<IImageLinkStyleInfo> style, bool kind4Frames);
  // A non-empty path names the picture file in place of the item's location.
  CImageAdornment(const std::u16string& path, ure::IMultimediaData* data, uint32_t item,
                  bool scaleToRectangle, sgutil::TMngPointer<IImageLinkStyleInfo> style,
                  bool kind4Frames);
  ~CImageAdornment() override;
  CImageAdornment(const CImageAdornment&) = delete;
  CImageAdornment& operator=(const CImageAdornment&) = delete;

  // The picture's natural size plus two pixels each way; 0 × 0 without one.
  void GetExtent(fenk::CAdornmentExtent& size, const sggui::IGraphics& graphics) override;
  // The picture at the rectangle (the graphics' origin moved there and
  // back to (0, 0)), framed as the state asks or with its current link's
  // frame.
  void Draw(sggui::IGraphics& graphics, const sggui::CRect& rect, int32_t state,
            int32_t graphicId) override;
  // GetExtent measured on the screen.
  virtual void GetScreenExtent(fenk::CAdornmentExtent& size);

  // Reloads the picture and its map.
  void Load(ure::IMultimediaData* data, const std::u16string& path);
  bool IsLoaded() const { return m_loaded; }
  // The player that holds the picture and its view state (zoom, fit mode,
  // scroll position); empty until a load succeeds.
  const sgutil::TMngPointer<sgmms::IImagePlayer>& GetImagePlayer() const { return m_player; }

  bool HasLinkMap() const { return m_hasLinkMap; }
  void SetCurrentLink(const ureapputil::CMultimediaMapLinkInfo& link, bool pressed);
  // False when there is no current link (its map value is -1).
  bool GetCurrentLink(ureapputil::CMultimediaMapLinkInfo& link, bool& pressed) const;
  int32_t GetLinkCount() const;
  bool GetLink(int32_t index, ureapputil::CMultimediaMapLinkInfo& link) const;
  // The entry's region in picture pixels; nothing without a map, for an
  // index outside it or for an entry that has no region.
  std::optional<platform::Region> GetLinkRegion(int32_t index) const;
  // The region's box grown by the frame size; false when GetLinkRegion
  // gives nothing.
  bool GetLinkBounds(int32_t index, sggui::CRect& bounds) const;
  void GetLinkText(fenk::CFENKString& text, int32_t index) const;
  void GetLinkToolTip(fenk::CFENKString& text, int32_t index) const;
  std::optional<platform::Region> CreateLinkRegion(const ure::CMultipleLinkItem& entry) const;
  // Frames the region (picture pixels, or the graphics' units without
  // scaling to the rectangle) in the colour at the rectangle, at least two
  // device pixels thick whatever the zoom. Nothing is drawn for a picture or
  // a rectangle of size 0; the graphics' origin ends at (0, 0) and its scale
  // as it was.
  void FrameRegion(const platform::Region& region, platform::ColorRef color,
                   sggui::IGraphics& graphics, const sggui::CRect& rect);

 private:
  // The colours to frame with: the style's for the kind, or red, blue and
  // black without a style.
  CImageLinkStyleInfoColors Colors() const;

  sgutil::TMngPointer<sgmms::IImagePlayer> m_player;
  uint32_t m_item;
  bool m_kind4Frames;
  bool m_scaleToRectangle;
  bool m_loaded = false;
  bool m_hasLinkMap = false;
  sgutil::TMngPointer<ure::CMultipleLinkItemList> m_links;
  ureapputil::CMultimediaMapLinkInfo m_currentLink;
  bool m_pressed = false;
  int32_t m_frameSize[2] = {2, 2};
  sgutil::TMngPointer<IImageLinkStyleInfo> m_style;
  // The region last framed, by its link's index: a polygon of many points
  // is rasterised once, not on every paint.
  std::optional<std::pair<int32_t, std::optional<platform::Region>>> m_framedRegion;
};

}  // namespace urectls

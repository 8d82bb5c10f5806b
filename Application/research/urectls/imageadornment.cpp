/*
 * Loads the picture of a multimedia item through a player from the multimedia conductor, measures
 * it, draws it and frames the link of its map that is current. Loading chooses a stream player for
 * media held in the data and a link player for a file, and reads the link map of a JPEG that has
 * one. SetCurrentLink stores the link that a later Draw frames; its map value is an index into the
 * loaded links, from which the region is built in picture pixels. Without a player the extent is
 * zero and no picture or link frame is drawn.
 */
#include "urectls/imageadornment.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "fenkbase/conversion/unicodeconversion.h"
#include "sggui/nativewindow/win32graphics.h"
#include "sgmms/iimageplayer.h"
#include "sgmms/mmconductor.h"
#include "sgmms/sgmms.h"
#include "sgutil/core/exception.h"
#include "sgutil/files/fileurl.h"
#include "sgutil/sessions/sessionmanager.h"
#include "sgutil/streams/memstream.h"
#include "ureformats/multimedia/multimediadata.h"

namespace urectls {

namespace image_adornment {

// Picture format codes (the item's minor type).
constexpr uint8_t kBitmap = 0;
constexpr uint8_t kJpeg = 1;
constexpr uint8_t kJpegWithMap = 2;
// Storage kinds: the media inside the data, with a map block, in a file.
constexpr uint32_t kInside = 0;
constexpr uint32_t kInsideWithMap = 1;
// Load treats the next value, 3, as a file too.
constexpr uint32_t kFile = 2;

// The buffer gets the announced size and is then cut to the count really read, so a short read
// leaves no padding at the end.
std::vector<char> ReadMedia(ure::IMultimediaData& data, uint32_t item) {
  const uint32_t size = data.GetItemDataSize(item);
  std::vector<char> bytes(size);
  bytes.resize(data.ReadItemData(item, 0, size, bytes.data()));
  return bytes;
}

std::vector<char> ReadMapBlock(ure::IMultimediaData& data, uint32_t item) {
  const uint32_t size = data.GetItemTaggedDataSize(item);
  std::vector<char> bytes(size);
  bytes.resize(data.ReadItemTaggedData(item, 0, size, bytes.data()));
  return bytes;
}

// A JPEG location "file://PATH?QUERY" names the file PATH.
std::u16string CleanJpegPath(std::u16string path) {
  const size_t scheme = path.find(u"file://");
  if (scheme == std::u16string::npos) return path;
  path.erase(scheme, 7);
  const size_t query = path.find(u'?');
  if (query != std::u16string::npos) path.erase(query);
  return sgutil::FileUrlToPath(path);
}

}  // namespace image_adornment

// The empty path makes Load take a file's location from the data.
CImageAdornment::CImageAdornment(ure::IMultimediaData* data, uint32_t item, bool scaleToRectangle,
                                 sgutil::TMngPointer<IImageLinkStyleInfo> style, bool kind4Frames)
    : CImageAdornment(std::u16string(), data, item, scaleToRectangle, std::move(style),
                      kind4Frames) {}

CImageAdornment::CImageAdornment(const std::u16string& path, ure::IMultimediaData* data,
                                 uint32_t item, bool scaleToRectangle,
                                 sgutil::TMngPointer<IImageLinkStyleInfo> style, bool kind4Frames)
    : m_item(item),
      m_kind4Frames(kind4Frames),
      m_scaleToRectangle(scaleToRectangle),
      m_style(std::move(style)) {
  // Load reads m_item, so it has to run after the members are initialised. The data pointer itself
  // is not stored here.
  Load(data, path);
}

CImageAdornment::~CImageAdornment() = default;

void CImageAdornment::Load(ure::IMultimediaData* data, const std::u16string& path) {
  using namespace image_adornment;
  // Everything from an earlier load is dropped first, so each early return below leaves no player
  // behind.
  m_player.Reset();
  m_loaded = false;
  m_hasLinkMap = false;
  m_links.Reset();
  // The kept region is recognised by its map value alone, and the same value can mean another
  // shape in a new map.
  m_framedRegion.reset();
  if (data == nullptr) return;
  // Whatever the data, the conductor or the map throws leaves the
  // adornment without a picture: one damaged item must not stop the
  // document that shows it.
  try {
    uint32_t storage = 0;
    uint8_t major = 0, format = 0, third = 0;
    std::u16string first, second;
    uint32_t id = 0;
    data->GetItemHeader(m_item, storage, major, format, third, first, second, id);
    sgutil::CSession* session = sgutil::CSessionManager::GetInstance().GetDefaultSession();
    sgmms::CMMConductor* conductor = sgmms::GetMMConductor(session);
    const std::u16string extension = format == kBitmap ? u"bmp" : u"jpg";
    if (format != kBitmap && format != kJpeg && format != kJpegWithMap) return;
    sgutil::TMngPointer<sgmms::IImageLinkPlayer> linkPlayer;
    sgutil::TMngPointer<sgmms::IImageStreamPlayer> streamPlayer;
    // The stream lives on the stack for this one call, so Open has to take what it needs before it
    // returns. It is rewound because writing leaves it at its end. streamPlayer is captured by
    // reference and must be created before the lambda is called.
    const auto openStream = [&](const std::vector<char>& bytes) {
      sgutil::TMemStream<char> stream;
      stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
      stream.SeekToBegin();
      return streamPlayer->Open(&stream, 0, static_cast<uint32_t>(bytes.size()), 1.0f, 0, 0, false);
    };
    // The format is tested before the storage kind, so a JPEG with a map goes through the stream
    // player whatever its storage.
    if (format == kJpegWithMap) {
      if (!conductor->HasImageStreamPlayerCreator(extension)) return;
      streamPlayer = conductor->CreateImageStreamPlayer(extension);
      // Set before anything is read, so it stays true when the media cannot be opened; Draw then
      // leaves out the plain border.
      m_hasLinkMap = true;
      const std::vector<char> media = ReadMedia(*data, m_item);
      const std::vector<char> block = ReadMapBlock(*data, m_item);
      if (storage == kInsideWithMap) {
        // With storage kind 1 the links are an entry inside a tagged block; otherwise the block is
        // the link list itself. If no entry is found, m_links stays null, which counts as no
        // links, and the picture is still opened.
        ure::CTaggedDataReader reader(block.data(), static_cast<uint32_t>(block.size()));
        if (reader.FindDataEntry()) m_links = reader.GetMultipleLinkItems();
      } else {
        m_links = sgutil::TMngPointer<ure::CMultipleLinkItemList>(
            new ure::CMultipleLinkItemList(block.data(), static_cast<uint32_t>(block.size())));
      }
      m_loaded = openStream(media);
    } else if (storage == kInside) {
      if (!conductor->HasImageStreamPlayerCreator(extension)) return;
      streamPlayer = conductor->CreateImageStreamPlayer(extension);
      m_loaded = openStream(ReadMedia(*data, m_item));
    } else if (storage == kFile || storage == kFile + 1) {
      if (!conductor->HasImageLinkPlayerCreator(extension)) return;
      linkPlayer = conductor->CreateImageLinkPlayer(extension);
      // The data keeps the location as FENK text.
      std::u16string file =
          path.empty() ? fenk::FENKToWString(data->GetItemLocation(m_item), 0xFFFF, 0) : path;
      // A bitmap's location is used as it stands; a JPEG's may be a file URL with a query.
      if (format == kJpeg) file = CleanJpegPath(file);
      m_loaded = linkPlayer->Open(file, 1.0f, 0, 0, false);
    }
    if (m_loaded) {
      // The player is kept only after a successful open, which is why the other methods can take a
      // null m_player to mean no picture. linkPlayer is set only for files, so it tells which of
      // the two was opened.
      m_player = linkPlayer != nullptr ? sgutil::TMngPointer<sgmms::IImagePlayer>(linkPlayer)
                                       : sgutil::TMngPointer<sgmms::IImagePlayer>(streamPlayer);
    }
  } catch (const sgutil::CException&) {
    m_loaded = false;
  } catch (const std::out_of_range&) {
    m_loaded = false;
  }
}

void CImageAdornment::GetExtent(fenk::CAdornmentExtent& size, const sggui::IGraphics& graphics) {
  if (m_player == nullptr) {
    size = {};
    return;
  }
  const sgmms::SImageSizeInPoints natural = m_player->GetImageSizeInPoints();
  // The two extra pixels are the one-pixel border on both sides: a picture 100 pixels wide asks
  // for the points of 102.
  size.width = natural.width + graphics.PixelsToPointsX(2);
  size.height = natural.height + graphics.PixelsToPointsY(2);
}

void CImageAdornment::GetScreenExtent(fenk::CAdornmentExtent& size) {
  platform::DeviceContext screen = platform::GetScreenDeviceContext();
  sggui::win32::CWin32Graphics graphics(&screen);
  GetExtent(size, graphics);
}

CImageLinkStyleInfoColors CImageAdornment::Colors() const {
  if (m_style == nullptr) {
    return CImageLinkStyleInfoColors(sggui::CColor(9), sggui::CColor(12),
                                     sggui::CColor(sggui::kStockBlack),
                                     sggui::CColor(sggui::kStockBlack));
  }
  // With a map, the current link's kind picks the colors. Without one, the kind is 2 when
  // m_kind4Frames is set and 4 when it is not.
  const int32_t kind = m_hasLinkMap ? m_currentLink.GetLinkKind() : (m_kind4Frames ? 2 : 4);
  return m_style->GetStyle(kind);
}

void CImageAdornment::Draw(sggui::IGraphics& graphics, const sggui::CRect& rect, int32_t state,
                           int32_t) {
  graphics.SetOrigin(rect.x, rect.y);
  const CImageLinkStyleInfoColors colors = Colors();
  if (!m_hasLinkMap) {
    // Color 0 is for pressed, 2 for normal and 1 for any other state. This border belongs to
    // pictures without a map; those with one get a frame around the current link instead.
    const int32_t index = state == fenk::kDrawPressed ? 0 : state == fenk::kDrawNormal ? 2 : 1;
    graphics.SetPen(sggui::CPen(0, colors.GetColor(index), 1, 0, 10.0));
    graphics.DrawRectangle(sggui::CRect(0, 0, rect.width, rect.height));
  }
  if (m_loaded && m_player != nullptr) {
    // The player draws at the context's origin, inside a one-pixel border.
    m_player->Draw(&graphics, sggui::CRect(0, 0, rect.width, rect.height), true);
    ureapputil::CMultimediaMapLinkInfo link;
    bool pressed = false;
    if (m_hasLinkMap && m_links != nullptr && GetCurrentLink(link, pressed)) {
      int32_t index = 1;
      bool framed = true;
      // Unless m_kind4Frames is set, a link of kind 4 is framed only if it has a label, and in
      // color 2 even while pressed. Other links are framed in color 0 when pressed and color 1
      // when not.
      if (!m_kind4Frames && link.GetLinkKind() == 4) {
        fenk::CFENKString tip;
        GetLinkToolTip(tip, link.GetMapValue());
        framed = !tip.empty();
        index = 2;
      } else if (pressed) {
        index = 0;
      }
      // Building a region can be costly, so it is kept until another link becomes current. It is
      // in picture pixels and does not depend on rect, so it stays valid when the view changes
      // size. A link without a region is remembered as well.
      if (!m_framedRegion || m_framedRegion->first != link.GetMapValue()) {
        m_framedRegion.emplace(link.GetMapValue(), GetLinkRegion(link.GetMapValue()));
      }
      const std::optional<platform::Region>& region = m_framedRegion->second;
      if (framed && region)
        FrameRegion(*region, colors.GetColor(index).ToPlatformColor(), graphics, rect);
    }
  }
  graphics.SetOrigin(0, 0);
}

// Only stores the state; the frame changes at the next Draw.
void CImageAdornment::SetCurrentLink(const ureapputil::CMultimediaMapLinkInfo& link, bool pressed) {
  m_currentLink = link;
  m_pressed = pressed;
}

// Fills both outputs in either case; a map value of -1 means that no link is current.
bool CImageAdornment::GetCurrentLink(ureapputil::CMultimediaMapLinkInfo& link,
                                     bool& pressed) const {
  link = m_currentLink;
  pressed = m_pressed;
  return m_currentLink.GetMapValue() != -1;
}

// A missing list counts as zero links. The index checks in the methods below rely on this to keep
// them from touching a null m_links.
int32_t CImageAdornment::GetLinkCount() const {
  return m_links == nullptr ? 0 : static_cast<int32_t>(m_links->GetCount());
}

bool CImageAdornment::GetLink(int32_t index, ureapputil::CMultimediaMapLinkInfo& link) const {
  if (index < 0 || index >= GetLinkCount()) return false;
  // The index becomes the link's map value, so a link obtained here can be passed to
  // SetCurrentLink and Draw finds its region again.
  link = ureapputil::CMultimediaMapLinkInfo(index,
                                            m_links->GetItem(static_cast<uint32_t>(index)).target);
  return true;
}

std::optional<platform::Region> CImageAdornment::GetLinkRegion(int32_t index) const {
  if (index < 0 || index >= GetLinkCount()) return std::nullopt;
  return CreateLinkRegion(m_links->GetItem(static_cast<uint32_t>(index)));
}

bool CImageAdornment::GetLinkBounds(int32_t index, sggui::CRect& bounds) const {
  const std::optional<platform::Region> region = GetLinkRegion(index);
  if (!region) return false;
  platform::Rect box;
  region->GetBox(box);
  // The box is widened by the frame's thickness on each side: with a thickness of 2, a box from 10
  // to 30 gives x = 8 and width 24. The result is in picture pixels, not scaled to the view.
  bounds = sggui::CRect(box.left - m_frameSize[0], box.top - m_frameSize[1],
                        box.right - box.left + 2 * m_frameSize[0],
                        box.bottom - box.top + 2 * m_frameSize[1]);
  return true;
}

void CImageAdornment::GetLinkText(fenk::CFENKString& text, int32_t index) const {
  text.clear();
  if (index >= 0 && index < GetLinkCount())
    text = m_links->GetItem(static_cast<uint32_t>(index)).title;
}

// The text is empty for an index out of range as well as for a link without a label; Draw uses
// that to decide whether to frame a link of kind 4.
void CImageAdornment::GetLinkToolTip(fenk::CFENKString& text, int32_t index) const {
  text.clear();
  if (index >= 0 && index < GetLinkCount())
    text = m_links->GetItem(static_cast<uint32_t>(index)).label;
}

std::optional<platform::Region> CImageAdornment::CreateLinkRegion(
    const ure::CMultipleLinkItem& entry) const {
  const std::vector<uint16_t>& c = entry.numbers;
  // Circles and polygons are rasterised over the picture only, where alone
  // they can be hit or seen: a map of many huge shapes stays cheap.
  const sgmms::SImageSize size =
      m_player != nullptr ? m_player->GetImageSize() : sgmms::SImageSize{};
  const platform::Rect picture{0, 0, size.width, size.height};
  switch (entry.flag) {
    case kCircle: {
      if (c.size() < 3) return std::nullopt;
      // Widened to 32 bits so that a circle may reach over the edge: centre 5, 5 with radius 10
      // gives a box from -5 to 15.
      const int32_t x = c[0], y = c[1], r = c[2];
      return platform::Region::Ellipse({x - r, y - r, x + r, y + r}, &picture);
    }
    case kRectangle: {
      if (c.size() < 4) return std::nullopt;
      // Four zeros stand for the whole picture. The cast keeps the low 16 bits of the size, so a
      // width of 70000 would become 4464.
      if (c[0] == 0 && c[1] == 0 && c[2] == 0 && c[3] == 0) {
        // The whole picture, its size held to 16 bits as the map's values are.
        return platform::Region(platform::Rect{0, 0, static_cast<uint16_t>(size.width),
                                               static_cast<uint16_t>(size.height)});
      }
      // The two corners may come in either order: 30, 5, 10, 25 gives left 10, top 5, right 30,
      // bottom 25.
      return platform::Region(platform::Rect{std::min(c[0], c[2]), std::min(c[1], c[3]),
                                             std::max(c[0], c[2]), std::max(c[1], c[3])});
    }
    case kPolygon: {
      // The numbers are pairs of x and y, and an odd one at the end is ignored: 7 numbers make 3
      // points, the fewest that give a region.
      const size_t count = static_cast<uint16_t>(c.size() / 2);
      if (count < 3) return std::nullopt;
      std::vector<platform::Point> points(count);
      for (size_t i = 0; i < count; ++i) points[i] = {c[2 * i], c[2 * i + 1]};
      return platform::Region::Polygon(points.data(), points.size(), platform::Region::kWinding,
                                       &picture);
    }
    default:
      return std::nullopt;
  }
}

// The region comes in the picture's own pixels. When the picture is stretched to the rectangle,
// the graphics' scale is changed for the drawing rather than the region, so the kept region can be
// used at any size.
void CImageAdornment::FrameRegion(const platform::Region& region, platform::ColorRef color,
                                  sggui::IGraphics& graphics, const sggui::CRect& rect) {
  graphics.SetOrigin(rect.x, rect.y);
  platform::DeviceContext* context = sggui::win32::GetGraphicsHDC(graphics);
  const platform::Brush brush{platform::kBsSolid, color, 0};
  if (!m_scaleToRectangle) {
    context->FrameRgn(region, brush, m_frameSize[0], m_frameSize[1]);
    graphics.SetOrigin(0, 0);
    return;
  }
  const sgmms::SImageSizeInPoints natural =
      m_player != nullptr ? m_player->GetImageSizeInPoints() : sgmms::SImageSizeInPoints{};
  const int32_t pw = graphics.PointsToPixelsX(natural.width);
  const int32_t ph = graphics.PointsToPixelsY(natural.height);
  // A collapsed picture or view has nothing to frame, and its scale
  // factors would be infinite.
  if (pw > 0 && ph > 0 && rect.width > 0 && rect.height > 0) {
    const double savedX = graphics.GetScaleX();
    const double savedY = graphics.GetScaleY();
    // A picture 200 pixels wide shown in a rectangle of 100 is scaled by 0.5.
    graphics.Scale(double(rect.width) / pw, double(rect.height) / ph);
    const double sx = graphics.GetScaleX();
    const double sy = graphics.GetScaleY();
    int32_t thickness[2] = {m_frameSize[0], m_frameSize[1]};
    // True when either axis is shrunk below 1. The frame is then thickened so that about two
    // device pixels remain: at 0.5 the thickness is 2 / 0.5 + 0.5 = 4.5, cut to 4, which covers 2
    // pixels. The limit of 1e6 keeps a tiny scale from overflowing the conversion to an integer.
    if (2 * sx < 2 || 2 * sy < 2) {
      thickness[0] = static_cast<int32_t>(std::min(2 / sx + 0.5, 1e6));
      thickness[1] = static_cast<int32_t>(std::min(2 / sy + 0.5, 1e6));
    }
    context->FrameRgn(region, brush, thickness[0], thickness[1]);
    // Scale takes a factor, not a new value, so the old scale is restored by the quotient: from
    // 0.5 back to 1 the factor is 2.
    graphics.Scale(savedX / graphics.GetScaleX(), savedY / graphics.GetScaleY());
  }
  graphics.SetOrigin(0, 0);
}

}  // namespace urectls

#pragma once
// The body of the fuzz target imagemap_fuzz (testing/fuzz/), shared with the test
// that replays its seeds and random variations of them. An image map comes
// from the library: any bytes, as a tagged block or as a bare item list,
// must load into a picture's link list without an exception leaving it;
// every link's region must hit-test as a brute-force search over the
// regions does (lowest index first), frame on a memory surface at several
// zooms, and drive the image assistant without an exception or a trap.
//
// Input: byte 0 (bit 0 the storage kind, bit 1 scale to the rectangle,
// bit 2 kind-4 frames, bits 3-4 the zoom, bit 5 divisors of 0), bytes 1-4
// two points to press and select, then the map bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mediawriters/bmpwriter.h"
#include "sggui/nativewindow/win32graphics.h"
#include "sgmms/sgmms.h"
#include "sgutil/core/exception.h"
#include "sgutil/sessions/sessionmanager.h"
#include "urectls/imageadornment.h"
#include "urectls/imageassistant.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediaexceptions.h"

namespace urectls::fuzzing {

// One picture item: a 40 × 30 bitmap and the map bytes.
class CImageMapFuzzData : public ure::IMultimediaData {
 public:
  CImageMapFuzzData(uint32_t storage, std::string map) : m_storage(storage), m_map(std::move(map)) {
    mediawriters::SBmp bmp;
    bmp.width = 40;
    bmp.height = 30;
    bmp.values.assign(40 * 30, 0x336699);
    m_media = mediawriters::WriteBmp(bmp);
  }
  uint16_t GetLanguage() override { return 0; }
  void GetItemHeader(uint32_t index, uint32_t& storageKind, uint8_t& majorType, uint8_t& minorType,
                     uint8_t& thirdType, std::u16string& firstText, std::u16string& secondText,
                     uint32_t& id) override {
    Check(index);
    storageKind = m_storage;
    majorType = 1;
    minorType = 2;
    thirdType = 0;
    firstText.clear();
    secondText.clear();
    id = 0;
  }
  std::u16string GetItemLocation(uint32_t index) override {
    Check(index);
    return {};
  }
  uint32_t GetItemDataSize(uint32_t index) override {
    Check(index);
    return uint32_t(m_media.size());
  }
  uint32_t GetItemTaggedDataSize(uint32_t index) override {
    Check(index);
    return uint32_t(m_map.size());
  }
  uint32_t ReadItemData(uint32_t index, uint32_t offset, uint32_t count, void* buffer) override {
    return Read(index, m_media, offset, count, buffer);
  }
  uint32_t ReadItemTaggedData(uint32_t index, uint32_t offset, uint32_t count,
                              void* buffer) override {
    return Read(index, m_map, offset, count, buffer);
  }
  uint32_t GetItemCount() override { return 1; }
  bool GetFirstItem(uint32_t& index) override {
    index = 0;
    return true;
  }
  bool GetNextItem(uint32_t, uint32_t&) override { return false; }
  int32_t FindItemById(uint32_t id) override { return id == 0 ? 0 : -1; }

 private:
  static void Check(uint32_t index) {
    if (index != 0)
      SG_THROW(ure::CMultimediaInvalidIndexException, u"The multimedia index is invalid.");
  }
  static uint32_t Read(uint32_t index, const std::string& bytes, uint32_t offset, uint32_t count,
                       void* buffer) {
    Check(index);
    if (offset > bytes.size()) return 0;
    const uint32_t n = std::min<uint32_t>(count, uint32_t(bytes.size()) - offset);
    std::copy_n(bytes.data() + offset, n, static_cast<char*>(buffer));
    return n;
  }

  uint32_t m_storage;
  std::string m_map;
  std::string m_media;
};

class CImageMapFuzzMapper : public CImageAssistant::IGraphicIDToGraphicMapper {
 public:
  CImageMapFuzzMapper(sgutil::TMngPointer<CImageAdornment> picture, bool zeroDivisors)
      : m_picture(std::move(picture)), m_zero(zeroDivisors) {}
  sgutil::TMngPointer<fenk::IGraphicAdornment> GetGraphic(int32_t) override { return m_picture; }
  sgutil::TMngPointer<CImageAdornment> GetGraphicAtPosition(int32_t, uint32_t& mx, uint32_t& my,
                                                            uint32_t& dx, uint32_t& dy) override {
    mx = 40;
    my = 30;
    dx = m_zero ? 0 : 20;
    dy = m_zero ? 0 : 15;
    return m_picture;
  }

 private:
  sgutil::TMngPointer<CImageAdornment> m_picture;
  bool m_zero;
};

// A session whose conductor has the built-in players, made the default
// once when there is none.
inline void EnsureImageMapFuzzSession() {
  sgutil::CSessionManager& sessions = sgutil::CSessionManager::GetInstance();
  try {
    if (sgmms::GetMMConductor(sessions.GetDefaultSession()) != nullptr) return;
  } catch (const sgutil::CException&) {
  }
  sgutil::CSession* session = sessions.GetSession(u"image map fuzzing");
  sgmms::InitializeMultimediaServices(u"", session);
  sessions.SetDefaultSession(session);
}

inline void FuzzImageMap(const uint8_t* data, size_t size) {
  if (size < 5) return;
  EnsureImageMapFuzzSession();
  const uint8_t flags = data[0];
  CImageMapFuzzData media(flags & 1,
                          std::string(reinterpret_cast<const char*>(data + 5), size - 5));
  sgutil::TMngPointer<CImageAdornment> picture(
      new CImageAdornment(&media, 0, (flags & 2) != 0, {}, (flags & 4) != 0));
  if (!picture->IsLoaded()) __builtin_trap();

  // Frames at the picture's size, a third of it, or a collapsed rectangle.
  static const int32_t kWidths[4] = {42, 14, 0, 84};
  const int32_t width = kWidths[(flags >> 3) & 3];
  platform::DeviceContext context(96, 72);
  sggui::win32::CWin32Graphics graphics(&context);
  const int32_t count = picture->GetLinkCount();
  for (int32_t i = 0; i < count && i < 64; ++i) {
    ureapputil::CMultimediaMapLinkInfo link;
    if (!picture->GetLink(i, link) || link.GetMapValue() != i) __builtin_trap();
    sggui::CRect bounds;
    if (picture->GetLinkBounds(i, bounds) != picture->GetLinkRegion(i).has_value())
      __builtin_trap();
    fenk::CFENKString text;
    picture->GetLinkToolTip(text, i);
    picture->SetCurrentLink(link, i % 2 == 0);
    picture->Draw(graphics, sggui::CRect(3, 2, width, width * 3 / 4), i % 3, 0);
    if (graphics.GetScaleX() != 1.0 || graphics.GetOriginX() != 0) __builtin_trap();
  }

  // Hit tests against a brute-force search, then the events.
  CImageMapFuzzMapper mapper(picture, (flags & 32) != 0);
  CImageAssistant assistant(&mapper, nullptr);
  assistant.SetGraphic(1);
  std::vector<std::optional<platform::Region>> regions;
  for (int32_t i = 0; i < count; ++i) regions.push_back(picture->GetLinkRegion(i));
  for (int32_t y = 0; y < 15; y += 2) {
    for (int32_t x = 0; x < 20; x += 2) {
      int32_t expected = -1;
      if ((flags & 32) == 0) {
        for (int32_t i = 0; i < count && expected == -1; ++i) {
          if (regions[size_t(i)] && regions[size_t(i)]->Contains(x * 2, y * 2)) expected = i;
        }
      }
      if (assistant.RegionAt({0, 0}, {x, y}) != expected) __builtin_trap();
      assistant.GraphicMouseMoved(1, {0, 0}, {x, y});
    }
  }
  const sggui::CPoint first(data[1] % 24 - 2, data[2] % 18 - 2);
  const sggui::CPoint second(data[3] % 24 - 2, data[4] % 18 - 2);
  assistant.GraphicMouseDown(1, {0, 0}, first);
  assistant.GraphicMouseMoved(1, {0, 0}, second);
  assistant.GraphicSelected(1, {0, 0}, second);
  assistant.GraphicExited(1, {0, 0}, second);
}

}  // namespace urectls::fuzzing

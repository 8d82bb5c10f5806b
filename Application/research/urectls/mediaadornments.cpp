/*
 * Chooses and draws the icons of the media markers. Draw is shared by the marker classes: it asks
 * the subclass's IconFor for an icon number in the current state and draws that at the rectangle's
 * top left corner in the fixed marker extent, so the rectangle's own width and height play no
 * part. The gathering marker keeps adornments and ids in two parallel vectors, which AddEntry
 * extends together.
 */
#include "urectls/mediaadornments.h"

#include <stdexcept>

#include "platform/media/waveout.h"
#include "urectls/iconresources.h"

namespace urectls {

void CMediaMarkerAdornment::Draw(sggui::IGraphics& graphics, const sggui::CRect& rect,
                                 int32_t state, int32_t) {
  DrawIconAt(graphics, rect.x, rect.y, IconFor(state), kMediaMarkerExtent.width,
             kMediaMarkerExtent.height);
}

void CMultimediaAdornment::AddEntry(const sgutil::TMngPointer<fenk::IGraphicAdornment>& adornment,
                                    int32_t graphicId) {
  m_adornments.push_back(adornment);
  m_ids.push_back(graphicId);
}

int32_t CMultimediaAdornment::GetEntryId(int32_t index) const {
  // Checked while still signed: a negative index would become a huge size_t in the cast below.
  if (index < 0 || index >= GetEntryCount()) throw std::out_of_range("invalid vector<T> subscript");
  return m_ids[static_cast<size_t>(index)];
}

sgutil::TMngPointer<fenk::IGraphicAdornment> CMultimediaAdornment::GetEntry(int32_t index) const {
  if (index < 0 || index >= GetEntryCount()) throw std::out_of_range("invalid vector<T> subscript");
  return m_adornments[static_cast<size_t>(index)];
}

uint16_t CMultimediaAdornment::IconFor(int32_t state) const {
  return state == fenk::kDrawPressed || state == fenk::kDrawHovered ? 1221 : 1220;
}

CAudioAdornment::CAudioAdornment() : m_hasAudioDevice(platform::WaveOutDeviceCount() != 0) {}

uint16_t CAudioAdornment::IconFor(int32_t state) const {
  if (!m_hasAudioDevice) return 1201;
  return state == fenk::kDrawPressed ? 1202 : state == fenk::kDrawHovered ? 1203 : 1201;
}

uint16_t CRepresentativeImageAdornment::IconFor(int32_t state) const {
  // States other than 0 and 1 draw like the pointer's state.
  const int32_t s =
      state == fenk::kDrawPressed || state == fenk::kDrawNormal ? state : fenk::kDrawHovered;
  // Kinds 2 to 4 have no separate pressed icon, so only hovering changes them. Kind 1 takes the
  // default branch.
  switch (m_kind) {
    case 2:
      return s == fenk::kDrawHovered ? 1209 : 1208;
    case 3:
      return s == fenk::kDrawHovered ? 1211 : 1210;
    case 4:
      return s == fenk::kDrawHovered ? 1223 : 1222;
    default:
      return s == fenk::kDrawPressed ? 1202 : s == fenk::kDrawHovered ? 1203 : 1201;
  }
}

}  // namespace urectls

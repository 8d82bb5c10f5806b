/*
 * Supplies the styles, graphics, adornment and links that layout tests feed to the browser code,
 * and records what that code does with them. The recording classes note each call and then still
 * draw, so a test can check both the calls and the resulting pixels.
 */
#include "printfixture/browserfixtures.h"

#include <algorithm>

namespace printfixture {

fenk::CDocumentStyle MakeStyle(int32_t number, const SStyleLengths& lengths,
                               const sgutil::TMngPointer<fenk::CFontScriptMap>& map,
                               const sggui::CColor& color) {
  fenk::SDocumentStyleValues values;
  values.styleNumber = number;
  values.value02 = lengths.size;
  values.value34 = lengths.leftIndent;
  values.value36 = lengths.rightIndent;
  values.value28 = lengths.firstLineIndent;
  values.value16 = lengths.lineSpacing;
  values.value24 = lengths.spaceAfter;
  values.value22 = lengths.spaceBefore;
  values.value20 = lengths.spaceBeforeSameStyle;
  return fenk::CDocumentStyle(values, color, map);
}

void CStyleSource::LoadStyles(std::vector<fenk::CDocumentStyle>& styles,
                              std::vector<int32_t>& map) {
  // The map goes from style number to index in styles, with -1 for a number that has no style.
  // Numbers must lie in 0 to 61. Starting from an empty list, styles 27 and 3 give map[27] = 0 and
  // map[3] = 1; if a number occurs twice, the later style wins.
  map.assign(62, -1);
  for (const fenk::CDocumentStyle& style : m_styles) {
    map[static_cast<size_t>(style.GetStyleData().GetStyleNumber())] =
        static_cast<int32_t>(styles.size());
    styles.push_back(style);
  }
}

CRecordingGraphics::CRecordingGraphics(int32_t width, int32_t height)
    : CRecordingGraphics(std::make_unique<platform::DeviceContext>(width, height)) {}

// The base class is built before m_surface exists, so it takes the raw pointer from the parameter
// first, and ownership moves into the member afterwards.
CRecordingGraphics::CRecordingGraphics(std::unique_ptr<platform::DeviceContext> surface)
    : CWin32Graphics(surface.get()), m_surface(std::move(surface)) {}

void CRecordingGraphics::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Recorded with the origin added, but passed on without it: at origin (10, 20) a line from (0,
  // 0) to (5, 0) is noted as (10, 20) to (15, 20).
  m_lines.push_back(
      {x1 + GetOriginX(), y1 + GetOriginY(), x2 + GetOriginX(), y2 + GetOriginY(), GetPen()});
  CWin32Graphics::DrawLine(x1, y1, x2, y2);
}

void CRecordingGraphics::SetOrigin(int32_t x, int32_t y) {
  m_origins.emplace_back(x, y);
  CWin32Graphics::SetOrigin(x, y);
}

void CFakeAdornment::Draw(sggui::IGraphics& graphics, const sggui::CRect& rect, int32_t state,
                          int32_t graphicId) {
  m_drawings.push_back({rect, state, graphicId});
  graphics.FillSolidRectangle(rect, m_color);
}

void CFakeLinkProvider::GetLinksOverlappingRange(uint32_t start, uint32_t end,
                                                 std::vector<fenk::CTextLink>& links) {
  links.clear();
  for (const fenk::CTextLink& link : m_links) {
    // Both ranges are half-open, so touching is not overlapping: a link from 10 to 20 is found for
    // 19 to 30 but not for 20 to 30.
    if (link.GetStart() < end && start < link.GetEnd()) links.push_back(link);
  }
}

void CFakeLinkProvider::MarkLink(const fenk::CTextLink& link) {
  for (fenk::CTextLink& held : m_links) {
    // The caller's link need not be the held object, so it is matched by equality; equal
    // duplicates are all flagged, and an unknown link changes nothing.
    if (held == link) held.SetFlag(1);
  }
}

}  // namespace printfixture

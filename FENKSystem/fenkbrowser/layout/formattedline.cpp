/*
 * Draws, measures and hit-tests one line by translating between byte positions, code indices and x
 * values, while the prepared text does the glyph work. Positions become indices by subtracting the
 * line start and halving; x values gain or lose the indent and, in right-to-left text, are
 * mirrored across the used width. HitTestX builds on HitTest, which finds the cluster through the
 * prepared text.
 */
#include "fenkbrowser/layout/formattedline.h"

#include <algorithm>

#include "sggui/igraphics.h"

namespace fenk {

void CFormattedLine::Draw(sggui::IGraphics& graphics, double x, double y) const {
  if (m_text.Get() == nullptr) return;
  // The prepared text draws from its baseline.
  m_text->Draw(graphics, x + m_indent, y + m_spaceBefore + m_text->GetAscent(), false);
}

double CFormattedLine::GetWidthBetween(uint32_t from, uint32_t to) const {
  // A position before the line would wrap the unsigned subtraction below.
  if (m_text.Get() == nullptr || to <= from || from < m_start) return 0;
  double start = 0;
  return m_text->GetRangeExtent((from - m_start) / 2, (to - from) / 2, start, false);
}

double CFormattedLine::GetXOfPosition(uint32_t position) const {
  if (m_text.Get() == nullptr) return m_indent;
  const auto& items = m_text->GetItems();
  const uint32_t n = GetCodeCount();
  const uint32_t index = position > m_start ? (position - m_start) / 2 : 0;
  double x = 0;
  if (!items.empty()) {
    if (index < n) {
      x = items[m_text->FindItemIndex(index)].x;
    } else {
      x = items.back().x + items.back().width;
    }
  }
  // Item x values run in reading direction: with a used width of 100, an item at 30 lies 70 from
  // the left.
  if (m_text->IsRightToLeft()) x = m_text->GetUsedWidth() - x;
  return x + m_indent;
}

void CFormattedLine::GetClusterAt(uint32_t position, uint32_t& codeIndex, uint32_t& count) const {
  const uint32_t n = GetCodeCount();
  codeIndex = position > m_start ? std::min((position - m_start) / 2, n) : 0;
  count = 0;
  if (m_text.Get() == nullptr || codeIndex >= n) return;
  const auto& item = m_text->GetItems()[m_text->FindItemIndex(codeIndex)];
  // At least one code, so that a caller stepping by count moves on, and not beyond the line: 3
  // codes with 2 left give 2.
  count = std::min(std::max<uint32_t>(item.character->codesTaken, 1), n - codeIndex);
}

int32_t CFormattedLine::HitTest(double x, uint32_t& codeIndex, uint32_t& cluster) const {
  const uint32_t n = GetCodeCount();
  const bool rightToLeft = m_text.Get() != nullptr && m_text->IsRightToLeft();
  const double width = m_text.Get() != nullptr ? m_text->GetUsedWidth() : 0;
  cluster = 0;
  const double leading = rightToLeft ? m_indent + width : m_indent;
  if (rightToLeft ? x > leading : x < leading) {
    codeIndex = rightToLeft ? n : 0;
    return kBeforeLine;
  }
  const double trailing = rightToLeft ? m_indent : m_indent + width;
  const auto after = [&] {
    codeIndex = !rightToLeft && width != 0 ? n : 0;
    return kAfterLine;
  };
  // The trailing edge itself already counts as after the line, while the leading edge does not
  // count as before it.
  if (rightToLeft ? x <= trailing : x >= trailing) return after();
  uint32_t index = 0;
  uint32_t count = 0;
  if (m_text.Get() != nullptr && m_text->HitTest(x - m_indent, index, count)) {
    codeIndex = index;
    cluster = count;
    return kOnCluster;
  }
  return after();
}

int32_t CFormattedLine::HitTestX(double x, uint32_t& codeIndex, uint32_t& cluster) const {
  const int32_t result = HitTest(x, codeIndex, cluster);
  if (result != kOnCluster) return result;
  const auto& items = m_text->GetItems();
  const auto& item = items[m_text->FindItemIndex(codeIndex)];
  double local = x - m_indent;
  if (m_text->IsRightToLeft()) local = m_text->GetUsedWidth() - local;
  // For a cluster at 20 that is 10 wide, 25 stays on it and 26 goes to the next; past the last
  // cluster the answer is kAfterLine.
  if (local - item.x <= item.width / 2) return result;
  const uint32_t next = codeIndex + std::max<uint32_t>(cluster, 1);
  if (next >= GetCodeCount()) {
    codeIndex = GetCodeCount();
    cluster = 0;
    return kAfterLine;
  }
  GetClusterAt(m_start + 2 * next, codeIndex, cluster);
  return kOnCluster;
}

}  // namespace fenk

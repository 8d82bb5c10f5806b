/*
 * Breaks a document range into one-line objects that fill a region from the top, and can then
 * stretch them towards the region's full height. The layout loop reads a piece of a paragraph,
 * lets prepared text decide how many codes the width takes, and goes on from there; the context
 * supplies font size, language and font decider. JustifyVertically walks the list by the indices
 * LayOutVisibleObjects stored in the result, so it has to run after it and on the same list.
 */
#include "fenkbrowser/layout/simplelayout.h"

#include <algorithm>
#include <string>

#include "fenkbrowser/layout/lineformatter.h"
#include "fenkbrowser/text/fenkpreparedtext.h"
#include "fenkbrowser/text/textpresentations.h"

namespace fenk {
namespace {

constexpr char16_t kParagraphEnd = 0xFB68;
// Codes read for one line at most; a longer paragraph goes on in the next.
constexpr uint32_t kLineCodes = 2048;

}  // namespace

CLayoutContext::CLayoutContext(IBrowserModel& model, IDocumentStyleInfo* styleInfo, uint32_t /*start*/,
                               uint32_t /*end*/, const sgutil::TMngPointer<IFontInfoDecider>& decider,
                               const sgutil::TMngPointer<IFontScriptMap>& map,
                               const sgutil::TMngPointer<IDocumentStyleInfo>& /*extraStyles*/, int32_t /*flags*/)
    : m_model(model), m_styleInfo(styleInfo), m_decider(decider), m_map(map) {
  if (m_map.Get() == nullptr) m_map = sgutil::TMngPointer<IFontScriptMap>(new CFontScriptMap());
  IBrowserDocument* document = model.GetBrowserDocument();
  // Without a document or its properties the language stays 0xFFFF, and the direction is derived
  // from that value.
  if (document != nullptr && document->GetProperties() != nullptr) {
    m_language = document->GetProperties()->GetLanguage();
  }
  m_rightToLeft = IsRightToLeftLanguage(m_language);
}

double CLayoutContext::GetFontSize(uint32_t position) const {
  if (m_styleInfo == nullptr) return 120;
  try {
    int32_t number = m_model.GetBrowserDocument()->GetParagraphStyle(position);
    // A style number the styles lack falls back to style 27 and, when that is missing too, to size
    // 120.
    if (!m_styleInfo->HasStyle(number)) number = 27;
    if (!m_styleInfo->HasStyle(number)) return 120;
    // The mask drops the top bit, so 0x80000064 gives 100; a size of zero becomes 120.
    const int32_t size = m_styleInfo->GetStyle(number).GetStyleData().Get(EStyleValue::Value02) & 0x7FFFFFFF;
    return size > 0 ? size : 120;
  } catch (const sgutil::CException&) {
    return 120;
  }
}

void LayOutVisibleObjects(SLayoutResult& result, const sggui::IGraphics& graphics, const CLayoutContext& context,
                          IBrowserModel& model, CVisibleObjectList& list, uint32_t start, uint32_t end,
                          double regionWidth, double regionHeight) {
  result = SLayoutResult();
  list.Clear();
  IBrowserDocument& document = *model.GetBrowserDocument();
  end = std::min(end, document.GetEndPosition());
  double used = 0;
  std::u16string codes;
  uint32_t position = start;
  bool atBreak = true;
  // A code is two bytes, so the loop needs position + 2 <= end; this also keeps the clamp's lower
  // bound from passing its upper one.
  while (position + 1 < end) {
    const uint32_t paragraphEnd = std::clamp(document.GetParagraphEnd(position), position + 2, end);
    const uint32_t available = std::min((paragraphEnd - position) / 2, kLineCodes);
    codes.resize(available);
    const uint32_t read = document.ReadText(codes.data(), available, position);
    if (read == 0) break;
    const double fontSize = context.GetFontSize(position);
    const double height = fontSize * 1.2;
    // The paragraph's end goes with the line's last part: prepared text ends
    // a line after it, and takes at least one code, so the layout moves on.
    // Printed, the paragraph's end and the other codes print hides take no
    // room and draw nothing.
    sgutil::TMngPointer<CFENKPreparedText> text(new CFENKPreparedText());
    CPrintTextPresentation printed;
    text->Prepare(graphics, fontSize, codes.data(), read, context.GetLanguage(), context.IsRightToLeft(),
                  context.GetDecider(), regionWidth, 2, &printed, nullptr, nullptr, 3, nullptr, 0);
    const uint32_t taken = text->GetCodesTaken();
    if (taken == 0) break;
    const uint32_t next = position + 2 * taken;
    const bool last = next >= paragraphEnd || codes[taken - 1] == kParagraphEnd;
    CVisibleObject object(CFormattedLine(position, atBreak, last, text, 0, 0, text->GetUsedWidth(), height, sggui::CColor()));
    // Every line is as high as its font makes it, not snapped to the device.
    object.SetHeight(height);
    // A first line that is too high is still added, but used stays 0 and lastIndex -1: in a region
    // 100 high, font size 120 gives a line of 144, hence one object and no fitted line.
    if (used + height > regionHeight) {
      if (list.GetSize() == 0) list.Add(object);
      break;
    }
    list.Add(object);
    used += height;
    position = next;
    atBreak = last;
  }
  if (used > 0) result.lastIndex = static_cast<int32_t>(list.GetSize()) - 1;
}

void JustifyVertically(const sggui::IGraphics& graphics, CVisibleObjectList& list, const SLayoutResult& result,
                       double regionHeight) {
  if (result.lastIndex < result.firstIndex) return;
  int32_t usedPixels = 0;
  for (int32_t i = result.firstIndex; i <= result.lastIndex; ++i) {
    usedPixels += graphics.PointsToPixelsY(list.GetAt(i).GetHeight(graphics));
  }
  int32_t leftover = graphics.PointsToPixelsY(regionHeight) - usedPixels;
  const int32_t gaps = std::max(result.lastIndex - result.firstIndex, 1);
  // Three lines with 7 pixels left get 3 for each of the two gaps, and 1 pixel stays unspread;
  // with 1 pixel left the first line gets it and the loop stops.
  const int32_t each = std::max(leftover / gaps, 1);
  for (int32_t i = result.firstIndex; i < result.lastIndex && leftover > 0; ++i) {
    const int32_t add = std::min(each, leftover);
    CVisibleObject& object = list.GetAt(i);
    object.SetHeight(object.GetHeight(graphics) + graphics.PixelsToPointsY(add));
    leftover -= add;
  }
}

}  // namespace fenk

/*
 * Fills a region with lines of text from the top down, one object per line, and can afterwards
 * stretch the lines over the spare height. A CLayoutContext is built first, since it supplies the
 * language, direction, fonts and sizes. LayOutVisibleObjects then reads the document through the
 * model, prepares each line and stores it in the list with the positions it covers.
 * JustifyVertically takes that list with the result's index range and changes the heights of the
 * objects in place.
 */
#include "fenkbrowser/layout/visibleobjects.h"

#include <algorithm>
#include <string>
#include <vector>

#include "fenkbase/fonts/fontscriptmap.h"
#include "fenkbase/styles/documentstyle.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkboimp/ilanguage.h"
#include "fenkboimp/ilanguagesinfo.h"
#include "fenkboimp/iscript.h"
#include "fenkboimp/iscriptsinfo.h"
#include "sgutil/text/stringutil.h"

namespace fenk {
namespace {

constexpr char16_t kParagraphEnd = 0xFB68;
// Codes read for one line at most; a longer paragraph goes on in the next.
constexpr uint32_t kLineCodes = 2048;

}  // namespace

SG_DEFINE_EXCEPTION(CVisibleObjectListInvalidIndexException, sgutil::CLogicException);

// Goes from the language to its script and asks that for the direction. A missing table, language
// or script, or a CException on the way, counts as left to right, so layout goes on without the
// information.
bool IsRightToLeftLanguage(uint16_t language) {
  try {
    ILanguagesInfo* languages = GetLanguagesInfo();
    IScriptsInfo* scripts = GetScriptsInfo();
    if (languages == nullptr || scripts == nullptr) return false;
    const auto info = languages->GetLanguage(language);
    if (info.Get() == nullptr) return false;
    const auto script = scripts->GetScript(info->GetScript());
    return script.Get() != nullptr && script->IsRightToLeft();
  } catch (const sgutil::CException&) {
    return false;
  }
}

// y is the top of the line; adding the ascent gives the y that the text is drawn at. The line
// number is ignored because an object here holds a single prepared text.
void CVisibleObject::DrawLine(sggui::IGraphics& graphics, uint32_t /*line*/, double x, double y) const {
  m_text.Draw(graphics, x, y + m_text.GetAscent(), false);
}

// Hands out a changeable object even from a const list, since the list holds pointers;
// JustifyVertically relies on this to set heights.
CVisibleObject& CVisibleObjectList::GetItem(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_objects.size()) {
    SG_THROW(CVisibleObjectListInvalidIndexException,
             u"index=" + sgutil::IntToWString(index, 10) + u", size=" + sgutil::UIntToWString(static_cast<uint32_t>(m_objects.size()), 10));
  }
  return *m_objects[static_cast<size_t>(index)];
}

bool CVisibleObjectList::Visit(IVisibleObjectProcessor& processor, int32_t first, int32_t last) const {
  bool goOn = true;
  for (int32_t i = first; i <= last && goOn; ++i) goOn = processor.Process(GetItem(i));
  return goOn;
}

CLayoutContext::CLayoutContext(IBrowserModel& model, IDocumentStyleInfo* styleInfo, uint32_t /*start*/,
                               uint32_t /*end*/, const sgutil::TMngPointer<IFontInfoDecider>& decider,
                               const sgutil::TMngPointer<IFontScriptMap>& map,
                               const sgutil::TMngPointer<IDocumentStyleInfo>& /*extraStyles*/, int32_t /*flags*/)
    : m_model(model), m_styleInfo(styleInfo), m_decider(decider), m_map(map) {
  // A caller may pass no map; a default one is created so that the context has one in either case.
  if (m_map.Get() == nullptr) m_map = sgutil::TMngPointer<IFontScriptMap>(new CFontScriptMap());
  IBrowserDocument* document = model.GetBrowserDocument();
  if (document != nullptr && document->GetProperties() != nullptr) {
    m_language = document->GetProperties()->GetLanguage();
  }
  // Has to follow the language lookup above, as the direction is derived from m_language.
  m_rightToLeft = IsRightToLeftLanguage(m_language);
}

// Tries the paragraph's own style, then style 27, then settles for 120. A CException also ends in
// 120, so the line height worked out from the size stays above zero.
double CLayoutContext::GetFontSize(uint32_t position) const {
  if (m_styleInfo == nullptr) return 120;
  try {
    int32_t number = m_model.GetBrowserDocument()->GetParagraphStyle(position);
    if (!m_styleInfo->HasStyle(number)) number = 27;
    if (!m_styleInfo->HasStyle(number)) return 120;
    // The mask clears the top bit, so a stored 0x800000C8 gives 200 and only a size of 0 is left
    // to fall back to 120.
    const int32_t size = m_styleInfo->GetStyle(number).GetStyleData().Get(EStyleValue::Value02) & 0x7FFFFFFF;
    return size > 0 ? size : 120;
  } catch (const sgutil::CException&) {
    return 120;
  }
}

// Needs a model that has a document. Earlier contents of the list and the result are dropped, and
// an end beyond the text is cut back to its length.
void LayOutVisibleObjects(SLayoutResult& result, const sggui::IGraphics& graphics, const CLayoutContext& context,
                          IBrowserModel& model, CVisibleObjectList& list, uint32_t start, uint32_t end,
                          double regionWidth, double regionHeight) {
  result = SLayoutResult();
  list.Clear();
  IBrowserDocument& document = *model.GetBrowserDocument();
  end = std::min(end, document.GetTextLength());
  double used = 0;
  std::u16string codes;
  uint32_t position = start;
  // Positions count bytes and a code takes two, so the loop runs only while at least one whole
  // code is left.
  while (position + 1 < end) {
    // The lower bound of position + 2 gives at least one code to read even if the reported
    // paragraph end does not lie ahead. The loop condition keeps that bound from exceeding end, as
    // std::clamp requires.
    const uint32_t paragraphEnd = std::clamp(document.GetParagraphEnd(position), position + 2, end);
    const uint32_t available = std::min((paragraphEnd - position) / 2, kLineCodes);
    codes.resize(available);
    const uint32_t read = document.ReadText(codes.data(), available, position);
    // Without this stop an empty read would leave the loop with nothing to take.
    if (read == 0) break;
    uint32_t count = read;
    while (count > 0 && codes[count - 1] == kParagraphEnd) --count;
    // Trailing paragraph ends are left out of count, so they are not prepared as text, but read
    // still includes them for moving on. An empty paragraph has count 0 and becomes an object with
    // unprepared text and the usual height.
    const double fontSize = context.GetFontSize(position);
    const double height = fontSize * 1.2;
    CFENKPreparedText text;
    if (count > 0) {
      text.Prepare(graphics, fontSize, codes.data(), count, context.GetLanguage(), context.IsRightToLeft(),
                   context.GetDecider(), regionWidth, 2, nullptr, nullptr, nullptr, 3, nullptr, 0);
    }
    // The line takes what it prepared, and the paragraph's end with its
    // last part; always at least one code, so that the layout moves on.
    uint32_t taken = std::max<uint32_t>(text.GetCodesTaken(), 1);
    // With 81 codes read, the last a paragraph end, count is 80. If 50 fit, the next line starts
    // 100 bytes on and reads the other 31; once its 30 text codes fit, taken becomes 31 and the
    // paragraph end goes with them.
    if (taken >= count) taken = read;
    const uint32_t next = position + 2 * taken;
    if (used + height > regionHeight) {
      // The first line is added even when it is higher than the region, so the list is not left
      // empty. used stays 0 in that case, and result.lastIndex keeps its initial value.
      if (list.GetSize() == 0) {
        list.Add(std::make_shared<CVisibleObject>(position, taken, next, height, sggui::CColor(), std::move(text)));
      }
      break;
    }
    list.Add(std::make_shared<CVisibleObject>(position, taken, next, height, sggui::CColor(), std::move(text)));
    used += height;
    position = next;
  }
  if (used > 0) result.lastIndex = static_cast<int32_t>(list.GetSize()) - 1;
}

// Works in whole pixels, rounding each object's height on its own. Nothing changes when the lines
// already fill or exceed the region, or when the range is empty.
void JustifyVertically(const sggui::IGraphics& graphics, CVisibleObjectList& list, const SLayoutResult& result,
                       double regionHeight) {
  if (result.lastIndex < result.firstIndex) return;
  int32_t usedPixels = 0;
  for (int32_t i = result.firstIndex; i <= result.lastIndex; ++i) {
    usedPixels += graphics.PointsToPixelsY(list.GetItem(i).GetHeight(graphics));
  }
  int32_t leftover = graphics.PointsToPixelsY(regionHeight) - usedPixels;
  // A single object would give 0 gaps; the minimum of 1 keeps the division below valid, and the
  // loop then has nothing to stretch.
  const int32_t gaps = std::max(result.lastIndex - result.firstIndex, 1);
  // With 7 spare pixels and 4 objects, each of the first 3 gets 2 and 1 pixel stays unused. With 2
  // spare pixels and 5 gaps the share is raised from 0 to 1, so the first two objects get one each
  // and the loop ends.
  const int32_t each = std::max(leftover / gaps, 1);
  for (int32_t i = result.firstIndex; i < result.lastIndex && leftover > 0; ++i) {
    const int32_t add = std::min(each, leftover);
    CVisibleObject& object = list.GetItem(i);
    object.SetHeight(object.GetHeight(graphics) + graphics.PixelsToPointsY(add));
    leftover -= add;
  }
}

}  // namespace fenk

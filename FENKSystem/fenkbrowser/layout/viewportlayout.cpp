/*
 * Works out which lines of a document fill a page of a given size, going down from a position or
 * up to one. LayOutDown and LayOutUp add paragraphs to a list until their height covers the page,
 * then FindLocationBelow and FindLocationAbove pick the line where it ends or starts. The reusing
 * variants first try the list of an earlier call and lay out what is missing. Locations are
 * indices into the list, so those taken before objects are put in front of it, or before it is
 * replaced, have to be looked up again.
 */
#include "fenkbrowser/layout/viewportlayout.h"

#include <algorithm>
#include <vector>

#include "fenkbrowser/text/fenkpreparedtext.h"
#include "sggui/igraphics.h"

namespace fenk {
namespace viewportlayout {

constexpr uint32_t kNoPosition = CVisibleObjectList::kNoPosition;
const CLineLocation kNone{};

std::vector<CVisibleObject> ObjectsOf(const CVisibleObjectList& list) {
  std::vector<CVisibleObject> objects;
  objects.reserve(static_cast<size_t>(list.GetSize()));
  for (int32_t i = 0; i < list.GetSize(); ++i) objects.push_back(list.GetAt(i));
  return objects;
}

// The line index is held against zero alone, so a location must come from this list in its present
// state.
bool IsIn(const CVisibleObjectList& list, const CLineLocation& location) {
  return location.objectIndex >= 0 && location.objectIndex < list.GetSize() &&
         location.lineIndex >= 0;
}

// Where the layout goes on after a call at laid: the list's end, which is
// a paragraph's start or where a float's wrap stopped; the paragraph's end
// when the list did not move on (nothing laid out, or a document whose
// paragraphs report no text). The caller stops unless the answer lies
// after laid.
uint32_t NextStart(const CVisibleObjectList& list, uint32_t laid, IDocument& document) {
  const uint32_t end = list.GetEndPosition();
  if (end != kNoPosition && end > laid) return end;
  return document.GetParagraphEnd(laid);
}

// The first line of the paragraph containing position, or the rest of a
// paragraph the list already ends inside of.
uint32_t ParagraphStartFor(const CVisibleObjectList& list, IBrowserDocument& document,
                           uint32_t position) {
  uint32_t start = std::max(document.GetParagraphStart(position), document.GetStartPosition());
  if (start > position) start = position;
  const uint32_t end = list.GetEndPosition();
  // A float's wrap can leave the list ending inside a paragraph: with the paragraph at 100, the
  // list's end at 140 and the position at 160, layout starts at 140 and does not repeat the text
  // before it.
  if (end != kNoPosition && end > start && end <= position) start = end;
  return start;
}

// Lays out from start into the list until the position lies in it, also
// when a float's wrap stopped before it; the height added.
double LayOutCovering(const sggui::IGraphics& graphics, CLineFormatter& formatter,
                      IBrowserModel& model, const CParagraphLayoutCache& cache,
                      CVisibleObjectList& list, uint32_t start, uint32_t position, double width,
                      uint32_t& laid) {
  IBrowserDocument& document = *model.GetBrowserDocument();
  laid = start;
  double total = LayoutParagraph(graphics, formatter, model, cache, list, start, width);
  while (list.FindLocationOfPosition(position) == kNone) {
    const uint32_t next = NextStart(list, laid, document);
    // Stops when layout no longer advances or the next start has passed the position. laid keeps
    // the start of the last call, from which the caller goes on with NextStart.
    if (next <= laid || next > position || next >= document.GetEndPosition()) break;
    laid = next;
    total += LayoutParagraph(graphics, formatter, model, cache, list, next, width);
  }
  return total;
}

}  // namespace viewportlayout

double GetHeightBetween(const sggui::IGraphics& graphics, const CLineLocation& from,
                        const CLineLocation& to, CVisibleObjectList& list) {
  using namespace viewportlayout;
  if (!IsIn(list, from) || !IsIn(list, to)) return 0;
  double height = 0;
  for (int32_t o = from.objectIndex; o <= to.objectIndex; ++o) {
    CVisibleObject& object = list.GetAt(o);
    const bool between = o != from.objectIndex && o != to.objectIndex;
    if (between || object.GetLineCount() < 2) {
      height += object.GetHeight(graphics);
    } else if (o == from.objectIndex) {
      const int32_t last = o == to.objectIndex ? to.lineIndex : object.GetLineCount() - 1;
      height += object.GetLinesHeight(graphics, from.lineIndex, last);
    } else {
      height += object.GetLinesHeight(graphics, 0, to.lineIndex);
    }
  }
  return height;
}

// Walks line by line from the top of from, where y is 0. A y on the border of two lines belongs to
// the lower one. On failure offset is -1 and location keeps its old value.
bool FindLocationAtY(const sggui::IGraphics& graphics, CVisibleObjectList& list,
                     const CLineLocation& from, const CLineLocation& to, double y,
                     CLineLocation& location, double& offset) {
  using namespace viewportlayout;
  offset = -1.0;
  if (!IsIn(list, from) || !IsIn(list, to) || y < 0) return false;
  double acc = 0;
  for (CLineLocation at = from; at <= to && at.objectIndex < list.GetSize();
       at = list.GetNextLocation(at)) {
    CVisibleObject& object = list.GetAt(at.objectIndex);
    const double h = object.GetLinesHeight(graphics, at.lineIndex, at.lineIndex);
    if (y < acc + h) {
      location = at;
      offset =
          y - acc + (at.lineIndex > 0 ? object.GetLinesHeight(graphics, 0, at.lineIndex - 1) : 0);
      return true;
    }
    acc += h;
  }
  return false;
}

// Finds the last line of a page of height size.y that starts with from; the answer is to when the
// range ends before the page does. kNone means that not even the first line or object may be
// shown, or that the input is unusable. includeCrossing has an effect only together with byLine.
CLineLocation FindLocationBelow(const sggui::IGraphics& graphics, const CLineLocation& from,
                                const CLineLocation& to, CVisibleObjectList& list,
                                const CRealPoint& size, bool byLine, bool includeCrossing) {
  using namespace viewportlayout;
  const double height = size.y;
  if (height <= 0 || !IsIn(list, from) || !IsIn(list, to) || to < from) return kNone;
  CLineLocation result = to;
  double acc = 0;
  // The line that ends the page when line i of object o reaches the
  // height: that line when it is cut and cut lines count, or it ends
  // exactly at the edge; else the one before it.
  const auto endingAt = [&](int32_t o, int32_t i, double reached) -> CLineLocation {
    const CLineLocation at{o, i};
    if (includeCrossing || reached == height) return at;
    if (at == from) return kNone;
    return list.GetPreviousLocation(at);
  };
  for (int32_t o = from.objectIndex; o <= to.objectIndex; ++o) {
    CVisibleObject& object = list.GetAt(o);
    const int32_t count = object.GetLineCount();
    const int32_t first = o == from.objectIndex ? from.lineIndex : 0;
    const int32_t last = o == to.objectIndex ? to.lineIndex : std::max(count - 1, 0);
    const bool partial = count > 1 && (first > 0 || last < count - 1);
    if (partial) {
      // A page of whole objects cannot take part of one, so it ends with the object before.
      if (!byLine) {
        if (o == from.objectIndex) return kNone;
        return {o - 1, std::max(list.GetAt(o - 1).GetLineCount() - 1, 0)};
      }
      for (int32_t i = first; i <= last; ++i) {
        const double reached = acc + object.GetLinesHeight(graphics, first, i);
        if (height <= reached) return endingAt(o, i, reached);
      }
      acc += object.GetLinesHeight(graphics, first, last);
      continue;
    }
    const double before = acc;
    acc += object.GetHeight(graphics);
    if (height > acc) continue;
    if (byLine && count > 1) {
      for (int32_t i = first; i <= last; ++i) {
        const double reached = before + object.GetLinesHeight(graphics, first, i);
        if (height <= reached) {
          if (includeCrossing || reached == height) return {o, i};
          if (CLineLocation{o, i} == from) return kNone;
          if (i > 0) return {o, i - 1};
          return list.GetPreviousLocation({o, i});
        }
      }
      return result;
    }
    if (byLine && includeCrossing) return {o, 0};
    // An object that ends exactly at the edge is shown whole.
    if (acc == height) return {o, last};
    if (o == from.objectIndex) return kNone;
    return list.GetPreviousLocation({o, 0});
  }
  return result;
}

// The counterpart for a page whose bottom is the end of to: heights add up upwards and the answer
// is the page's first line. It is from when the whole range fits, and kNone when the bottom line
// itself is cut and cut lines do not count.
CLineLocation FindLocationAbove(const sggui::IGraphics& graphics, const CLineLocation& from,
                                const CLineLocation& to, CVisibleObjectList& list,
                                const CRealPoint& size, bool byLine, bool includeCrossing) {
  using namespace viewportlayout;
  const double height = size.y;
  if (!IsIn(list, from) || !IsIn(list, to) || to < from) return kNone;
  double acc = 0;
  for (int32_t o = to.objectIndex; o >= from.objectIndex; --o) {
    CVisibleObject& object = list.GetAt(o);
    const int32_t count = object.GetLineCount();
    if (count <= 1) {
      acc += object.GetHeight(graphics);
      if (height > acc) continue;
      if ((byLine && includeCrossing) || acc == height) return {o, 0};
      if (o == to.objectIndex) return kNone;
      return {o + 1, 0};
    }
    const int32_t last = o == to.objectIndex ? to.lineIndex : count - 1;
    const int32_t first = o == from.objectIndex ? from.lineIndex : 0;
    const double before = acc;
    for (int32_t i = last; i >= first; --i) {
      // Measured afresh from the object's last counted line, so that acc holds the whole counted
      // part when the walk goes on to the object above.
      acc = before + object.GetLinesHeight(graphics, i, last);
      if (height > acc) continue;
      if ((byLine && includeCrossing) || acc == height) return {o, i};
      // The line the height cuts into is not shown: the page starts with
      // the one below it.
      if (CLineLocation{o, i} == to) return kNone;
      return list.GetNextLocation({o, i});
    }
  }
  return from;
}

// Appends the position's paragraph whatever endLimit is, then further paragraphs that start before
// the limit until the page is filled. FirstLocation may be set while LastLocation is kNone, when
// the first line does not fit and cut lines do not count, so callers test them apart.
CVisibleRange LayOutDown(const sggui::IGraphics& graphics, CLineFormatter& formatter,
                         IBrowserModel& model, const CParagraphLayoutCache& cache,
                         CVisibleObjectList& list, uint32_t position, uint32_t endLimit,
                         const CRealPoint& size, bool byLine, bool includeCrossing) {
  using namespace viewportlayout;
  CVisibleRange range;
  IBrowserDocument* document = model.GetBrowserDocument();
  if (document == nullptr || position < document->GetStartPosition() ||
      position >= document->GetEndPosition()) {
    return range;
  }
  const uint32_t limit = std::min(endLimit, document->GetEndPosition());
  const int32_t n = list.GetSize();
  uint32_t laid = 0;
  double total =
      LayOutCovering(graphics, formatter, model, cache, list,
                     ParagraphStartFor(list, *document, position), position, size.x, laid);
  CLineLocation first = list.FindLocationOfPosition(position);
  if (first == kNone) {
    if (list.GetSize() == n) return range;
    first = {n, 0};
  }
  // Lines above the position are laid out but not shown, so their height must not count as filled
  // page: three lines of 144 with the position in the third leave 432 - 288 = 144.
  if (CLineLocation{n, 0} < first) {
    total -= GetHeightBetween(graphics, {n, 0}, list.GetPreviousLocation(first), list);
  }
  while (size.y > total) {
    const uint32_t next = NextStart(list, laid, *document);
    if (next <= laid || next >= limit) break;
    laid = next;
    total += LayoutParagraph(graphics, formatter, model, cache, list, next, size.x);
  }
  range.FirstLocation = first;
  range.LastLocation = FindLocationBelow(graphics, first, list.GetLastLocation(), list, size,
                                         byLine, includeCrossing);
  return range;
}

// Goes by where the position lies: past the list's end the new text is appended, before its start
// it is laid out apart and joined in front, and inside it the list's own lines are used and
// extended at the end if the page needs more.
CVisibleRange LayOutDownReusing(const sggui::IGraphics& graphics, CLineFormatter& formatter,
                                IBrowserModel& model, const CParagraphLayoutCache& cache,
                                CVisibleObjectList& list, uint32_t position, uint32_t endLimit,
                                const CRealPoint& size, bool byLine, bool includeCrossing) {
  using namespace viewportlayout;
  if (list.IsEmpty() || position >= list.GetEndPosition()) {
    return LayOutDown(graphics, formatter, model, cache, list, position, endLimit, size, byLine,
                      includeCrossing);
  }
  CVisibleRange range;
  const uint32_t listStart = list.GetAt(0).GetStartPosition();
  if (position < listStart) {
    CVisibleObjectList fresh;
    range = LayOutDown(graphics, formatter, model, cache, fresh, position, listStart, size, byLine,
                       includeCrossing);
    // What was laid out must end where the list starts; otherwise the list
    // is not the continuation and goes.
    if (fresh.GetEndPosition() == listStart) {
      list.Prepend(ObjectsOf(fresh));
    } else {
      list = fresh;
    }
    // FirstLocation holds in both cases, as the fresh objects come first in the list; LastLocation
    // is sought again because the page may run on into the older objects.
    if (range.FirstLocation == kNone) return CVisibleRange();
    range.LastLocation = FindLocationBelow(graphics, range.FirstLocation, list.GetLastLocation(),
                                           list, size, byLine, includeCrossing);
    return range;
  }
  CLineLocation first = list.FindLocationOfPosition(position);
  if (first == kNone) {
    list.Clear();
    return LayOutDown(graphics, formatter, model, cache, list, position, endLimit, size, byLine,
                      includeCrossing);
  }
  if (!byLine) first.lineIndex = 0;
  CLineLocation last = FindLocationBelow(graphics, first, list.GetLastLocation(), list, size,
                                         byLine, includeCrossing);
  // The page took in the list's last line, so there may be room below it. With a page of 1000 and
  // 700 used, 300 go to LayOutDown; if nothing fits there, last stays as it was.
  if (last == list.GetLastLocation() && list.GetEndPosition() < endLimit) {
    const double h = GetHeightBetween(graphics, first, last, list);
    if (h <= size.y) {
      const CVisibleRange more =
          LayOutDown(graphics, formatter, model, cache, list, list.GetEndPosition(), endLimit,
                     {size.x, size.y - h}, byLine, includeCrossing);
      if (more.LastLocation != kNone) last = more.LastLocation;
    }
  }
  range.FirstLocation = first;
  range.LastLocation = last;
  return range;
}

// Finds the page that ends with the code just before position. That code's paragraph is laid out
// first, then the paragraphs above it, each put in front of the list, until the height is filled
// or there is no more text to add. Objects already in the list stay behind the new ones unless a
// float's wrap replaces them; LayOutUpReusing relies on this.
CVisibleRange LayOutUp(const sggui::IGraphics& graphics, CLineFormatter& formatter,
                       IBrowserModel& model, const CParagraphLayoutCache& cache,
                       CVisibleObjectList& list, uint32_t stopPosition, uint32_t position,
                       const CRealPoint& size, bool byLine, bool includeCrossing) {
  using namespace viewportlayout;
  CVisibleRange range;
  IBrowserDocument* document = model.GetBrowserDocument();
  if (document == nullptr) return range;
  const uint32_t low = document->GetStartPosition();
  position = std::min(position, document->GetEndPosition());
  // Nothing lies above the window's start.
  if (position <= low || position - low < 2) return range;
  // position is an exclusive end: for 300 the last code shown starts at 298. The test above keeps
  // this subtraction from going below the document's start.
  const uint32_t last = position - 2;

  CVisibleObjectList fresh;
  uint32_t laid = 0;
  double total = LayOutCovering(graphics, formatter, model, cache, fresh,
                                ParagraphStartFor(fresh, *document, last), last, size.x, laid);
  const CLineLocation at = fresh.FindLocationOfPosition(last);
  if (at != kNone) {
    // The lines below the position's line do not count.
    for (CLineLocation l = fresh.GetLastLocation(); at < l; l = fresh.GetPreviousLocation(l)) {
      CVisibleObject& object = fresh.GetAt(l.objectIndex);
      total -= object.GetLineCount() <= 1 ? object.GetHeight(graphics)
                                          : object.GetLine(l.lineIndex).GetHeight();
    }
  }
  list.Prepend(ObjectsOf(fresh));

  uint32_t previousFirst = kNoPosition;
  while (size.y > total) {
    const uint32_t top = list.GetFirstTextPosition();
    // Stops at the window's start, at stopPosition, and when the list's
    // text no longer grows upwards.
    if (top == kNoPosition || top <= stopPosition || top <= low || top - low < 2 ||
        top >= previousFirst)
      break;
    previousFirst = top;
    fresh.Clear();
    const uint32_t start = std::max(document->GetParagraphStart(top - 2), low);
    if (start >= top) break;
    LayoutParagraph(graphics, formatter, model, cache, fresh, start, size.x);
    laid = start;
    // A float's wrap may stop before the paragraph ends; the rest is laid out until it meets the
    // list's top, otherwise text would be missing between the two.
    while (fresh.GetEndPosition() == kNoPosition || fresh.GetEndPosition() < top) {
      const uint32_t next = NextStart(fresh, laid, *document);
      if (next <= laid || next >= top) break;
      laid = next;
      LayoutParagraph(graphics, formatter, model, cache, fresh, next, size.x);
    }
    const uint32_t freshEnd = fresh.GetEndPosition();
    if (freshEnd != kNoPosition && freshEnd > top) {
      // A float's wrap ran on into the list's first paragraph: its lines
      // are how that text shows, so they replace the list's lines there.
      // The layout goes on to where one of the list's objects starts (or
      // past the list), and the list's objects before that are dropped.
      std::vector<CVisibleObject> held = ObjectsOf(list);
      const uint32_t heldEnd = list.GetEndPosition();
      const auto startsObject = [&held](uint32_t p) {
        return std::any_of(held.begin(), held.end(), [p](const CVisibleObject& object) {
          return object.GetStartPosition() == p;
        });
      };
      // With list objects starting at 400, 450 and 500 and fresh text ending at 420, layout goes
      // on until its end is, say, 500; the objects at 400 and 450 then go and the one at 500
      // follows on.
      uint32_t end = freshEnd;
      while (end < heldEnd && !startsObject(end)) {
        LayoutParagraph(graphics, formatter, model, cache, fresh, end, size.x);
        const uint32_t next = fresh.GetEndPosition();
        if (next == kNoPosition || next <= end) break;
        end = next;
      }
      held.erase(std::remove_if(held.begin(), held.end(),
                                [end](const CVisibleObject& object) {
                                  return object.GetStartPosition() < end;
                                }),
                 held.end());
      // held is a copy, so the list can be emptied and put together again. The total is then
      // measured anew, since the replaced lines may differ in height.
      list.Clear();
      list.Append(ObjectsOf(fresh));
      list.Append(held);
      const CLineLocation bottom = list.FindLocationOfPosition(last);
      if (bottom == kNone) break;
      // Only the height down to the position's line counts.
      total = GetHeightBetween(graphics, {0, 0}, bottom, list);
      continue;
    }
    std::vector<CVisibleObject> objects = ObjectsOf(fresh);
    objects.erase(std::remove_if(objects.begin(), objects.end(),
                                 [top](const CVisibleObject& object) {
                                   // A graphic below the text reports the text's end.
                                   return object.GetStartPosition() > top ||
                                          (object.HasText() && object.GetStartPosition() >= top);
                                 }),
                  objects.end());
    if (objects.empty()) break;
    // Only what is kept counts.
    for (CVisibleObject& object : objects) total += object.GetHeight(graphics);
    list.Prepend(objects);
  }
  // Objects were put in front of the position's line, so its index is looked up now.
  const CLineLocation bottom = list.FindLocationOfPosition(last);
  if (bottom == kNone) return range;
  range.LastLocation = bottom;
  range.FirstLocation =
      FindLocationAbove(graphics, {0, 0}, bottom, list, size, byLine, includeCrossing);
  return range;
}

// Takes the page from an earlier list where it can. A position before the list's start, or inside
// it but on no line, starts from scratch; at the start, text is laid out above and joined in
// front; past the end, the gap is filled and appended; inside, missing text above the list is
// added.
CVisibleRange LayOutUpReusing(const sggui::IGraphics& graphics, CLineFormatter& formatter,
                              IBrowserModel& model, const CParagraphLayoutCache& cache,
                              CVisibleObjectList& list, uint32_t stopPosition, uint32_t position,
                              const CRealPoint& size, bool byLine, bool includeCrossing) {
  using namespace viewportlayout;
  // LayOutUp keeps what the list holds, so the list is emptied first.
  const auto fromScratch = [&]() {
    list.Clear();
    return LayOutUp(graphics, formatter, model, cache, list, stopPosition, position, size, byLine,
                    includeCrossing);
  };
  if (list.IsEmpty()) return fromScratch();
  const uint32_t listStart = list.GetAt(0).GetStartPosition();
  const uint32_t listEnd = list.GetEndPosition();
  if (position < listStart) return fromScratch();
  CVisibleRange range;
  if (position == listStart) {
    CVisibleObjectList fresh;
    const CVisibleRange above = LayOutUp(graphics, formatter, model, cache, fresh, stopPosition,
                                         position, size, byLine, includeCrossing);
    if (above.LastLocation == kNone) return range;
    if (fresh.GetEndPosition() == listStart) {
      list.Prepend(ObjectsOf(fresh));
    } else {
      list = fresh;
    }
    range.LastLocation = above.LastLocation;
    range.FirstLocation = FindLocationAbove(graphics, {0, 0}, above.LastLocation, list, size,
                                            byLine, includeCrossing);
    return range;
  }
  if (position > listEnd) {
    CVisibleObjectList fresh;
    LayOutUp(graphics, formatter, model, cache, fresh, listEnd, position, size, byLine,
             includeCrossing);
    // The list's end served as the stop position. Fresh text that starts elsewhere cannot be
    // joined: with the list ending at 500, text from 460 on would show 460 to 500 twice, so it
    // replaces the list.
    if (!fresh.IsEmpty() && fresh.GetAt(0).GetStartPosition() == listEnd) {
      list.Append(ObjectsOf(fresh));
    } else {
      list = fresh;
    }
    const CLineLocation at = list.FindLocationOfPosition(position - 2);
    if (at == kNone) return range;
    range.LastLocation = at;
    range.FirstLocation =
        FindLocationAbove(graphics, {0, 0}, at, list, size, byLine, includeCrossing);
    return range;
  }
  const CLineLocation at = list.FindLocationOfPosition(position - 2);
  if (at == kNone) return fromScratch();
  const CLineLocation first =
      FindLocationAbove(graphics, {0, 0}, at, list, size, byLine, includeCrossing);
  // The page reaches the list's first line, so there may be room above it. LayOutUp gets the
  // height left and puts its objects into this same list, after which at and first may no longer
  // name the same lines.
  if (first == CLineLocation{0, 0} && listStart > stopPosition) {
    const double h = GetHeightBetween(graphics, {0, 0}, at, list);
    if (h < size.y) {
      const CVisibleRange above =
          LayOutUp(graphics, formatter, model, cache, list, stopPosition, listStart,
                   {size.x, size.y - h}, byLine, includeCrossing);
      // No line above fits, yet objects may have been put in front; the page starts at the old
      // first position, whose index is looked up again.
      if (above.FirstLocation == kNone) {
        range.LastLocation = list.FindLocationOfPosition(position - 2);
        range.FirstLocation = {list.FindIndexOfPosition(listStart), 0};
        return range;
      }
      // A float's wrap above may have replaced lines of the list: the
      // position's line is looked up again.
      range.LastLocation = list.FindLocationOfPosition(position - 2);
      range.FirstLocation = above.FirstLocation;
      return range;
    }
  }
  range.LastLocation = at;
  range.FirstLocation = first;
  return range;
}

void BuildParagraphLayoutCache(const sggui::IGraphics& graphics, CLineFormatter& formatter,
                               IBrowserModel& model, double width, CParagraphLayoutCache& cache) {
  using namespace viewportlayout;
  IBrowserDocument* document = model.GetBrowserDocument();
  if (document == nullptr) return;
  const uint32_t low = document->GetStartPosition();
  const uint32_t high = document->GetEndPosition();
  // Given to LayoutParagraph so that paragraphs are laid out here, not copied from entries the
  // target cache may already hold.
  const CParagraphLayoutCache none;
  uint32_t from = low;
  uint32_t lastEnd = kNoPosition;
  // Only paragraphs that carry graphics are laid out, so the walk goes from
  // graphic to graphic: each is found by a binary search on the model's
  // range test, whatever the number of paragraphs between them.
  while (from < high && model.HasGraphicAdornmentIn(from, high)) {
    // Finds the smallest end for which the range from from holds a graphic; the graphic lies one
    // before it. From 0 to 16 with a graphic at 5, mid takes 8, 4, 6 and 5, lo ends at 6 and at is
    // 5.
    uint32_t lo = from + 1;
    uint32_t hi = high;
    while (lo < hi) {
      const uint32_t mid = lo + (hi - lo) / 2;
      if (model.HasGraphicAdornmentIn(from, mid)) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    const uint32_t at = lo - 1;
    // Graphics are placed at paragraph starts, at the window's start, and
    // where a float's wrap stopped early; one anchored anywhere else is
    // never laid out.
    if (at != low && at != lastEnd && document->GetParagraphStart(at) != at) {
      from = at + 1;
      continue;
    }
    CVisibleObjectList objects;
    LayoutParagraph(graphics, formatter, model, none, objects, at, width);
    const uint32_t end = objects.GetEndPosition();
    // A layout without an end after at gives no range to store, and going on from it would not
    // advance.
    if (end == kNoPosition || end <= at) {
      from = at + 1;
      continue;
    }
    cache.Insert(at, end, ObjectsOf(objects));
    // Lets a graphic exactly where this layout ended count as placed, even inside a paragraph.
    lastEnd = end;
    from = end;
  }
}

// Shares the height missing to target among the range's objects except the last, which has no gap
// below it. Ten spare pixels over four objects give a step of 3 and leave 1; two spare pixels give
// 1 to each of the first two. The raised heights stay in the list and count in later measurements.
void SpreadExtraHeight(const sggui::IGraphics& graphics, CVisibleObjectList& list,
                       const CVisibleRange& range, double target) {
  const int32_t i0 = range.FirstLocation.objectIndex;
  const int32_t i1 = range.LastLocation.objectIndex;
  if (i0 < 0 || i1 >= list.GetSize() || i1 <= i0) return;
  double used = 0;
  for (int32_t i = i0; i <= i1; ++i) used += list.GetAt(i).GetHeight(graphics);
  int32_t extra = graphics.PointsToPixelsY(target - used);
  if (extra <= 0) return;
  const int32_t step = std::max(extra / (i1 - i0), 1);
  const double stepPoints = graphics.PixelsToPointsY(step);
  for (int32_t k = i0; extra > 0 && k < i1; ++k) {
    CVisibleObject& object = list.GetAt(k);
    object.SetHeight(object.GetHeight(graphics) + stepPoints);
    extra -= step;
  }
}

namespace viewportlayout {

// The position of the code index a hit test gave on the line; past the
// text, the start of the line's last run, never the line's end.
uint32_t PositionOfIndex(const CFormattedLine& line, uint32_t index) {
  const sgutil::TMngPointer<CFENKPreparedText> text = line.GetPreparedText();
  // For a line at 200 with 10 codes whose last run starts at code 7, an index of 10 gives 214 and
  // not 220, which is past the line's text.
  if (index == line.GetCodeCount() && text.Get() != nullptr && !text->GetItems().empty()) {
    return line.GetStartPosition() + 2 * text->GetItems().back().codeIndex;
  }
  return line.GetStartPosition() + 2 * index;
}

}  // namespace viewportlayout

// Answers with a text position only for a point on a cluster: x is moved by the text's own offset
// before the test, and a miss gives kNoPosition. An object without text answers with its start.
uint32_t GetPositionAtPoint(const sggui::IGraphics& graphics, CVisibleObject& object, double x,
                            double y) {
  if (!object.HasText()) return object.GetStartPosition();
  const CFormattedLine& line = object.GetLineAtY(graphics, y);
  uint32_t index = 0;
  uint32_t cluster = 0;
  if (line.HitTest(x - object.GetTextX(), index, cluster) != CFormattedLine::kOnCluster) {
    return CVisibleObjectList::kNoPosition;
  }
  return viewportlayout::PositionOfIndex(line, index);
}

// Does not ask whether the test hit, unlike GetPositionAtPoint, so an x beside the text still
// gives a position: that of the index HitTest left, or the line's start if the index is still 0.
uint32_t GetPositionAtX(const CVisibleObject& object, int32_t lineIndex, double x) {
  if (!object.HasText()) return object.GetStartPosition();
  const CFormattedLine& line = object.GetLine(lineIndex);
  uint32_t index = 0;
  uint32_t cluster = 0;
  line.HitTest(x - object.GetTextX(), index, cluster);
  return viewportlayout::PositionOfIndex(line, index);
}

}  // namespace fenk

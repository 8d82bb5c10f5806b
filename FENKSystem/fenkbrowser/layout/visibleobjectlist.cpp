/*
 * Finds objects and lines in a list of laid-out objects and steps from line to line. Position
 * lookups rest on one binary search, which needs the objects in text order; FindLocationOfPosition
 * refines its answer to a line. The stepping methods treat the lines of all objects as one run and
 * may leave the list at either end, so a walk has to test a location before handing it to GetAt,
 * which throws on an index outside.
 */
#include "fenkbrowser/layout/visibleobjectlist.h"

#include <algorithm>

#include "sgutil/text/stringutil.h"

namespace fenk {

SG_DEFINE_EXCEPTION(CVisibleObjectListInvalidIndexException, sgutil::CLogicException);

namespace {

[[noreturn]] void ThrowBadIndex(int32_t index, size_t size) {
  SG_THROW(CVisibleObjectListInvalidIndexException,
           u"index=" + sgutil::IntToWString(index, 10) + u", size=" +
               sgutil::UIntToWString(static_cast<uint32_t>(size), 10));
}

}  // namespace

const CVisibleObject& CVisibleObjectList::GetAt(int32_t index) const {
  // Backward walks can hand on negative indexes; they are refused like any other.
  if (index < 0 || static_cast<size_t>(index) >= m_objects.size())
    ThrowBadIndex(index, m_objects.size());
  return m_objects[static_cast<size_t>(index)];
}

CVisibleObject& CVisibleObjectList::GetAt(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= m_objects.size())
    ThrowBadIndex(index, m_objects.size());
  return m_objects[static_cast<size_t>(index)];
}

// An object holds the positions from its start up to, but not including, its end. A graphic-only
// object, whose start and end are equal, always sends the search left or right, so it can be
// answered only through the look at the object before a match.
int32_t CVisibleObjectList::FindIndexOfPosition(uint32_t position) const {
  int32_t lo = 0;
  int32_t hi = GetSize() - 1;
  while (lo <= hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const CVisibleObject& object = m_objects[static_cast<size_t>(mid)];
    if (position < object.GetStartPosition()) {
      hi = mid - 1;
    } else if (position < object.GetEndPosition()) {
      // A graphic-only object covers no text: the one before a line at the
      // same start is the paragraph's graphic, found for that start unless
      // it stands below its paragraph.
      if (mid > 0) {
        // The two objects' starts are compared, not the position. With a graphic above at 40 and
        // its line covering 40 to 60, a search for 40 matches the line and answers the graphic's
        // index.
        const CVisibleObject& before = m_objects[static_cast<size_t>(mid - 1)];
        if (before.GetStartPosition() == object.GetStartPosition() &&
            (before.HasText() || before.GetAdornment().Kind != kGraphicBelow)) {
          return mid - 1;
        }
      }
      return mid;
    } else {
      lo = mid + 1;
    }
  }
  return -1;
}

CLineLocation CVisibleObjectList::FindLocationOfPosition(uint32_t position) const {
  // The index may be that of a graphic, which has no lines, so the walk goes on to the next object
  // with text before asking for a line.
  int32_t index = FindIndexOfPosition(position);
  if (index < 0) return {};
  while (index < GetSize() && !m_objects[static_cast<size_t>(index)].HasText()) ++index;
  if (index >= GetSize()) return {};
  return {index, m_objects[static_cast<size_t>(index)].GetLineIndexOfPosition(position)};
}

uint32_t CVisibleObjectList::GetFirstTextPosition() const {
  const auto found = std::find_if(m_objects.begin(), m_objects.end(),
                                  [](const CVisibleObject& o) { return o.HasText(); });
  return found == m_objects.end() ? kNoPosition : found->GetStartPosition();
}

uint32_t CVisibleObjectList::GetEndPosition() const {
  return m_objects.empty() ? kNoPosition : m_objects.back().GetEndPosition();
}

CLineLocation CVisibleObjectList::GetLastLocation() const {
  if (m_objects.empty()) return {};
  return {GetSize() - 1, std::max(m_objects.back().GetLineCount() - 1, 0)};
}

// After the last line of the last object the answer is {size, 0}; stepping on from there throws in
// GetAt. In an object of three lines at index 2, {2, 1} leads to {2, 2} and then to {3, 0}.
CLineLocation CVisibleObjectList::GetNextLocation(const CLineLocation& location) const {
  const CVisibleObject& object = GetAt(location.objectIndex);
  if (object.GetLineCount() > 1 && location.lineIndex + 1 < object.GetLineCount()) {
    return {location.objectIndex, location.lineIndex + 1};
  }
  return {location.objectIndex + 1, 0};
}

CLineLocation CVisibleObjectList::GetPreviousLocation(const CLineLocation& location) const {
  if (location.lineIndex > 0 && GetAt(location.objectIndex).GetLineCount() > 1) {
    return {location.objectIndex, location.lineIndex - 1};
  }
  if (location.objectIndex <= 0) return {location.objectIndex - 1, 0};
  return {location.objectIndex - 1,
          std::max(GetAt(location.objectIndex - 1).GetLineCount() - 1, 0)};
}

// An index outside the list throws only when the loop reaches it, after the objects before it have
// been processed.
bool CVisibleObjectList::ProcessRange(IVisibleObjectProcessor& processor, int32_t first,
                                      int32_t last) {
  bool goOn = true;
  for (int32_t i = first; i <= last && goOn; ++i) goOn = processor.Process(GetAt(i));
  return goOn;
}

}  // namespace fenk

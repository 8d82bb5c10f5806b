#pragma once
// CVisibleObjectList: the laid-out objects of a view, a print page or a
// cache entry, in text order, top to bottom. Drawing walks it with a
// processor; scrolling, caret movement and hit tests address objects by
// index and lines by CLineLocation. Positions are byte offsets, compared
// unsigned.

#include <cstdint>
#include <vector>

#include "fenkbrowser/layout/visibleobject.h"
#include "sgutil/core/exception.h"

namespace fenk {

// An index outside the list: "index=" n ", size=" m.
SG_DECLARE_EXCEPTION(CVisibleObjectListInvalidIndexException, sgutil::CLogicException);

class CVisibleObjectList {
 public:
  static constexpr uint32_t kNoPosition = 0xFFFFFFFF;

  class IVisibleObjectProcessor {
   public:
    virtual ~IVisibleObjectProcessor() = default;
    // Whether to go on.
    virtual bool Process(CVisibleObject& object) = 0;
  };

  int32_t GetSize() const { return static_cast<int32_t>(m_objects.size()); }
  bool IsEmpty() const { return m_objects.empty(); }
  // An index below 0 or at or past the size throws
  // CVisibleObjectListInvalidIndexException.
  const CVisibleObject& GetAt(int32_t index) const;
  CVisibleObject& GetAt(int32_t index);
  void Add(const CVisibleObject& object) { m_objects.push_back(object); }
  void Append(const std::vector<CVisibleObject>& objects) {
    m_objects.insert(m_objects.end(), objects.begin(), objects.end());
  }
  void Prepend(const std::vector<CVisibleObject>& objects) {
    m_objects.insert(m_objects.begin(), objects.begin(), objects.end());
  }
  void Clear() { m_objects.clear(); }

  // The object that holds the position; a graphic above or beside a
  // paragraph is found for the paragraph's start. -1 when none.
  int32_t FindIndexOfPosition(uint32_t position) const;
  // The line that holds the position, {-1, -1} when none.
  CLineLocation FindLocationOfPosition(uint32_t position) const;
  // kNoPosition when no object has text.
  uint32_t GetFirstTextPosition() const;
  // kNoPosition for an empty list.
  uint32_t GetEndPosition() const;
  CLineLocation GetLastLocation() const;
  // May point past the list's end.
  CLineLocation GetNextLocation(const CLineLocation& location) const;
  // May point before the list's start ({-1, 0} before {0, 0}).
  CLineLocation GetPreviousLocation(const CLineLocation& location) const;
  // Calls the processor for first..last until it answers false; its last
  // answer, true for an empty range.
  bool ProcessRange(IVisibleObjectProcessor& processor, int32_t first, int32_t last);

 private:
  std::vector<CVisibleObject> m_objects;
};

}  // namespace fenk

#pragma once
// IDataFilter: the publications a search is restricted to, each selected
// whole or with a set of its documents. A filter reports a new modification
// identity whenever its contents change, so that searches can tell whether
// a filter changed since they last ran.

#include <cstdint>

namespace fenk {
class CModificationInfo;
}

namespace ure {

class IDataFilter {
 public:
  virtual ~IDataFilter() = default;

  // Whether publications are reported in ascending order.
  virtual bool IsSorted() = 0;
  virtual uint32_t GetPublicationCount() = 0;
  virtual int32_t GetPublication(uint32_t position) = 0;
  // 0 when the publication is absent or selected whole.
  virtual uint32_t GetDocumentCount(int32_t publication) = 0;
  // The selected documents in ascending order.
  virtual int32_t GetDocument(int32_t publication, uint32_t position) = 0;
  virtual bool HasPublication(int32_t publication) = 0;
  virtual bool HasDocument(int32_t publication, int32_t document) = 0;
  // Present with no documents selected.
  virtual bool IsWholePublication(int32_t publication) = 0;
  virtual void GetModificationInfo(fenk::CModificationInfo& modification) = 0;
};

}  // namespace ure

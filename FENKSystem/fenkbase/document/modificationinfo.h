#pragma once
// CModificationInfo: the identifier of one revision of a document's content
// (or of a publication's, or of a whole library index's): a 16-byte GUID
// that changes whenever the content does. The nil GUID means that no
// revision is known. A plain value: copied, assigned and compared whole.

#include "sgutil/text/uuid.h"

namespace fenk {

class CModificationInfo {
 public:
  // The nil GUID.
  CModificationInfo() = default;
  explicit CModificationInfo(const sgutil::CUuid& guid) : m_guid(guid) {}

  const sgutil::CUuid& GetGuid() const { return m_guid; }

  bool operator==(const CModificationInfo& other) const = default;

 private:
  sgutil::CUuid m_guid;
};

}  // namespace fenk

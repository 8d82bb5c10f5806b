#pragma once
// The modification table of a document: the modification information that
// identifies the revision of its content (fenkbase/document/modificationinfo.h).
//
// CDocumentModificationTable is the table of a document opened from a FENK
// document stream. It neither reads nor writes any area: it starts with the
// nil GUID and keeps what it is given for as long as it lives, which is as
// long as the document stream that made it. Used by one thread at a time.

#include "fenkbase/document/modificationinfo.h"

namespace fenk {

class IDocumentModificationTable {
 public:
  virtual ~IDocumentModificationTable() = default;
  virtual CModificationInfo GetModificationInfo() = 0;
  virtual void SetModificationInfo(const CModificationInfo& info) = 0;
};

class CDocumentModificationTable : public IDocumentModificationTable {
 public:
  // The nil GUID.
  CDocumentModificationTable() = default;
  CDocumentModificationTable(const CDocumentModificationTable&) = delete;
  CDocumentModificationTable& operator=(const CDocumentModificationTable&) = delete;

  CModificationInfo GetModificationInfo() override { return m_info; }
  void SetModificationInfo(const CModificationInfo& info) override { m_info = info; }

 private:
  CModificationInfo m_info;
};

}  // namespace fenk

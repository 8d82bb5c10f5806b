#pragma once
// CHelpDataFieldProvider: writes the body of the research area's help
// document: a heading, then every document of the help publication as a
// link to it, each followed by its chapters as links to them. The start
// of every document title written is kept as an entry position (kind 0).
// Made for one composition. Errors of the publication, its documents and
// indexes and of the builder pass through. User-interface thread only.

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "ureappframework/composite/compositeindexeddocumentbuilder.h"

namespace ure {
class IPublication;
}

class CHelpDataFieldProvider
    : public ureappframework::CCompositeIndexedDocumentBuilder::IDataFieldProvider {
 public:
  struct SEntryPosition {
    int32_t position;
    int32_t kind;
    friend bool operator==(const SEntryPosition& a, const SEntryPosition& b) {
      return a.position == b.position && a.kind == b.kind;
    }
  };

  // The help publication, its number in the collection that lists it,
  // and that collection's id (the links name them).
  CHelpDataFieldProvider(const sgutil::TMngPointer<ure::IPublication>& help,
                         int32_t publicationNumber, uint32_t collectionId);
  ~CHelpDataFieldProvider() override;

  void ProvideDataField(const fenk::CFENKString& fieldName,
                        ureappframework::CCompositeIndexedDocumentBuilder& builder) override;

  // Always true: a help publication without documents still shows its
  // heading.
  bool HasContent() const { return m_hasContent; }
  std::vector<SEntryPosition> GetEntryPositions() const { return m_entryPositions; }

 private:
  void WriteDocument(ureappframework::CCompositeIndexedDocumentBuilder& builder, uint16_t language,
                     uint32_t number);

  sgutil::TMngPointer<ure::IPublication> m_help;
  int32_t m_publicationNumber;
  uint32_t m_collectionId;
  bool m_hasContent = true;
  std::vector<SEntryPosition> m_entryPositions;
};

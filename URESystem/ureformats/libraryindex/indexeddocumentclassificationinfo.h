#pragma once
// CIndexedDocumentClassificationInfo: the class number of every document of
// every publication, section 11 of the library index file (layout in
// docs/formats/indexsections.md), stored per publication as runs of
// consecutive documents with the same class. Besides the class of one
// document it offers a cursor that walks, in publication and document order,
// every document of a chosen class.
//
// The section is read whole when the decoder is built; the per-class index
// behind the cursor is built on first use. Not thread-safe (the cursor and
// the lazily built index).

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/streams/istreambuffer.h"

namespace ure {

SG_DECLARE_EXCEPTION(CIndexedDocumentClassDataFormatException, sgutil::CFormatException);

class IIndexedDocumentClassificationInfo {
 public:
  virtual ~IIndexedDocumentClassificationInfo() = default;
  // The document's class, 0 when no run covers it.
  virtual uint32_t GetClass(uint32_t publication, uint32_t document) = 0;
  // Selects the class that the cursor walks; true when it occurs anywhere.
  // The cursor then holds no position.
  virtual bool SelectClass(uint32_t documentClass) = 0;
  // The first, next, previous and last document of the selected class; false,
  // leaving the outputs alone, when there is none. Next after the last document
  // and Previous before the first leave the cursor past that end, from
  // where the opposite move returns to the last or the first document; without a
  // position both answer false.
  virtual bool First(uint32_t& publication, uint32_t& document) = 0;
  virtual bool Next(uint32_t& publication, uint32_t& document) = 0;
  virtual bool Previous(uint32_t& publication, uint32_t& document) = 0;
  virtual bool Last(uint32_t& publication, uint32_t& document) = 0;
  // Places the cursor on the document when it has the selected class; false,
  // with the cursor where it was, otherwise.
  virtual bool MoveTo(uint32_t publication, uint32_t document) = 0;
};

class CIndexedDocumentClassificationInfo : public IIndexedDocumentClassificationInfo {
 public:
  // Reads the section at the file position. Throws
  // CIndexedDocumentClassDataFormatException for another version (a missing
  // section, of length 0, among them), for a section cut short or outside
  // the file, for record widths above 32 bits and for more than 65535
  // publications; records that run past their publication throw it when they are
  // read. Errors of the buffer propagate.
  CIndexedDocumentClassificationInfo(sgutil::IStreamBuffer& file, uint32_t position,
                                     uint32_t length);
  ~CIndexedDocumentClassificationInfo() override;

  uint32_t GetClass(uint32_t publication, uint32_t document) override;
  bool SelectClass(uint32_t documentClass) override;
  bool First(uint32_t& publication, uint32_t& document) override;
  bool Next(uint32_t& publication, uint32_t& document) override;
  bool Previous(uint32_t& publication, uint32_t& document) override;
  bool Last(uint32_t& publication, uint32_t& document) override;
  bool MoveTo(uint32_t publication, uint32_t document) override;

 private:
  struct SPublication;
  struct SClassEntry {
    // The publications that hold the class, ascending.
    std::vector<uint16_t> publications;
  };
  using Runs = std::vector<std::pair<uint32_t, uint32_t>>;
  enum class EPosition { kNone, kAt, kBeforeFirst, kAfterLast };

  SPublication LocatePublication(uint32_t publication) const;
  // Calls visit(first document, last document, class) for every run of the
  // publication in order.
  template <class Visit>
  void WalkPublication(uint32_t publication, Visit visit) const;
  void BuildIndex();
  Runs CollectRuns(uint32_t publication) const;
  bool Place(uint32_t& publication, uint32_t& document);

  std::vector<uint8_t> m_section;
  uint32_t m_firstWidth = 0;
  uint32_t m_countWidth = 0;
  uint32_t m_classWidth = 0;
  uint32_t m_publicationWidth = 0;
  uint32_t m_publicationCount = 0;
  uint64_t m_publicationTable = 0;
  uint64_t m_records = 0;

  bool m_indexBuilt = false;
  std::map<uint32_t, SClassEntry> m_classes;
  const SClassEntry* m_selected = nullptr;
  uint32_t m_selectedClass = 0;
  EPosition m_position = EPosition::kNone;
  size_t m_listPosition = 0;
  Runs m_runs;
  size_t m_run = 0;
  uint32_t m_document = 0;
};

}  // namespace ure

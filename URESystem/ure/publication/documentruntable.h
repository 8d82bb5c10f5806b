#pragma once
// CDocumentRunTable: a chapter or section table of a publication file
// (docs/formats/publication.md): entries that say "number N is held by the
// documents first to first + count - 1". A number may have several entries,
// which keep their table order; entries are not sorted.
//
// The table is decoded whole when it is made and indexed by number and by
// document, so that callers that walk every chapter or every document do
// not rescan the table per question. An entry whose count is 0 holds no document.

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ure {

class CDocumentRunTable {
 public:
  enum class EKind { kChapter, kSection };

  struct SRun {
    uint32_t number = 0;
    uint32_t first = 0;
    uint32_t count = 0;
  };

  // Decodes the table's bytes. A version other than 1 throws the kind's
  // format exception ("Incorrect chapter table version" or "Incorrect
  // section table version"), as does a table whose header or entries run
  // past its bytes.
  CDocumentRunTable(const uint8_t* bytes, uint32_t length, EKind kind);

  // Appends (first, count) of every entry of the number, in table order;
  // true when there was one.
  bool GetDocuments(uint32_t number, std::vector<uint32_t>& firsts,
                    std::vector<uint32_t>& counts) const;
  // The number of the first entry, in table order, whose documents hold
  // the document.
  bool FindDocument(uint32_t document, uint32_t& number) const;

  const std::vector<SRun>& GetRuns() const { return m_runs; }

 private:
  // A stretch of documents that the same first entry holds: [start, end).
  struct SStretch {
    uint32_t start = 0;
    uint64_t end = 0;
    uint32_t number = 0;
  };

  void IndexDocuments();

  std::vector<SRun> m_runs;
  // Number -> indexes of its entries, ascending.
  std::unordered_map<uint32_t, std::vector<uint32_t>> m_byNumber;
  // The documents that some entry holds, ascending, each stretch with the
  // number of the first entry in table order that holds it.
  std::vector<SStretch> m_stretches;
};

}  // namespace ure

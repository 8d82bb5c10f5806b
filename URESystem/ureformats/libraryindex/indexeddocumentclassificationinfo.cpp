/*
 * Answers which class a document has, and walks the documents of one class, over runs packed as
 * variable-length bit records. LocatePublication turns a publication number into the bit range of
 * its records, and both ways of reading start from it: GetClass searches the sync table and
 * decodes a short stretch, while WalkPublication decodes the whole publication. The cursor needs
 * SelectClass first, which builds an index from class to publications on its first call. After
 * that First, Last or MoveTo gives it a position, and it holds the runs of one publication at a
 * time.
 */
#include "ureformats/libraryindex/indexeddocumentclassificationinfo.h"

#include <algorithm>
#include <string>

#include "ureformats/internal/sectionbits.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr uint32_t kClassificationVersion = 1;
// Every 32nd record of a publication carries the number of its first
// document; the others continue where the record before ended.
constexpr uint32_t kSyncInterval = 32;
constexpr uint64_t kMaxDocument = 0xFFFFFFFF;

[[noreturn]] void ClassificationThrowMalformed(const std::u16string& what) {
  throw CIndexedDocumentClassDataFormatException(what, u"indexeddocumentclassificationinfo",
                                                 __LINE__);
}

// Decodes the tagged run records of the section: three short forms and a
// long one whose field widths the section states.
class CDocumentClassDecoder {
 public:
  // One run of consecutive documents with the same class; length is the record's own size in bits,
  // by which a reader steps to the next record.
  struct SRecord {
    uint32_t length = 0;
    // Absolute in the long form, 0 in the short ones; counts only where a
    // publication's numbering restarts.
    uint32_t first = 0;
    // Wider than the stored field because one is added to it: a 32-bit field can give 4294967296
    // documents.
    uint64_t count = 0;
    uint32_t documentClass = 0;
  };

  CDocumentClassDecoder(const std::vector<uint8_t>& section, uint32_t firstWidth,
                        uint32_t countWidth, uint32_t classWidth)
      : m_bits(section, &ClassificationThrowMalformed),
        m_firstWidth(firstWidth),
        m_countWidth(countWidth),
        m_classWidth(classWidth) {}

  // The record at the bit position, which must end by the bit position end.
  SRecord DecodeDocumentClassRecord(uint64_t at, uint64_t end) const {
    // The two lowest bits choose the form, and 32 bits are enough to hold any short form whole.
    // Counts are stored less one, so no run is empty. The low nine bits 10 00100 01, for example,
    // are form 1 with a stored count of 4 and class 2: a run of 5 documents in 9 bits.
    const uint32_t head = m_bits.Peek(at, 32);
    SRecord record;
    switch (head & 3) {
      // 2 + 1 + 2 bits: 1 or 2 documents, class 0 to 3.
      case 0:
        record = {5, 0, internal::BitField(head, 2, 1) + uint64_t{1},
                  internal::BitField(head, 3, 2)};
        break;
      // 2 + 5 + 2 bits: 1 to 32 documents, class 0 to 3.
      case 1:
        record = {9, 0, internal::BitField(head, 2, 5) + uint64_t{1},
                  internal::BitField(head, 7, 2)};
        break;
      // 2 + 10 + 1 bits: 1 to 1024 documents, class 0 or 1.
      case 2:
        record = {13, 0, internal::BitField(head, 2, 10) + uint64_t{1},
                  internal::BitField(head, 12, 1)};
        break;
      default: {
        // With three fields of up to 32 bits this form can take 98 bits, more than the head holds,
        // so each field is read from the section at its own position.
        uint64_t field = at + 2;
        record.first = m_bits.ReadAt(field, m_firstWidth);
        field += m_firstWidth;
        record.count = m_bits.ReadAt(field, m_countWidth) + uint64_t{1};
        field += m_countWidth;
        record.documentClass = m_bits.ReadAt(field, m_classWidth);
        record.length = static_cast<uint32_t>(field + m_classWidth - at);
      }
    }
    // The first test must come first: the subtraction is unsigned and would wrap for a position
    // past the end.
    if (at > end || record.length > end - at) {
      ClassificationThrowMalformed(u"A record at bit " + Decimal(at) +
                                   u" runs past the end of its publication at bit " + Decimal(end) +
                                   u".");
    }
    return record;
  }

 private:
  internal::CSectionBits m_bits;
  uint32_t m_firstWidth;
  uint32_t m_countWidth;
  uint32_t m_classWidth;
};

}  // namespace

// The bit range of a publication's records and its sync table.
struct CIndexedDocumentClassificationInfo::SPublication {
  // Stays true until the records' end has been read and checked, so every early return reports a
  // publication without records.
  bool empty = true;
  uint32_t syncWidth = 0;
  uint32_t syncCount = 0;
  // This and the two positions below count bits from the start of the section, whereas the sync
  // entries themselves count from records.
  uint64_t syncTable = 0;
  uint64_t records = 0;
  uint64_t end = 0;
};

CIndexedDocumentClassificationInfo::CIndexedDocumentClassificationInfo(sgutil::IStreamBuffer& file,
                                                                       uint32_t position,
                                                                       uint32_t length)
    : m_section(internal::ReadSectionBytes(file, position, length, &ClassificationThrowMalformed)) {
  // A missing section reads as version 0.
  if (m_section.empty() || m_section[0] != kClassificationVersion) {
    ClassificationThrowMalformed(
        u"Document classification table decoder has encountered data of a different version.");
  }
  internal::CSectionBits bits(m_section, &ClassificationThrowMalformed);
  bits.Skip(8);
  m_firstWidth = bits.Read(8);
  m_countWidth = bits.Read(8);
  m_classWidth = bits.Read(8);
  // Each width is read from 8 bits and could be as large as 255, but the decoder takes each field
  // as a 32-bit value.
  for (const uint32_t width : {m_firstWidth, m_countWidth, m_classWidth}) {
    if (width > 32) {
      ClassificationThrowMalformed(u"A long record field of " + Decimal(width) +
                                   u" bits is wider than 32 bits.");
    }
  }
  m_publicationWidth = bits.Read(5);
  m_publicationCount = bits.ReadBTEC1();
  // Publications are listed by 16-bit numbers.
  if (m_publicationCount > 0xFFFF) {
    ClassificationThrowMalformed(u"The section counts " + Decimal(m_publicationCount) +
                                 u" publications, more than 65535.");
  }
  m_publicationTable = bits.GetPosition();
  if (uint64_t{m_publicationCount} * m_publicationWidth > bits.Remaining()) {
    ClassificationThrowMalformed(u"The publication table is cut short.");
  }
  // The publication table's entries are bit offsets from here, not from the start of the section.
  m_records = m_publicationTable + uint64_t{m_publicationCount} * m_publicationWidth;
}

CIndexedDocumentClassificationInfo::~CIndexedDocumentClassificationInfo() = default;

CIndexedDocumentClassificationInfo::SPublication
CIndexedDocumentClassificationInfo::LocatePublication(uint32_t publication) const {
  internal::CSectionBits bits(m_section, &ClassificationThrowMalformed);
  const auto entry = [&](uint32_t p) {
    return m_records +
           bits.ReadAt(m_publicationTable + uint64_t{p} * m_publicationWidth, m_publicationWidth);
  };
  SPublication located;
  const uint64_t start = entry(publication);
  // No length is stored: a publication ends where the next one starts, and the last one ends with
  // the section. The caller must pass a number below the publication count.
  located.end = publication + 1 < m_publicationCount ? entry(publication + 1) : bits.GetLength();
  if (start > located.end || located.end > bits.GetLength()) {
    ClassificationThrowMalformed(u"Publication " + Decimal(publication) +
                                 u"'s record lies outside the section.");
  }
  if (start == located.end) return located;
  // The section is stored in whole bytes: fewer than 8 bits after the last
  // publication's start are the padding of an empty record.
  if (publication + 1 == m_publicationCount && located.end - start < 8) return located;
  bits.Seek(start);
  located.syncWidth = bits.Read(5);
  located.syncCount = bits.ReadBTEC1();
  located.syncTable = bits.GetPosition();
  if (uint64_t{located.syncCount} * located.syncWidth > located.end - located.syncTable) {
    ClassificationThrowMalformed(u"The sync table of publication " + Decimal(publication) +
                                 u" runs past its record.");
  }
  located.records = located.syncTable + uint64_t{located.syncCount} * located.syncWidth;
  // The last sync entry is the end of the records.
  if (located.syncCount == 0) return located;
  const uint64_t recordsEnd =
      located.records +
      bits.ReadAt(located.syncTable + uint64_t{located.syncCount - 1} * located.syncWidth,
                  located.syncWidth);
  if (recordsEnd > located.end) {
    ClassificationThrowMalformed(u"The records of publication " + Decimal(publication) +
                                 u" run past its record.");
  }
  // Narrows the end from that of the whole publication to that of its last record, so that padding
  // is not decoded as further records.
  located.end = recordsEnd;
  located.empty = false;
  return located;
}

// Decodes the records one after another from the publication's start, without using the sync
// table. Runs are checked as they are met, so visit may have been called for earlier runs when a
// damaged one throws.
template <class Visit>
void CIndexedDocumentClassificationInfo::WalkPublication(uint32_t publication, Visit visit) const {
  const SPublication located = LocatePublication(publication);
  if (located.empty) return;
  const CDocumentClassDecoder decoder(m_section, m_firstWidth, m_countWidth, m_classWidth);
  uint64_t next = 0;
  uint64_t at = located.records;
  for (uint64_t k = 0; at < located.end; ++k) {
    const auto record = decoder.DecodeDocumentClassRecord(at, located.end);
    at += record.length;
    // Records 0, 32, 64 and so on take their own first document; a short form in such a place
    // starts at document 0. If record 0 starts at 10 with 3 documents and record 1 is a short form
    // of 2, the runs are 10 to 12 and 13 to 14.
    const uint64_t first = k % kSyncInterval == 0 ? record.first : next;
    next = first + record.count;
    // The count is at least 1, so next is at least 1 too and the subtraction cannot wrap. The sum
    // is kept in 64 bits so that a run past the limit shows here instead of starting again at 0.
    if (next - 1 > kMaxDocument) {
      ClassificationThrowMalformed(u"A run of publication " + Decimal(publication) +
                                   u" goes past the largest document number.");
    }
    visit(static_cast<uint32_t>(first), static_cast<uint32_t>(next - 1), record.documentClass);
  }
}

// A binary search over the sync records narrows the work to the records between two sync entries,
// which are then decoded in order. Documents before the first run or in a gap between runs give 0,
// as does a publication number out of range.
uint32_t CIndexedDocumentClassificationInfo::GetClass(uint32_t publication, uint32_t document) {
  if (publication >= m_publicationCount) return 0;
  const SPublication located = LocatePublication(publication);
  if (located.empty) return 0;
  const internal::CSectionBits bits(m_section, &ClassificationThrowMalformed);
  const CDocumentClassDecoder decoder(m_section, m_firstWidth, m_countWidth, m_classWidth);
  const auto sync = [&](uint32_t k) {
    return located.records +
           bits.ReadAt(located.syncTable + uint64_t{k} * located.syncWidth, located.syncWidth);
  };
  // The last sync record that starts at or before the document.
  uint32_t low = 0;
  // The last sync entry is the end of the records and not a record, so the search must never
  // decode it.
  uint32_t high = located.syncCount - 1;
  // Ends with low as the number of sync records that start at or before the document. With sync
  // records starting at documents 10 and 500, document 200 gives low = 1, so the scan runs from
  // sync entry 0 to sync entry 1.
  while (low < high) {
    const uint32_t mid = low + (high - low) / 2;
    if (document < decoder.DecodeDocumentClassRecord(sync(mid), located.end).first) {
      high = mid;
    } else {
      low = mid + 1;
    }
  }
  uint64_t at = low == 0 ? located.records : sync(low - 1);
  const uint64_t scanEnd = sync(low);
  if (at > located.end || scanEnd > located.end) {
    ClassificationThrowMalformed(u"A sync entry of publication " + Decimal(publication) +
                                 u" points past its records.");
  }
  // The scan starts at a sync record, whose first document is absolute.
  uint64_t next = 0;
  // The scan may begin at any sync record, so it is the first record decoded, not a record number,
  // that supplies the absolute start.
  bool started = false;
  do {
    if (at >= located.end) break;
    const auto record = decoder.DecodeDocumentClassRecord(at, located.end);
    at += record.length;
    const uint64_t first = started ? next : record.first;
    started = true;
    next = first + record.count;
    if (document >= first && document < next) return record.documentClass;
  } while (at < scanEnd);
  return 0;
}

void CIndexedDocumentClassificationInfo::BuildIndex() {
  if (m_indexBuilt) return;
  // Built aside, so that a damaged record leaves no half-built index.
  std::map<uint32_t, SClassEntry> classes;
  for (uint32_t p = 0; p < m_publicationCount; ++p) {
    // Publications are visited in ascending order, so comparing with the last listed one is enough
    // to list each once, and the lists come out sorted as MoveTo's search requires. The
    // constructor's limit of 65535 publications keeps the number within 16 bits.
    WalkPublication(p, [&](uint32_t, uint32_t, uint32_t documentClass) {
      SClassEntry& entry = classes[documentClass];
      if (entry.publications.empty() || entry.publications.back() != p) {
        entry.publications.push_back(static_cast<uint16_t>(p));
      }
    });
  }
  m_classes = std::move(classes);
  m_indexBuilt = true;
}

bool CIndexedDocumentClassificationInfo::SelectClass(uint32_t documentClass) {
  BuildIndex();
  const auto found = m_classes.find(documentClass);
  // Points into the map, which BuildIndex fills once and then leaves alone, so the pointer stays
  // valid for the life of the decoder.
  m_selected = found == m_classes.end() ? nullptr : &found->second;
  m_selectedClass = documentClass;
  // A new selection drops the old position, and Next and Previous answer false until First, Last
  // or MoveTo sets one.
  m_position = EPosition::kNone;
  m_runs.clear();
  return m_selected != nullptr;
}

// Walks the whole publication again and keeps the selected class's runs as inclusive pairs. For a
// publication from the selected list the result has at least one run, because the index was built
// by the same walk; the cursor methods rely on this when they call front() and back().
CIndexedDocumentClassificationInfo::Runs CIndexedDocumentClassificationInfo::CollectRuns(
    uint32_t publication) const {
  Runs runs;
  WalkPublication(publication, [&](uint32_t first, uint32_t last, uint32_t documentClass) {
    if (documentClass == m_selectedClass) runs.emplace_back(first, last);
  });
  return runs;
}

// The common end of a successful move: the list position and the document must be set before the
// call, since the outputs are taken from them.
bool CIndexedDocumentClassificationInfo::Place(uint32_t& publication, uint32_t& document) {
  m_position = EPosition::kAt;
  publication = m_selected->publications[m_listPosition];
  document = m_document;
  return true;
}

bool CIndexedDocumentClassificationInfo::First(uint32_t& publication, uint32_t& document) {
  if (m_selected == nullptr) return false;
  m_listPosition = 0;
  m_runs = CollectRuns(m_selected->publications[0]);
  m_run = 0;
  m_document = m_runs.front().first;
  return Place(publication, document);
}

bool CIndexedDocumentClassificationInfo::Last(uint32_t& publication, uint32_t& document) {
  if (m_selected == nullptr) return false;
  m_listPosition = m_selected->publications.size() - 1;
  m_runs = CollectRuns(m_selected->publications[m_listPosition]);
  m_run = m_runs.size() - 1;
  m_document = m_runs.back().second;
  return Place(publication, document);
}

bool CIndexedDocumentClassificationInfo::Next(uint32_t& publication, uint32_t& document) {
  if (m_position == EPosition::kBeforeFirst) return First(publication, document);
  if (m_position != EPosition::kAt) return false;
  // Tries the nearest step first: the next document of the run, then the next run, then the next
  // listed publication. Runs 5 to 7 and 10 to 10 give 5, 6, 7, 10 before the cursor changes
  // publication.
  if (m_document < m_runs[m_run].second) {
    ++m_document;
  } else if (m_run + 1 < m_runs.size()) {
    m_document = m_runs[++m_run].first;
  } else if (m_listPosition + 1 < m_selected->publications.size()) {
    m_runs = CollectRuns(m_selected->publications[++m_listPosition]);
    m_run = 0;
    m_document = m_runs.front().first;
  } else {
    // Only the state changes here; the outputs are not written, and Previous goes through Last to
    // find its place again.
    m_position = EPosition::kAfterLast;
    return false;
  }
  return Place(publication, document);
}

bool CIndexedDocumentClassificationInfo::Previous(uint32_t& publication, uint32_t& document) {
  if (m_position == EPosition::kAfterLast) return Last(publication, document);
  if (m_position != EPosition::kAt) return false;
  // The mirror of Next: a step back enters an earlier run or publication at its last document.
  if (m_document > m_runs[m_run].first) {
    --m_document;
  } else if (m_run > 0) {
    m_document = m_runs[--m_run].second;
  } else if (m_listPosition > 0) {
    m_runs = CollectRuns(m_selected->publications[--m_listPosition]);
    m_run = m_runs.size() - 1;
    m_document = m_runs.back().second;
  } else {
    m_position = EPosition::kBeforeFirst;
    return false;
  }
  return Place(publication, document);
}

bool CIndexedDocumentClassificationInfo::MoveTo(uint32_t publication, uint32_t document) {
  if (m_selected == nullptr || publication >= m_publicationCount) return false;
  const auto& list = m_selected->publications;
  // The list names just the publications that hold the class, so a miss here saves decoding the
  // publication's records.
  const auto listed = std::lower_bound(list.begin(), list.end(), publication);
  if (listed == list.end() || *listed != publication) return false;
  // Collected into a local, so that a document without the class, or a damaged record that throws,
  // leaves the cursor's runs and position as they were.
  Runs runs = CollectRuns(publication);
  for (size_t run = 0; run < runs.size(); ++run) {
    if (document >= runs[run].first && document <= runs[run].second) {
      m_runs = std::move(runs);
      m_run = run;
      m_document = document;
      m_listPosition = static_cast<size_t>(listed - list.begin());
      m_position = EPosition::kAt;
      return true;
    }
  }
  return false;
}

}  // namespace ure

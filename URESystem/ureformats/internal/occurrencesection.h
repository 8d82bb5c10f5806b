#pragma once
// COccurrenceSection: a library index section of occurrence lists (the word
// lists' section 2, the Bible citations' section 5): a 9-byte head (the
// lists' format version, the sizes of four record descriptors), the
// descriptors, then the lists, addressed by bit positions counted from the
// section's first bit. Opening a list hands out an occurrence decoder over
// its bits; the decoders keep the descriptors alive.
//
// Opening reads the file through its shared buffer: one thread at a time.
// The decoders over one list share what they learn of where its document
// records lie (CDocumentMarks), for as long as the section lives.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"
#include "ureformats/internal/heldbytes.h"
#include "ureformats/internal/sectionbits.h"
#include "ureformats/occurrences/documentmarks.h"
#include "ureformats/occurrences/ioccurrenceinfo.h"
#include "ureformats/occurrences/occurrencedecoder.h"

namespace ure::internal {

class COccurrenceSection {
 public:
  // Reads the head and the descriptors of the section at the file position.
  // A section of length 0 holds no lists. A head cut short, or descriptors
  // outside the section, fail through fail; malformed descriptors throw
  // CRecordDescriptorFormatException.
  COccurrenceSection(sgutil::IStreamBuffer& file, uint32_t position, uint32_t length,
                     SectionFailFunction fail);
  // The same, keeping at most decodedBytes of lists read whole.
  COccurrenceSection(sgutil::IStreamBuffer& file, uint32_t position, uint32_t length,
                     SectionFailFunction fail, size_t decodedBytes);
  ~COccurrenceSection();
  COccurrenceSection(const COccurrenceSection&) = delete;
  COccurrenceSection& operator=(const COccurrenceSection&) = delete;

  uint64_t GetBitLength() const { return uint64_t{m_length} * 8; }

  // A decoder of the given kind over the list of length bits at bit start
  // of the section, which must lie inside it (else fail). A list format
  // version other than 1 throws COccurrenceDataFormatException. Nothing is
  // read here but at a list's third opening, when it is read whole: the
  // decoders of a list read its bytes from the file as they walk it, a
  // chunk at a time, and keep them in memory, where the next decoder of the
  // same list finds them.
  sgutil::TMngPointer<IOccurrenceInfo> Open(const sgutil::TMngPointer<sgutil::IStreamBuffer>& file,
                                            uint64_t start, uint64_t length, uint32_t kind) const;

  // The four record descriptors (internal to the decoders).
  struct SDescriptors;

 private:
  uint32_t m_position;
  uint32_t m_length;
  SectionFailFunction m_fail;
  uint8_t m_version = 0;
  std::shared_ptr<const SDescriptors> m_descriptors;

  // The document marks of the lists opened, by their first bit (and their
  // length); dropped as a whole when kMaxMarkedLists are held. Together
  // they hold at most kMaxSectionMarks marks, of documents and of the
  // occurrences inside long ones (12 to 16 MB by their kinds), those of
  // lists dropped here included while their decoders live.
  static constexpr size_t kMaxMarkedLists = 4096;
  static constexpr uint32_t kMaxSectionMarks = 1u << 19;
  const std::shared_ptr<CDocumentMarks::CBudget> m_marksBudget =
      std::make_shared<CDocumentMarks::CBudget>(kMaxSectionMarks);
  struct SMarkedList {
    uint64_t length;
    std::shared_ptr<CDocumentMarks> marks;
    // The times the list was opened.
    uint32_t opens;
  };
  mutable std::mutex m_marksMutex;
  mutable std::unordered_map<uint64_t, SMarkedList> m_marks;
  // The bytes of the lists opened, by their first bit (and their length),
  // shared by their decoders: a query's words are mostly those of the
  // queries before, and the lists of common words are walked over and over,
  // book-sized documents at a time; reading them from the file again costs
  // a system call per window. The lists are dropped here as a whole when a
  // list is opened while they hold more than kMaxHeldListBytes (their
  // decoders keep theirs while they live).
  static constexpr size_t kMaxHeldListBytes = size_t{32} << 20;
  struct SHeldList {
    uint64_t length;
    std::shared_ptr<CHeldBytes> bytes;
  };
  mutable std::unordered_map<uint64_t, SHeldList> m_lists;
  // The lists read whole (COccurrenceDecoder::DecodeWhole), by their first
  // bit (and their length), null for a list refused: a list is read whole
  // when it is opened after kOpensBeforeReadingWhole openings (as long as
  // its marks are kept), and when it holds at most kMaxDecodedOccurrences
  // occurrences (some 5 MB; more for a list of that many publications).
  // Together they take at most m_maxDecodedBytes (kMaxDecodedBytes unless
  // the section is made with another budget): the lists opened longest
  // ago make room for a new one (their decoders keep theirs while they
  // live).
  static constexpr uint32_t kOpensBeforeReadingWhole = 2;
  static constexpr uint32_t kMaxDecodedOccurrences = 1u << 17;
  static constexpr size_t kMaxDecodedBytes = size_t{32} << 20;
  struct SDecodedList {
    uint64_t length;
    std::shared_ptr<const COccurrenceDecoder::CDecodedList> list;
    size_t bytes;
    // The opening of the section's lists at which it was opened last.
    uint64_t lastOpened;
  };
  mutable std::unordered_map<uint64_t, SDecodedList> m_decoded;
  size_t m_maxDecodedBytes = kMaxDecodedBytes;
  mutable size_t m_decodedBytes = 0;
  mutable uint64_t m_openings = 0;
  const std::shared_ptr<std::atomic<size_t>> m_heldBytes = std::make_shared<std::atomic<size_t>>(0);
};

}  // namespace ure::internal

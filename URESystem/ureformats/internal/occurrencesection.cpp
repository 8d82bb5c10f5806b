#include "ureformats/internal/occurrencesection.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/streams/littleendian.h"
#include "sgutil/streams/stream.h"
#include "sgutil/streams/windowstreambuffer.h"
#include "ureformats/internal/heldbytes.h"
#include "ureformats/occurrences/occurrencedecoder.h"
#include "ureformats/occurrences/recorddecoder.h"
#include "ureformats/publication/chunkdirectory.h"
#include "ureformats/reading/streamreading.h"

namespace ure::internal {

namespace {

constexpr uint32_t kHeadSize = 9;

}  // namespace

struct COccurrenceSection::SDescriptors {
  std::unique_ptr<CRecordDecoder> header;
  std::unique_ptr<CRecordDecoder> publication;
  std::unique_ptr<CRecordDecoder> document;
  std::unique_ptr<CRecordDecoder> occurrence;
};

namespace {

// A decoder that keeps the descriptors it reads with.
class CSectionListDecoder : public COccurrenceDecoder {
 public:
  CSectionListDecoder(std::shared_ptr<CHeldBytes> held, uint32_t startBit, uint32_t kind,
                      uint8_t version,
                      std::shared_ptr<const COccurrenceSection::SDescriptors> descriptors)
      : COccurrenceDecoder(std::move(held), startBit, kind, version, *descriptors->header,
                           *descriptors->publication, *descriptors->document,
                           *descriptors->occurrence),
        m_descriptors(std::move(descriptors)) {}

 private:
  std::shared_ptr<const COccurrenceSection::SDescriptors> m_descriptors;
};

}  // namespace

COccurrenceSection::COccurrenceSection(sgutil::IStreamBuffer& file, uint32_t position,
                                       uint32_t length, SectionFailFunction fail)
    : m_position(position), m_length(length), m_fail(fail) {
  if (length == 0) return;
  if (uint64_t{position} + length > sgutil::TStream<char>(&file).GetLength()) {
    fail(u"The occurrence lists of " + Decimal(length) + u" bytes at " + Decimal(position) +
         u" do not lie inside the file.");
  }
  const std::vector<uint8_t> head =
      ReadSectionBytes(file, position, length < kHeadSize ? length : kHeadSize, fail);
  if (head.size() < kHeadSize) fail(u"The occurrence lists' head is cut short.");
  m_version = head[0];
  uint64_t sizes[4];
  uint64_t total = kHeadSize;
  for (uint32_t k = 0; k < 4; ++k) {
    sizes[k] = sgutil::LoadU16(&head[1 + 2 * k]);
    total += sizes[k];
  }
  if (total > length) {
    fail(u"The occurrence lists' descriptors of " + Decimal(total - kHeadSize) +
         u" bytes run past the section's end.");
  }
  CChunkStream descriptors(ReadSectionBytes(file, position, static_cast<uint32_t>(total), fail));
  auto loaded = std::make_shared<SDescriptors>();
  uint64_t at = kHeadSize;
  std::unique_ptr<CRecordDecoder>* slots[4] = {&loaded->header, &loaded->publication,
                                               &loaded->document, &loaded->occurrence};
  for (uint32_t k = 0; k < 4; ++k) {
    *slots[k] = std::make_unique<CRecordDecoder>(descriptors, static_cast<uint32_t>(at));
    // A descriptor that reads past its stated size reads its neighbour's
    // bytes; it must still end inside the descriptor blocks.
    at += sizes[k];
  }
  m_descriptors = std::move(loaded);
}

COccurrenceSection::COccurrenceSection(sgutil::IStreamBuffer& file, uint32_t position,
                                       uint32_t length, SectionFailFunction fail,
                                       size_t decodedBytes)
    : COccurrenceSection(file, position, length, fail) {
  m_maxDecodedBytes = decodedBytes;
}

COccurrenceSection::~COccurrenceSection() = default;

sgutil::TMngPointer<IOccurrenceInfo> COccurrenceSection::Open(
    const sgutil::TMngPointer<sgutil::IStreamBuffer>& file, uint64_t start, uint64_t length,
    uint32_t kind) const {
  if (!m_descriptors) m_fail(u"The index holds no occurrence lists.");
  if (start > GetBitLength() || length > GetBitLength() - start) {
    m_fail(u"An occurrence list of " + Decimal(length) + u" bits at bit " + Decimal(start) +
           u" runs past the section's end at bit " + Decimal(GetBitLength()) + u".");
  }
  const uint32_t first = m_position + static_cast<uint32_t>(start / 8);
  const uint32_t startBit = static_cast<uint32_t>(start % 8);
  const auto bytes = static_cast<uint32_t>((startBit + length + 7) / 8);
  std::shared_ptr<CHeldBytes> held;
  {
    std::lock_guard lock(m_marksMutex);
    const auto found = m_lists.find(start);
    if (found != m_lists.end() && found->second.length == length) held = found->second.bytes;
  }
  if (held == nullptr) {
    // Nothing is read yet: the decoders read the chunks they walk through a
    // window on the file, once.
    held = std::make_shared<CHeldBytes>(
        sgutil::TMngPointer<sgutil::TIRStream<char>>(
            new COwningStream(sgutil::TMngPointer<sgutil::IStreamBuffer>(
                new sgutil::CWindowStreamBuffer(file, first, bytes)))),
        m_heldBytes);
    std::lock_guard lock(m_marksMutex);
    if (m_heldBytes->load() > kMaxHeldListBytes) m_lists.clear();
    m_lists[start] = {length, held};
  }
  auto* decoder = new CSectionListDecoder(held, startBit, kind, m_version, m_descriptors);
  sgutil::TMngPointer<IOccurrenceInfo> opened(decoder);
  std::shared_ptr<CDocumentMarks> marks;
  std::shared_ptr<const COccurrenceDecoder::CDecodedList> decoded;
  bool openedOften = false;
  bool decodedBefore = false;
  {
    std::lock_guard lock(m_marksMutex);
    ++m_openings;
    const auto known = m_decoded.find(start);
    if (known != m_decoded.end() && known->second.length == length) {
      decoded = known->second.list;
      known->second.lastOpened = m_openings;
      decodedBefore = true;
    }
    const auto found = m_marks.find(start);
    if (found != m_marks.end() && found->second.length == length) {
      marks = found->second.marks;
      openedOften = ++found->second.opens > kOpensBeforeReadingWhole;
    } else {
      if (found == m_marks.end() && m_marks.size() >= kMaxMarkedLists) m_marks.clear();
      marks = std::make_shared<CDocumentMarks>(m_marksBudget);
      m_marks[start] = {length, marks, 1};
    }
  }
  // A list opened again and again is read whole, once: its next walks read
  // no bits. The first walks of a list (a query opens its words' lists
  // more than once) read only what they pass.
  if (openedOften && !decodedBefore) {
    try {
      CSectionListDecoder whole(held, startBit, kind, m_version, m_descriptors);
      decoded = whole.DecodeWhole(kMaxDecodedOccurrences);
    } catch (const sgutil::CException&) {
      // The file failed as the list was read: its decoders read it as
      // before, and meet the failure where they do.
      decoded = nullptr;
    }
    const size_t decodedBytes =
        decoded != nullptr ? COccurrenceDecoder::GetDecodedBytes(*decoded) : 0;
    std::lock_guard lock(m_marksMutex);
    if (const auto known = m_decoded.find(start); known != m_decoded.end()) {
      m_decodedBytes -= known->second.bytes;
      m_decoded.erase(known);
    }
    // The lists opened longest ago make room; each must be opened as often
    // again before it is read whole anew, so that lists taking more than
    // the budget together are not read whole at every opening.
    while (!m_decoded.empty() && (m_decodedBytes + decodedBytes > m_maxDecodedBytes ||
                                  m_decoded.size() >= kMaxMarkedLists)) {
      const auto oldest = std::min_element(
          m_decoded.begin(), m_decoded.end(),
          [](const auto& a, const auto& b) { return a.second.lastOpened < b.second.lastOpened; });
      if (const auto marked = m_marks.find(oldest->first); marked != m_marks.end()) {
        marked->second.opens = 0;
      }
      m_decodedBytes -= oldest->second.bytes;
      m_decoded.erase(oldest);
    }
    m_decoded[start] = {length, decoded, decodedBytes, m_openings};
    m_decodedBytes += decodedBytes;
  }
  if (decoded != nullptr) {
    decoder->SetDecodedList(std::move(decoded));
  } else {
    decoder->SetDocumentMarks(std::move(marks));
  }
  return opened;
}

}  // namespace ure::internal

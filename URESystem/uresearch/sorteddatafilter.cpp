/*
 * Keeps one bit set per selected publication in a table indexed by publication number, where an
 * empty slot means not selected and an entry with a count of 0 means selected whole. The two Add
 * methods get their entry from Reserve and end in MarkChanged, which drops the lookup cursor and
 * makes the next GetModificationInfo hand out a new identity. Positions are answered from a
 * compact list, built when first asked for, and from a cursor that remembers where the last
 * document lookup stopped.
 */
#include "uresearch/sorteddatafilter.h"

#include <algorithm>
#include <bit>

#include "sgutil/text/uuid.h"
#include "uresearch/internal/filtercapacity.h"

namespace ure {

SG_DEFINE_EXCEPTION(CDataFilterIndexOutOfBoundsException, sgutil::CLogicException,
                    u"A data filter index is out of bounds.");

namespace {

constexpr uint32_t kInitialTableCapacity = 1024;

// Bits beyond the stored bytes count as unset. Bit 10 is bit 2 of byte 1.
bool IsSet(const std::vector<uint8_t>& bits, uint32_t bit) {
  return bit / 8 < bits.size() && (bits[bit / 8] >> (bit % 8) & 1) != 0;
}

}  // namespace

CSortedDataFilter::CSortedDataFilter() : m_entries(kInitialTableCapacity) {}

CSortedDataFilter::~CSortedDataFilter() = default;

CSortedDataFilter::SEntry* CSortedDataFilter::Find(int32_t publication) const {
  const auto index = static_cast<uint32_t>(publication);
  // A negative number turns into a huge unsigned one, fails this test and counts as not selected.
  if (index > m_highest || index >= m_entries.size()) return nullptr;
  return m_entries[index].get();
}

CSortedDataFilter::SEntry& CSortedDataFilter::Reserve(uint32_t publication, uint32_t bit) {
  // Checked before anything is modified, so a refused index leaves the filter as it was.
  if (publication >= kPublicationLimit || bit >= kDocumentLimit) {
    throw CDataFilterIndexOutOfBoundsException(u"sorteddatafilter", __LINE__);
  }
  if (publication < m_lowest) m_lowest = publication;
  if (publication > m_highest) m_highest = publication;
  if (publication >= m_entries.size()) {
    m_entries.resize(internal::GrowEntryTable(m_entries.size(), publication));
  }
  std::unique_ptr<SEntry>& slot = m_entries[publication];
  const auto bytes = static_cast<size_t>((internal::BitSetCapacity(bit) + 7) / 8);
  if (slot == nullptr) {
    slot = std::make_unique<SEntry>();
    slot->bits.resize(bytes);
    // Only a new entry outdates the compact list. Its pointers survive growth of the table,
    // because the entries are held by pointer and stay where they are.
    m_compactValid = false;
    m_compact.clear();
    ++m_presentCount;
  } else if (slot->bits.size() * 8 <= bit) {
    slot->bits.resize(bytes);
  }
  return *slot;
}

void CSortedDataFilter::MarkChanged() {
  m_changed = true;
  // A document added before the cursor would make its count of preceding bits wrong.
  m_cachedPublication = -1;
  m_cachedByte = 0;
  m_cachedBitsBefore = 0;
}

void CSortedDataFilter::AddPublication(uint32_t publication) {
  SEntry& entry = Reserve(publication, 0);
  // Clearing the documents brings the count back to 0, which is what marks the publication as
  // whole.
  if (entry.count != 0) {
    std::fill(entry.bits.begin(), entry.bits.end(), uint8_t{0});
    entry.count = 0;
    entry.lowest = 0xFFFFFFFF;
    entry.highest = 0;
  }
  MarkChanged();
}

void CSortedDataFilter::AddDocument(uint32_t publication, uint32_t document) {
  // Must come before Reserve, whose new entry also has a count of 0 and would look like a whole
  // publication. Returning here keeps the identity too, as nothing changes.
  if (IsWholePublication(static_cast<int32_t>(publication))) return;
  SEntry& entry = Reserve(publication, document);
  uint8_t& byte = entry.bits[document / 8];
  const auto mask = static_cast<uint8_t>(1u << (document % 8));
  // Adding a document twice counts it once. Document 19 is byte 2, mask 8.
  if ((byte & mask) == 0) {
    byte |= mask;
    ++entry.count;
    if (document < entry.lowest) entry.lowest = document;
    if (document > entry.highest) entry.highest = document;
  }
  MarkChanged();
}

int32_t CSortedDataFilter::GetPublication(uint32_t position) {
  if (position >= m_presentCount) {
    throw CDataFilterIndexOutOfBoundsException(u"sorteddatafilter", __LINE__);
  }
  if (!m_compactValid) {
    m_compact.clear();
    for (uint64_t p = 0; p <= m_highest && p < m_entries.size(); ++p) {
      if (SEntry* entry = m_entries[p].get()) {
        // The entry learns its number only here, so the field is valid only through the compact
        // list.
        entry->publication = static_cast<uint32_t>(p);
        m_compact.push_back(entry);
      }
    }
    m_compactValid = true;
  }
  return static_cast<int32_t>(m_compact[position]->publication);
}

uint32_t CSortedDataFilter::GetDocumentCount(int32_t publication) {
  const SEntry* entry = Find(publication);
  return entry == nullptr ? 0 : entry->count;
}

// Answers false for a publication selected whole; callers have to ask IsWholePublication as well.
bool CSortedDataFilter::HasDocument(int32_t publication, int32_t document) {
  const SEntry* entry = Find(publication);
  const auto d = static_cast<uint32_t>(document);
  return entry != nullptr && entry->count != 0 && d <= entry->highest && IsSet(entry->bits, d);
}

bool CSortedDataFilter::IsWholePublication(int32_t publication) {
  const SEntry* entry = Find(publication);
  return entry != nullptr && entry->count == 0;
}

int32_t CSortedDataFilter::GetDocument(int32_t publication, uint32_t position) {
  const SEntry* entry = Find(publication);
  if (entry == nullptr || position >= entry->count) return 0;
  if (position == 0) return static_cast<int32_t>(entry->lowest);
  if (position == entry->count - 1) return static_cast<int32_t>(entry->highest);
  // Another publication restarts the cursor at the byte of its lowest document, before which no
  // bit is set.
  if (m_cachedPublication != publication) {
    m_cachedPublication = publication;
    m_cachedByte = entry->lowest / 8;
    m_cachedBitsBefore = 0;
  }
  // For a position before the cursor, steps back byte by byte, taking off each byte's bits.
  while (position < m_cachedBitsBefore) {
    --m_cachedByte;
    m_cachedBitsBefore -= static_cast<uint32_t>(std::popcount(entry->bits[m_cachedByte]));
  }
  // With documents 3, 9, 12 and 20, position 2 passes byte 0 with its one bit, then skips one bit
  // in byte 1 and returns 8 + 4 = 12.
  for (uint32_t byte = m_cachedByte; byte <= entry->highest / 8; ++byte) {
    const uint8_t value = entry->bits[byte];
    const auto bits = static_cast<uint32_t>(std::popcount(value));
    uint32_t remaining = position - m_cachedBitsBefore;
    if (bits > remaining) {
      m_cachedByte = byte;
      for (uint32_t bit = 0; bit < 8; ++bit) {
        if ((value >> bit & 1) == 0) continue;
        if (remaining == 0) return static_cast<int32_t>(byte * 8 + bit);
        --remaining;
      }
    }
    m_cachedBitsBefore += bits;
    m_cachedByte = byte + 1;
  }
  return 0;  // Not reached: the count bounds the position.
}

void CSortedDataFilter::GetModificationInfo(fenk::CModificationInfo& modification) {
  // Several changes between two calls yield one new identity, and without a change the old one is
  // repeated, so a search can tell that its hits still hold.
  if (m_changed) {
    m_changed = false;
    sgutil::CUuid guid;
    guid.Generate();
    m_identity = fenk::CModificationInfo(guid);
  }
  modification = m_identity;
}

}  // namespace ure

/*
 * Translates document numbers to IDs and back through two range maps decoded from one chunk. The
 * first lookup loads the chunk; the ranges are parsed then, while their element values stay packed
 * and are read from the shared bit stream at each lookup. The maps are stored one after the other,
 * ID to number first, so constructing the first must leave the stream where the second begins. An
 * identity flag and a total carry over from the first map to the second.
 */
#include "ureformats/publication/documentidinfo.h"

#include <algorithm>

#include "sgutil/streams/membitpackedstream.h"
#include "ureformats/publication/publicationfileexceptions.h"
#include "ureformats/publication/urefileheader.h"
#include "ureformats/reading/bitfieldreader.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

constexpr const char16_t* kDocumentIdsSource = u"PublicationFile";
// The width of the width fields that marks an identity map.
constexpr uint32_t kIdentityWidth = 7;

}  // namespace

CDocumentIDRangeMap::CDocumentIDRangeMap(sgutil::IRBitPackedStream& stream, uint32_t sourceBase,
                                         uint32_t targetBase, bool& identity, uint32_t& total)
    : m_stream(&stream), m_sourceBase(sourceBase), m_targetBase(targetBase) {
  if (identity) {
    // The second map of an identity map is not stored.
    m_identity = true;
    m_total = total;
    return;
  }
  CBitFieldReader reader(stream, kDocumentIdsSource);
  const uint32_t covered = reader.ReadBTEC1();
  const uint32_t rangeCount = reader.ReadBTEC1();
  const uint32_t width = reader.Read(3);
  if (width == kIdentityWidth) {
    m_identity = identity = true;
    m_total = total = covered;
    return;
  }
  const bool extraPairs = reader.Read(1) != 0;
  // The five widths that follow are themselves width bits long: a width of 5 allows values up to
  // 31, a width of 6 up to 63.
  const uint32_t endWidth = reader.Read(width);
  const uint32_t lengthWidth = reader.Read(width);
  const uint32_t sourceWidth = reader.Read(width);
  const uint32_t targetWidth = reader.Read(width);
  const uint32_t elementWidthWidth = reader.Read(width);
  const uint32_t ends = reader.GetPosition();
  // The table of record ends comes before the records. With 3 ranges and an endWidth of 10 it
  // takes 30 bits, and the records start right after it.
  reader.Skip(uint64_t{rangeCount} * endWidth);
  const uint32_t recordBase = reader.GetPosition();

  // Every range takes bits of its own, so a count beyond the stream's bits
  // fails at the first range that does not fit; nothing is reserved for it.
  m_ranges.reserve(std::min<uint32_t>(rangeCount, stream.GetLength() - recordBase));
  uint64_t recordStart = recordBase;
  uint64_t nextSource = 0;
  for (uint32_t i = 0; i < rangeCount; ++i) {
    reader.Seek(ends + uint64_t{i} * endWidth);
    // Ends count from recordBase, and a record starts where the one before it ends: with ends 20
    // and 45, the second record takes bits 20 to 44.
    const uint64_t recordEnd = uint64_t{recordBase} + reader.Read(endWidth);
    if (recordEnd < recordStart || recordEnd > stream.GetLength()) {
      reader.Fail(u"Range record " + Decimal(i) + u" ends at bit " + Decimal(recordEnd) +
                  u", before its start at bit " + Decimal(recordStart) + u" or past the stream.");
    }
    reader.Seek(recordStart);
    // Confines this range's fields and elements to its own record until the limit is set back to
    // the stream's length below.
    reader.SetLimit(recordEnd);
    // Stored less one, so a stored 0 means one value. A 32-bit field can give 2^32, which needs 64
    // bits here and is rejected below.
    const uint64_t length = uint64_t{reader.Read(lengthWidth)} + 1;
    SRange range;
    range.sourceStart = reader.Read(sourceWidth);
    range.targetStart = reader.Read(targetWidth);
    range.elementWidth = reader.Read(elementWidthWidth);
    range.elements = reader.GetPosition();
    const uint64_t source = uint64_t{m_sourceBase} + range.sourceStart;
    // nextSource is the first value after the previous range, so adjacent ranges pass and
    // overlapping or descending ones fail. The binary search in Translate depends on this order.
    if (length > 0xFFFFFFFF || source < nextSource || range.elementWidth > 32) {
      reader.Fail(u"Range " + Decimal(i) + u" of " + Decimal(length) + u" values from " +
                  Decimal(source) + u" overlaps the range before it or is too wide.");
    }
    range.length = static_cast<uint32_t>(length);
    // Passing over the elements checks that they fit in the record. A width of 0 means that none
    // are stored and the range translates by offset alone.
    if (range.elementWidth != 0) reader.Skip(length * range.elementWidth);
    reader.SetLimit(stream.GetLength());
    m_ranges.push_back(range);
    nextSource = source + length;
    recordStart = recordEnd;
  }
  reader.Seek(recordStart);
  if (extraPairs) {
    // Pairs that no lookup uses; read past them so that the next map
    // follows.
    const uint32_t pairs = reader.ReadBTEC1();
    reader.Skip(uint64_t{pairs} * (sourceWidth + targetWidth));
  }
}

bool CDocumentIDRangeMap::Translate(uint32_t value, uint32_t& target) const {
  if (m_identity) {
    // The first test keeps the subtraction from wrapping for values below the base.
    if (value < m_sourceBase || value - m_sourceBase >= m_total) return false;
    target = m_targetBase + (value - m_sourceBase);
    return true;
  }
  if (m_ranges.empty()) return false;
  // The first range that does not end before the value.
  const auto range =
      std::partition_point(m_ranges.begin(), m_ranges.end() - 1, [&](const SRange& r) {
        // Compares with the range's last value: base 100, start 10 and length 5 cover 110 to 114,
        // so 115 moves on. The search leaves out the last range, so the result can be dereferenced
        // even for a value beyond all ranges, which the length test below then refuses.
        return uint64_t{m_sourceBase} + r.sourceStart + r.length - 1 < value;
      });
  const uint64_t start = uint64_t{m_sourceBase} + range->sourceStart;
  // The value may also lie in a gap before the range that was found.
  if (value < start || value - start >= range->length) return false;
  const uint32_t offset = static_cast<uint32_t>(value - start);
  const uint32_t base = m_targetBase + range->targetStart;
  if (range->elementWidth == 0) {
    target = base + offset;
    return true;
  }
  CBitFieldReader reader(*m_stream, kDocumentIdsSource);
  // Elements have a fixed width, so the one at offset 3 with width 5 starts 15 bits after the
  // first.
  reader.Seek(range->elements + uint64_t{offset} * range->elementWidth);
  const uint32_t element = reader.Read(range->elementWidth);
  // Elements are stored plus one, which leaves 0 for a value without a translation: base 50 and
  // element 4 give 53.
  if (element == 0) return false;
  target = base + element - 1;
  return true;
}

CDocumentIDInfo::CDocumentIDInfo(sgutil::TIRStream<char>& stream, uint32_t offset, uint32_t length)
    : m_stream(stream), m_offset(offset), m_length(length) {}

CDocumentIDInfo::~CDocumentIDInfo() = default;

void CDocumentIDInfo::Load() {
  // LoadChunk sets this pointer last, so it stands for a complete load.
  if (m_numberToID) return;
  // A chunk that failed once fails again without being read: a damaged
  // length would otherwise be paid for on every lookup.
  if (m_failure)
    throw CPublicationFileFormatException(m_failure->message, kDocumentIdsSource, m_failure->line);
  try {
    LoadChunk();
  } catch (const CPublicationFileFormatException& error) {
    // Only format errors are remembered; after an exception of another type the next lookup reads
    // the chunk again.
    m_failure = SFailure{error.sgutil::CException::GetMessage(), error.GetLine()};
    throw;
  }
}

void CDocumentIDInfo::LoadChunk() {
  // The chunk must lie inside the file before anything is allocated for it,
  // and bit positions are 32-bit: a chunk of 2^29 bytes or more has too many.
  const uint64_t start = uint64_t{CUREFileHeader::GetHeaderSize()} + m_offset;
  const uint64_t fileLength = m_stream.GetLength();
  // The version byte is not part of the bit stream, so m_length - 1 is what must fit: 2^29 - 1
  // bytes make 2^32 - 8 bits. The test of start comes before fileLength - start, which could wrap
  // otherwise.
  if (m_length - 1 >= (1u << 29) || start > fileLength || m_length > fileLength - start ||
      !SeekTo(m_stream, start)) {
    throw CPublicationFileFormatException(u"Invalid documentID info for a Publication file.",
                                          kDocumentIdsSource, __LINE__);
  }
  std::vector<uint8_t> bytes(m_length);
  if (!ReadExactly(m_stream, bytes.data(), m_length)) {
    throw CPublicationFileFormatException(u"Invalid documentID info for a Publication file.",
                                          kDocumentIdsSource, __LINE__);
  }
  if (bytes[0] != 1) {
    throw CPublicationFileFormatException(u"Invalid documentId info chunk version.",
                                          kDocumentIdsSource, __LINE__);
  }
  auto bits =
      std::make_unique<sgutil::CMemBitPackedStream>(bytes.data() + 1, (m_length - 1) * 8, 0);
  CBitFieldReader reader(*bits, kDocumentIdsSource);
  const uint32_t numberBase = reader.ReadBTEC1();
  const uint32_t idBase = reader.ReadBTEC1();
  bool identity = false;
  uint32_t total = 0;
  // The two maps swap the bases. With idBase 1000, numberBase 0 and an identity total of 5, ID
  // 1003 gives number 3 and number 3 gives ID 1003.
  auto idToNumber =
      std::make_unique<CDocumentIDRangeMap>(*bits, idBase, numberBase, identity, total);
  auto numberToID =
      std::make_unique<CDocumentIDRangeMap>(*bits, numberBase, idBase, identity, total);
  // The members are set only after both maps have parsed, so a throw leaves the object unloaded.
  // Moving the vector keeps its buffer, and moving the pointer keeps the stream object, so the
  // addresses taken above stay valid.
  m_bytes = std::move(bytes);
  m_bits = std::move(bits);
  m_idToNumber = std::move(idToNumber);
  m_numberToID = std::move(numberToID);
}

bool CDocumentIDInfo::TranslateNumberToID(uint32_t number, uint32_t& id) {
  if (m_length == 0) return false;
  Load();
  return m_numberToID->Translate(number, id);
}

bool CDocumentIDInfo::TranslateIDToNumber(uint32_t id, uint32_t& number) {
  if (m_length == 0) return false;
  Load();
  return m_idToNumber->Translate(id, number);
}

}  // namespace ure

/*
 * Looks up words in a hash table kept as one byte image, in its stored form. Loading checks the
 * header and replaces the image; a look-up hashes the word to a bucket, follows the bucket's
 * offset into the data area and reads the chain there through a bounds-checked reader. Each value
 * of a word pairs an attribute byte with an entry number, and the caller's filters decide by the
 * attributes which values count.
 */
#include "ureformats/libraryindex/hashedwordtable.h"

#include <cstring>
#include <string>

#include "sgutil/streams/littleendian.h"
#include "sgutil/text/hashbytes.h"
#include "ureformats/library/libraryinformationexceptions.h"
#include "ureformats/reading/streamreading.h"

namespace ure {

namespace {

// Total length, attribute format and bucket count.
constexpr uint32_t kHeaderSize = 12;
constexpr uint32_t kEmptyBucket = 0xFFFFFFFF;
constexpr uint32_t kDefaultBucketCount = 2003;
// Attribute byte and 16-bit entry number.
constexpr uint32_t kValueSize = 3;

[[noreturn]] void HashedWordsThrowMalformed(const std::u16string& what, int line) {
  throw CLibraryFileFormatException(what, u"hashedwordtable", line);
}

}  // namespace

// Reads a chain of the image; every read must stay inside the image.
class CHashedWordTable::CChainReader {
 public:
  // Keeps a reference to the image, so a reader must not outlive it or be used across a Load.
  CChainReader(const std::vector<uint8_t>& image, uint32_t position)
      : m_image(image), m_position(position) {}

  uint32_t U8() { return *Take(1); }
  uint32_t U16() { return sgutil::LoadU16(Take(2)); }
  // The count is compared with the bytes that remain, not added to the position, so a large count
  // cannot wrap round the check.
  const uint8_t* Take(uint32_t count) {
    if (m_position > m_image.size() || count > m_image.size() - m_position) {
      HashedWordsThrowMalformed(
          u"A word table chain runs past the table's end at byte " + Decimal(m_image.size()) + u".",
          __LINE__);
    }
    const uint8_t* bytes = m_image.data() + m_position;
    m_position += count;
    return bytes;
  }

  // Reads a word entry up to its values; true when it holds the word.
  bool ReadWord(const fenk::CFENKString& word, uint32_t& valueCount) {
    // The stored length is in bytes: a word of 4 units has length 8. The value count is read even
    // when the word differs, because the caller needs it to step over the values. Units are
    // compared exactly, without folding case.
    const uint32_t length = U16();
    const uint8_t* stored = Take(length);
    valueCount = U8();
    if (length != word.size() * 2) return false;
    for (size_t k = 0; k < word.size(); ++k) {
      if (sgutil::LoadU16(stored + 2 * k) != word[k]) return false;
    }
    return true;
  }

 private:
  const std::vector<uint8_t>& m_image;
  size_t m_position;
};

// Builds a valid table without words, 12 + 2003 * 4 = 8024 bytes long. The 0xFF fill makes each
// bucket read as kEmptyBucket, so look-ups end there before any chain is read.
CHashedWordTable::CHashedWordTable()
    : m_image(kHeaderSize + kDefaultBucketCount * 4, 0xFF),
      m_bucketCount(kDefaultBucketCount),
      m_dataArea(kHeaderSize + kDefaultBucketCount * 4) {
  // Total length 0, attribute format 1, then the empty buckets.
  std::memset(m_image.data(), 0, kHeaderSize);
  m_image[4] = 1;
  m_image[8] = kDefaultBucketCount & 0xFF;
  m_image[9] = kDefaultBucketCount >> 8;
}

// Members are assigned only after all checks and reads have succeeded, so a failed load leaves the
// former table in place.
void CHashedWordTable::Load(sgutil::TIRStream<char>& stream, uint32_t position, uint32_t length) {
  uint32_t total = 0;
  uint32_t format = 0;
  uint32_t buckets = 0;
  if (length < kHeaderSize || !SeekTo(stream, position) || !ReadU32(stream, total) ||
      !ReadU32(stream, format) || !ReadU32(stream, buckets)) {
    HashedWordsThrowMalformed(u"A word table's header does not fit its chunk.", __LINE__);
  }
  // At least one bucket is needed, as the hash is taken modulo the count. The 64-bit product
  // matters: 0x40000000 buckets times 4 would wrap to 0 in 32 bits. The total may be less than the
  // chunk, and the bytes after it are ignored.
  if (total > length || buckets == 0 || kHeaderSize + uint64_t{buckets} * 4 > total) {
    HashedWordsThrowMalformed(u"A word table of " + Decimal(total) + u" bytes and " +
                                  Decimal(buckets) + u" buckets does not fit its chunk of " +
                                  Decimal(length) + u" bytes.",
                              __LINE__);
  }
  std::vector<uint8_t> image(total);
  // Goes back to the start, so the image includes the header and positions in it count from the
  // table's first byte.
  if (!SeekTo(stream, position) || !ReadExactly(stream, image.data(), total)) {
    HashedWordsThrowMalformed(u"A word table is cut short.", __LINE__);
  }
  m_image = std::move(image);
  m_attributeFormat = format;
  m_bucketCount = buckets;
  m_dataArea = kHeaderSize + buckets * 4;
}

// In a format other than 0 both filters must pass: attributes 2 (bit 0 clear, bit 1 set) pass
// filterA 1 with filterB 2. In format 0 filterA alone decides, 1 asking for bit 0 and 2 for bit 1.
// Filter 0 accepts any value.
bool CHashedWordTable::Accepts(uint8_t attributes, uint32_t filterA, uint32_t filterB) const {
  // Filter 1 and 2 test a bit for clear and set in the second format, two
  // bits for set in the first.
  const auto test = [](uint32_t filter, uint32_t bit, uint8_t value) {
    const bool set = (value >> bit) & 1;
    return filter == 0 || (filter == 1 && !set) || (filter == 2 && set);
  };
  if (m_attributeFormat != 0) return test(filterA, 0, attributes) && test(filterB, 1, attributes);
  return filterA == 0 || (filterA == 1 && (attributes & 1)) || (filterA == 2 && (attributes & 2));
}

// The word is hashed as bytes, low byte first, whatever the machine's own byte order, so that it
// lands in the bucket the table was built with.
bool CHashedWordTable::FindChain(const fenk::CFENKString& word, uint32_t& position) const {
  std::vector<uint8_t> bytes(word.size() * 2);
  for (size_t k = 0; k < word.size(); ++k) {
    bytes[2 * k] = static_cast<uint8_t>(word[k] & 0xFF);
    bytes[2 * k + 1] = static_cast<uint8_t>(word[k] >> 8);
  }
  const uint32_t bucket = sgutil::HashBytes(bytes.data(), bytes.size()) % m_bucketCount;
  const uint32_t offset = sgutil::LoadU32(&m_image[kHeaderSize + bucket * 4]);
  if (offset == kEmptyBucket) return false;
  // The subtraction cannot wrap, because the data area starts inside the image or at its end. An
  // offset equal to the remainder passes here, and the chain's first read then throws.
  if (offset > m_image.size() - m_dataArea) {
    HashedWordsThrowMalformed(u"Bucket " + Decimal(bucket) + u"'s chain lies past the table.",
                              __LINE__);
  }
  position = m_dataArea + offset;
  return true;
}

// A chain is a 16-bit entry count followed by the entries, each a word with its values. The result
// keeps the stored order of the values and is empty when the word is missing or the filters reject
// them all.
std::vector<uint32_t> CHashedWordTable::FindAll(const fenk::CFENKString& word, uint32_t filterA,
                                                uint32_t filterB) const {
  std::vector<uint32_t> found;
  uint32_t position = 0;
  if (!FindChain(word, position)) return found;
  CChainReader chain(m_image, position);
  const uint32_t entries = chain.U16();
  for (uint32_t entry = 0; entry < entries; ++entry) {
    uint32_t values = 0;
    if (!chain.ReadWord(word, values)) {
      // The values of another word must be stepped over to reach the next entry.
      chain.Take(values * kValueSize);
      continue;
    }
    const uint8_t* stored = chain.Take(values * kValueSize);
    found.reserve(values);
    for (uint32_t k = 0; k < values; ++k) {
      const uint8_t* value = stored + k * kValueSize;
      // The bytes 01 2A 00 are attributes 1 and entry number 42.
      if (Accepts(value[0], filterA, filterB)) found.push_back(sgutil::LoadU16(value + 1));
    }
    // The first entry that holds the word settles the result, even when none of its values passed.
    break;
  }
  return found;
}

bool CHashedWordTable::Contains(const fenk::CFENKString& word, uint32_t filterA, uint32_t filterB,
                                bool& ambiguous) const {
  ambiguous = false;
  uint32_t position = 0;
  if (!FindChain(word, position)) return false;
  CChainReader chain(m_image, position);
  const uint32_t entries = chain.U16();
  for (uint32_t entry = 0; entry < entries; ++entry) {
    uint32_t values = 0;
    const bool same = chain.ReadWord(word, values);
    // Taken before the word is judged, so the reader stands at the next entry in either case.
    const uint8_t* stored = chain.Take(values * kValueSize);
    if (!same) continue;
    // Without filters the stored count is enough: one value is a plain hit, two or more an
    // ambiguous one.
    if (filterA == 0 && filterB == 0) {
      ambiguous = values > 1;
      return true;
    }
    bool found = false;
    for (uint32_t k = 0; k < values; ++k) {
      if (!Accepts(stored[k * kValueSize], filterA, filterB)) continue;
      // A second accepted value settles the answer, so the rest need not be tested. In format 1
      // with filterA 2, attributes 1, 0, 1 become ambiguous at the third value.
      if (found) {
        ambiguous = true;
        return true;
      }
      found = true;
    }
    if (found) return true;
    // No value passed the filters: the search goes on along the chain.
  }
  return false;
}

}  // namespace ure

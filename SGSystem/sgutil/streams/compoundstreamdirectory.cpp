#include "sgutil/streams/compoundstreamdirectory.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "sgutil/streams/istream.h"
#include "sgutil/streams/littleendian.h"
#include "sgutil/streams/readfully.h"
#include "sgutil/streams/streamposition.h"
#include "sgutil/text/hashbytes.h"

namespace sgutil {

namespace {

constexpr uint32_t kMagic = 0xE4B9E1F2;
constexpr uint8_t kVersion = 1;
// Magic, version, entry count and bucket count.
constexpr uint32_t kHeaderSize = 13;
constexpr uint32_t kEmptyBucket = 0xFFFFFFFF;
// Flags bit: the next entry of the same bucket follows this one directly.
constexpr uint8_t kChainContinues = 0x80;
// Flags byte and the three length words: the least an entry takes.
constexpr uint32_t kMinEntrySize = 13;

[[noreturn]] void ThrowNotCompound() {
  SG_THROW(CCompoundStreamFormatException, u"File is not a valid Compound file.");
}

[[noreturn]] void ThrowVersionInvalid() {
  SG_THROW(CCompoundStreamFormatException, u"The Compound file version is invalid.");
}

[[noreturn]] void ThrowDirectoryInvalid() {
  SG_THROW(CCompoundStreamFormatException, u"The Compound file directory is invalid.");
}

// Reads the entries through one checked position: every read and skip is
// checked against the stream's length, and a stream that ends before the
// length it reported (a file that shrank) holds damaged data too. Seeks
// are deferred to the next read, so that skipping over a run of fields costs
// one seek.
class CEntryCursor {
 public:
  CEntryCursor(TIStream<char>& stream, uint32_t position)
      : m_stream(stream), m_length(stream.GetLength()), m_position(position) {
    if (position > m_length) ThrowDirectoryInvalid();
  }

  uint32_t Position() const { return m_position; }
  uint32_t Remaining() const { return m_length - m_position; }

  void Skip(uint32_t count) {
    if (count > Remaining()) ThrowDirectoryInvalid();
    m_position += count;
    m_synced = m_synced && count == 0;
  }

  void Read(void* destination, uint32_t count) {
    if (count > Remaining()) ThrowDirectoryInvalid();
    if (!m_synced) {
      SeekToPosition(m_stream, m_position);
      m_synced = true;
    }
    if (ReadFully(m_stream, destination, count) != count) ThrowDirectoryInvalid();
    m_position += count;
  }

  uint8_t ReadByte() {
    uint8_t value = 0;
    Read(&value, 1);
    return value;
  }

  uint32_t ReadU32() {
    unsigned char bytes[4];
    Read(bytes, 4);
    return LoadU32(bytes);
  }

  // Reads count bytes and tells whether they equal expected; always moves
  // past all of them.
  bool ReadAndCompare(const char* expected, uint32_t count) {
    if (count > Remaining()) ThrowDirectoryInvalid();
    char chunk[256];
    for (uint32_t done = 0; done < count;) {
      const uint32_t n = std::min<uint32_t>(count - done, sizeof chunk);
      Read(chunk, n);
      if (std::memcmp(chunk, expected + done, n) != 0) {
        Skip(count - done - n);
        return false;
      }
      done += n;
    }
    return true;
  }

  // Skips the flags byte and name of an entry, or its data or extra bytes:
  // a 4-byte length and that many bytes.
  void SkipCounted() { Skip(ReadU32()); }

 private:
  TIStream<char>& m_stream;
  uint32_t m_length;
  uint32_t m_position;
  bool m_synced = false;
};

}  // namespace

CCompoundStreamDirectory::CCompoundStreamDirectory(TIStream<char>* stream) : m_stream(stream) {
  assert(stream != nullptr);
  m_stream->SeekToBegin();
  const uint32_t length = m_stream->GetLength();
  if (length <= 4) ThrowNotCompound();

  unsigned char header[kHeaderSize];
  if (ReadFully(*m_stream, header, 4) != 4 || LoadU32(header) != kMagic) {
    ThrowNotCompound();
  }
  if (ReadFully(*m_stream, header + 4, 1) != 1 || header[4] != kVersion) ThrowVersionInvalid();
  // A header cut inside the counts is damaged; the counts must not be
  // guessed.
  if (ReadFully(*m_stream, header + 5, 8) != 8) ThrowDirectoryInvalid();
  const uint32_t entryCount = LoadU32(header + 5);
  const uint32_t bucketCount = LoadU32(header + 9);

  // The table must fit the file before it is allocated.
  if (bucketCount > (length - kHeaderSize) / 4) ThrowDirectoryInvalid();
  const uint32_t tableSize = bucketCount * 4;
  auto buckets = std::make_unique_for_overwrite<uint32_t[]>(bucketCount);
  if (ReadFully(*m_stream, buckets.get(), tableSize) != tableSize) ThrowDirectoryInvalid();
  const uint32_t entriesStart = kHeaderSize + tableSize;
  const uint32_t entriesSize = length - entriesStart;

  // Each bucket's first entry must start where a whole entry can still
  // follow, and every entry takes at least kMinEntrySize bytes.
  for (uint32_t i = 0; i < bucketCount; ++i) {
    const uint32_t offset = LoadU32(&buckets[i]);
    if (offset != kEmptyBucket &&
        (entriesSize < kMinEntrySize || offset > entriesSize - kMinEntrySize)) {
      ThrowDirectoryInvalid();
    }
    buckets[i] = offset;
  }
  if (entryCount > entriesSize / kMinEntrySize) ThrowDirectoryInvalid();

  m_entryCount = entryCount;
  m_bucketCount = bucketCount;
  m_buckets = std::move(buckets);
  m_entriesStart = entriesStart;
}

CCompoundStreamDirectory::~CCompoundStreamDirectory() = default;

bool CCompoundStreamDirectory::Find(const char* name, uint32_t nameLength, uint32_t& dataOffset,
                                    uint32_t& dataLength) {
  // Only a damaged file has no buckets; nothing can be found in it.
  if (m_bucketCount == 0) return false;
  const uint32_t first = m_buckets[HashBytes(name, nameLength) % m_bucketCount];
  if (first == kEmptyBucket) return false;

  // The bucket's offset was checked against the length at construction;
  // the cursor checks it again in case the stream shrank since.
  CEntryCursor cursor(*m_stream, m_entriesStart + first);
  // Every entry moves the cursor forward by at least kMinEntrySize bytes
  // inside the stream, so the walk ends.
  for (;;) {
    const uint8_t flags = cursor.ReadByte();
    const uint32_t length = cursor.ReadU32();
    bool match = false;
    if (length == nameLength) {
      match = cursor.ReadAndCompare(name, length);
    } else {
      cursor.Skip(length);
    }
    const uint32_t size = cursor.ReadU32();
    if (match) {
      if (size > cursor.Remaining()) ThrowDirectoryInvalid();
      dataOffset = cursor.Position();
      dataLength = size;
      return true;
    }
    cursor.Skip(size);
    cursor.SkipCounted();  // the extra bytes
    if ((flags & kChainContinues) == 0) return false;
  }
}

bool CCompoundStreamDirectory::Exists(const char* name, uint32_t nameLength) {
  uint32_t offset = 0;
  uint32_t length = 0;
  return Find(name, nameLength, offset, length);
}

bool CCompoundStreamDirectory::GetEntryName(uint32_t index, char* buffer, uint32_t& length) {
  if (index >= m_entryCount) {
    length = 0;
    return false;
  }
  CEntryCursor cursor(*m_stream, m_entriesStart);
  for (uint32_t i = 0; i < index; ++i) {
    cursor.Skip(1);
    cursor.SkipCounted();  // name
    cursor.SkipCounted();  // data
    cursor.SkipCounted();  // extra bytes
  }
  cursor.Skip(1);
  const uint32_t nameLength = cursor.ReadU32();
  // Callers size their next buffer by the length reported: it must be real.
  if (nameLength > cursor.Remaining()) ThrowDirectoryInvalid();
  const uint32_t capacity = length;
  length = nameLength;
  if (nameLength > capacity || buffer == nullptr) return false;
  cursor.Read(buffer, nameLength);
  return true;
}

}  // namespace sgutil

/*
 * Remembers word positions, split runs and adjacency answers as byte entries, chained by hash
 * bucket. Look-ups go through Find, which tries the current generation and then the older one;
 * stores go through Store, which swaps the generations when Put finds no room. The public methods
 * translate their answers to and from bytes and check the length or form of what they get back. A
 * pointer returned by Find leads into an area and holds only until the next store, so its bytes
 * must be used or copied before that.
 */
#include "uresearch/wordbreak/wordbreakcache.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "sgutil/text/hashbytes.h"
#include "ureformats/libraryindex/indexedwordinfoset.h"
#include "uresearch/term.h"
#include "uresearch/wordbreak/wordbreakpathtree.h"

namespace ure {

namespace {

// The largest serialised tree a phrase entry holds.
constexpr uint32_t kMaxRunValue = CWordbreakCache::kAreaSize - 3;

// The second key is not hashed: runs with the same text but different second keys share a bucket,
// and FindIn tells them apart.
uint32_t Bucket(const uint8_t* key, uint32_t length) {
  return sgutil::HashBytes(key, length) % CWordbreakCache::kBucketCount;
}

const uint8_t* Bytes(const fenk::CFENKString& text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

uint32_t ByteLength(const fenk::CFENKString& text) {
  return static_cast<uint32_t>(text.size() * sizeof(char16_t));
}

}  // namespace

CWordbreakCache::CWordbreakCache(IIndexedWordInfoSet& words, bool separatedWords,
                                 CWordbreakPathTree* tree)
    : m_words(words), m_separatedWords(separatedWords), m_tree(tree) {}

void CWordbreakCache::Clear(int generation) {
  SGeneration& cleared = m_generations[generation];
  if (cleared.heads != nullptr) std::fill_n(cleared.heads.get(), kBucketCount, 0);
  cleared.used = 0;
}

// An entry is a 4-byte link to the next one in its bucket, a 2-byte key length, the 2-byte second
// key and a 4-byte value length, followed by the key and the value. Links are offsets plus 1, so
// that 0 can end a chain. Put adds at the front, so of several entries with the same key the
// newest is found.
const uint8_t* CWordbreakCache::FindIn(SGeneration& generation, uint32_t bucket, const uint8_t* key,
                                       uint32_t keyLength, int16_t secondKey, bool compareSecond,
                                       uint32_t& valueLength) const {
  if (generation.heads == nullptr) return nullptr;
  for (uint32_t link = generation.heads[bucket]; link != 0;) {
    const uint8_t* entry = generation.area.get() + (link - 1);
    // Entries follow each other without padding, so their fields may be unaligned and have to be
    // copied out.
    uint16_t length;
    int16_t second;
    std::memcpy(&length, entry + 4, 2);
    std::memcpy(&second, entry + 6, 2);
    if (length == keyLength && (!compareSecond || second == secondKey) &&
        std::memcmp(entry + kEntryHeaderSize, key, keyLength) == 0) {
      std::memcpy(&valueLength, entry + 8, 4);
      return entry + kEntryHeaderSize + keyLength;
    }
    std::memcpy(&link, entry, 4);
  }
  return nullptr;
}

// An entry with 6 key bytes and 4 value bytes takes 12 + 6 + 4 = 22 bytes. As the first of its
// area it is linked as 1; the next one starts at offset 22 and is linked as 23. Returns false,
// with nothing changed, when the rest of the area is too small.
bool CWordbreakCache::Put(SGeneration& generation, uint32_t bucket, const uint8_t* key,
                          uint32_t keyLength, int16_t secondKey, const uint8_t* value,
                          uint32_t valueLength) {
  const uint32_t size = kEntryHeaderSize + keyLength + valueLength;
  // used does not exceed kAreaSize, so the subtraction cannot wrap, and Store has bounded both
  // lengths, so the sum cannot either.
  if (size > kAreaSize - generation.used) return false;
  if (generation.heads == nullptr) {
    generation.heads = std::make_unique<uint32_t[]>(kBucketCount);
    generation.area = std::make_unique_for_overwrite<uint8_t[]>(kAreaSize);
  }
  uint8_t* entry = generation.area.get() + generation.used;
  const uint16_t length = static_cast<uint16_t>(keyLength);
  // The old head must go into the entry before the bucket is pointed at it, or the rest of the
  // chain would be lost.
  std::memcpy(entry, &generation.heads[bucket], 4);
  std::memcpy(entry + 4, &length, 2);
  std::memcpy(entry + 6, &secondKey, 2);
  std::memcpy(entry + 8, &valueLength, 4);
  std::memcpy(entry + kEntryHeaderSize, key, keyLength);
  if (valueLength > 0) std::memcpy(entry + kEntryHeaderSize + keyLength, value, valueLength);
  generation.heads[bucket] = generation.used + 1;
  generation.used += size;
  return true;
}

bool CWordbreakCache::Store(const uint8_t* key, uint32_t keyLength, int16_t secondKey,
                            const uint8_t* value, uint32_t valueLength) {
  // An entry that would not fit even an empty area is not cached at all;
  // this also keeps key lengths within their 16-bit field.
  if (keyLength > kAreaSize - kEntryHeaderSize ||
      valueLength > kAreaSize - kEntryHeaderSize - keyLength) {
    return false;
  }
  const uint32_t bucket = Bucket(key, keyLength);
  if (Put(m_generations[m_current], bucket, key, keyLength, secondKey, value, valueLength)) {
    return true;
  }
  // The older generation is emptied and takes the entry. After the size check above, an empty area
  // has room for it, so this second Put succeeds.
  m_current = 1 - m_current;
  Clear(m_current);
  return Put(m_generations[m_current], bucket, key, keyLength, secondKey, value, valueLength);
}

const uint8_t* CWordbreakCache::Find(const uint8_t* key, uint32_t keyLength, int16_t secondKey,
                                     bool compareSecond, uint32_t& valueLength) {
  if (keyLength > kAreaSize) return nullptr;
  const uint32_t bucket = Bucket(key, keyLength);
  if (const uint8_t* value = FindIn(m_generations[m_current], bucket, key, keyLength, secondKey,
                                    compareSecond, valueLength)) {
    return value;
  }
  // The result points at the value, and the key lies right before it; the copy below relies on
  // that to take both at once.
  const uint8_t* older = FindIn(m_generations[1 - m_current], bucket, key, keyLength, secondKey,
                                compareSecond, valueLength);
  if (older == nullptr) return nullptr;
  // Promote the entry. When the current generation is full the store empties
  // the one the entry lives in, so copy it out first.
  std::vector<uint8_t> copy(older - keyLength, older + valueLength);
  // When the second key was not compared, the entry's own is not known here, and 0 is stored in
  // its place.
  const int16_t storedSecond = compareSecond ? secondKey : 0;
  if (!Store(copy.data(), keyLength, storedSecond, copy.data() + keyLength, valueLength)) {
    return nullptr;
  }
  // Looked up again, because the caller needs a pointer into the current area and the one found
  // before may lie in an emptied one.
  return FindIn(m_generations[m_current], bucket, copy.data(), keyLength, secondKey, compareSecond,
                valueLength);
}

// Position and exactness are cached in one number: position 7 with an exact match is stored as 7 *
// 2 + 1 = 15 and read back as 15 >> 1 = 7 with the low bit set. Positions must stay below 2^31 for
// this to work.
bool CWordbreakCache::LookupWord(const fenk::CFENKString& text, uint32_t& position) {
  uint32_t length = 0;
  if (const uint8_t* value = Find(Bytes(text), ByteLength(text), 0, false, length);
      value != nullptr && length == 4) {
    uint32_t stored;
    std::memcpy(&stored, value, 4);
    position = stored >> 1;
    return (stored & 1) != 0;
  }
  bool exact = false;
  position = m_words.FindWord(text, exact);
  const uint32_t stored = position * 2 + (exact ? 1 : 0);
  uint8_t bytes[4];
  std::memcpy(bytes, &stored, 4);
  Store(Bytes(text), ByteLength(text), 0, bytes, 4);
  return exact;
}

bool CWordbreakCache::LookupRun(CWordbreakCache& wordCache, int16_t secondKey,
                                const fenk::CFENKString& key, TExpressionPointer& expression,
                                bool plain) {
  expression.Release();
  uint32_t length = 0;
  if (const uint8_t* value = Find(Bytes(key), ByteLength(key), secondKey, true, length);
      value != nullptr && length > 0) {
    const uint8_t* position = value;
    expression = CWordbreakPathTree::Deserialize(position, value + length, m_words);
    // Reading has to end exactly at the value's end. A null result or bytes left over count as a
    // miss, and the word list is tried next.
    if (expression != nullptr && position == value + length) return true;
    expression.Release();
  }
  if (m_separatedWords || key.empty()) return false;
  uint32_t word = 0;
  // Positions come from a cache passed in, as the values stored here under a run's text are trees.
  if (!wordCache.LookupWord(key, word)) return false;
  expression =
      plain ? TExpressionPointer(new CTerm(m_words.GetOccurrences(word), m_words.GetWord(word)))
            : MakeWordTerm(m_words, word);
  return true;
}

// The result is true whether or not the tree was kept, so it does not promise a later hit. The
// tree is read through m_tree, so it must still hold the run that the key names.
bool CWordbreakCache::StoreRun(const fenk::CFENKString& key, int16_t secondKey) {
  if (m_tree == nullptr) return true;
  const std::size_t size = m_tree->GetSerializedSize();
  if (size == 0 || size > kMaxRunValue) return true;
  if (m_buffer == nullptr) m_buffer = std::make_unique_for_overwrite<uint8_t[]>(kAreaSize);
  m_tree->Serialize(m_buffer.get());
  Store(Bytes(key), ByteLength(key), secondKey, m_buffer.get(), static_cast<uint32_t>(size));
  return true;
}

// The result says whether an answer is known, and answer says which; on a miss answer keeps the
// caller's value.
bool CWordbreakCache::LookupAdjacent(const uint8_t* key, uint32_t length, bool& answer) {
  uint32_t valueLength = 0;
  const uint8_t* value = Find(key, length, 0, false, valueLength);
  if (value == nullptr || valueLength != 1) return false;
  answer = *value != 0;
  return true;
}

bool CWordbreakCache::StoreAdjacent(const uint8_t* key, uint32_t length, bool answer) {
  const uint8_t value = answer ? 1 : 0;
  return Store(key, length, 0, &value, 1);
}

}  // namespace ure

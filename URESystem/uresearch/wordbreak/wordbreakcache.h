#pragma once
// CWordbreakCache: a fixed-size hash table of byte keys and byte values in
// two generations. New entries go into the current generation; when it is
// full, the other one is emptied as a whole and becomes current, so each
// swap drops the older half of what was cached and memory stays fixed (two
// 32 KiB areas and two bucket arrays). A generation's memory is allocated
// with its first entry, and its area is never cleared, as only entries
// written are read: a parser keeps caches for every language of the index,
// and its first query pays only for those it fills. An entry found in the
// older generation is copied into the current one, so answers in use
// survive a swap. An entry larger than an empty area is never cached.
//
// The word-break builder keeps three of these: span texts to word-list
// positions, whole runs to their serialised split trees, and runs of words
// to whether they stand together in the index. Used by one thread at a
// time.

#include <cstdint>
#include <memory>

#include "fenkbase/strings/fenkstring.h"
#include "uresearch/iexpression.h"

namespace ure {

class IIndexedWordInfoSet;
class CWordbreakPathTree;

class CWordbreakCache {
 public:
  static constexpr uint32_t kBucketCount = 4093;
  static constexpr uint32_t kAreaSize = 0x8000;
  static constexpr uint32_t kEntryHeaderSize = 12;

  // The word list answers word look-ups and the words of cached runs; a
  // phrase cache is given the path tree it stores. Neither is owned.
  CWordbreakCache(IIndexedWordInfoSet& words, bool separatedWords,
                  CWordbreakPathTree* tree = nullptr);
  CWordbreakCache(const CWordbreakCache&) = delete;
  CWordbreakCache& operator=(const CWordbreakCache&) = delete;

  // Word position cache: the text's lower-bound position in the word list
  // (FindWord), and whether the text is an entry.
  bool LookupWord(const fenk::CFENKString& text, uint32_t& position);

  // Phrase cache: the expression of a run stored under (key text, second
  // key). On a miss in a language without separators, a key text that is
  // one entry of the word list gives that word's term (its plain term when
  // plain is set). False, with the expression released, otherwise.
  bool LookupRun(CWordbreakCache& wordCache, int16_t secondKey, const fenk::CFENKString& key,
                 TExpressionPointer& expression, bool plain);
  // Stores the path tree's byte form under (key text, second key) when it
  // fits an entry; a larger tree, or one without a byte form, is not kept.
  bool StoreRun(const fenk::CFENKString& key, int16_t secondKey);

  // Adjacency cache.
  bool LookupAdjacent(const uint8_t* key, uint32_t length, bool& answer);
  bool StoreAdjacent(const uint8_t* key, uint32_t length, bool answer);

  // Empties generation 0 or 1.
  void Clear(int generation);

 private:
  struct SGeneration {
    // Offset + 1 of a bucket's first entry, 0 for none; null (no entries)
    // until the first store.
    std::unique_ptr<uint32_t[]> heads;
    std::unique_ptr<uint8_t[]> area;
    uint32_t used = 0;
  };

  // The value of the entry with the key, from either generation (copying
  // it into the current one when found in the other); null when absent.
  const uint8_t* Find(const uint8_t* key, uint32_t keyLength, int16_t secondKey, bool compareSecond,
                      uint32_t& valueLength);
  // Null when the entry is not in the generation.
  const uint8_t* FindIn(SGeneration& generation, uint32_t bucket, const uint8_t* key,
                        uint32_t keyLength, int16_t secondKey, bool compareSecond,
                        uint32_t& valueLength) const;
  bool Store(const uint8_t* key, uint32_t keyLength, int16_t secondKey, const uint8_t* value,
             uint32_t valueLength);
  static bool Put(SGeneration& generation, uint32_t bucket, const uint8_t* key, uint32_t keyLength,
                  int16_t secondKey, const uint8_t* value, uint32_t valueLength);

  IIndexedWordInfoSet& m_words;
  SGeneration m_generations[2];
  int m_current = 0;
  bool m_separatedWords;
  CWordbreakPathTree* m_tree;
  // The serialised tree of a run being stored, made for the first.
  std::unique_ptr<uint8_t[]> m_buffer;
};

}  // namespace ure

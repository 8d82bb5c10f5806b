#pragma once
// CMultimediaDictionary: the reader of a multimedia set's dictionary file
// (".mmdx"), which maps words (FENK text) to items of the set's data file
// through a hash table of word chains, and lists its words in sorted order
// (the collation of the set's language). Counts and offsets come from the
// file: a bucket table that does not fit is refused, and a lookup that
// leaves the file finds nothing. The stream is not owned.

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "sgutil/streams/istream.h"

namespace fenk {
class IStringCompare;
}

namespace ure {

class IMultimediaDictionary {
 public:
  virtual ~IMultimediaDictionary() = default;
  virtual uint16_t GetLanguage() = 0;
  // Appends the (item index, second value) pairs of the word, matched byte
  // for byte, and gives their number.
  virtual uint32_t Lookup(const std::u16string& word,
                          std::vector<std::pair<uint32_t, uint32_t>>& results) = 0;
  // The words in sorted order.
  virtual uint32_t GetWordCount() = 0;
  virtual bool GetWord(uint32_t position, std::u16string& word) = 0;
  // The sorted position of the first word that does not collate before
  // the word, or of a later one that collates equal and matches it
  // exactly; 0 without words in sorted order.
  virtual uint32_t FindWord(const std::u16string& word) = 0;
};

class CMultimediaDictionary : public IMultimediaDictionary {
 public:
  // Throws CMultimediaInvalidDictionaryFormatException for another file
  // type or version and for tables cut short ("Data corrupt. Invalid
  // Length."); CUREInvalidHeaderFormatException without a header.
  explicit CMultimediaDictionary(sgutil::TIRStream<char>& stream);

  uint16_t GetLanguage() override { return m_language; }
  uint32_t Lookup(const std::u16string& word,
                  std::vector<std::pair<uint32_t, uint32_t>>& results) override;
  uint32_t GetWordCount() override { return static_cast<uint32_t>(m_sorted.size()); }
  bool GetWord(uint32_t position, std::u16string& word) override;
  // Compares without markup and without the characters the language leaves
  // out of comparisons. The collation comes from the default session's FENK
  // system; a language it does not have gives 0, its other exceptions pass.
  uint32_t FindWord(const std::u16string& word) override;

 private:
  void ReadFile();
  // Seeks to the bucket's first entry; false for an empty or outlying one.
  bool SeekToBucket(uint32_t bucket);
  // Reads count bytes, or moves over them without bytes; false past the
  // end of the stream.
  bool ReadBytes(uint32_t count, std::string* bytes);
  // With a budget, passes over at most that many entries of the chain,
  // counting them off; false once it is spent.
  bool ReadSortedWord(uint32_t position, std::u16string& word, uint32_t* budget = nullptr);
  // The collation of the dictionary's language; null when the FENK system
  // does not have the language.
  fenk::IStringCompare* Collation();

  std::vector<uint32_t> m_buckets;
  // Per sorted position, the bucket (high 16 bits) and the place in its
  // chain (low 16 bits).
  std::vector<uint32_t> m_sorted;
  int64_t m_entryAreaStart = 0;
  sgutil::TIRStream<char>& m_stream;
  uint16_t m_language = 0;
  std::mutex m_lock;
};

}  // namespace ure

#pragma once
// The files of a multimedia set for the tests: the data file (".mmdb")
// with its language, key and id texts and placeholders, the index file
// (".mmrx") with its hash table of records, the dictionary file (".mmdx")
// and the configuration (".mmconfig", lines of code-page text).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace librarywriter {

// A chunk: tag, 32-bit length, body.
std::string MultimediaChunk(uint8_t tag, const std::string& body);

// A 16-bit byte count and the codes.
std::string MultimediaText(const std::u16string& text);

struct CMultimediaDataWriter {
  uint16_t language = 0;
  // Chunk 5 when either is set.
  std::u16string keyText;
  std::u16string idText;
  // Chunk 6 when not empty.
  std::vector<std::pair<std::u16string, std::u16string>> placeholders;
  // Further chunks, written first.
  std::vector<std::string> chunks;
  uint32_t fileType = 8;
  uint32_t version = 2;

  std::string Build() const;
};

// An item of the data file. The tagged block (its length, then the bytes)
// and the legacy word are written where the reader looks for them.
struct CMultimediaItem {
  uint32_t id = 0;
  uint8_t majorType = 0;
  uint8_t minorType = 0;
  uint8_t thirdType = 0;
  std::u16string firstText;
  std::u16string secondText;
  uint8_t storageKind = 0;
  std::string tagged;
  std::string content;
};

// Chunks 1 to 4 (record table, record area of this version, content table,
// content area) for the items; in the content table each entry's length is
// its whole size unless lengths gives it.
std::vector<std::string> MultimediaItemChunks(const std::vector<CMultimediaItem>& items,
                                              uint16_t recordVersion = 2,
                                              const std::vector<uint32_t>& lengths = {});

struct CMultimediaIndexRecord {
  uint32_t id = 0;
  // Each 14 bytes.
  std::vector<std::string> entries;
};

// An entry: kind, marker, number, sub-number, placement (high and low
// nibble), value, item index.
std::string MultimediaIndexEntry(uint8_t kind, uint8_t marker, uint16_t number, uint8_t subNumber,
                                 uint8_t high, uint8_t low, uint32_t value, uint32_t item);

struct CMultimediaIndexWriter {
  uint16_t language = 0;
  // Below 2 the counts are bytes, else 32-bit.
  uint32_t countWidth = 2;
  uint32_t buckets = 1;
  // Laid out bucket by bucket (id modulo the bucket count), in this order
  // within a bucket, each chain ending with a 0 count.
  std::vector<CMultimediaIndexRecord> records;
  uint32_t fileType = 10;
  uint32_t version = 2;

  std::string Build() const;
};

std::string MultimediaDictionaryFile(uint16_t language, uint32_t fileType = 9,
                                     uint32_t version = 2);

struct CMultimediaDictionaryWord {
  std::u16string word;
  std::vector<std::pair<uint32_t, uint32_t>> results;
};

// A dictionary over the words, given in sorted order; each is chained in
// the bucket of its hash, in this order within the bucket. Without buckets
// only the sorted table is written.
struct CMultimediaDictionaryWriter {
  uint16_t language = 0;
  uint32_t buckets = 1;
  std::vector<CMultimediaDictionaryWord> words;
  // Clear for entries that do not say that more follow in their bucket.
  bool markChains = true;

  std::string Build() const;
};

// Lines joined by CR LF.
std::string MultimediaConfiguration(const std::vector<std::string>& lines);

}  // namespace librarywriter

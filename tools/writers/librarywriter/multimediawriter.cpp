/*
 * Assembles the multimedia files from the bottom up: texts and records become bodies, bodies
 * become tagged chunks, and the Build methods put a header, the language and a chunk count in
 * front of them. Tables hold offsets into an area that is built alongside, taken just before the
 * item is appended. The chunks from MultimediaItemChunks reach a data file by being placed in the
 * chunks field of CMultimediaDataWriter. The index and dictionary files share a bucket layout in
 * which 0xFFFFFFFF marks an empty bucket.
 */
#include "librarywriter/multimediawriter.h"

#include "librarywriter/bytes.h"
#include "librarywriter/libraryindexwriter.h"
#include "sgutil/text/hashbytes.h"

namespace librarywriter {

// The length covers the body alone, not the tag or the length field.
std::string MultimediaChunk(uint8_t tag, const std::string& body) {
  return U8(tag) + U32(static_cast<uint32_t>(body.size())) + body;
}

std::string MultimediaText(const std::u16string& text) {
  // Counts bytes, not codes, so the 16-bit field limits a text to 32767 codes.
  std::string out = U16(static_cast<uint32_t>(text.size() * 2));
  for (char16_t code : text) out += U16(code);
  return out;
}

std::vector<std::string> MultimediaItemChunks(const std::vector<CMultimediaItem>& items,
                                              uint16_t recordVersion,
                                              const std::vector<uint32_t>& lengths) {
  std::string recordTable = U16(1) + U32(static_cast<uint32_t>(items.size()));
  std::string records;
  std::string contentTable = U16(1) + U32(static_cast<uint32_t>(items.size()));
  std::string contents;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const CMultimediaItem& item = items[i];
    // The offset is taken before the record is appended and does not count the version word that
    // is put in front of the records at the end, so the first item is at 0.
    recordTable += U32(static_cast<uint32_t>(records.size())) + U32(0);
    records += U32(item.id) + U8(item.majorType) + U8(item.minorType) + U8(item.thirdType) +
               MultimediaText(item.firstText) + MultimediaText(item.secondText);
    // Records below version 2 have no storage byte; treating the kind as 0 leaves the choice of
    // blocks to the item's types.
    const uint8_t storage = recordVersion >= 2 ? item.storageKind : 0;
    if (recordVersion >= 2) records += U8(storage);
    std::string entry;
    // Bit 0 asks for the tagged block whatever the types; kind 0 falls back on types 1 and 2. Kind
    // 3 therefore writes it, while kind 2 does not, even for those types. An empty block still
    // gets its length field.
    if ((storage & 1) != 0 || (storage == 0 && item.majorType == 1 && item.minorType == 2)) {
      entry += U32(static_cast<uint32_t>(item.tagged.size())) + item.tagged;
    }
    if (recordVersion < 2 &&
        (item.majorType == 3 ||
         (item.majorType == 1 && (item.minorType == 1 || item.minorType == 2)))) {
      entry += "LGCY";
    }
    entry += item.content;
    // A given length changes the table alone. If the first entry has 8 bytes and lengths gives 5,
    // the table says 5 but the second entry still starts at 8.
    const uint32_t length = i < lengths.size() ? lengths[i] : static_cast<uint32_t>(entry.size());
    contentTable += U32(static_cast<uint32_t>(contents.size())) + U32(length);
    contents += entry;
  }
  return {MultimediaChunk(1, recordTable), MultimediaChunk(2, U16(recordVersion) + records),
          MultimediaChunk(3, contentTable), MultimediaChunk(4, U16(1) + contents)};
}

std::string CMultimediaDataWriter::Build() const {
  std::vector<std::string> all = chunks;
  // One text is enough to write the chunk; the other then appears as a text of length 0.
  if (!keyText.empty() || !idText.empty()) {
    all.push_back(MultimediaChunk(5, U16(1) + MultimediaText(keyText) + MultimediaText(idText)));
  }
  if (!placeholders.empty()) {
    std::string body = U16(1) + U16(static_cast<uint32_t>(placeholders.size()));
    for (const auto& [name, value] : placeholders) {
      body += MultimediaText(name) + MultimediaText(value);
    }
    all.push_back(MultimediaChunk(6, body));
  }
  std::string out =
      UreHeader(fileType, version) + U16(language) + U8(static_cast<uint32_t>(all.size()));
  for (const std::string& chunk : all) out += chunk;
  return out;
}

std::string MultimediaIndexEntry(uint8_t kind, uint8_t marker, uint16_t number, uint8_t subNumber,
                                 uint8_t high, uint8_t low, uint32_t value, uint32_t item) {
  return U8(kind) + U8(marker) + U16(number) + U8(subNumber) +
         U8(static_cast<uint32_t>((high << 4) | (low & 0x0F))) + U32(value) + U32(item);
}

std::string CMultimediaIndexWriter::Build() const {
  const auto count = [this](uint32_t value) { return countWidth < 2 ? U8(value) : U32(value); };
  std::string table;
  std::string area;
  // Scans all records once per bucket, which keeps their given order within a chain. With 0
  // buckets the loop does not run, so the modulo is never reached and no record is written.
  for (uint32_t bucket = 0; bucket < buckets; ++bucket) {
    std::string chain;
    for (const CMultimediaIndexRecord& record : records) {
      if (record.id % buckets != bucket) continue;
      // A count of 0 ends the chain, so a record needs at least one entry to be told from the end.
      chain += count(static_cast<uint32_t>(record.entries.size())) + U32(record.id);
      for (const std::string& entry : record.entries) chain += entry;
    }
    if (chain.empty()) {
      table += U32(0xFFFFFFFF);
      continue;
    }
    // Offsets count from the end of the table. With 2 buckets, 32-bit counts and ids 1 and 2 of
    // one 14-byte entry each, bucket 0 holds id 2 and takes 4 + 4 + 14 + 4 = 26 bytes, so bucket 1
    // starts at 26.
    table += U32(static_cast<uint32_t>(area.size()));
    area += chain + count(0);
  }
  const std::string body = U32(countWidth) + U32(buckets) + table + area;
  return UreHeader(fileType, version) + U16(language) + U8(1) + MultimediaChunk(0, body);
}

std::string MultimediaDictionaryFile(uint16_t language, uint32_t fileType, uint32_t version) {
  return UreHeader(fileType, version) + U16(language) + U8(0);
}

std::string CMultimediaDictionaryWriter::Build() const {
  std::vector<std::vector<std::size_t>> chains(buckets);
  std::string sorted;
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string bytes;
    for (char16_t code : words[i].word) bytes += U16(code);
    // The hash runs over the word's codes as they are written to the file, not over the char16_t
    // values in memory.
    const uint32_t bucket =
        buckets == 0 ? 0 : sgutil::HashBytes(bytes.data(), bytes.size()) % buckets;
    // Records where the word will be found: its bucket and its position in that chain. The chain's
    // size must be read before the word is added to it.
    sorted += U16(bucket) + U16(buckets == 0 ? 0 : static_cast<uint32_t>(chains[bucket].size()));
    if (buckets != 0) chains[bucket].push_back(i);
  }
  std::string table;
  std::string entries;
  for (const std::vector<std::size_t>& chain : chains) {
    table += U32(chain.empty() ? 0xFFFFFFFF : static_cast<uint32_t>(entries.size()));
    for (std::size_t at = 0; at < chain.size(); ++at) {
      const CMultimediaDictionaryWord& word = words[chain[at]];
      // The top bit says that another word follows in the bucket, so the last word of a chain
      // never has it. The byte count here is 32-bit, unlike in MultimediaText.
      entries += U8(markChains && at + 1 < chain.size() ? 0x80 : 0) +
                 U32(static_cast<uint32_t>(word.word.size() * 2));
      for (char16_t code : word.word) entries += U16(code);
      entries += U8(static_cast<uint32_t>(word.results.size()));
      for (const auto& [item, value] : word.results) entries += U32(item) + U32(value);
    }
  }
  // Without buckets both table and entries are empty, so the body ends with the bucket count and
  // the words' results are not written.
  const std::string body =
      U32(0) + U32(static_cast<uint32_t>(words.size())) + sorted + U32(buckets) + table + entries;
  return UreHeader(9, 2) + U16(language) + U8(2) + MultimediaChunk(7, "skip") +
         MultimediaChunk(0, body);
}

std::string MultimediaConfiguration(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Separates lines without ending the last one; no lines give an empty string.
    if (i != 0) out += "\r\n";
    out += lines[i];
  }
  return out;
}

}  // namespace librarywriter

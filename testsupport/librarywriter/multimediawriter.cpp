/*
 * Builds the bytes of multimedia files from nested pieces: texts and entries go into chunks, and
 * chunks follow a header, a language and a chunk count. The configuration is the exception, being
 * plain lines. Results are returned as strings.
 */
#include "librarywriter/multimediawriter.h"

#include "librarywriter/bytes.h"
#include "librarywriter/libraryindexwriter.h"

namespace librarywriter {

std::string MultimediaChunk(uint8_t tag, const std::string& body) {
  return U8(tag) + U32(static_cast<uint32_t>(body.size())) + body;
}

std::string MultimediaText(const std::u16string& text) {
  // The prefix counts bytes, not characters: a text of three code units gets 6.
  std::string out = U16(static_cast<uint32_t>(text.size() * 2));
  for (char16_t code : text) out += U16(code);
  return out;
}

std::string CMultimediaDataWriter::Build() const {
  // Works on a copy, so that Build leaves the given chunks alone; chunks 5 and 6 come after them.
  std::vector<std::string> all = chunks;
  // One filled text is enough; the other is then written with length 0.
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
  // The chunk count has one byte, so at most 255 chunks fit.
  std::string out = UreHeader(fileType, version) + U16(language) +
                    U8(static_cast<uint32_t>(all.size()));
  for (const std::string& chunk : all) out += chunk;
  return out;
}

std::string MultimediaIndexEntry(uint8_t kind, uint8_t marker, uint16_t number, uint8_t subNumber,
                                 uint8_t high, uint8_t low, uint32_t value, uint32_t item) {
  // Two 4-bit values share a byte: high 2 and low 3 give 0x23.
  return U8(kind) + U8(marker) + U16(number) + U8(subNumber) +
         U8(static_cast<uint32_t>((high << 4) | (low & 0x0F))) + U32(value) + U32(item);
}

std::string CMultimediaIndexWriter::Build() const {
  const auto count = [this](uint32_t value) { return countWidth < 2 ? U8(value) : U32(value); };
  std::string table;
  std::string area;
  for (uint32_t bucket = 0; bucket < buckets; ++bucket) {
    std::string chain;
    for (const CMultimediaIndexRecord& record : records) {
      // With 7 buckets, id 16 falls into bucket 2; records sharing a bucket keep their given
      // order.
      if (record.id % buckets != bucket) continue;
      chain += count(static_cast<uint32_t>(record.entries.size())) + U32(record.id);
      for (const std::string& entry : record.entries) chain += entry;
    }
    if (chain.empty()) {
      // Offset 0 is the first chain's place, so an empty bucket needs another mark.
      table += U32(0xFFFFFFFF);
      continue;
    }
    // Taken before the chain is appended, and relative to the area's start rather than the file's.
    table += U32(static_cast<uint32_t>(area.size()));
    // A zero entry count closes the chain, in the same width as the records' counts.
    area += chain + count(0);
  }
  const std::string body = U32(countWidth) + U32(buckets) + table + area;
  return UreHeader(fileType, version) + U16(language) + U8(1) + MultimediaChunk(0, body);
}

std::string MultimediaDictionaryFile(uint16_t language, uint32_t fileType, uint32_t version) {
  return UreHeader(fileType, version) + U16(language) + U8(0);
}

std::string MultimediaConfiguration(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Separates lines only; the last one gets no line break.
    if (i != 0) out += "\r\n";
    out += lines[i];
  }
  return out;
}

}  // namespace librarywriter

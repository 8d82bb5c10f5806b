/*
 * Builds the index files as byte strings in memory, with fixed-size numbers as 32-bit
 * little-endian. PostingsOfVerses turns texts into the sorted map that WritePostings lays out: a
 * header of base, 0 and word count, the trie block, the end offset of each word's record, then the
 * records. WriteFile puts finished bytes on disk.
 */
#include "bibleindexwriter/bibleindexwriter.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "sgutil/streams/littleendian.h"
#include "sgutil/tests/doublearraytestutil.h"
#include "wholefile/wholefile.h"

namespace bibleindexwriter {

namespace {

void AppendU32(std::string& out, uint32_t value) { sgutil::AppendLittleEndian(out, value, 4); }

}  // namespace

// 300 becomes the bytes 2C 82 (hex): its low seven bits, then 2 with bit 7 set. 0 still takes one
// byte, 80.
std::string Varint(uint32_t value) {
  std::string bytes;
  while (value >= 0x80) {
    bytes += static_cast<char>(value & 0x7F);
    value >>= 7;
  }
  bytes += static_cast<char>(0x80 | value);
  return bytes;
}

std::string WritePostings(const Postings& postings, uint32_t base) {
  std::vector<std::string> words;
  for (const auto& entry : postings) words.push_back(entry.first);
  sgutil::tests::CPlainTestBuilder trie;
  trie.Build(words);

  std::string area;
  std::string ends;
  for (const auto& [word, verses] : postings) {
    std::string numbers, counts, places, positionArea;
    for (const auto& [verse, positions] : verses) {
      AppendU32(numbers, verse);
      AppendU32(counts, static_cast<uint32_t>(positions.size()));
      // A single place stands in the places column itself; with more, the column holds the offset
      // of their varints in positionArea. Places 3 and 10 are written as the steps 3 and 7.
      if (positions.size() <= 1) {
        AppendU32(places, positions.empty() ? 0 : positions.front());
        continue;
      }
      AppendU32(places, static_cast<uint32_t>(positionArea.size()));
      uint32_t previous = 0;
      for (uint32_t position : positions) {
        positionArea += Varint(position - previous);
        previous = position;
      }
    }
    area += Varint(static_cast<uint32_t>(verses.size())) + numbers + counts + places + positionArea;
    // Ends count from the start of area, so a record begins where the one before it ends.
    AppendU32(ends, static_cast<uint32_t>(area.size()));
  }

  std::string file;
  AppendU32(file, base);
  AppendU32(file, 0);
  AppendU32(file, static_cast<uint32_t>(postings.size()));
  return file + sgutil::tests::BlockOf(trie) + ends + area;
}

Postings PostingsOfVerses(const std::vector<std::string>& verses) {
  Postings postings;
  for (uint32_t verse = 0; verse < verses.size(); ++verse) {
    std::istringstream words(verses[verse]);
    std::string word;
    for (uint32_t position = 0; words >> word; ++position) {
      postings[word][verse].push_back(position);
    }
  }
  return postings;
}

std::string WriteRank(const std::vector<uint32_t>& verses) {
  std::string file;
  for (uint32_t verse : verses) AppendU32(file, verse);
  return file;
}

void WriteFile(const std::string& path, const std::string& bytes) { wholefile::Write(path, bytes); }

}  // namespace bibleindexwriter

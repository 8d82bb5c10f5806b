// The multimedia set's files come from the library: any bytes must open as
// a data, index or dictionary file or throw the reader's format exception
// (or the header's), every item of a data file that opened must read or
// throw without reading past its content, and every lookup in an index
// that opened must end without reading past the file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sgutil/core/exception.h"
#include "sgutil/streams/memstream.h"
#include "ureformats/multimedia/multimediadata.h"
#include "ureformats/multimedia/multimediadictionary.h"
#include "ureformats/multimedia/multimediaindex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  sgutil::TMemStream<char> stream;
  stream.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  try {
    ure::CMultimediaData reader(stream, u"/m", {u"A"}, {u"a"});
    reader.FindItemById(0);
    char buffer[64];
    for (uint32_t index = 0; index < std::min(reader.GetItemCount(), 16u); ++index) {
      try {
        uint32_t storage = 0, id = 0;
        uint8_t major = 0, minor = 0, third = 0;
        std::u16string first, second;
        reader.GetItemHeader(index, storage, major, minor, third, first, second, id);
        const uint32_t size = reader.GetItemDataSize(index);
        const uint32_t tagged = reader.GetItemTaggedDataSize(index);
        if (reader.ReadItemData(index, size / 2, sizeof buffer, buffer) >
                std::min<uint32_t>(size - size / 2, sizeof buffer) ||
            reader.ReadItemTaggedData(index, 0, sizeof buffer, buffer) >
                std::min<uint32_t>(tagged, sizeof buffer)) {
          __builtin_trap();
        }
      } catch (const sgutil::CFormatException&) {
      }
    }
  } catch (const sgutil::CFormatException&) {
  }
  try {
    ure::CMultimediaDictionary reader(stream);
    std::vector<std::pair<uint32_t, uint32_t>> results;
    std::u16string word;
    for (uint32_t position = 0; position < std::min(reader.GetWordCount(), 16u); ++position) {
      if (reader.GetWord(position, word)) reader.Lookup(word, results);
    }
    reader.Lookup(u"a", results);
  } catch (const sgutil::CFormatException&) {
  }
  try {
    ure::CMultimediaIndex index(stream);
    std::vector<ure::CMultimediaIndexEntry> entries;
    uint32_t id = 0;
    bool more = index.GetFirstId(id);
    for (uint32_t steps = 0; more && steps < 64; ++steps) {
      index.GetEntries(id, entries);
      more = index.GetNextId(id, id);
    }
    for (uint32_t probe = 0; probe < 8; ++probe) index.GetEntries(probe, entries);
  } catch (const sgutil::CFormatException&) {
  }
  return 0;
}

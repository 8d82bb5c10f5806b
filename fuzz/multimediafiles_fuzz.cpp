// The multimedia set's files come from the library: any bytes must open as
// a data, index or dictionary file or throw the reader's format exception
// (or the header's), and every lookup in an index that opened must end
// without reading past the file.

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
  } catch (const sgutil::CFormatException&) {
  }
  try {
    ure::CMultimediaDictionary reader(stream);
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

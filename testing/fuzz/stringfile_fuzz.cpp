// Reads any bytes as a FENK string file, whole and split into fields: every
// entry, every record's field count and every field, and one column past
// the last. Bad data must end in an exception of the family (or the
// out-of-range error of a record without fields), never in a crash or a
// hang.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "fenkbase/parsing/stringfilereader.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/memstream.h"

namespace {

// Keeps one run short on files that claim very many entries.
constexpr uint32_t kMaxEntries = 512;

volatile uint32_t g_sink = 0;

template <class Read>
void Try(Read&& read) {
  try {
    read();
  } catch (const sgutil::CException&) {
  } catch (const std::out_of_range&) {
  }
}

void ReadFile(const fenk::CStringFileReader& file, bool split) {
  for (uint32_t entry = 0; entry < file.GetEntryCount() && entry < kMaxEntries; ++entry) {
    Try([&] { g_sink = g_sink + static_cast<uint32_t>(file.GetEntry(entry).size()); });
    if (!split) continue;
    Try([&] {
      const uint32_t fields = file.GetFieldCount(entry);
      for (uint32_t column = 0; column <= fields && column < kMaxEntries; ++column) {
        Try([&] { g_sink = g_sink + static_cast<uint32_t>(file.GetField(entry, column).size()); });
      }
    });
  }
}

void FuzzStringFile(const uint8_t* data, std::size_t size, bool split) {
  sgutil::TMngPointer<sgutil::TIStream<char>> storage(new sgutil::TMemStream<char>());
  if (size > 0) storage->Write(data, static_cast<uint32_t>(size));
  storage->SeekToBegin();
  std::unique_ptr<fenk::CStringFileReader> file;
  try {
    file = std::make_unique<fenk::CStringFileReader>(storage, split);
  } catch (const sgutil::CException&) {
    return;
  }
  ReadFile(*file, split);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  FuzzStringFile(data, size, false);
  FuzzStringFile(data, size, true);
  return 0;
}

// Compound files come from installed libraries: any bytes must give a
// directory whose answers lie inside the file, or the directory's format
// exception.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/basicstringstreambuffer.h"
#include "sgutil/streams/compoundstreamdirectory.h"
#include "sgutil/streams/stream.h"
#include "sgutil/streams/windowstreambuffer.h"

namespace {

// Entries listed and looked up per input; enough to walk every chain of a
// small file.
constexpr uint32_t kMaxEntries = 64;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Reads the found range whole through a window, as the callers do.
void ReadEntry(const sgutil::TMngPointer<sgutil::IStreamBuffer>& source, uint32_t fileSize,
               uint32_t offset, uint32_t length) {
  Check(offset <= fileSize && length <= fileSize - offset);
  sgutil::CWindowStreamBuffer window(source, offset, length);
  char chunk[512];
  uint32_t total = 0;
  for (uint32_t read; (read = window.ReadBytes(chunk, sizeof chunk)) != 0;) total += read;
  Check(total == length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > 0xFFFFFFF0u) return 0;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  const uint32_t fileSize = static_cast<uint32_t>(size);
  const sgutil::TMngPointer<sgutil::IStreamBuffer> source(
      new sgutil::TBasicStringStreamBuffer<char>(bytes));
  sgutil::TStream<char> stream(source.Get());
  try {
    sgutil::CCompoundStreamDirectory directory(&stream);
    const uint32_t count = directory.GetEntryCount();
    Check(count <= fileSize / 13);
    for (uint32_t index = 0; index < count && index < kMaxEntries; ++index) {
      std::string name(16, '\0');
      uint32_t length = static_cast<uint32_t>(name.size());
      if (!directory.GetEntryName(index, name.data(), length)) {
        Check(length <= fileSize);
        name.resize(length);
        Check(directory.GetEntryName(index, name.data(), length));
      }
      name.resize(length);
      uint32_t offset = 0;
      uint32_t dataLength = 0;
      if (directory.Find(name.data(), length, offset, dataLength)) {
        ReadEntry(source, fileSize, offset, dataLength);
      }
    }
    uint32_t offset = 0;
    uint32_t dataLength = 0;
    if (directory.Find("a", 1, offset, dataLength)) ReadEntry(source, fileSize, offset, dataLength);
  } catch (const sgutil::CCompoundStreamFormatException&) {
    // Damaged files.
  }
  return 0;
}

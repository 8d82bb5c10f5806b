// Reads any bytes as a run of length-prefixed strings, wide or narrow as the
// first byte says. A stream that ends early must end in
// CUnexpectedEndOfDataException, never in invented bytes.

#include <cstddef>
#include <cstdint>

#include "sgutil/core/exception.h"
#include "sgutil/streams/lengthprefixedstring.h"
#include "sgutil/streams/memstream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool wide = (data[0] & 1) != 0;
  sgutil::TMemStream<char> stream;
  stream.Write(data + 1, static_cast<uint32_t>(size - 1));
  stream.SeekToBegin();
  try {
    while (!stream.IsEnd()) {
      if (wide) {
        sgutil::ReadLengthPrefixedWideString(stream);
      } else {
        sgutil::ReadLengthPrefixedString(stream);
      }
    }
  } catch (const sgutil::CUnexpectedEndOfDataException&) {
  }
  return 0;
}

#pragma once
// Strings stored with a 16-bit length prefix: a little-endian byte count n,
// then n bytes, UTF-16 little-endian units (n / 2 of them; an odd last byte
// is read and dropped) or 8-bit characters. A stream that ends before the
// count or the bytes it announces throws CUnexpectedEndOfDataException; the
// stream's position is then past what it did deliver.

#include <string>

#include "sgutil/streams/istream.h"

namespace sgutil {

std::u16string ReadLengthPrefixedWideString(TIRStream<char>& stream);
std::string ReadLengthPrefixedString(TIRStream<char>& stream);

}  // namespace sgutil

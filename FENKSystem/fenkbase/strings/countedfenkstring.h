#pragma once
// A FENK string stored with a count: a 16-bit little-endian byte count,
// then that many bytes, two per code (little-endian; an odd last byte is
// read and dropped). A stream that ends early gives the codes that did
// arrive: the reader never fails and never invents codes. One thread per
// stream.

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/streams/istream.h"

namespace fenk {

// Reads the counted string at the stream's position into text and returns
// it; the stream moves past what was read.
CFENKString& ReadCountedFENKString(CFENKString& text, sgutil::TIRStream<char>& stream);

}  // namespace fenk

#pragma once
// The full name of a TrueType font, read from its "name" table
// (docs/formats/truetype-name.md): the last Macintosh-platform record of
// name 4, as text in the ANSI code page. The file is untrusted: every
// offset and length is checked against it, and a file that does not hold
// what the reader needs gives false, never a partial name.

#include <string>

#include "sgutil/streams/istreambuffer.h"

namespace fenkres::internal {

// True with the name (empty when the table has no such record); false
// when the file is too short for its offset table, its first 40 table
// records hold no "name" table, or a record or string it names lies
// outside the file. Names of 256 bytes or more are cut to 255 bytes.
// Errors of the stream itself propagate.
bool ReadFullFontName(sgutil::IRStreamBuffer& font, std::u16string& name);

// The same for a font file; false also when it cannot be opened or read.
bool ReadFullFontName(const std::u16string& path, std::u16string& name);

}  // namespace fenkres::internal

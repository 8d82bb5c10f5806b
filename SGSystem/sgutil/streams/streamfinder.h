#pragma once
// Searches for a UTF-16 unit or a UTF-16 string in a stream of 16-bit
// little-endian text. Both start at a byte position and return the byte
// position of the match through an out parameter, assigned only when they
// return true. They move the stream's position; they are used by one thread at
// a time, like the stream.

#include <cstdint>
#include <string_view>

#include "sgutil/streams/istream.h"

namespace sgutil {

// Looks for the unit c among the count units that begin at byte position
// start, reading 64 bytes at a time. The search ends with false at the end of
// the data. A start outside the stream throws CStreamSeekOutOfBoundsException;
// nothing else is thrown by the search itself.
bool FindCharInStream(TIRStream<char>& stream, char16_t c, uint32_t start, uint32_t count,
                      uint32_t& position);

// Looks for the first occurrence of text that lies wholly within the first
// limit units after byte position start (limit is cut to the units the stream
// holds there). An empty text is never found. A start outside the stream
// throws CStreamSeekOutOfBoundsException; a read that delivers fewer bytes
// than asked (data ending before the length the stream reported) throws
// CUnexpectedEndOfDataException.
bool FindStringInStream(TIRStream<char>& stream, std::u16string_view text, uint32_t start,
                        uint32_t limit, uint32_t& position);

}  // namespace sgutil

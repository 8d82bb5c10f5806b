#pragma once
// An encoder of the nibble codec (codec number 1999), for tests and sample
// data. It splits the data into half-bytes the way the decoder regroups them
// and codes the result greedily with the codec's operations: move-to-front
// list entries, literals, copies, and repeats of the last byte or the last
// few bytes. It aims at being right, and only roughly at being small.

#include <string>
#include <string_view>

#include "codecwriters/bitwriter.h"

namespace codecwriters {

// The compressed bits of data, without the code header.
CBitWriter NibbleEncodeBits(std::string_view data);

// A coded item: code header, then the compressed bits. Data of 2^24 bytes or
// more throws std::length_error.
std::string NibbleEncode(std::string_view data);

// A stored nibble context: the codec number 1999, then the coded item.
std::string NibbleContext(std::string_view data);

// The inverse of the decoder's regrouping: the bytes the operations must
// produce so that the decoder's regrouping gives data.
std::string NibbleSplit(std::string_view data);

}  // namespace codecwriters

#pragma once
// WriteEmptyFENKDocument: the smallest complete FENK document, from which
// documents that the program builds start: a header of the given level,
// the fifty area commands with empty areas, and a text that is the end code
// alone (layout in docs/formats/fenk-document.md).

#include <cstdint>

#include "sgutil/streams/istream.h"

namespace fenk {

// Writes the empty document at the position of the stream, overwriting
// what lies there; the header's length puts the document's end 814 bytes
// after the position. Errors of the stream pass through.
void WriteEmptyFENKDocument(sgutil::TIWStream<char>& stream, int32_t level, uint32_t position);

}  // namespace fenk

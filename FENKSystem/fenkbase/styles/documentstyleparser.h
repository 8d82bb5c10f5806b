#pragma once
// ParseEditorStyles: reads the paragraph styles of a FENK document from its
// editor styles area (11) and, when it holds data, its editor style
// extension area (13), which adds a colour and typefaces per style. The
// document stream runs it once, on first need; docs/formats/fenk-document.md
// gives both areas.

#include <cstdint>
#include <vector>

#include "fenkbase/styles/documentstyle.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/istream.h"

namespace fenk {

// Area 11 or 13 is malformed: a count above 62, a version other than 1, a
// style number outside 26 to 61, or a record cut short.
SG_DECLARE_EXCEPTION(CDocumentStyleInvalidException, sgutil::CFormatException);

// The highest style number and the number of map entries.
inline constexpr int32_t kLastParagraphStyleNumber = 61;
inline constexpr uint32_t kStyleMapSize = 62;

// Empties both outputs, then reads the style records of area 11 (at
// area11Offset in the storage, area11Length bytes) in turn into `styles`,
// each a style of its own record, and fills `map` with one entry per style
// number 0 to 61: the index in `styles` of the record read for it, -1 where
// none. Records are stored in ascending order of style number; a record
// whose number is not above the one before takes the next entry. Parsing
// stops at the area's end or once the map is full.
//
// Without area 13 (area13Length 0) every style's size is fallbackSize, the
// rulers' word at byte 10; with it, each style gets its record's colour and
// a font-to-script map of its typefaces.
//
// Throws CDocumentStyleInvalidException for malformed areas, leaving in the
// outputs what was read before; stream failures pass through.
void ParseEditorStyles(sgutil::TIRStream<char>& storage, uint32_t area11Offset,
                       uint32_t area11Length, uint32_t area13Offset, uint32_t area13Length,
                       uint32_t fallbackSize, std::vector<CDocumentStyle>& styles,
                       std::vector<int32_t>& map);

}  // namespace fenk

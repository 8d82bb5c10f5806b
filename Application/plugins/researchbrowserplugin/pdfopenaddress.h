#pragma once
// The address under which the HTML browser editor opens a file item of the
// library: the item's file reference turned into a path, and a PDF's open
// parameters (tool bar and navigation panes, a named destination and a
// page from a record of the item's map). References and map blocks are
// library data: the path and the destination are percent-encoded into the
// address, so a "#", "%", "?" or "&" in either stays part of it instead of
// cutting the path or adding parameters; a map block that cannot be read
// has no records (docs/formats/pdf-map-block.md). Pure functions; any
// thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace researchbrowserplugin {

// One record of a PDF item's map: where the record opens the document.
struct SPdfMapRecord {
  uint32_t page = 0;
  std::u16string destination;
  friend bool operator==(const SPdfMapRecord&, const SPdfMapRecord&) = default;
};

// The records of a map block (a content block whose data entry holds a
// styled-text-field list: the page is a record's number, the destination
// its third text); none when the block holds no list or a damaged one.
std::vector<SPdfMapRecord> ReadPdfMapRecords(const void* bytes, uint32_t size);

// The path a file reference names (Windows form): the reference without
// its first "file://" and from its first "?" on, decoded; nothing without
// "file://" or when nothing is left.
std::optional<std::u16string> FilePathOfReference(std::u16string_view reference);

// "file://" + the percent-encoded path (a native one: the viewer opens
// it as it stands) + "#toolbar=1&navpanes=1" (tool bar
// shown) or "#toolbar=0&navpanes=0"; with a record, "&", then
// "nameddest=" + the percent-encoded destination when it is not empty, "&"
// between the two when both are given, and "page=" + the page when it is
// not 0 (a record with neither leaves a lone "&").
std::u16string PdfOpenAddress(std::u16string_view path, bool showToolbar,
                              const std::optional<SPdfMapRecord>& record);

}  // namespace researchbrowserplugin

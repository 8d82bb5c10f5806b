/*
 * Writes a document without text: a header, one six-byte entry per area, then an end code. The
 * area bytes are built first because the header, written before them, needs their size.
 */
#include "fenkbase/document/emptyfenkdocument.h"

#include <string>

#include "fenkbase/document/fenkheader.h"
#include "fenkbase/document/idocumentareamanager.h"
#include "sgutil/streams/littleendian.h"
#include "sgutil/streams/streamposition.h"

namespace fenk {

namespace {

constexpr uint16_t kEmptyDocumentFirstAreaCommand = 0xC001;
constexpr uint16_t kEmptyDocumentEndCode = 0xFB6A;

}  // namespace

void WriteEmptyFENKDocument(sgutil::TIWStream<char>& stream, int32_t level, uint32_t position) {
  std::string areas;
  for (uint32_t area = 0; area < kDocumentAreaCount; ++area) {
    // Areas 0, 1 and 2 get 0xC001, 0xC002 and 0xC003, each followed by four zero bytes.
    sgutil::AppendLittleEndian(areas, kEmptyDocumentFirstAreaCommand + area, 2);
    sgutil::AppendLittleEndian(areas, 0, 4);
  }
  sgutil::AppendLittleEndian(areas, kEmptyDocumentEndCode, 2);
  CFENKHeader header;
  header.SetLevel(level);
  // Counts from the stream's start, so position is included; the sum is 64-bit to avoid wrapping.
  header.SetDocumentLength(uint64_t{position} + CFENKHeader::kSize + areas.size());
  header.Write(stream, position);
  sgutil::SeekToPosition(stream, int64_t{position} + CFENKHeader::kSize);
  stream.Write(areas.data(), static_cast<uint32_t>(areas.size()));
}

}  // namespace fenk

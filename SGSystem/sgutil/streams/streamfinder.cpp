#include "sgutil/streams/streamfinder.h"

#include <algorithm>
#include <string>

#include "sgutil/core/exception.h"
#include "sgutil/streams/streamposition.h"

namespace sgutil {

namespace {

constexpr uint32_t kCharPieceBytes = 64;
constexpr uint32_t kStringWindowUnits = 256;

inline char16_t LoadUnit(const unsigned char* bytes) {
  return static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
}

// Appends the next count units of the stream to window; the stream's length
// promised them, so a shorter read means the data changed under the search.
void ReadWindow(TIRStream<char>& stream, uint32_t count, std::u16string& window) {
  unsigned char bytes[2 * kStringWindowUnits];
  const uint32_t wanted = 2 * count;
  if (stream.Read(bytes, wanted) != wanted) {
    throw CUnexpectedEndOfDataException(u"streamfinder", __LINE__);
  }
  for (uint32_t i = 0; i < count; ++i) window.push_back(LoadUnit(bytes + 2 * i));
}

}  // namespace

bool FindCharInStream(TIRStream<char>& stream, char16_t c, uint32_t start, uint32_t count,
                      uint32_t& position) {
  SeekToPosition(stream, start);
  unsigned char piece[kCharPieceBytes];
  // A read that ends inside a unit leaves its first byte here for the next
  // piece, so that units stay aligned whatever sizes the reads deliver.
  uint32_t carried = 0;
  uint64_t pieceStart = start;  // stream position of piece[0]
  uint64_t remaining = uint64_t{count} * 2;
  while (remaining > 0) {
    const uint32_t wanted =
        static_cast<uint32_t>(std::min<uint64_t>(kCharPieceBytes - carried, remaining));
    const uint32_t read = std::min(stream.Read(piece + carried, wanted), wanted);
    if (read == 0) return false;
    remaining -= read;
    const uint32_t bytes = carried + read;
    const uint32_t units = bytes / 2;
    for (uint32_t i = 0; i < units; ++i) {
      if (LoadUnit(piece + 2 * i) == c) {
        position = static_cast<uint32_t>(pieceStart + 2 * i);
        return true;
      }
    }
    carried = bytes % 2;
    if (carried != 0) piece[0] = piece[bytes - 1];
    pieceStart += 2 * units;
  }
  return false;
}

bool FindStringInStream(TIRStream<char>& stream, std::u16string_view text, uint32_t start,
                        uint32_t limit, uint32_t& position) {
  const uint32_t at = SeekToPosition(stream, start);
  const uint32_t length = stream.GetLength();
  const uint32_t unitsLeft = length > at ? (length - at) / 2 : 0;
  limit = std::min(limit, unitsLeft);
  if (text.empty() || limit < text.size()) return false;
  const uint32_t textLength = static_cast<uint32_t>(text.size());
  const uint32_t lastCandidate = limit - textLength;

  // The units [windowBase, windowBase + window.size()) of the range, read in
  // order; the stream never goes back. Candidates before windowBase have been
  // ruled out.
  std::u16string window;
  uint32_t windowBase = 0;
  uint32_t candidate = 0;
  while (candidate <= lastCandidate) {
    // Read until the window holds at least one whole candidate.
    while (windowBase + window.size() < uint64_t{candidate} + textLength) {
      const uint32_t windowEnd = windowBase + static_cast<uint32_t>(window.size());
      ReadWindow(stream, std::min(kStringWindowUnits, limit - windowEnd), window);
    }
    const std::size_t found = std::u16string_view(window).find(text, candidate - windowBase);
    if (found != std::u16string_view::npos) {
      position = start + 2 * (windowBase + static_cast<uint32_t>(found));
      return true;
    }
    // Every candidate that fits in the window failed; keep the tail that the
    // next candidates share with the data still to come.
    candidate = windowBase + static_cast<uint32_t>(window.size()) - textLength + 1;
    window.erase(0, candidate - windowBase);
    windowBase = candidate;
  }
  return false;
}

}  // namespace sgutil

/*
 * Loads a section of modification identifiers into memory and turns its stored 16-byte values into
 * identifier objects. ReadModificationSection checks the header once, so that callers can go on to
 * the tables; ReadIdentifier then tests a slot for zeros before IdentifierAt copies it. Neither of
 * these two knows the section's end, so the caller must make sure that 16 bytes are there.
 */
#include "ureformats/internal/modificationsection.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "sgutil/streams/stream.h"
#include "ureformats/reading/streamreading.h"

namespace ure::internal {

namespace {

constexpr uint8_t kVersion = 1;

[[noreturn]] void Fail(SectionFailFunction fail, const std::u16string& what) {
  fail(what);
  // The fail function throws.
  std::abort();
}

}  // namespace

std::vector<uint8_t> ReadModificationSection(sgutil::IStreamBuffer& file, uint32_t position,
                                             uint32_t length, const std::u16string& versionMessage,
                                             SectionFailFunction fail) {
  std::vector<uint8_t> section = ReadSectionBytes(file, position, length, fail);
  // Only a length of 0 gives an empty vector, and it passes without a header.
  if (section.empty()) return section;
  if (section.size() < kModificationHeaderSize) {
    Fail(fail, u"The section of " + Decimal(length) + u" bytes is cut short.");
  }
  // Bytes 1 and 2, the publication count, are not checked here.
  if (section[0] != kVersion || section[3] != kIdentifierSize) Fail(fail, versionMessage);
  return section;
}

fenk::CModificationInfo IdentifierAt(const uint8_t* bytes) {
  // A GUID value keeps its integer fields in the machine's byte order, which
  // on the little-endian machines the system runs on is the stored order.
  static_assert(std::endian::native == std::endian::little);
  // The memcpy below is valid only for such a type.
  static_assert(std::is_trivially_copyable_v<sgutil::CUuid> &&
                sizeof(sgutil::CUuid) == kIdentifierSize);
  sgutil::CUuid guid;
  std::memcpy(&guid, bytes, sizeof guid);
  return fenk::CModificationInfo(guid);
}

bool ReadIdentifier(const uint8_t* bytes, fenk::CModificationInfo& out) {
  if (std::all_of(bytes, bytes + kIdentifierSize, [](uint8_t byte) { return byte == 0; })) {
    return false;
  }
  out = IdentifierAt(bytes);
  return true;
}

}  // namespace ure::internal

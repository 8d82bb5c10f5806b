#pragma once
// The modification identifier sections of the library index, read whole into
// memory: a version byte, a 16-bit publication count and a record size
// byte, then tables of 16-byte identifiers.

#include <cstdint>
#include <string>
#include <vector>

#include "fenkbase/document/modificationinfo.h"
#include "sgutil/streams/istreambuffer.h"
#include "ureformats/internal/sectionbits.h"

namespace ure::internal {

// Version, publication count and record size.
inline constexpr uint32_t kModificationHeaderSize = 4;
inline constexpr uint32_t kIdentifierSize = 16;

// The section of length bytes at the file position, with its header
// checked: version 1 and record size 16, else fail(versionMessage). A
// section that does not lie inside the file, that the buffer delivers short,
// or that is shorter than its header fails too. Empty for a length of 0.
std::vector<uint8_t> ReadModificationSection(sgutil::IStreamBuffer& file, uint32_t position,
                                             uint32_t length, const std::u16string& versionMessage,
                                             SectionFailFunction fail);

// The identifier stored at bytes: a GUID in its stored layout, 32-bit,
// 16-bit and 16-bit little-endian fields, then 8 bytes.
fenk::CModificationInfo IdentifierAt(const uint8_t* bytes);

// The identifier stored at bytes; false, leaving out untouched, when all 16
// bytes are 0 (no identifier).
bool ReadIdentifier(const uint8_t* bytes, fenk::CModificationInfo& out);

}  // namespace ure::internal

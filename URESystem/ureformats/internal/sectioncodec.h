#pragma once
// The text codec of a library index section: the section carries a codec
// context, from which the default session's codec services make a
// decompressor. Shared by the sections that store compressed texts (titles,
// word list).

#include <cstdint>
#include <vector>

#include "sgcodec/icodecdecompressor.h"
#include "sgutil/core/mngpointer.h"
#include "ureformats/internal/sectionbits.h"

namespace ure::internal {

// A decompressor for the context's bytes. A context that names no codec of
// this system, or whose codec refuses it, fails through the section's fail
// function; a program without codec services throws what they throw.
sgutil::TMngPointer<sgcodec::ICODECDecompressor> MakeSectionDecompressor(const uint8_t* context,
                                                                         uint32_t size,
                                                                         SectionFailFunction fail);

}  // namespace ure::internal

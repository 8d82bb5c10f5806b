#pragma once
// The exceptions of the codec services and of the codecs behind them.

#include "sgutil/core/exception.h"

namespace sgcodec {

// No codec services were initialised for the session asked for.
// Fixed text "Requested codec supplier session was not found."
SG_DECLARE_EXCEPTION(CSGCODECSessionNotFoundException, sgutil::CResourceException);

// Compressed data that cannot be decoded. Fixed text "The codec data is
// invalid."; the stream adapter says "CODEC Data Stream Invalid".
SG_DECLARE_EXCEPTION(CCODECInvalidDataException, sgutil::CResourceException);

// A codec context that cannot be read or built. Fixed text "The codec
// context is invalid."
SG_DECLARE_EXCEPTION(CCODECInvalidContextException, sgutil::CResourceException);

// A code header that cannot be read; always thrown with a text of its own.
SG_DECLARE_EXCEPTION(CCODECInvalidHeaderException, sgutil::CResourceException);

}  // namespace sgcodec

#pragma once
// The exceptions of the stream family that every stream buffer and stream
// shares. Buffer-specific exceptions live beside their buffers.

#include "sgutil/core/exception.h"

namespace sgutil {

// A seek whose target lies outside [0, length]; the position is unchanged.
SG_DECLARE_EXCEPTION(CStreamSeekOutOfBoundsException, CLogicException);

// A delete that would reach past the end; nothing is changed.
SG_DECLARE_EXCEPTION(CStreamDeleteOutOfBoundsException, CLogicException);

}  // namespace sgutil

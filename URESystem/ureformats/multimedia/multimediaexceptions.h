#pragma once
// The exceptions of the multimedia file readers for malformed files and
// item indexes past the end.

#include "sgutil/core/exception.h"

namespace ure {

SG_DECLARE_EXCEPTION(CMultimediaInvalidDataFormatException, sgutil::CFormatException);
SG_DECLARE_EXCEPTION(CMultimediaInvalidIndexFormatException, sgutil::CFormatException);
SG_DECLARE_EXCEPTION(CMultimediaInvalidDictionaryFormatException, sgutil::CFormatException);
// "The multimedia index is invalid."
SG_DECLARE_EXCEPTION(CMultimediaInvalidIndexException, sgutil::CLogicException);

}  // namespace ure

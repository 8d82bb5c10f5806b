#pragma once
// The exceptions of the research application utilities.
// CInvalidFavoriteFileException: a favorites file that is not one.

#include "sgutil/core/exception.h"

namespace ureapputil {

SG_DECLARE_EXCEPTION(CInvalidFavoriteFileException, sgutil::CFormatException);

}  // namespace ureapputil

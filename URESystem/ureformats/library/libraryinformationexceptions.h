#pragma once
// The exception of the library information file's readers (the file, its
// word tables and its synchronization information) for malformed data.

#include "sgutil/core/exception.h"

namespace ure {

SG_DECLARE_EXCEPTION(CLibraryFileFormatException, sgutil::CFormatException);

}  // namespace ure

#pragma once
// The exceptions of a publication's own tables: the chapter and section
// tables of its file, which map chapter and section numbers to runs of
// documents.

#include "sgutil/core/exception.h"

namespace ure {

// A chapter table of another version ("Incorrect chapter table version"),
// or one whose entries do not fit it.
SG_DECLARE_EXCEPTION(CChapterTableFormatException, sgutil::CFormatException);
// The same for the section table ("Incorrect section table version").
SG_DECLARE_EXCEPTION(CSectionTableFormatException, sgutil::CFormatException);

}  // namespace ure

#pragma once
// The loader of view files: a keyword file that gives a view's title and
// symbol and a tree of sections holding publications (by symbol or by a
// list of numbers), categories, document groups and periodical issues. The
// file becomes, in its order, calls on the view's ILibraryViewLoader.
#include <cstdint>

#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istreambuffer.h"

namespace sgutil {
class CSession;
}

namespace ure {

class ILibraryViewLoader;

// A misplaced keyword, a keyword without its number, a section without
// End, or a range of numbers too long for a view.
SG_DECLARE_EXCEPTION(CLibraryViewFileFormatException, sgutil::CFormatException);

// The most numbers that one list of publication numbers, or the document
// ids of one document group, may name; a view file that names more fails.
inline constexpr uint32_t kMaxViewRangeNumbers = 100000;

// Reads the whole view file from the buffer into the view. Throws
// CLibraryViewFileFormatException, fenk::CNumberRangeException for a bad
// document id list, and what the document and the parse tables throw;
// calls made before stay made.
void LoadLibraryViewFile(sgutil::CSession* session,
                         const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer,
                         ILibraryViewLoader& view);

}  // namespace ure

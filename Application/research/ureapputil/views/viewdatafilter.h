#pragma once
// The publications that a library view shows, as a data filter over the
// library's own numbering, for searches limited to what the user sees.

#include "sgutil/core/mngpointer.h"
#include "ure/search/idatafilter.h"

namespace ure {
class ILibrary;
class ILibraryView;
}  // namespace ure

namespace ureapputil {

// The publications of the view's publication items (named by their cards)
// and of its document items, each whole: a document item names a book by
// its first document and stands for its publication. Items that do not
// resolve, and publications the library does not hold, are left out. Null
// when the view names nothing the library holds. Exceptions of the view
// pass.
sgutil::TMngPointer<ure::IDataFilter> MakeViewDataFilter(ure::ILibrary& library,
                                                         ure::ILibraryView& view);

}  // namespace ureapputil

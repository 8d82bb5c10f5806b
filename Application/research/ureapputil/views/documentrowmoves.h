#pragma once
// The moves from document row to document row in tree order that both
// library view suppliers make over their own rows: entering levels that
// can be opened and climbing out at the end of a level. A level entered
// without rows is left at once, so that an empty publication between two
// documents is stepped over instead of being asked for its row 0.

#include <cstdint>

namespace ureapputil {

class ILibraryViewSupplier;

// True when a next (previous) document row was found; the supplier's
// current item and row then stand on it.
bool MoveToNextDocumentRow(ILibraryViewSupplier& supplier, int32_t& row);
bool MoveToPreviousDocumentRow(ILibraryViewSupplier& supplier, int32_t& row);

}  // namespace ureapputil

#include "ureapputil/views/documentrowmoves.h"

#include "ureapputil/views/ilibraryviewsupplier.h"

namespace ureapputil {

namespace {

constexpr int32_t kMovesDocumentRow = 2;

// Climbs while the row is past its level's rows.
void ClimbPastLevelEnd(ILibraryViewSupplier& supplier, int32_t& row) {
  while (!supplier.IsAtTopLevel() && row >= supplier.GetRowCount()) {
    row = supplier.GetCurrentItemRow() + 1;
    supplier.GoUpOneLevel();
  }
}

}  // namespace

bool MoveToNextDocumentRow(ILibraryViewSupplier& supplier, int32_t& row) {
  // Every pass moves one step on in tree order, so the walk ends at the
  // last row of the top level. A row reached by a step or a climb has not
  // been looked into yet: the next pass opens it when it can be opened.
  for (;;) {
    const int32_t count = supplier.GetRowCount();
    if (supplier.IsAtTopLevel() && row >= count) return false;
    if (supplier.IsPublicationLevel()) {
      if (row + 1 < count) {
        ++row;
        return true;
      }
      row = count;
      ClimbPastLevelEnd(supplier, row);
    } else if (row >= 0 && row < count && supplier.CanOpenRow(row)) {
      supplier.OpenRow(row);
      row = 0;
      if (supplier.GetRowCount() == 0) {
        ClimbPastLevelEnd(supplier, row);
      } else {
        if (supplier.GetRowKind(0) == kMovesDocumentRow) return true;
        continue;
      }
    } else if (row + 1 < count) {
      ++row;
      if (supplier.GetRowKind(row) == kMovesDocumentRow) return true;
      continue;
    } else {
      if (supplier.IsAtTopLevel()) return false;
      row = count;
      ClimbPastLevelEnd(supplier, row);
    }
    if (row >= supplier.GetRowCount()) return false;
    if (supplier.GetRowKind(row) == kMovesDocumentRow) return true;
  }
}

bool MoveToPreviousDocumentRow(ILibraryViewSupplier& supplier, int32_t& row) {
  for (;;) {
    if (row > 0) {
      --row;
      if (supplier.IsPublicationLevel()) return true;
      // Down to the last row of every level that can be opened; a level
      // entered without rows is left at once and the walk goes on before it.
      bool left = false;
      while (!supplier.IsPublicationLevel() && supplier.CanOpenRow(row)) {
        supplier.OpenRow(row);
        const int32_t count = supplier.GetRowCount();
        if (count == 0) {
          row = supplier.GetCurrentItemRow();
          supplier.GoUpOneLevel();
          left = true;
          break;
        }
        row = count - 1;
      }
      if (left) continue;
      if (supplier.GetRowKind(row) == kMovesDocumentRow) return true;
      continue;
    }
    if (supplier.IsAtTopLevel()) return false;
    while (!supplier.IsAtTopLevel() && row == 0) {
      row = supplier.GetCurrentItemRow();
      supplier.GoUpOneLevel();
    }
    if (supplier.IsAtTopLevel() && row == 0) return false;
  }
}

}  // namespace ureapputil

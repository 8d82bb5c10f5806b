#pragma once
// CLibraryCategoryView: the two-level view of a library that has
// categories but no views of its own: one section per category, in library
// order, holding the category's present publications newest year first,
// then by display title under the library's collation, then by
// publication index, so that the order is the same on every run. A
// category left without publications gets no section unless empty
// sections are kept (then as a section of kind 6). Volume sets are left
// out unless every publication is asked for. Fixed at construction; the
// library is not owned and must outlive the view.

#include "ureapputil/views/fixedlibraryview.h"

namespace ureapputil {

class CLibraryCategoryView : public CFixedLibraryView {
 public:
  CLibraryCategoryView(ure::ILibrary* library, bool includeAll, bool keepEmptySections);
};

}  // namespace ureapputil

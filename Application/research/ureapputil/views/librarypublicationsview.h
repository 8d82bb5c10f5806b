#pragma once
// CLibraryPublicationsView: the flat view of a library that has neither
// views of its own nor categories: one top-level item per listed
// publication whose file is present, in catalogue order, each with its
// first category as second text. Volume sets are left out unless every
// publication is asked for. Fixed at construction; the library is not
// owned and must outlive the view.

#include "ureapputil/views/fixedlibraryview.h"

namespace ureapputil {

class CLibraryPublicationsView : public CFixedLibraryView {
 public:
  CLibraryPublicationsView(ure::ILibrary* library, bool includeAll);
};

}  // namespace ureapputil

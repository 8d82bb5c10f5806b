#pragma once
// The documents Quillan shows when it starts: the default Bible's first
// book (Genesis) and, when the library has a reference work, the first
// document of the first one, each in the document editor of the
// workbench's page, the Bible's editor active at the end. User-interface
// thread only.

#include <cstdio>
#include <string>

#include "sgutil/core/mngpointer.h"

namespace appframework::internal {
class CWorkbenchPage;
}

namespace ureapputil {
class IResearchObjectsProvider;
}

// Opens them in the page's editor of that id. False, with the reason
// written to `err`, when the research objects offer no Bible or it cannot
// be shown; a reference work that cannot be shown is reported and left
// out. What was shown is written to `out`.
bool OpenFirstDocuments(appframework::internal::CWorkbenchPage& page,
                        const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
                        const std::u16string& editorId, std::FILE* out, std::FILE* err);

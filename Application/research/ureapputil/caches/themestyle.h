#pragma once
// The theme style of a document where the unit may lack the research style
// file.

#include "fenkbase/styles/styleimpl.h"
#include "sgutil/core/mngpointer.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"
#include "ureformats/publication/documentreference.h"

namespace ureapputil {

// The document's theme style; empty, as for a library without a theme,
// when the unit was installed without the research style file or without
// the folder that holds it: the document then shows and prints in the
// default style rather than not at all. Other failures pass.
sgutil::TMngPointer<fenk::IDocumentStyleInfo> GetInstalledThemeStyle(
    IResearchObjectsProvider& objects, const ure::CDocumentReference& reference);

}  // namespace ureapputil

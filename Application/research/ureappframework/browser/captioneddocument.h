#pragma once
// CCaptionedDocument: what a copy with a caption renders: the caption (a
// text naming the source), then the copied range of the source document.
// From a Bible text the selected verses are rebuilt as a Bible citation
// text instead: the verse numbers left out (unless kKeepVerseNumbers), the
// range trimmed of blank and hidden characters at both ends, an omission
// mark where the range cuts a verse, and, when a Bible publication is
// given, the text formatted by the Bible-citation builder. Without one the
// copy is the caption and the trimmed verse text, never an empty copy.
//
// The source is held by a managed pointer for the document's life: a copy
// rendered late (a drag, a clipboard that asks later) still reads the text
// that was selected. The index's records are library data: every walk over
// them moves forward and stays in the range. Complete once constructed;
// errors of the source, the index and the Bible pass out of the
// constructor. One thread at a time.

#include <cstdint>

#include "fenkbase/document/itextpresentation.h"
#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "ure/collections/ilibrary.h"
#include "ure/publication/ipublication.h"
#include "ure/search/idocumentindex.h"
#include "ureappframework/browser/fenkcompositedocument.h"

namespace ureappframework {

class CCaptionedDocument : public fenk::CCompositeDocument {
 public:
  static constexpr uint32_t kKeepVerseNumbers = 0x400;

  // first <= last are byte positions of the source; the index, the Bible,
  // the library and the caption may be empty; the presentation decides
  // which codes at the range's ends are shown (none: all are).
  CCaptionedDocument(const sgutil::TMngPointer<fenk::IDocument>& source,
                     const sgutil::TMngPointer<ure::IDocumentIndex>& index,
                     const sgutil::TMngPointer<ure::IBiblePublication>& bible,
                     const sgutil::TMngPointer<ure::ILibrary>& library, int32_t first, int32_t last,
                     const fenk::CFENKString& caption, uint32_t flags,
                     const sgutil::TMngPointer<fenk::ITextPresentation>& presentation);

  // Whether the index describes Bible text (chapters and verses).
  static bool IsBibleText(ure::IDocumentIndex* index);
  // The codes of [first, last) without the printed verse numbers the index
  // records; a record that does not move the walk on counts as one code.
  static fenk::CFENKString ReadWithoutVerseNumbers(fenk::IDocument& source,
                                                   ure::IDocumentIndex& index, int64_t first,
                                                   int64_t last);
  // Moves both ends inward past characters the presentation hides or
  // shows blank; a step that does not move strictly inward ends the walk.
  static void TrimRange(fenk::IDocument& document, fenk::ITextPresentation* presentation,
                        int64_t& first, int64_t& last);
};

}  // namespace ureappframework

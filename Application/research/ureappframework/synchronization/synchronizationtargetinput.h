#pragma once
// The editor input that shows, in this window, the place a synchronization
// event names: a Bible passage, or paragraphs and sentences of a document
// of this library. With highlighting the place carries one synchronization
// mark; when the active editor already shows the document, its own input
// (and so the model it draws) takes the mark and the caret moves there.
//
// Events come from other windows and other instances: every number is
// checked against the target before use. A book, chapter or verse outside
// -1 ... 254, a paragraph or sentence below -1, a document without
// paragraphs, or anything that cannot be found gives an empty pointer;
// nothing is reported. User-interface thread only.

#include <cstdint>

#include "fenkboimp/bible/biblecitation.h"
#include "sgutil/core/mngpointer.h"
#include "ure/references/documenttextreference.h"
#include "ureappframework/browser/researcheditorinputs.h"
#include "ureapputil/caches/iresearchobjectsprovider.h"

namespace ureapputil {
class CSynchronizationEvent;
}

namespace ureappframework {

using AnnotatedInputPointer = sgutil::TMngPointer<CAnnotatedResearchDocumentReferenceEditorInput>;
// An annotated document input, or an extract of several passages.
using TargetInputPointer = sgutil::TMngPointer<appframework::IEditorInput>;

// highlight: "SynchHighlight"; precise: "SynchProximity" (without it a
// sentence event shows its whole paragraph). An event of this library
// (same language, and the first text of its information as the event's
// library name) names its place in the sending document's numbering; one
// of another library is carried into this library's numbering by its
// synchronization rules, or found by its anchor number or its publication.
// Sentences are given by the positions they start at.
TargetInputPointer BuildSynchronizationTargetInput(
    const ureapputil::CSynchronizationEvent& event, bool highlight, bool precise,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects);

// The place an event of another library names by its publication: the
// publication of this library whose catalogue key is the event's, and the
// date, document values, page and paragraph numbers and anchor number of
// the event, resolved by the librarian. One passage gives its document
// input (marked when asked); several an extract of them in order, each
// captioned; none an empty pointer.
TargetInputPointer BuildPublicationCitationTargetInput(
    const ureapputil::CSynchronizationEvent& event, bool highlight,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects);

// The passage in the Bible that holds the document `documentId` names in
// this library, or (id -1, or one this library cannot open) in the
// provider's preferred Bible at that Bible's own place; marked only when
// asked. A named document that does not hold the passage gives none.
AnnotatedInputPointer BuildBibleCitationTargetInput(
    const fenk::CBibleCitation& citation, int32_t documentId, bool highlight,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects);

// [start, end) of the referenced document; start -1 (or start >= end) is
// the document without a mark.
AnnotatedInputPointer BuildTextRangeTargetInput(
    const ure::CDocumentReference& reference, int32_t start, int32_t end, bool highlight,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects);

// The picture or HTML page an event of the multimedia list names: the item
// whose id is `item` in the library's multimedia data, else in the data of
// the first publication of the library with the collection's symbol. The
// editor id goes to `editorId` (the image viewer's for a picture, the HTML
// viewer's for a page); empty for an item no data holds, another kind of
// item, or data that cannot be read.
sgutil::TMngPointer<CMultimediaEditorInput> BuildMultimediaSynchronizationInput(
    int32_t item, const fenk::CFENKString& collectionSymbol,
    const sgutil::TMngPointer<ureapputil::IResearchObjectsProvider>& objects,
    const std::u16string& imageEditorId, const std::u16string& htmlEditorId,
    std::u16string& editorId);

// Brings start into view in the active editor and selects [start, end);
// nothing without an active editor that has a browser view.
void SelectRangeInActiveEditor(int32_t start, int32_t end);

}  // namespace ureappframework

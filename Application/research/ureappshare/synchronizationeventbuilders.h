#pragma once
// The builders of synchronization events for a place inside a publication
// document: a selection (or caret) in a document browser, and a document
// text reference. Each describes the place in the sender's terms (source
// document, paragraphs, sentences, Bible chapter and verse, texts, date and
// index properties) and maps it through the library's synchronization
// resolver to the target document and paragraphs that other instances
// open. An empty event means the place cannot be mapped; callers then
// publish nothing.
//
// Positions are byte positions of the document's text. Errors of the
// document, its index and the library pass to the caller, except a
// publication that is not available, which leaves the description empty.

#include <cstdint>
#include <functional>

#include "fenkbase/strings/fenkstring.h"
#include "platform/windows/message.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {
class IDocument;
}

namespace ure {
class CDocumentTextReference;
class CPublicationCitationInfo;
class IDocumentIndex;
class ILibrary;
class IPublication;
}  // namespace ure

namespace ureapputil {
class CSynchronizationEvent;
}

namespace ureappshare {

// The start of the sentence that holds the position, -1 when there is none.
using FSentenceStart = std::function<int32_t(fenk::IDocument& document, int32_t position)>;

// The document browser's sentence finder: GetSentenceStart below.
int32_t GetSentenceStart(fenk::IDocument& document, int32_t position);

// The selection between the two ends (either order; equal for a caret) of
// the source document shown, with its index. highlightStart and
// highlightEnd get the range the sender should mark: the selection, or for
// a caret in a Bible book the whole verse (or the chapter's part before its
// first verse). The publication may be empty; the citation info is the
// template of the description.
sgutil::TMngPointer<ureapputil::CSynchronizationEvent> CreateSynchronizationEventForSelection(
    int32_t sourceDocumentId, fenk::IDocument& document, ure::IDocumentIndex& index,
    ure::ILibrary& library, const sgutil::TMngPointer<ure::IPublication>& publication,
    const ure::CPublicationCitationInfo& citationTemplate, int32_t selectionStart,
    int32_t selectionEnd, platform::WindowHandle sender, bool automatic, int32_t& highlightStart,
    int32_t& highlightEnd, const FSentenceStart& sentenceStart = GetSentenceStart);
sgutil::TMngPointer<ureapputil::CSynchronizationEvent> CreateSynchronizationEventForSelection(
    int32_t sourceDocumentId, fenk::IDocument& document, ure::IDocumentIndex& index,
    ure::ILibrary& library, const sgutil::TMngPointer<ure::IPublication>& publication,
    const ure::CPublicationCitationInfo& citationTemplate, int32_t selectionStart,
    int32_t selectionEnd, platform::WindowHandle sender, bool automatic);

// The text reference's range of the document with its index: from its
// start to start + length - 2 for a length of at least 2 (one code), else
// the start alone. Only the first paragraph is mapped.
sgutil::TMngPointer<ureapputil::CSynchronizationEvent> CreateSynchronizationEventForTextReference(
    const ure::CDocumentTextReference& reference, fenk::IDocument& document,
    ure::IDocumentIndex& index, ure::ILibrary& library,
    const ure::CPublicationCitationInfo& citationTemplate, platform::WindowHandle sender,
    bool automatic, const FSentenceStart& sentenceStart = GetSentenceStart);

// The citation text of the description: the citation's parts 1, 3, 4, 5 and
// 7 to 11 (and 6 when the document's index has neither a third property nor
// a page range) in the publication's style, formatted by the library's
// librarian. The publication may be empty.
fenk::CFENKString& FormatSynchronizationCitation(
    fenk::CFENKString& text, ure::ILibrary& library,
    const sgutil::TMngPointer<ure::IPublication>& publication,
    const ure::CDocumentTextReference& reference, const ure::CPublicationCitationInfo& citation);

}  // namespace ureappshare

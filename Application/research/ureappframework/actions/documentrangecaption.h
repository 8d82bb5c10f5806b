#pragma once
// The caption that names a range of a library document: the citation of
// the document's text reference as the librarian formats it (used when
// text is copied with its caption or printed). A range given end first
// names the same text as given start first. User-interface thread only.

#include <cstdint>
#include <string>

namespace ure {
class ILibrary;
}

namespace ureappframework {

// The caption of [min(start, end), max(start, end)) of the document; the
// default text for document id -1. A document the librarian cannot
// resolve gives a caption without its text reference; failures of the
// library's data pass as the library's exceptions.
std::u16string FormatDocumentRangeCitation(ure::ILibrary& library, uint32_t documentId,
                                           uint32_t start, uint32_t end,
                                           const std::u16string& defaultText);

}  // namespace ureappframework

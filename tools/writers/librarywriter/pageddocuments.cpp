/*
 * Builds each document as two segments, the given text under key 0 and an index describing it
 * under key 1, and adds it to the publication writer.
 */
#include "librarywriter/pageddocuments.h"

#include "librarywriter/documentindexwriter.h"
#include "librarywriter/indexsegment/indexsegmentwriter.h"
#include "librarywriter/publicationwriter.h"

namespace librarywriter {

void AddPagedDocuments(CPublicationWriter& writer, uint32_t count, uint32_t firstId,
                       const std::string& text) {
  for (uint32_t d = 0; d < count; ++d) {
    CDocumentIndexWriter index;
    index.SetProperty(1, firstId + d);
    // d starts at 0 in every call, so a second call gives the same page and paragraph numbers
    // again; firstId is what keeps the ids apart.
    index.SetPages(2 * d + 1, 2 * d + 2);
    index.AddPage(2 * d + 1, 0, kPagedDocumentBytes / 2);
    index.AddPage(2 * d + 2, kPagedDocumentBytes / 2, kPagedDocumentBytes / 2);
    indexsegment::CParagraphAreaWriter paragraphs;
    for (uint32_t k = 0; k < 4; ++k) {
      paragraphs.AddParagraph(kPagedDocumentBytes / 4, {}, 4 * d + k + 1);
    }
    paragraphs.SetNumbers(4 * d + 1, 4 * d + 4, false);
    index.SetParagraphs(paragraphs);
    SPublicationDocument document;
    document.name = "d";
    document.segments = {{0, text}, {1, index.Build()}};
    writer.AddDocument(document);
  }
}

}  // namespace librarywriter

#pragma once
// Indexed documents on numbered pages, for the tests and benchmarks of
// citations: document d (counted from the first one added) holds pages
// 2d + 1 and 2d + 2 of 40 bytes each, four paragraphs of 20 bytes numbered
// 4d + 1 to 4d + 4 (not per page), and the document id firstId + d.

#include <cstdint>
#include <string>

namespace librarywriter {

class CPublicationWriter;

inline constexpr uint32_t kPagedDocumentBytes = 80;

// Adds `count` such documents, each with the text given (80 bytes).
void AddPagedDocuments(CPublicationWriter& writer, uint32_t count, uint32_t firstId,
                       const std::string& text);

}  // namespace librarywriter

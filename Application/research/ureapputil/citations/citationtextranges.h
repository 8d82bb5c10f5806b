#pragma once
// Text ranges of references: where a Bible citation's chapter or verses lie
// in the book's document, and where paragraphs of a document went after the
// library's synchronization rules moved them.
//
// Positions are byte positions in the document's FENK text. The outs are
// written only when the answer is true (the Bible ranges) or as the rules
// decide (the synchronized reference); an unfound place leaves them as they
// were. No state; one thread at a time per argument.

#include <cstdint>

namespace fenk {
class CBibleCitation;
}

namespace ure {
class IBiblePublication;
class IDocumentIndex;
class ILibrarian;
}  // namespace ure

namespace ureapputil {

// The book's document and the cited range in it. False when the Bible has
// no document for the book, the document or its index is not indexed or
// holds no verses, a cited chapter or verse is missing, or the range would
// end before it starts (records out of order, or a citation written
// backwards).
bool GetBibleCitationRange(ure::IBiblePublication& bible, const fenk::CBibleCitation& citation,
                           uint32_t& document, uint32_t& start, uint32_t& end);
// The same in the index of the book's document. Verse 0 stands for the
// whole chapter; 255 for none.
bool GetBibleCitationRangeInIndex(ure::IBiblePublication& bible,
                                  const fenk::CBibleCitation& citation, ure::IDocumentIndex& index,
                                  uint32_t& start, uint32_t& end);

inline constexpr uint32_t kNoParagraph = 0xFFFFFFFF;

// Maps a reference (paragraphs counted from 0, kNoParagraph for none)
// through the librarian's synchronize-reference resolver. The outs start as
// copies of the inputs. False when the first paragraph resolves without
// redirection or to no document: the reference stays as it was. A first
// paragraph that does not resolve ends the reference before the next
// paragraph that does. At most kMaxFollowingParagraphs paragraphs after the
// first are asked, because the last paragraph comes from link data and may
// be anything up to 0xFFFFFFFE.
inline constexpr uint32_t kMaxFollowingParagraphs = 4096;
bool ResolveSynchronizedReference(uint32_t documentId, uint32_t firstParagraph,
                                  uint32_t startDetail, uint32_t lastParagraph, uint32_t endDetail,
                                  uint32_t& outDocumentId, uint32_t& outFirstParagraph,
                                  uint32_t& outStartDetail, uint32_t& outLastParagraph,
                                  uint32_t& outEndDetail, ure::ILibrarian& librarian);

}  // namespace ureapputil

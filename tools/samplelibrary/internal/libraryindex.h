#pragma once
// What the library's index gathers over every publication while the
// library is built: each word's places and each cited verse's places; and
// the document IDs handed out so far, since an ID names one document of the
// library (collections find and translate references by it).

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "librarywriter/indexsectionwriter.h"
#include "librarywriter/indexsegment/indexsegmentwriter.h"
#include "ureformats/occurrences/occurrence.h"

namespace librarywriter {
class CPublicationWriter;
}

namespace samplelibrary {
struct SVerseWord;
}

namespace samplelibrary::internal {

// Segments of a publication's document: its text and its index.
inline constexpr uint32_t kTextSegment = 0;
inline constexpr uint32_t kIndexSegment = 1;
// The document index property that holds a document's ID.
inline constexpr unsigned kIDProperty = 1;
// The kind of a division of main text.
inline constexpr uint32_t kMainTextDivision = 0;

// Book, chapter and verse.
using Verse = std::tuple<uint32_t, uint32_t, uint32_t>;

struct SIndex {
  std::map<std::u16string, std::vector<ure::COccurrence>> words;
  std::map<Verse, std::vector<ure::COccurrence>> citations;
  // Every document's ID, unique in the library: the documents are numbered
  // on from one publication to the next, the first one 1. And each
  // publication's count.
  std::vector<librarywriter::SDocumentID> ids;
  std::vector<uint32_t> documentCounts;
  // The ID of each Bible book's document, by publication and book number.
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> books;
  // The verses of each Bible book's first chapter that the source holds, by
  // publication and book number.
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> firstChapterVerses;
  // The ID of each reference work's documents by their titles, the first
  // work's first when several share a title.
  std::map<std::string, uint32_t> referenceTitles;
};

// A paragraph's body in its document's index: the number of words of each
// of its sentences, each word one token, as the library's occurrences
// number them and a search steps over the text.
librarywriter::indexsegment::CParagraphBody ParagraphBody(const std::vector<SVerseWord>& words);

// Gives the publication's document the library's next ID (the first is 1)
// and returns it.
uint32_t TakeDocumentId(SIndex& index, uint32_t publication, uint32_t document);

// Sets the publication's document IDs (the last `documents` IDs taken) and
// its title record (title, symbol and language).
void SetCatalogueChunks(librarywriter::CPublicationWriter& writer, uint32_t documents,
                        const std::u16string& title, const std::u16string& symbol,
                        uint16_t language, SIndex& index);

}  // namespace samplelibrary::internal

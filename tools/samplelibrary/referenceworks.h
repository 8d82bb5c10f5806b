#pragma once
// The sample library's reference works: each one a publication of its
// documents (their paragraphs ended by kParagraphEnd) whose titles index
// gives each document's title, one table-of-contents level of the
// documents in their order (by title for a work of topics), and the works'
// keys as its keyword index, in the collation's order, each leading to the
// documents it keys. Listed in "Refworks.list", so that the research
// configuration's reference-work collection opens them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "samplelibrary/referencesource.h"

namespace fenk {
class IStringCompare;
}

namespace samplelibrary {

class CTextCitationFinder;
struct SLibraryContext;
struct STextCitation;
struct SVerseWord;

struct SReferenceWork {
  // The publication's file name (".PUB" added) and symbol, in capitals.
  std::string symbol;
  std::string title;
  IReferenceSource* source = nullptr;
  uint16_t language = 0;
  // Whether the documents are put in the order of their titles (InTitleOrder),
  // as a work of topics is read; otherwise they keep the source's order.
  bool titleOrder = false;
};

// The source's documents in the collation's order of their titles, those of
// equal titles in the source's order. A table of contents whose entries
// are in that order is one that finding a title as it is typed can bisect.
CReferenceList InTitleOrder(IReferenceSource& source, fenk::IStringCompare& collation,
                            const std::function<std::u16string(const std::string&)>& codes);

namespace internal {

struct SIndex;

// Where a paragraph of a reference work lies in the library.
struct SParagraphPlace {
  uint32_t publication = 0;
  uint32_t document = 0;
  uint32_t paragraph = 0;
};

// Indexes a paragraph's words (Unicode text) as VerseWords splits them, at
// the place; with a finder, also each Bible citation written in the text,
// at every verse it names, by its first word, and gives the citations in
// `found` when it is not null. Returns the words.
std::vector<SVerseWord> IndexReferenceParagraph(const std::u16string& text,
                                                const SParagraphPlace& place, uint16_t language,
                                                const SLibraryContext& context,
                                                CTextCitationFinder* citations, SIndex& index,
                                                std::vector<STextCitation>* found = nullptr);

// The work's publication file, read from its source, its paragraphs
// indexed as publication `publication`; a commentary's sections are also
// cited at each verse they comment on, by their first word; with the
// context's session, the Bible citations in the text are cited too, and
// each document's index records them where they are written: one group of
// its Bible citation area per GroupCitations group (the citations of a
// group share its range, so the group is one link), the title paragraph
// left out.
std::string ReferenceWorkFile(const SReferenceWork& work, const SLibraryContext& context,
                              uint32_t publication, SIndex& index);

// "Refworks.list": the works in the library's folder.
std::string ReferenceWorksList(const std::vector<SReferenceWork>& works,
                               const SLibraryContext& context);

}  // namespace internal

}  // namespace samplelibrary

#pragma once
// The check of a built library against its source: every verse read back
// through a research configuration (configuration, library, publication,
// document, text, Unicode) and compared with the source's text; each
// Bible's structure (structurecheck.h); the hits' text ranges of every word
// the index knows, in every document, beside the words' places in its
// text; then a few
// words, and pairs of them joined by AND, searched through the library's
// librarian and compared, per document with their hits, with the words
// counted in the source.

#include <cstdint>
#include <cstdio>
#include <istream>
#include <string>
#include <vector>

#include "samplelibrary/referencesource.h"
#include "samplelibrary/versesource.h"

namespace sgutil {
class CSession;
}

namespace ure {
class IResearchConfiguration;
}

namespace samplelibrary {

struct SCheckedTranslation {
  // The publication's symbol in the library.
  std::string symbol;
  IVerseSource* source = nullptr;
};

// The text ranges of every indexed word of a publication's documents, as
// the search gives them, compared with the words' places in the text.
struct SRangeCheckResult {
  // Documents that hold an indexed word, the words (counted once per
  // document) and their places compared, and the documents where some
  // place differs.
  uint32_t documents = 0;
  uint32_t words = 0;
  uint32_t ranges = 0;
  uint32_t differingDocuments = 0;
  // Words of the text (digits aside) the index does not know.
  uint32_t unknownWords = 0;

  void Add(const SRangeCheckResult& other) {
    documents += other.documents;
    words += other.words;
    ranges += other.ranges;
    differingDocuments += other.differingDocuments;
    unknownWords += other.unknownWords;
  }
};

struct SCheckResult {
  uint32_t verses = 0;
  uint32_t differingVerses = 0;
  uint32_t chapters = 0;
  // Books whose structure differs (the Bible facet's places included),
  // and citations whose texts differ.
  uint32_t differingStructures = 0;
  // Verses the Bible facet places at their paragraphs; citations whose
  // verses' texts it hands out, and those of them that differ.
  uint32_t placedVerses = 0;
  uint32_t citations = 0;
  uint32_t differingCitations = 0;
  uint32_t searches = 0;
  uint32_t differingSearches = 0;
  // Every indexed word's hit ranges in each translation.
  SRangeCheckResult ranges;
};

// Writes a line per translation and per search, and the first verses that
// differ, to `out`. Throws std::runtime_error when a translation is in none
// of the configuration's libraries, the translations are in different ones,
// or a search's query cannot be run.
SCheckResult CheckLibrary(sgutil::CSession* session, ure::IResearchConfiguration& configuration,
                          const std::vector<SCheckedTranslation>& translations, std::FILE* out);

struct SCheckedReferenceWork {
  // The publication's symbol in the reference works list.
  std::string symbol;
  IReferenceSource* source = nullptr;
  // The work was built with its documents in the order of their titles
  // (SReferenceWork::titleOrder): they are read back in that order, and
  // each title is found in its table of contents.
  bool titleOrder = false;
};

struct SReferenceCheckResult {
  uint32_t documents = 0;
  uint32_t paragraphs = 0;
  // Paragraphs that open a commentary's section.
  uint32_t sections = 0;
  // Documents whose title or paragraphs differ from the source's.
  uint32_t differingDocuments = 0;
  uint32_t keywordFinds = 0;
  uint32_t differingKeywordFinds = 0;
  // Titles found in the table of contents of works in title order.
  uint32_t titleFinds = 0;
  uint32_t differingTitleFinds = 0;
  // The words and pairs of CheckLibrary searched in each work's documents.
  uint32_t searches = 0;
  uint32_t differingSearches = 0;
  // Every indexed word's hit ranges in each work.
  SRangeCheckResult ranges;
};

// Reads every document of each work back through the research
// configuration's reference-work collection (configuration, collection,
// publication, document, text, Unicode) and compares its title and
// paragraphs with the source's; finds each document's keys in the work's
// keywords (the keyword found must be the key and lead to the document),
// and every 250th document's first key typed less its last character (the
// keyword found must begin so), and for a work in title order each
// document's title in its table of contents; last searches the words of
// CheckLibrary in its documents and compares them with those counted in the
// source, and the text ranges of every indexed word's hits in each document
// with the words' places in the document's text. Writes a line per work and the first documents and
// keys that differ to `out`. Throws std::runtime_error when a work is in no reference-work
// collection of the configuration.
SReferenceCheckResult CheckReferenceWorks(sgutil::CSession* session,
                                          ure::IResearchConfiguration& configuration,
                                          const std::vector<SCheckedReferenceWork>& works,
                                          std::FILE* out);

struct SMarkupCheckResult {
  uint32_t verses = 0;
  // Verses whose text holds a tag's bracket (a lexicon number left as
  // text, "<H2416>").
  uint32_t tagged = 0;
  // Verses whose words are not those of the markup read with each note,
  // title and speaker's label as a blank: words run together where a note
  // between them was dropped ("Godcreated").
  uint32_t runTogether = 0;
};

// Reads a Bible module's exported markup twice: as CExportedModuleReader
// gives its verses' text, and as the markup marks its words; writes a line
// with the counts, and the first verses found wanting, to `out`.
SMarkupCheckResult CheckVerseMarkup(const std::string& symbol, std::istream& markup,
                                    std::FILE* out);

}  // namespace samplelibrary

#pragma once
// The check of typed queries over a built library: each query is parsed by
// the library's own query parser and searched with the boolean search at
// verse (paragraph) scope, and the verses it finds in one translation are
// compared with those that a brute-force evaluation of the query's meaning
// finds in the translation's source text.
//
// The meaning is written beside the typed text, so that the check tests the
// parser too. Verse scope: a word holds in a verse that has it; a wildcard
// word when a word of the verse matches it ('*' any run of characters, '?'
// one character); a phrase when its words follow one another in one
// sentence of the verse; a verse range in its verses; AND, OR, XOR (of two
// operands: one but not both) and NOT (the first operand without any
// other) over their operands' verses.
//
// In each document with hits the search's hit ranges are compared too: each
// word or wildcard word matched is a range of its text, each phrase matched
// one range from its first word's start to its last word's end, a verse
// range its verse's first word; AND and OR give the ranges of their
// operands that hold, XOR of the one that holds, NOT of its first operand.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "samplelibrary/versesource.h"

namespace sgutil {
class CSession;
}

namespace ure {
class IResearchConfiguration;
}

namespace samplelibrary {

struct SQueryModel {
  enum class EKind { kWord, kWildcard, kPhrase, kVerses, kAnd, kOr, kXor, kNot };
  EKind kind = EKind::kWord;
  // The word, the pattern or the phrase's words, lower case.
  std::vector<std::u16string> words;
  // A verse range: book, chapter and first and last verse.
  uint32_t book = 0;
  uint32_t chapter = 0;
  uint32_t firstVerse = 0;
  uint32_t lastVerse = 0;
  std::vector<SQueryModel> operands;
};

namespace query {
SQueryModel Word(std::u16string word);
SQueryModel Wildcard(std::u16string pattern);
SQueryModel Phrase(std::vector<std::u16string> words);
SQueryModel Verses(uint32_t book, uint32_t chapter, uint32_t firstVerse, uint32_t lastVerse);
SQueryModel And(std::vector<SQueryModel> operands);
SQueryModel Or(std::vector<SQueryModel> operands);
SQueryModel Xor(SQueryModel first, SQueryModel second);
SQueryModel Not(SQueryModel first, SQueryModel second);
}  // namespace query

struct SCheckedQuery {
  // As the user types it (Unicode; the library's operator characters).
  std::u16string typed;
  SQueryModel meaning;
};

// The twenty queries checked over the King James Version: AND, OR, XOR,
// NOT, phrases, wildcards and a Bible verse range.
std::vector<SCheckedQuery> KingJamesQueries();

// The queries of one translation.
struct STranslationQueries {
  std::string symbol;
  std::vector<SCheckedQuery> queries;
};

// Forty-six queries over the three Bibles (King James Version, World
// English Bible, Reina-Valera 1909): AND, OR, XOR, NOT, phrases, wildcards
// with accented letters and '?', apostrophes of both kinds, words typed in
// capitals and Bible verse ranges.
std::vector<STranslationQueries> BibleQueries();

struct SQueryCheckResult {
  uint32_t queries = 0;
  // Queries whose verses differ from the brute-force evaluation's.
  uint32_t differing = 0;
  // Queries whose hit ranges in some document (the search's text ranges of
  // a document) differ from the brute-force evaluation's.
  uint32_t differingRanges = 0;
};

// Writes a line per query to `out` (verses found by the search and by the
// brute-force evaluation, the first verses that differ). Throws
// std::runtime_error when the translation is in none of the
// configuration's libraries or a query cannot be run.
SQueryCheckResult CheckQueries(sgutil::CSession* session,
                               ure::IResearchConfiguration& configuration,
                               const std::string& symbol, IVerseSource& source,
                               const std::vector<SCheckedQuery>& queries, std::FILE* out);

}  // namespace samplelibrary

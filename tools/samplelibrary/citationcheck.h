#pragma once
// The check of the citation finder against a reference work whose exported
// text marks its Bible references (<ref osisRef="Exod.6.16-Exod.6.20">Ex
// 6:16-20</ref>, or <reference …>): the markup is taken away as the
// library's paragraphs hold the text, the finder runs over each paragraph,
// and what it finds is compared with the marked references.
//
// A found citation matches when marked references start at its first word
// and the verses of one or more of them, taken in order, are exactly its
// verses (the finder joins "6:2,3" into one range; a marker may write two
// references). The others are counted as inexact (a marked reference at
// its word, other verses) or unmarked (no marked reference at its word);
// a marked reference that no found citation matched is missed. Marked
// references that name no verse of the Bible (another canon's books, a
// chapter the book lacks) are counted apart and left out of the figures,
// and so are the marker's plain faults (SCitationCheckResult).

#include <cstddef>
#include <cstdio>
#include <istream>
#include <string>

namespace samplelibrary {

class CTextCitationFinder;

struct SCitationCheckResult {
  size_t paragraphs = 0;
  // Marked references naming verses of the Bible, and those of them that a
  // found citation matched.
  size_t marked = 0;
  size_t matched = 0;
  size_t unknown = 0;
  // Found citations: all, those at a marked reference with other verses,
  // and those where nothing is marked (the marker missed a citation, or
  // the finder took prose for one: the list tells which).
  size_t found = 0;
  size_t inexact = 0;
  size_t unmarked = 0;
  // The marker's faults: numbered points ("Mt 5:28. 2. She took"),
  // numbers of a name ("Micah 2" of "Micah 2Ch 34:20") and chapters
  // without their verse ("Jude 1" of "Jude 1:7") marked as references,
  // left out; and
  // continuations marked with another book than the reference before,
  // given that book.
  size_t misplaced = 0;
  size_t rebooked = 0;
};

// Reads the export (lines; a "$$$" line names the entry that follows) and
// writes the figures and every miss, inexact and invented citation (with
// its paragraph's text around it) to out.
SCitationCheckResult CheckCitations(CTextCitationFinder& finder, std::istream& markedExport,
                                    std::FILE* out);

}  // namespace samplelibrary

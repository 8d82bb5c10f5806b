#pragma once
// The Bible citations written in a paragraph of running text ("Ex 6:16-20;
// Jos 21:4,10; 1Ch 6:2,3; 23:13"), found with the Bible citation parser of
// the paragraph's language, and the entries they make in the library's
// Bible citation index.
//
// The parser reads citations at the start of a text, so the finder tries it
// where a word that may begin a book name starts: a capital letter, or a
// digit before one ("1Ch", "1 John"), with a digit soon after. Whatever the
// parser accepts there is taken, up to the end of its last reference;
// numbers alone ("Chapter 2", "1. A judge") never start a citation. Beyond
// the parser, a book of one chapter may be written with its chapter ("Jude
// 1:7" is Jude 7, "2 John 1:8" is 2 John 8), and the groups after one with
// a verse the Bible lacks, which the parser refuses with all of them, are
// read again under their book's name when the next ';' starts a chapter and
// verse ("Ex 3:19,29; 4:2" is Ex 3:19 and 4:2).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "samplelibrary/librarybuilder.h"
#include "ureformats/occurrences/occurrence.h"

namespace sgutil {
class CSession;
}

namespace fenk {
class IBibleCitationParser;
class IBibleInfo;
}  // namespace fenk

namespace samplelibrary {

// One citation as the parser resolves it: a whole chapter runs from its
// first verse (0 for a Psalm's superscription) to its last, and a range may
// cross chapters.
struct STextCitation {
  // The index in VerseWords(text) of the citation's first word: the book
  // name, or the number that starts a citation continuing one before it
  // ("23" of "1Ch 6:2; 23:13", "51" of "Joh 6:48, 51").
  uint32_t word = 0;
  uint32_t book = 0;
  uint32_t startChapter = 0;
  uint32_t startVerse = 0;
  uint32_t endChapter = 0;
  uint32_t endVerse = 0;
  bool operator==(const STextCitation&) const = default;
};

// Citations written one after another as one reference ("Ex 3:19,29",
// "Joh 6:48, 51"): the text from the first one's first word to the last
// digit of the last one (Unicode units, the end exclusive). Only blanks and
// commas part the citations of a group; a ';', a word or any other mark
// between two citations starts the next group, so "Ge 1:3; Joh 1:5" is two.
struct SCitationGroup {
  uint32_t start = 0;
  uint32_t end = 0;
  std::vector<STextCitation> citations;
  bool operator==(const SCitationGroup&) const = default;
};
// The groups of the citations Find gave for the text (words: VerseWords of
// the text), in text order; a citation whose word is not in `words` is
// left out.
std::vector<SCitationGroup> GroupCitations(const std::u16string& text,
                                           const std::vector<SVerseWord>& words,
                                           const std::vector<STextCitation>& citations);

// One entry of the Bible citation index: a verse and a place that cites it.
struct SCitationEntry {
  uint32_t book = 0;
  uint32_t chapter = 0;
  uint32_t verse = 0;
  ure::COccurrence place;
  bool operator==(const SCitationEntry&) const = default;
};

class CTextCitationFinder {
 public:
  // The Bible citation parser and the "ELQ" Bible of the session's FENK
  // configuration for the language; the parser's and the configuration's
  // exceptions pass on. The code tables are the default session's. Not
  // thread-safe (a cache of converted characters).
  CTextCitationFinder(sgutil::CSession* session, uint16_t language);
  ~CTextCitationFinder();
  CTextCitationFinder(const CTextCitationFinder&) = delete;
  CTextCitationFinder& operator=(const CTextCitationFinder&) = delete;

  // The citations of the Unicode text, in the order they are written.
  std::vector<STextCitation> Find(const std::u16string& text);

  // Every verse that the citations name, a range's and a chapter's each
  // verse, with the place of the citation's first word in the paragraph
  // (words: VerseWords of its text); ordered by verse, then place, without
  // repeats. A search for any verse a citation covers finds the paragraph.
  std::vector<SCitationEntry> CitationEntries(const std::vector<STextCitation>& citations,
                                              const std::vector<SVerseWord>& words,
                                              uint32_t publication, uint32_t document,
                                              uint32_t paragraph) const;

  // Calls visit(chapter, verse) for each verse from the start to the end of
  // the book, in order; false (and no call) when the book, a chapter or a
  // verse is not the Bible's or the end comes before the start.
  template <typename Visit>
  bool ForEachVerse(uint32_t book, uint32_t startChapter, uint32_t startVerse, uint32_t endChapter,
                    uint32_t endVerse, Visit visit) const;
  // The first verse of the chapter: 0 for a Psalm with a superscription.
  uint32_t FirstVerse(uint32_t book, uint32_t chapter) const;
  uint32_t VerseCount(uint32_t book, uint32_t chapter) const;

 private:
  struct SParse;
  // The text after a rejected group to read again: the book's name, then
  // the original text from its word `word` on; empty when there is none.
  struct SRest {
    std::u16string text;
    size_t word = 0;
    size_t nameWords = 0;
  };
  std::vector<STextCitation> FindUpToRejected(const std::u16string& text, SRest& rest);
  SParse Parse(const std::u16string& codes, size_t begin, size_t end) const;
  std::vector<bool> OneChapterPrefixes(const std::u16string& text);
  const std::u16string& Codes(char16_t unit, char16_t next);

  sgutil::CSession* m_session;
  uint16_t m_language;
  std::unique_ptr<fenk::IBibleCitationParser> m_parser;
  fenk::IBibleInfo* m_bible;
  std::unordered_map<char32_t, std::u16string> m_codes;
};

template <typename Visit>
bool CTextCitationFinder::ForEachVerse(uint32_t book, uint32_t startChapter, uint32_t startVerse,
                                       uint32_t endChapter, uint32_t endVerse, Visit visit) const {
  const auto valid = [this, book](uint32_t chapter, uint32_t verse) {
    const uint32_t count = VerseCount(book, chapter);
    return count > 0 && verse >= FirstVerse(book, chapter) && verse <= count;
  };
  if (!valid(startChapter, startVerse) || !valid(endChapter, endVerse) ||
      endChapter < startChapter || (endChapter == startChapter && endVerse < startVerse)) {
    return false;
  }
  for (uint32_t chapter = startChapter; chapter <= endChapter; ++chapter) {
    const uint32_t first = chapter == startChapter ? startVerse : FirstVerse(book, chapter);
    const uint32_t last = chapter == endChapter ? endVerse : VerseCount(book, chapter);
    for (uint32_t verse = first; verse <= last; ++verse) visit(chapter, verse);
  }
  return true;
}

}  // namespace samplelibrary

/*
 * Orders and compares citations by their five numbers and leaves the text to the caller's
 * formatter, which gets either one citation or the collection's whole list.
 */
#include "fenkboimp/bible/biblecitation.h"

#include <tuple>

namespace fenk {

CBibleCitation::CBibleCitation(uint8_t book, uint8_t startChapter, uint8_t startVerse,
                               uint8_t endChapter, uint8_t endVerse)
    : m_book(book),
      m_startChapter(startChapter),
      m_startVerse(startVerse),
      m_endChapter(endChapter),
      m_endVerse(endVerse) {}

CBibleCitation::CBibleCitation(uint8_t book, uint8_t chapter, uint8_t verse)
    : CBibleCitation(book, chapter, verse, chapter, verse) {}

bool CBibleCitation::operator<(const CBibleCitation& other) const {
  // The first differing field decides, so a whole chapter (start verse 255) sorts after the single
  // verses of the same chapter: 3:16 comes before 3:255.
  return std::tie(m_book, m_startChapter, m_startVerse, m_endChapter, m_endVerse) <
         std::tie(other.m_book, other.m_startChapter, other.m_startVerse, other.m_endChapter,
                  other.m_endVerse);
}

bool CBibleCitation::operator==(const CBibleCitation& other) const {
  return !(*this < other) && !(other < *this);
}

bool CBibleCitation::IsRange() const {
  // A whole chapter built with the three-argument constructor has verse 255 at both ends and is no
  // range; 3:16 to 4:16 is one through its chapters alone.
  return m_startChapter != m_endChapter || m_startVerse != m_endVerse;
}

CFENKString& CBibleCitation::Format(CFENKString& output, IBibleCitationFormatter& formatter) const {
  return formatter.FormatCitation(output, *this);
}

CFENKString& CBibleCitationCollection::Format(CFENKString& output,
                                              IBibleCitationFormatter& formatter) const {
  return formatter.FormatCitations(output, m_citations);
}

}  // namespace fenk

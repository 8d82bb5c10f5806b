#pragma once
// The Bible data files of a test unit, as bytes: "EBIBLE" (the shape of
// the Bible: verses per chapter of each book, the Psalms with a
// superscription) and a language's "BIBLE_BO.OKS", "BIBLE_BO.OKSSTD",
// "BIBLE_BO.OKSADD" (book names), "BIBLE_CL.UES" (citation clues),
// "GV_PUNCT" (verse punctuation) and "BIBLE_IN.TRO" (book prefaces). All
// are FENK string files (docs/formats/bible.md); nothing is checked, so
// that a test can write odd files on purpose.
//
// The standard data is English: all 66 books with the verse counts of the
// common English versification (1189 chapters, 31102 verses), and the 116
// Psalms that carry a title as their superscription. The values are
// spelt out here rather than taken from the code under test.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace fenkunit {

// --- "EBIBLE" -----------------------------------------------------------------

struct SBibleShape {
  // The Psalms with a verse 0.
  std::vector<uint16_t> superscriptions;
  // Index book - 1: the verse count of each chapter.
  std::vector<std::vector<uint16_t>> books;
};

SBibleShape StandardBibleShape();
// Entry 0 the superscriptions, entry b book b.
std::string EBibleFile(const SBibleShape& shape);

// --- Book names ---------------------------------------------------------------

// The separator of the forms in the standard name files.
inline constexpr char16_t kBookNameSeparator = 0x021C;

// Index book - 1: the forms of the book's name, form 0 first.
using BookForms = std::vector<std::vector<std::u16string>>;

// Main names: full name, abbreviation, short form ("Genesis", "Gen",
// "Ge"; "1 John", "1 John", "1Jo").
BookForms EnglishMainBookNames();
// Standard names, forms 0 to 8: full, abbreviation, the full name within
// one chapter ("Psalm" for the Psalms), abbreviation, full, abbreviation,
// short, short, short.
BookForms EnglishStandardBookNames();
// The nine standard forms of each book from its main names (full,
// abbreviation, short form), the Psalms (book 19) taking psalmInChapter as
// their name within one chapter.
BookForms StandardBookNamesOf(const BookForms& mainNames, const std::u16string& psalmInChapter);
// Further names some books are also known by ("Gn", "Psalm", "Song of
// Songs", "Apocalypse" …); most books have none.
BookForms EnglishAdditionalBookNames();
// Entry 0 the separator, entry b the forms of book b joined by it.
std::string BookNamesFile(char16_t separator, const BookForms& books);

// --- "BIBLE_CL.UES" -------------------------------------------------------------

// The separator of the items in the standard clues.
inline constexpr char16_t kClueItemSeparator = 0x021C;

// Index entry - 1 (entry 1 first): the items of each entry.
using ClueEntries = std::vector<std::vector<std::u16string>>;

// Entries 1 to 11: entry 5 the verse-list separator ",", 7 the range
// separator "-", 8 the chapter-verse separators ":" and ".", 9 the
// citation separator ";", 11 "Superscription"; the others empty.
ClueEntries EnglishBibleClues();
std::string BibleCluesFile(char16_t separator, const ClueEntries& entries);

// --- "GV_PUNCT" and "BIBLE_IN.TRO" ---------------------------------------------

// Entry i is entries[i]; a missing entry (nullopt) is one without data.
using TextEntries = std::vector<std::optional<std::u16string>>;

// Entries 0 to 14: the quotation marks round a verse text in entries 2
// and 3, the omission mark "..." in entry 4, the parentheses round a
// citation in entries 11 and 13 (opening) and 12 and 14 (closing); the
// others empty.
TextEntries EnglishVerseFormat();
// Entry 0 empty, entry b "The book of <full name>".
TextEntries EnglishBookPrefaces();
std::string TextEntriesFile(const TextEntries& entries);

}  // namespace fenkunit

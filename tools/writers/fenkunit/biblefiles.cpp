/*
 * Turns built-in English tables of Bible data into lists of string entries, and such lists into
 * the bytes of string files. The functions with a standard or English name fill a shape, name
 * forms, clues or texts; a test may change these before it hands them to the matching file
 * function. Books are numbered from 1 by their position in the tables. Entry 0 of a book file
 * holds something else (superscriptions, a separator or an empty text), so that the entry number
 * is also the book number.
 */
#include "fenkunit/biblefiles.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "fenkdocument/stringfilewriter.h"
#include "fenkunit/systemfiles.h"

namespace fenkunit {

namespace {

// Verses per chapter of each book, comma-separated.
constexpr const char* kVerseCounts[] = {
    // Genesis
    "31,25,24,26,32,22,24,22,29,32,32,20,18,24,21,16,27,33,38,18,34,24,20,67,34,35,46,22,"
    "35,43,55,32,20,31,29,43,36,30,23,23,57,38,34,34,28,34,31,22,33,26",
    // Exodus
    "22,25,22,31,23,30,25,32,35,29,10,51,22,31,27,36,16,27,25,26,36,31,33,18,40,37,21,43,"
    "46,38,18,35,23,35,35,38,29,31,43,38",
    // Leviticus
    "17,16,17,35,19,30,38,36,24,20,47,8,59,57,33,34,16,30,37,27,24,33,44,23,55,46,34",
    // Numbers
    "54,34,51,49,31,27,89,26,23,36,35,16,33,45,41,50,13,32,22,29,35,41,30,25,18,65,23,31,"
    "40,16,54,42,56,29,34,13",
    // Deuteronomy
    "46,37,29,49,33,25,26,20,29,22,32,32,18,29,23,22,20,22,21,20,23,30,25,22,19,19,26,68,"
    "29,20,30,52,29,12",
    // Joshua
    "18,24,17,24,15,27,26,35,27,43,23,24,33,15,63,10,18,28,51,9,45,34,16,33",
    // Judges
    "36,23,31,24,31,40,25,35,57,18,40,15,25,20,20,31,13,31,30,48,25",
    // Ruth
    "22,23,18,22",
    // 1 Samuel
    "28,36,21,22,12,21,17,22,27,27,15,25,23,52,35,23,58,30,24,42,15,23,29,22,44,25,12,25,"
    "11,31,13",
    // 2 Samuel
    "27,32,39,12,25,23,29,18,13,19,27,31,39,33,37,23,29,33,43,26,22,51,39,25",
    // 1 Kings
    "53,46,28,34,18,38,51,66,28,29,43,33,34,31,34,34,24,46,21,43,29,53",
    // 2 Kings
    "18,25,27,44,27,33,20,29,37,36,21,21,25,29,38,20,41,37,37,21,26,20,37,20,30",
    // 1 Chronicles
    "54,55,24,43,26,81,40,40,44,14,47,40,14,17,29,43,27,17,19,8,30,19,32,31,31,32,34,21,"
    "30",
    // 2 Chronicles
    "17,18,17,22,14,42,22,18,31,19,23,16,22,15,19,14,19,34,11,37,20,12,21,27,28,23,9,27,"
    "36,27,21,33,25,33,27,23",
    // Ezra
    "11,70,13,24,17,22,28,36,15,44",
    // Nehemiah
    "11,20,32,23,19,19,73,18,38,39,36,47,31",
    // Esther
    "22,23,15,17,14,14,10,17,32,3",
    // Job
    "22,13,26,21,27,30,21,22,35,22,20,25,28,22,35,22,16,21,29,29,34,30,17,25,6,14,23,28,"
    "25,31,40,22,33,37,16,33,24,41,30,24,34,17",
    // Psalms
    "6,12,8,8,12,10,17,9,20,18,7,8,6,7,5,11,15,50,14,9,13,31,6,10,22,12,14,9,11,12,24,11,"
    "22,22,28,12,40,22,13,17,13,11,5,26,17,11,9,14,20,23,19,9,6,7,23,13,11,11,17,12,8,12,"
    "11,10,13,20,7,35,36,5,24,20,28,23,10,12,20,72,13,19,16,8,18,12,13,17,7,18,52,17,16,"
    "15,5,23,11,13,12,9,9,5,8,28,22,35,45,48,43,13,31,7,10,10,9,8,18,19,2,29,176,7,8,9,4,"
    "8,5,6,5,6,8,8,3,18,3,3,21,26,9,8,24,13,10,7,12,15,21,10,20,14,9,6",
    // Proverbs
    "33,22,35,27,23,35,27,36,18,32,31,28,25,35,33,33,28,24,29,30,31,29,35,34,28,28,27,28,"
    "27,33,31",
    // Ecclesiastes
    "18,26,22,16,20,12,29,17,18,20,10,14",
    // Song of Solomon
    "17,17,11,16,16,13,13,14",
    // Isaiah
    "31,22,26,6,30,13,25,22,21,34,16,6,22,32,9,14,14,7,25,6,17,25,18,23,12,21,13,29,24,"
    "33,9,20,24,17,10,22,38,22,8,31,29,25,28,28,25,13,15,22,26,11,23,15,12,17,13,12,21,"
    "14,21,22,11,12,19,12,25,24",
    // Jeremiah
    "19,37,25,31,31,30,34,22,26,25,23,17,27,22,21,21,27,23,15,18,14,30,40,10,38,24,22,17,"
    "32,24,40,44,26,22,19,32,21,28,18,16,18,22,13,30,5,28,7,47,39,46,64,34",
    // Lamentations
    "22,22,66,22,22",
    // Ezekiel
    "28,10,27,17,17,14,27,18,11,22,25,28,23,23,8,63,24,32,14,49,32,31,49,27,17,21,36,26,"
    "21,26,18,32,33,31,15,38,28,23,29,49,26,20,27,31,25,24,23,35",
    // Daniel
    "21,49,30,37,31,28,28,27,27,21,45,13",
    // Hosea
    "11,23,5,19,15,11,16,14,17,15,12,14,16,9",
    // Joel
    "20,32,21",
    // Amos
    "15,16,15,13,27,14,17,14,15",
    // Obadiah
    "21",
    // Jonah
    "17,10,10,11",
    // Micah
    "16,13,12,13,15,16,20",
    // Nahum
    "15,13,19",
    // Habakkuk
    "17,20,19",
    // Zephaniah
    "18,15,20",
    // Haggai
    "15,23",
    // Zechariah
    "21,13,10,14,11,15,14,23,17,12,17,14,9,21",
    // Malachi
    "14,17,18,6",
    // Matthew
    "25,23,17,25,48,34,29,34,38,42,30,50,58,36,39,28,27,35,30,34,46,46,39,51,46,75,66,20",
    // Mark
    "45,28,35,41,43,56,37,38,50,52,33,44,37,72,47,20",
    // Luke
    "80,52,38,44,39,49,50,56,62,42,54,59,35,35,32,31,37,43,48,47,38,71,56,53",
    // John
    "51,25,36,54,47,71,53,59,41,42,57,50,38,31,27,33,26,40,42,31,25",
    // Acts
    "26,47,26,37,42,15,60,40,43,48,30,25,52,28,41,40,34,28,41,38,40,30,35,27,27,32,44,31",
    // Romans
    "32,29,31,25,21,23,25,39,33,21,36,21,14,23,33,27",
    // 1 Corinthians
    "31,16,23,21,13,20,40,13,27,33,34,31,13,40,58,24",
    // 2 Corinthians
    "24,17,18,18,21,18,16,24,15,18,33,21,14",
    // Galatians
    "24,21,29,31,26,18",
    // Ephesians
    "23,22,21,32,33,24",
    // Philippians
    "30,30,21,23",
    // Colossians
    "29,23,25,18",
    // 1 Thessalonians
    "10,20,13,18,28",
    // 2 Thessalonians
    "12,17,18",
    // 1 Timothy
    "20,15,16,16,25,21",
    // 2 Timothy
    "18,26,17,22",
    // Titus
    "16,15,15",
    // Philemon
    "25",
    // Hebrews
    "14,18,19,16,14,20,28,13,28,39,40,29,25",
    // James
    "27,26,18,17,20",
    // 1 Peter
    "25,25,22,19,14",
    // 2 Peter
    "21,22,18",
    // 1 John
    "10,29,24,21,21",
    // 2 John
    "13",
    // 3 John
    "14",
    // Jude
    "25",
    // Revelation
    "20,29,22,11,14,17,17,13,21,11,19,17,18,20,8,21,18,24,21,15,27,21",
};
// Adjacent string literals join, so a comma lost between two books would merge them and shift the
// number of each later book; the count catches this. It does not check the chapters within a book.
// Where a book's list runs over several literals, each piece but the last must end in a comma
// inside the quotes, or two counts would run together: "22" followed by "35" would read as 2235.
static_assert(std::size(kVerseCounts) == 66);

// The Psalms without a title: every other Psalm has a superscription.
constexpr uint16_t kUntitledPsalms[] = {1,   2,   10,  33,  43,  71,  91,  93,  94,  95,  96,  97,
                                        99,  104, 105, 106, 107, 111, 112, 113, 114, 115, 116, 117,
                                        118, 119, 135, 136, 137, 146, 147, 148, 149, 150};
// With the 34 untitled Psalms taken out, 116 of the 150 remain as superscriptions.
constexpr uint16_t kPsalmCount = 150;

// The three forms of a name, in the order in which EnglishMainBookNames writes them and
// StandardBookNamesOf reads them back by index.
struct SEnglishBook {
  const char* full;
  const char* abbreviation;
  const char* shortForm;
};

// The order must be that of kVerseCounts, since a book is known only by its position: index 0 is
// book 1, and "Psalms" at index 18 is book 19.
constexpr SEnglishBook kEnglishBooks[] = {
    {"Genesis", "Gen", "Ge"},
    {"Exodus", "Ex", "Ex"},
    {"Leviticus", "Lev", "Le"},
    {"Numbers", "Num", "Nu"},
    {"Deuteronomy", "Deut", "De"},
    {"Joshua", "Josh", "Jos"},
    {"Judges", "Judg", "Jg"},
    {"Ruth", "Ruth", "Ru"},
    {"1 Samuel", "1 Sam", "1Sa"},
    {"2 Samuel", "2 Sam", "2Sa"},
    {"1 Kings", "1 Ki", "1Ki"},
    {"2 Kings", "2 Ki", "2Ki"},
    {"1 Chronicles", "1 Chron", "1Ch"},
    {"2 Chronicles", "2 Chron", "2Ch"},
    {"Ezra", "Ezra", "Ezr"},
    {"Nehemiah", "Neh", "Ne"},
    {"Esther", "Esther", "Es"},
    {"Job", "Job", "Job"},
    {"Psalms", "Ps", "Ps"},
    {"Proverbs", "Prov", "Pr"},
    {"Ecclesiastes", "Eccl", "Ec"},
    {"Song of Solomon", "Song of Sol", "Ca"},
    {"Isaiah", "Isa", "Isa"},
    {"Jeremiah", "Jer", "Jer"},
    {"Lamentations", "Lam", "La"},
    {"Ezekiel", "Ezek", "Eze"},
    {"Daniel", "Dan", "Da"},
    {"Hosea", "Hos", "Ho"},
    {"Joel", "Joel", "Joe"},
    {"Amos", "Amos", "Am"},
    {"Obadiah", "Obad", "Ob"},
    {"Jonah", "Jonah", "Jon"},
    {"Micah", "Mic", "Mic"},
    {"Nahum", "Nah", "Na"},
    {"Habakkuk", "Hab", "Hab"},
    {"Zephaniah", "Zeph", "Zep"},
    {"Haggai", "Hag", "Hag"},
    {"Zechariah", "Zech", "Zec"},
    {"Malachi", "Mal", "Mal"},
    {"Matthew", "Matt", "Mt"},
    {"Mark", "Mark", "Mr"},
    {"Luke", "Luke", "Lu"},
    {"John", "John", "Joh"},
    {"Acts", "Acts", "Ac"},
    {"Romans", "Rom", "Ro"},
    {"1 Corinthians", "1 Cor", "1Co"},
    {"2 Corinthians", "2 Cor", "2Co"},
    {"Galatians", "Gal", "Ga"},
    {"Ephesians", "Eph", "Eph"},
    {"Philippians", "Phil", "Php"},
    {"Colossians", "Col", "Col"},
    {"1 Thessalonians", "1 Thess", "1Th"},
    {"2 Thessalonians", "2 Thess", "2Th"},
    {"1 Timothy", "1 Tim", "1Ti"},
    {"2 Timothy", "2 Tim", "2Ti"},
    {"Titus", "Titus", "Tit"},
    {"Philemon", "Philem", "Phm"},
    {"Hebrews", "Heb", "Heb"},
    {"James", "Jas", "Jas"},
    {"1 Peter", "1 Pet", "1Pe"},
    {"2 Peter", "2 Pet", "2Pe"},
    {"1 John", "1 John", "1Jo"},
    {"2 John", "2 John", "2Jo"},
    {"3 John", "3 John", "3Jo"},
    {"Jude", "Jude", "Jude"},
    {"Revelation", "Rev", "Re"},
};
// Also fixes the size of the list that EnglishAdditionalBookNames indexes by book number.
static_assert(std::size(kEnglishBooks) == 66);

// Counted from 1, like the counter in StandardBookNamesOf, and not an index into the tables.
constexpr uint16_t kPsalms = 19;

// One further name for a book, with the book counted from 1. A book may have several rows; their
// order becomes the order of its forms.
struct SAdditionalName {
  uint16_t book;
  const char* name;
};
constexpr SAdditionalName kAdditionalNames[] = {
    {1, "Gn"},         {2, "Exod"}, {19, "Psalm"}, {19, "Psa"}, {22, "Song of Songs"},
    {22, "Canticles"}, {40, "Mat"}, {43, "Jn"},    {62, "1Jn"}, {66, "Apocalypse"},
};

// Reads decimal numbers digit by digit: "31,25" builds 3, then 31, stores it at the comma, and
// stores 25 after the loop. Characters other than digits and commas are not detected, blanks
// included, and a value above 65535 would wrap. The tables stay far below that; their largest
// count is 176.
std::vector<uint16_t> Numbers(std::string_view list) {
  std::vector<uint16_t> numbers;
  uint16_t value = 0;
  for (const char c : list) {
    if (c == ',') {
      numbers.push_back(value);
      value = 0;
    } else {
      value = static_cast<uint16_t>(value * 10 + (c - '0'));
    }
  }
  // No comma follows the last number, so it is stored here. For the same reason an empty list
  // gives a single 0, and a comma at the end would add a chapter of 0 verses.
  numbers.push_back(value);
  return numbers;
}

// The test is on the index, not on whether the text is still empty, so an empty first item keeps
// its place: an empty item and "a" give the separator followed by "a". An empty list and a list of
// one empty item both give an empty text.
std::u16string Joined(char16_t separator, const std::vector<std::u16string>& items) {
  std::u16string joined;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i != 0) joined += separator;
    joined += items[i];
  }
  return joined;
}

// Entry 0 is the separator alone, which moves entries[0] to entry 1. An empty list still adds an
// entry, an empty text rather than one without data, so that the entries after it keep their
// numbers.
std::string JoinedEntriesFile(char16_t separator,
                              const std::vector<std::vector<std::u16string>>& entries) {
  TextEntries texts{std::u16string(1, separator)};
  for (const std::vector<std::u16string>& items : entries)
    texts.emplace_back(Joined(separator, items));
  return fenkdocument::StringFile(texts);
}

}  // namespace

// Superscriptions come out in ascending order, because the loop counts upwards: Psalms 1 and 2 are
// untitled, so the list starts with 3. The order of the books is that of kVerseCounts.
SBibleShape StandardBibleShape() {
  SBibleShape shape;
  for (uint16_t psalm = 1; psalm <= kPsalmCount; ++psalm) {
    if (std::ranges::find(kUntitledPsalms, psalm) == std::end(kUntitledPsalms)) {
      shape.superscriptions.push_back(psalm);
    }
  }
  for (const char* counts : kVerseCounts) shape.books.push_back(Numbers(counts));
  return shape;
}

// Numbers are stored as code units, not as digits: each verse count becomes one char16_t of the
// same value. The entry for Genesis is thus 50 codes long, one for each chapter, and starts with
// 31 and 25. The length of an entry is the only record of the number of chapters.
std::string EBibleFile(const SBibleShape& shape) {
  TextEntries entries{std::u16string(shape.superscriptions.begin(), shape.superscriptions.end())};
  for (const std::vector<uint16_t>& book : shape.books) {
    entries.emplace_back(std::u16string(book.begin(), book.end()));
  }
  return fenkdocument::StringFile(entries);
}

// Gives exactly three forms for each book, as StandardBookNamesOf needs.
BookForms EnglishMainBookNames() {
  BookForms books;
  for (const SEnglishBook& book : kEnglishBooks) {
    books.push_back(
        {LatinCodes(book.full), LatinCodes(book.abbreviation), LatinCodes(book.shortForm)});
  }
  return books;
}

// Each book needs at least three main forms: at() throws std::out_of_range for a shorter list, and
// forms after the third are ignored. Genesis becomes Genesis, Gen, Genesis, Gen, Genesis, Gen, Ge,
// Ge, Ge. For the Psalms only the third form differs from this pattern; with "Psalm" they become
// Psalms, Ps, Psalm, Ps, Psalms, Ps, Ps, Ps, Ps.
BookForms StandardBookNamesOf(const BookForms& mainNames, const std::u16string& psalmInChapter) {
  BookForms books;
  // The book number comes from the position in mainNames alone, so a list that leaves out an
  // earlier book would give psalmInChapter to the wrong one.
  uint16_t number = 1;
  for (const std::vector<std::u16string>& names : mainNames) {
    const std::u16string& full = names.at(0);
    const std::u16string& abbreviation = names.at(1);
    const std::u16string& shortForm = names.at(2);
    const std::u16string& withinChapter = number == kPsalms ? psalmInChapter : full;
    books.push_back({full, abbreviation, withinChapter, abbreviation, full, abbreviation, shortForm,
                     shortForm, shortForm});
    ++number;
  }
  return books;
}

BookForms EnglishStandardBookNames() {
  return StandardBookNamesOf(EnglishMainBookNames(), LatinCodes("Psalm"));
}

BookForms EnglishAdditionalBookNames() {
  // Starts with an empty list for each of the 66 books, so that books without a further name still
  // get their entry in the file.
  BookForms books(std::size(kEnglishBooks));
  for (const SAdditionalName& name : kAdditionalNames) {
    // Appending keeps the row order: book 19 gets "Psalm" and then "Psa" at index 18. The index is
    // not checked, so a row's book must lie between 1 and 66.
    books[name.book - 1].push_back(LatinCodes(name.name));
  }
  return books;
}

std::string BookNamesFile(char16_t separator, const BookForms& books) {
  return JoinedEntriesFile(separator, books);
}

ClueEntries EnglishBibleClues() {
  // Indexes here are one below the entry numbers, because BibleCluesFile puts the separator in as
  // entry 0. The subscripts are written as the entry number minus 1 to keep that number visible.
  ClueEntries entries(11);
  entries[5 - 1] = {LatinCodes(",")};
  entries[7 - 1] = {LatinCodes("-")};
  // Two items in one entry: the file gets ":", the separator and "." as a single text.
  entries[8 - 1] = {LatinCodes(":"), LatinCodes(".")};
  entries[9 - 1] = {LatinCodes(";")};
  entries[11 - 1] = {LatinCodes("Superscription")};
  return entries;
}

std::string BibleCluesFile(char16_t separator, const ClueEntries& entries) {
  return JoinedEntriesFile(separator, entries);
}

TextEntries EnglishVerseFormat() {
  // Sets each of the 15 entries to an empty text; without the second argument they would be
  // nullopt, which stands for an entry without data. Entry 0 is part of this list, so the indexes
  // below are the entry numbers themselves, unlike those in EnglishBibleClues.
  TextEntries entries(15, std::u16string());
  // Quotation marks go round a citation's verse text, parentheses round
  // the citation that heads or follows it.
  entries[2] = std::u16string(1, kLatinOpeningQuote);
  entries[3] = std::u16string(1, kLatinClosingQuote);
  entries[4] = LatinCodes("...");
  entries[11] = entries[13] = std::u16string(1, kLatinOpeningParenthesis);
  entries[12] = entries[14] = std::u16string(1, kLatinClosingParenthesis);
  return entries;
}

TextEntries EnglishBookPrefaces() {
  // The empty entry 0 moves Genesis to entry 1; with the 66 books the list has 67 entries.
  TextEntries entries{std::u16string()};
  for (const SEnglishBook& book : kEnglishBooks) {
    entries.emplace_back(LatinCodes(std::string("The book of ") + book.full));
  }
  return entries;
}

// Writes the list as it stands and puts no separator in front, so the caller must supply entry 0
// itself.
std::string TextEntriesFile(const TextEntries& entries) {
  return fenkdocument::StringFile(entries);
}

}  // namespace fenkunit

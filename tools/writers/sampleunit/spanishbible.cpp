/*
 * Spells the Spanish book names, clues, verse punctuation and prefaces in the program's character
 * codes. Text passes through SpanishCodes, which throws on a character it has no codes for, so a
 * bad name stops the build of its table. The book lists all follow the row order of kSpanishBooks,
 * while the clues and the verse format start from the English tables and replace single entries.
 */
#include "sampleunit/spanishbible.h"

#include <iterator>
#include <stdexcept>
#include <string>

#include "fenkunit/systemfiles.h"

namespace fenkunit {

namespace {

// These are codes of the program's own assignment, not Unicode values. The two quotation marks go
// straight into SpanishVerseFormat, because SpanishCodes has no mapping for them.
constexpr char16_t kDiaeresis = 0x0864;
constexpr char16_t kAcute = 0x0865;
constexpr char16_t kTilde = 0x0863;
constexpr char16_t kOpeningAngleQuote = 0x085A;
constexpr char16_t kClosingAngleQuote = 0x085B;

struct SMarkedLetter {
  char16_t character;
  char16_t mark;
  char letter;
};
// Each key is one precomposed UTF-16 unit. A letter followed by a separate combining accent is not
// matched, and SpanishCodes throws at the accent.
constexpr SMarkedLetter kMarkedLetters[] = {
    {u'á', kAcute, 'a'}, {u'é', kAcute, 'e'}, {u'í', kAcute, 'i'},     {u'ó', kAcute, 'o'},
    {u'ú', kAcute, 'u'}, {u'Á', kAcute, 'A'}, {u'É', kAcute, 'E'},     {u'Í', kAcute, 'I'},
    {u'Ó', kAcute, 'O'}, {u'Ú', kAcute, 'U'}, {u'ü', kDiaeresis, 'u'}, {u'Ü', kDiaeresis, 'U'},
    {u'ñ', kTilde, 'n'}, {u'Ñ', kTilde, 'N'},
};

struct SSpanishBook {
  const char16_t* full;
  const char16_t* abbreviation;
  const char16_t* shortForm;
};

// The row order is the book number: row 0 is book 1, and kAdditionalNames and the prefaces count
// on it. Short forms hold neither spaces nor accents, so "1 S" becomes "1S" and "Éx" becomes "Ex".
constexpr SSpanishBook kSpanishBooks[] = {
    {u"Génesis", u"Gn", u"Gn"},
    {u"Éxodo", u"Éx", u"Ex"},
    {u"Levítico", u"Lv", u"Lv"},
    {u"Números", u"Nm", u"Nm"},
    {u"Deuteronomio", u"Dt", u"Dt"},
    {u"Josué", u"Jos", u"Jos"},
    {u"Jueces", u"Jue", u"Jue"},
    {u"Rut", u"Rt", u"Rt"},
    {u"1 Samuel", u"1 S", u"1S"},
    {u"2 Samuel", u"2 S", u"2S"},
    {u"1 Reyes", u"1 R", u"1R"},
    {u"2 Reyes", u"2 R", u"2R"},
    {u"1 Crónicas", u"1 Cr", u"1Cr"},
    {u"2 Crónicas", u"2 Cr", u"2Cr"},
    {u"Esdras", u"Esd", u"Esd"},
    {u"Nehemías", u"Neh", u"Neh"},
    {u"Ester", u"Est", u"Est"},
    {u"Job", u"Job", u"Job"},
    {u"Salmos", u"Sal", u"Sal"},
    {u"Proverbios", u"Pr", u"Pr"},
    {u"Eclesiastés", u"Ec", u"Ec"},
    {u"Cantares", u"Cnt", u"Cnt"},
    {u"Isaías", u"Is", u"Is"},
    {u"Jeremías", u"Jer", u"Jer"},
    {u"Lamentaciones", u"Lm", u"Lm"},
    {u"Ezequiel", u"Ez", u"Ez"},
    {u"Daniel", u"Dn", u"Dn"},
    {u"Oseas", u"Os", u"Os"},
    {u"Joel", u"Jl", u"Jl"},
    {u"Amós", u"Am", u"Am"},
    {u"Abdías", u"Abd", u"Abd"},
    {u"Jonás", u"Jon", u"Jon"},
    {u"Miqueas", u"Mi", u"Mi"},
    {u"Nahúm", u"Nah", u"Nah"},
    {u"Habacuc", u"Hab", u"Hab"},
    {u"Sofonías", u"Sof", u"Sof"},
    {u"Hageo", u"Hag", u"Hag"},
    {u"Zacarías", u"Zac", u"Zac"},
    {u"Malaquías", u"Mal", u"Mal"},
    {u"Mateo", u"Mt", u"Mt"},
    {u"Marcos", u"Mr", u"Mr"},
    {u"Lucas", u"Lc", u"Lc"},
    {u"Juan", u"Jn", u"Jn"},
    {u"Hechos", u"Hch", u"Hch"},
    {u"Romanos", u"Ro", u"Ro"},
    {u"1 Corintios", u"1 Co", u"1Co"},
    {u"2 Corintios", u"2 Co", u"2Co"},
    {u"Gálatas", u"Gá", u"Ga"},
    {u"Efesios", u"Ef", u"Ef"},
    {u"Filipenses", u"Fil", u"Fil"},
    {u"Colosenses", u"Col", u"Col"},
    {u"1 Tesalonicenses", u"1 Ts", u"1Ts"},
    {u"2 Tesalonicenses", u"2 Ts", u"2Ts"},
    {u"1 Timoteo", u"1 Ti", u"1Ti"},
    {u"2 Timoteo", u"2 Ti", u"2Ti"},
    {u"Tito", u"Tit", u"Tit"},
    {u"Filemón", u"Flm", u"Flm"},
    {u"Hebreos", u"He", u"He"},
    {u"Santiago", u"Stg", u"Stg"},
    {u"1 Pedro", u"1 P", u"1P"},
    {u"2 Pedro", u"2 P", u"2P"},
    {u"1 Juan", u"1 Jn", u"1Jn"},
    {u"2 Juan", u"2 Jn", u"2Jn"},
    {u"3 Juan", u"3 Jn", u"3Jn"},
    {u"Judas", u"Jud", u"Jud"},
    {u"Apocalipsis", u"Ap", u"Ap"},
};
// Guards the number of rows only; two swapped rows would still compile and shift names to the
// wrong books.
static_assert(std::size(kSpanishBooks) == 66);

// The book number counts from 1, so 19 is the row of "Salmos".
struct SAdditionalName {
  uint16_t book;
  const char16_t* name;
};
constexpr SAdditionalName kAdditionalNames[] = {
    {19, u"Salmo"}, {22, u"Cantar de los Cantares"}, {40, u"Mat"}, {66, u"Revelación"}};

}  // namespace

std::u16string SpanishCodes(std::u16string_view text) {
  std::u16string codes;
  for (const char16_t c : text) {
    // Below 0x80 the cast to char loses nothing.
    if (c < 0x80) {
      const std::u16string letter = LatinCodes(std::string(1, static_cast<char>(c)));
      // An empty result means the sign has no code; throwing keeps it from vanishing silently from
      // a name.
      if (letter.empty()) throw std::invalid_argument("no Latin code for a sign");
      codes += letter;
      continue;
    }
    const SMarkedLetter* found = nullptr;
    for (const SMarkedLetter& marked : kMarkedLetters) {
      if (marked.character == c) found = &marked;
    }
    if (found == nullptr) throw std::invalid_argument("no Latin codes for a character");
    // The mark comes first: "é" gives 0x0865 and then the code of "e".
    codes += found->mark + LatinCodes(std::string(1, found->letter));
  }
  return codes;
}

BookForms SpanishMainBookNames() {
  BookForms books;
  for (const SSpanishBook& book : kSpanishBooks) {
    books.push_back(
        {SpanishCodes(book.full), SpanishCodes(book.abbreviation), SpanishCodes(book.shortForm)});
  }
  return books;
}

BookForms SpanishStandardBookNames() {
  // "Salmo" is passed separately because the book's full name is the plural "Salmos".
  return StandardBookNamesOf(SpanishMainBookNames(), SpanishCodes(u"Salmo"));
}

BookForms SpanishAdditionalBookNames() {
  // Starts with an empty list for each of the 66 books, so books without an extra name keep their
  // place. Book 40 lands at index 39.
  BookForms books(std::size(kSpanishBooks));
  for (const SAdditionalName& name : kAdditionalNames) {
    books[name.book - 1].push_back(SpanishCodes(name.name));
  }
  return books;
}

ClueEntries SpanishBibleClues() {
  ClueEntries entries = EnglishBibleClues();
  // Replaces entry 11 as a whole, so its English wording does not remain beside "Título".
  entries[11 - 1] = {SpanishCodes(u"Título")};
  return entries;
}

TextEntries SpanishVerseFormat() {
  TextEntries entries = EnglishVerseFormat();
  // Indexing does not grow the list, so the English format must already hold at least four
  // entries.
  entries[2] = std::u16string(1, kOpeningAngleQuote);
  entries[3] = std::u16string(1, kClosingAngleQuote);
  return entries;
}

TextEntries SpanishBookPrefaces() {
  // The empty entry 0 lets the book number serve as index: "Génesis" stands at 1 and "Apocalipsis"
  // at 66.
  TextEntries entries{std::u16string()};
  for (const SSpanishBook& book : kSpanishBooks) {
    entries.emplace_back(SpanishCodes(u"El libro de ") + SpanishCodes(book.full));
  }
  return entries;
}

}  // namespace fenkunit

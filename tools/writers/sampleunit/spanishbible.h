#pragma once
// The Spanish Bible files of the sample unit: book names, citation clues,
// verse punctuation and book prefaces in the forms of the English ones
// (fenkunit/biblefiles.h), spelt with the sample code assignment's Latin
// codes.

#include <string_view>

#include "fenkunit/biblefiles.h"

namespace fenkunit {

// The codes of a Spanish text: ASCII as LatinCodes writes it, the letters
// with acute, diaeresis or tilde as their mark's code before their
// letter's. Throws std::invalid_argument for any other character.
std::u16string SpanishCodes(std::u16string_view text);

// Full name, abbreviation, short form ("Génesis", "Gn", "Gn"; "1 Juan",
// "1 Jn", "1Jn").
BookForms SpanishMainBookNames();
// The nine forms of EnglishStandardBookNames, "Salmo" within one psalm.
BookForms SpanishStandardBookNames();
BookForms SpanishAdditionalBookNames();
// The English separators; "Título" for a psalm's title.
ClueEntries SpanishBibleClues();
// The omission mark "...", the parentheses round a citation and the angle
// quotation marks round its verse text.
TextEntries SpanishVerseFormat();
// Entry b "El libro de <full name>".
TextEntries SpanishBookPrefaces();

}  // namespace fenkunit

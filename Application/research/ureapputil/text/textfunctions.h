#pragma once
// Text functions over FENK strings and FENK documents shared by the
// lookups, the find dialog and the browser's context menu: the internal
// text markers (0xFB68, 0xFB93, and 0xFB72, which marks the character
// before it), the cleaning of lookup texts, the language variant of a
// lookup text, characters counted in codes, and the word at a document
// position.
//
// Document positions count two per code, and a document's text ends at
// GetTextEnd: a browser document that shows a part of a document answers
// the part's length as its text length but is read at the positions of
// the whole document, so the functions here bound their reads by the
// part's end. The functions that need
// language data (CharactersToCodes, CleanLookupText, FindWordBounds,
// GetWordAt) ask the default session's FENK system and pass its
// exceptions; the others look at codes alone. A start position past the
// end of a string throws std::out_of_range.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"

namespace fenk {
class IDocument;
}

namespace ureapputil {

// The language whose lookup texts carry alternative spellings between
// 0xFBF6 and 0xFBF7.
inline constexpr uint16_t kVariantLanguage = 129;

// Where the document's text ends: for a browser document the end of the
// part it shows, else the text length.
uint32_t GetTextEnd(fenk::IDocument& document);
// Up to count codes from start, bounded by GetTextEnd: fewer near the end,
// none from a start at or past it.
fenk::CFENKString ReadDocumentText(fenk::IDocument& document, uint32_t count, uint32_t start);

// The first marker at or after start; for 0xFB72 (past position 0) the
// position before it. -1 when there is none.
int32_t FindTextMarker(const fenk::CFENKString& text, uint32_t start);
// Every marker becomes the regular space; for 0xFB72 the code before it
// does (0xFB72 itself stays, except at position 0).
void ReplaceTextMarkers(fenk::CFENKString& text);
// The length in document positions from start up to the first marker,
// reading at most 8192 positions; end - start without a marker; 0 for an
// empty or backwards range.
int32_t GetTextLengthBeforeMarker(fenk::IDocument& document, int32_t start, int32_t end);
// The codes that the first `characters` characters of the text take (the
// whole rest when the text has fewer).
uint32_t CharactersToCodes(const fenk::CFENKString& text, uint32_t characters);
// Trimmed; blanks become 0xFB61; control, style and marker codes go
// (attribute codes stay, and 0xFB6E and 0xFBF6-0xFBF8 inside the text);
// characters expanded for the language.
void CleanLookupText(fenk::CFENKString& text, uint16_t language);
// For kVariantLanguage the variant between the last 0xFBF6 and the next
// 0xFBF7 (see the definition); the text itself for any other language.
fenk::CFENKString ExtractLanguageVariant(uint16_t language, const fenk::CFENKString& text);
// The word at the position (its blanks included): true with its start
// and end when it ends before the end of the text.
bool FindWordBounds(fenk::IDocument& document, uint32_t position, uint32_t& start, uint32_t& end);
// The word that holds the position, without the blanks after it: true
// with its start and end when the code at the position belongs to a word
// (not a blank, line end or the end code).
bool GetWordExtent(fenk::IDocument& document, uint32_t position, uint32_t& start, uint32_t& end);
// The word at the position trimmed of blanks; a lone line end, 0xFB93 or
// final 0xFB6A gives an empty text, as does a position without a word.
fenk::CFENKString GetWordAt(fenk::IDocument& document, uint32_t position);

}  // namespace ureapputil

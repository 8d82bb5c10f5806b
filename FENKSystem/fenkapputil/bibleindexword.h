#pragma once
// BibleIndexWord: a word as the Bible index keeps it and as a typed word is
// looked up in it (docs/formats/postings.md), so that the index's writer and
// its reader fold alike. The word is lowered, then folded by the default
// session's indexed-word normaliser in the language given, as the library's
// index folds its words and the query parser a typed query (ligatures split,
// "æ" and "Æ" as "ae", "œ" as "oe"); the result is UTF-8 and may be empty
// when the normaliser drops every character.
//
// Without a started FENK system, or a session without that normaliser, the
// word is only lowered (an index written so is searched so). Throws what
// the session's conversions throw, and sgutil::CFormatException for a lone
// surrogate. Any thread may call.

#include <cstdint>
#include <string>

namespace fenkapputil {

std::string BibleIndexWord(const std::u16string& word, uint16_t language);

}  // namespace fenkapputil

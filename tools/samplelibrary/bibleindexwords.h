#pragma once
// The words of a verse as the Bible text index beside the program keeps
// them (docs/formats/postings.md): runs of letters, digits and apostrophes
// (and of any non-ASCII characters) of the UTF-8 text, each folded by
// fenkapputil::BibleIndexWord in the language given, as the program folds a
// typed word before it looks it up; a word that folds to nothing is left
// out. Throws what BibleIndexWord throws, and sgutil::CFormatException for
// text that is not UTF-8.

#include <cstdint>
#include <string>
#include <vector>

namespace samplelibrary {

std::vector<std::string> BibleIndexWords(const std::string& text, uint16_t language);

}  // namespace samplelibrary

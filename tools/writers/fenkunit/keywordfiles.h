#pragma once
// Keyword files and the FENK parse tables of a test unit, as bytes.
//
// A keyword file is a FENK document whose text is paragraphs, each ended
// by the paragraph end 0xFB68 (docs/formats/keyword-file.md); the
// conversion-override files are such files. The parse tables
// "FENKPARSEKEYS", "FENKPARSEVALUES" and "FENKPARSEOPTIONS" are FENK string
// files; the standard spellings below are this unit's choice (an
// installation chooses its own), written in Latin codes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fenkunit {

inline constexpr char16_t kParagraphEnd = 0xFB68;

// The paragraphs, each followed by 0xFB68, as codes.
std::u16string KeywordText(const std::vector<std::u16string>& paragraphs);
// The same as the stored little-endian bytes of a bare stream.
std::string KeywordBytes(const std::vector<std::u16string>& paragraphs);
// A FENK document whose text is the codes given (no paragraph end added).
std::string KeywordFileOfText(const std::u16string& text);
// A FENK document whose text is KeywordText(paragraphs).
std::string KeywordFile(const std::vector<std::u16string>& paragraphs);

// The 12 keywords: "Language", "Path", "Style file", "File name",
// "Section", "End", "Default", "Header", "Option", "Mark", "Unmark",
// "Range" (the conversion-override files use 7 as header, 4 as start, 5 as
// end, 8 as option, 9 and 10 as markers, 11 as range).
std::vector<std::u16string> StandardParseKeys();
// The 32 value words: 0 "FENK to Unicode", 1 "Unicode to FENK", then for
// each code page of the override files a pair "FENK to <page>", "<page> to
// FENK" (2, 3 for 932; 8, 9 for 1252 …).
std::vector<std::u16string> StandardParseValues();
// The research engine's tables, "UREPARSEKEYS" (169 keywords) and
// "UREPARSEVALUES" (54 values). The keywords whose spellings the loaders
// name ("Title" 1, "Symbol" 3, "Year" 5, "Category" 6 ...) are spelt so;
// every other entry i is "Keyword i:" (and value i "Value i:"), until the
// component that reads it gives it its spelling here.
inline constexpr std::size_t kResearchParseKeyCount = 169;
inline constexpr std::size_t kResearchParseValueCount = 54;
std::vector<std::u16string> StandardResearchParseKeys();
std::vector<std::u16string> StandardResearchParseValues();
// Name and value of options 1 to 3.
std::vector<std::vector<std::u16string>> StandardParseOptions();
// The option records' field separator.
inline constexpr char16_t kParseOptionSeparator = 0x021C;

std::string ParseTableFile(const std::vector<std::u16string>& words);
std::string ParseOptionsFile(const std::vector<std::vector<std::u16string>>& options);

}  // namespace fenkunit

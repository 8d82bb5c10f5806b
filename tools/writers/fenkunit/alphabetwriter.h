#pragma once
// Writers of the collation's documents (docs/formats/alphabet.md): the
// system document "ALPHASOR", whose string entries 1 to 10 are the section
// headings, and a language's "ALPHABET" text in either form: the simple
// form (letter lines only) or the extended form (sections behind their
// headings, each ended by an empty line). Nothing is checked, so that a
// test can write odd texts on purpose.

#include <optional>
#include <string>
#include <vector>

namespace fenkunit {

// The heading of section 1 to 10 as AlphasorDocument writes it: codes of
// the private script, which no letter line of a test uses.
std::u16string AlphabetHeading(int section);
// ALPHASOR as a FENK document: entry 0 empty, entries 1 to 10 the headings.
std::string AlphasorDocument();

// A line of items: the items joined by the space code 0xFB61.
std::u16string ItemLine(const std::vector<std::u16string>& items);

struct SAlphabet {
  // Section 5: the letter lines. With splitBefore, section 9's heading is
  // written as a line of its own before that letter line.
  std::vector<std::u16string> letters;
  std::optional<std::size_t> splitBefore;
  // Sections 1, 2 and 6: mapping lines "X 0x185 codes" as written.
  std::vector<std::u16string> equivalences1;
  std::vector<std::u16string> equivalences2;
  std::vector<std::u16string> expansions;
  // Sections 3, 4, 7 and 8: item lines as written.
  std::vector<std::u16string> components;
  std::vector<std::u16string> patterns;
  std::vector<std::u16string> orders;
  std::vector<std::u16string> skipped;
  // Section 10; none when empty.
  std::u16string dictionary;
  // The letter lines alone, with no heading at all.
  bool simple = false;
};

// The text with its end code 0xFB6A.
std::u16string AlphabetText(const SAlphabet& alphabet);
// A FENK document whose text is the codes (the end code is not added).
std::string TextDocument(const std::u16string& text);

}  // namespace fenkunit

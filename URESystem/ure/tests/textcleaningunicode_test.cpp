// Decompositions of the standard Latin character data (that of the sample
// unit's English and German) against Unicode's. The FENK codes below were
// generated once with python3 (unicodedata and the program's FENK code
// assignment, FENKSystem/fenkres/data/fenkunicode.txt) and are pinned here.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fenksystem/standardsystem.h"
#include "ure/search/textcleaning.h"

namespace {

std::u16string Sorted(std::u16string codes) {
  std::sort(codes.begin(), codes.end());
  return codes;
}

// The unit stores a letter with diacritics as its parts, each diacritic
// before its letter, and decomposes it no further: its codes are those of
// Unicode's decomposition. Its one decomposition of its own splits the
// ligatures, which Unicode keeps whole.
TEST(StandardCharacterData, DecompositionsHaveTheCodesOfUnicodesDecomposition) {
  fenksystem::CStandardFENKSystem system;
  const struct {
    uint16_t language;
    std::u16string character;  // the FENK codes of the character
    std::u16string unicode;    // those of its Unicode decomposition, in Unicode's order
    std::u16string unit;       // what the unit gives instead, when it differs
  } cases[] = {
      {0, {0x865, 0x81E}, {0x81E, 0x865}, {}},  // U+00E9 e acute, NFD 0065 0301
      {0, {0x861, 0x81E}, {0x81E, 0x861}, {}},  // U+00E8 e grave, NFD 0065 0300
      {0, {0x863, 0x827}, {0x827, 0x863}, {}},  // U+00F1 n tilde, NFD 006E 0303
      {0, {0x867, 0x81C}, {0x81C, 0x867}, {}},  // U+00E7 c cedilla, NFD 0063 0327
      {1, {0x864, 0x81A}, {0x81A, 0x864}, {}},  // U+00E4 a diaeresis, NFD 0061 0308
      {1, {0x864, 0x828}, {0x828, 0x864}, {}},  // U+00F6 o diaeresis, NFD 006F 0308
      {1, {0x864, 0x814}, {0x814, 0x864}, {}},  // U+00DC U diaeresis, NFD 0055 0308
      {1, {0x893}, {0x893}, {}},                // U+00DF sharp s, no decomposition
      {0, {0x891}, {0x891}, {0x81A, 0x81E}},    // U+00E6 ae, no decomposition
      {0, {0x892}, {0x892}, {0x800, 0x804}},    // U+00C6 AE, no decomposition
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << static_cast<int>(c.character.back()));
    const std::u16string expected = Sorted(c.unit.empty() ? c.unicode : c.unit);
    const fenk::CFENKString text(c.character);
    EXPECT_EQ(Sorted(std::u16string(fenk::ExpandDecompositions(c.language, text))), expected);
    EXPECT_EQ(Sorted(std::u16string(fenk::SimplifyText(c.language, text))), expected);
  }
}

}  // namespace

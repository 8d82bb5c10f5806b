#include "uresearch/internal/wordstepper.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenksystem/standardsystem.h"
#include "fenksystem/testcharacterinfo.h"
#include "fenkunit/systemfiles.h"

namespace {

// Letters of the word class, 'X' a word by itself, digits that start a
// number, and a style code that a word passes over.
class CWordClasses final : public fenksystem::CTestCharacterInfo {
 public:
  CWordClasses() : CTestCharacterInfo(0) {
    for (const char16_t code : fenkunit::LatinCodes("abcdef")) m_properties[code] = 0x80000;
    m_properties[fenkunit::LatinCodes("X")[0]] = 0x40000;
    for (char16_t digit = 0xFA34; digit <= 0xFA3D; ++digit) m_properties[digit] = 0x80000;
    m_properties[0xFA80] = 0x2000000;
  }
  uint32_t GetCharacterProperties(char16_t code) override {
    const auto found = m_properties.find(code);
    return found == m_properties.end() ? 0 : found->second;
  }

 private:
  std::map<char16_t, uint32_t> m_properties;
};

std::vector<std::u16string> Words(const std::u16string& text) {
  CWordClasses classes;
  ure::internal::CWordStepper stepper(text.data(), static_cast<uint32_t>(text.size()),
                                      fenk::CFENKSystemObjectsProvider::GetScriptsInfo(), &classes);
  std::vector<std::u16string> words;
  uint32_t cursor = 0;
  uint32_t start = 0;
  uint32_t end = 0;
  while (stepper.Next(cursor, start, end)) words.push_back(text.substr(start, end - start));
  return words;
}

TEST(WordStepper, StepsTheWordsAsTheIndexCountsThem) {
  fenksystem::CStandardFENKSystem system;
  const std::u16string blank = fenkunit::LatinCodes(" ");
  const std::u16string number = {0xFA35, 0xFA36};
  const std::u16string styled =
      fenkunit::LatinCodes("e") + char16_t{0xFA80} + fenkunit::LatinCodes("f");
  // Blanks before a word belong to none; a number glued to a word is a
  // word of its own; a style code inside a word keeps it whole; a
  // single-word character is a word by itself.
  EXPECT_EQ(
      Words(blank + fenkunit::LatinCodes("ab") + blank + number + fenkunit::LatinCodes("cd") +
            blank + styled + blank + fenkunit::LatinCodes("XX") + blank),
      (std::vector<std::u16string>{fenkunit::LatinCodes("ab"), number, fenkunit::LatinCodes("cd"),
                                   styled, fenkunit::LatinCodes("X"), fenkunit::LatinCodes("X")}));
  EXPECT_TRUE(Words(blank + blank).empty());
}

}  // namespace

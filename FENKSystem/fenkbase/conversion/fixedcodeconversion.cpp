/*
 * Converts text unit by unit between fixed FENK codes and characters, in both directions through
 * one loop. The two public functions pass ConvertUnits their result type and either
 * CodeToCharacter or CharacterToCode. ConvertUnits wraps the text in a CUnitDataSource, which a
 * transform reads from, and at each position takes the transform's output or else converts a
 * single unit. Both directions share kFixedCodes, so an entry there works both ways.
 */
#include "fenkbase/conversion/fixedcodeconversion.h"

#include <algorithm>
#include <array>
#include <utility>

#include "fenkbase/internal/latincodes.h"

namespace fenk {

namespace {

// The codes besides the Latin letters and digits whose character is fixed.
constexpr std::array<std::pair<char16_t, char16_t>, 15> kFixedCodes = {{
    {0x0185, u'='},
    {0x0189, u'<'},
    {0x018A, u'>'},
    {0x0840, u'&'},
    {0x0842, u';'},
    {0x0846, u'\''},
    {0x0847, u'?'},
    {0x0848, u'!'},
    {0x084D, u'/'},
    {internal::kLatinHyphenCode, u'-'},
    {0x0872, u'"'},
    {internal::kLatinLeftBraceCode, u'{'},
    {internal::kLatinRightBraceCode, u'}'},
    {kRegularSpaceCode, u' '},
    {0xFB68, u'\n'},
}};

char16_t CodeToCharacter(char16_t code) {
  using namespace internal;
  // The letter and digit codes form consecutive runs, where the start of one run is the end of the
  // one before. The digit run starts at 1, so its third code gives '1' + 2 = '3', and 0 has a code
  // of its own that ends the run.
  if (code >= kLatinFirstUpperCode && code < kLatinFirstLowerCode) {
    return static_cast<char16_t>(u'A' + (code - kLatinFirstUpperCode));
  }
  if (code >= kLatinFirstLowerCode && code < kLatinDigitOneCode) {
    return static_cast<char16_t>(u'a' + (code - kLatinFirstLowerCode));
  }
  if (code >= kLatinDigitOneCode && code < kLatinDigitZeroCode) {
    return static_cast<char16_t>(u'1' + (code - kLatinDigitOneCode));
  }
  if (code == kLatinDigitZeroCode) return u'0';
  for (const auto& [fixed, character] : kFixedCodes) {
    if (fixed == code) return character;
  }
  return code;
}

char16_t CharacterToCode(char16_t character) {
  if (const auto code = internal::LatinCodeOfAscii(character)) return *code;
  for (const auto& [code, fixed] : kFixedCodes) {
    if (fixed == character) return code;
  }
  return character;
}

// Every unit is a character of its own, in no particular language.
template <class String>
class CUnitDataSource : public TICharacterDataSource<String> {
 public:
  using Unit = typename String::value_type;

  explicit CUnitDataSource(const String& text) : m_text(text) {}

  uint32_t GetLength() override { return static_cast<uint32_t>(m_text.size()); }
  Unit GetAt(uint32_t index) override { return m_text[index]; }
  bool Read(Unit* buffer, uint32_t start, uint32_t count) override {
    // Copies what there is and reports whether that was all that was asked for: of 5 units, a read
    // of 4 from index 3 copies 2 and returns false. A start past the end is false even for no
    // units.
    if (start >= m_text.size()) return count == 0 && start == m_text.size();
    const std::size_t available = std::min<std::size_t>(count, m_text.size() - start);
    std::copy_n(m_text.begin() + start, available, buffer);
    return available == count;
  }
  uint32_t FindCharacterBoundary(uint32_t index, bool) override { return index; }
  uint32_t GetCharacterLength(uint32_t) override { return 1; }
  uint16_t GetLanguage(uint32_t) override { return kNoLanguageIndex; }
  bool IsLanguageTracking() override { return false; }

 private:
  // Held by reference, so the text must outlive the source; ConvertUnits keeps both within one
  // call.
  const String& m_text;
};

template <class Result, class String, class Transform, class UnitConversion>
Result ConvertUnits(const String& text, Transform* transform, UnitConversion&& convert) {
  CUnitDataSource<String> source(text);
  Result result;
  result.reserve(text.size());
  const auto length = static_cast<uint32_t>(text.size());
  for (uint32_t position = 0; position < length;) {
    if (transform != nullptr) {
      uint32_t end = position;
      uint32_t count = 0;
      const char16_t* units = transform->Transform(source, position, length, end, count);
      // A transform must move on; one that does not is not asked again here.
      if (units != nullptr && end > position && end <= length) {
        // The units are copied at once, before the transform is called again. A count of 0 with a
        // non-null pointer drops the source units up to end from the result.
        result.append(units, count);
        position = end;
        continue;
      }
    }
    result.push_back(convert(text[position]));
    ++position;
  }
  return result;
}

}  // namespace

std::u16string FixedCodesToUnicode(const CFENKString& text,
                                   IFENKToUnicodeDataTransform* transform) {
  return ConvertUnits<std::u16string>(text, transform, CodeToCharacter);
}

CFENKString UnicodeToFixedCodes(const std::u16string& text,
                                IUnicodeToFENKDataTransform* transform) {
  return ConvertUnits<CFENKString>(text, transform, CharacterToCode);
}

}  // namespace fenk

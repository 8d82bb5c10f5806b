#include "fenkbase/strings/fenkstringcharacters.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <vector>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptcoderange.h"
#include "fenkboimp/scripts/iscriptsinfo.h"

namespace fenk {

namespace {

using Provider = CFENKSystemObjectsProvider;

// A string of up to this many codes is case-converted into a local buffer
// of twice the size, without allocating.
constexpr std::size_t kShortText = 256;
constexpr std::size_t kShortBuffer = 2 * kShortText;
// Lower-case ASCII letters written as digits become their value plus this.
constexpr char16_t kLetterDigitShift = 1977;
// The script whose digits numbers take without a language, and the code
// name of the hyphen, which minus signs carry.
constexpr int kDefaultDigitScript = 9;
constexpr char16_t kHyphenCodeName = 26;
// The largest value the parser reads, and its tenth.
constexpr int64_t kLargestValue = std::numeric_limits<int32_t>::max();
constexpr int32_t kLargestTenth = 214748364;

void CheckStart(std::size_t start, std::size_t size) {
  if (start > size) throw std::out_of_range("invalid string position");
}

// The number of codes of the character at the position: up to its first
// character end; 0 when no code of the rest ends a character.
std::size_t CharacterLength(IScriptsInfo& scripts, std::u16string_view text, std::size_t position) {
  return scripts.GetFirstCharacterLength(text.data() + position,
                                         static_cast<uint32_t>(text.size() - position));
}

bool IsRightToLeftLanguage(uint16_t language) {
  const sgutil::TMngPointer<ILanguage> object = Provider::GetLanguagesInfo()->GetLanguage(language);
  // A language index that the languages file leaves unfilled has no
  // script, and so no direction of its own.
  if (object == nullptr) return false;
  return Provider::GetScriptsInfo()->GetScript(object->GetScript())->IsRightToLeft();
}

template <class Convert>
void ConvertCase(CFENKString& text, Convert convert) {
  const auto count = static_cast<uint32_t>(text.size());
  uint32_t produced = 0;
  if (text.size() <= kShortText) {
    std::array<char16_t, kShortBuffer> buffer;
    if (convert(text.data(), count, buffer.data(), kShortBuffer, produced)) {
      text.assign(buffer.data(), produced);
      return;
    }
    // A short text whose converted form overflows the local buffer takes
    // the measuring road of long texts.
  }
  uint32_t needed = 0;
  convert(text.data(), count, nullptr, 0, needed);
  std::vector<char16_t> buffer(needed);
  convert(text.data(), count, buffer.data(), needed, produced);
  text.assign(buffer.data(), std::min(produced, needed));
}

CFENKString FormatDigits(bool negative, uint32_t magnitude, uint16_t language, int radix) {
  if (radix < 2 || radix > 36) radix = 10;
  // The scripts information first, so that an uninitialised system fails
  // alike for every language.
  IScriptsInfo* scripts = Provider::GetScriptsInfo();
  std::array<char, 33> ascii{};
  std::size_t length = 0;
  do {
    const auto digit = static_cast<int>(magnitude % static_cast<uint32_t>(radix));
    ascii[length++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
    magnitude /= static_cast<uint32_t>(radix);
  } while (magnitude != 0);

  sgutil::TMngPointer<IScriptCodeRange> defaultDigits;
  ILanguageCharacterInfo* characters = nullptr;
  if (language == kNoLanguageIndex) {
    defaultDigits = scripts->GetScriptCodeRange(kDefaultDigitScript);
  } else {
    characters = Provider::GetLanguageCharacterInfo(language);
  }
  CFENKString result;
  if (negative) result.push_back(kMinusSignCode);
  while (length > 0) {
    const char c = ascii[--length];
    if (c >= 'a') {
      result.push_back(static_cast<char16_t>(c + kLetterDigitShift));
    } else if (characters != nullptr) {
      result.push_back(characters->GetDigit(c - '0'));
    } else {
      result.push_back(defaultDigits->GetDigitCode(c - '0'));
    }
  }
  if (language != kNoLanguageIndex && IsRightToLeftLanguage(language)) {
    std::reverse(result.begin(), result.end());
  }
  return result;
}

// --- Text attributes ------------------------------------------------------------

bool IsMarkerCode(char16_t code) { return IsCodeGroupFB(code); }

// The attribute markers that stand at the start of a character.
bool IsMarker(char16_t code) {
  return code == kAttributeFB53Code || code == kSubscriptCode || code == kSuperscriptCode ||
         (code >= 0xFBD2 && code <= 0xFBDA);
}

bool Holds(const std::vector<char16_t>& codes, char16_t code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

void Remove(std::vector<char16_t>& codes, char16_t code) {
  codes.erase(std::remove(codes.begin(), codes.end(), code), codes.end());
}

// Set inserts the marker at the character's start unless it holds one;
// clear removes it.
void ApplyMarker(std::vector<char16_t>& codes, char16_t marker, uint32_t state) {
  if (state == 1 && !Holds(codes, marker)) codes.insert(codes.begin(), marker);
  if (state == 0) Remove(codes, marker);
}

// Superscript and subscript exclude each other: setting one turns the
// other's marker into its own.
void ApplyScriptPosition(std::vector<char16_t>& codes, uint32_t superscript, uint32_t subscript) {
  auto set = [&codes](char16_t wanted, char16_t other) {
    if (Holds(codes, wanted)) return;
    const auto found = std::find(codes.begin(), codes.end(), other);
    if (found != codes.end()) {
      *found = wanted;
    } else {
      codes.insert(codes.begin(), wanted);
    }
  };
  if (superscript == 1) {
    set(kSuperscriptCode, kSubscriptCode);
  } else if (subscript == 1) {
    set(kSubscriptCode, kSuperscriptCode);
  } else {
    // Only the marker whose attribute is cleared goes: clearing subscript
    // leaves a superscript alone.
    if (superscript == 0) Remove(codes, kSuperscriptCode);
    if (subscript == 0) Remove(codes, kSubscriptCode);
  }
}

bool Resolve(uint32_t state, bool current) {
  if (state == 1) return true;
  if (state == 0) return false;
  return current;
}

void ApplyStyle(std::vector<char16_t>& codes, const TextAttributeStates& states) {
  // The markers FBD2-FBDA may stand before the style code; the search
  // passes over them to the style code itself.
  const auto present = std::find_if(codes.begin(), codes.end(), [](char16_t code) {
    return code >= kFirstStyleCode && code <= kLastStyleCode;
  });
  const SStyleFlags current = present != codes.end() ? DecodeStyleCode(*present) : SStyleFlags{};
  const bool bold = Resolve(states.bold, current.bold);
  const bool italic = Resolve(states.italic, current.italic);
  const bool underline = Resolve(states.underline, current.underline);
  const auto style = static_cast<char16_t>(kFirstStyleCode + (bold ? 1 : 0) + (italic ? 2 : 0) +
                                           (underline ? 8 : 0));
  if (present != codes.end()) {
    if (*present == style) return;
    if (style == kFirstStyleCode) {
      codes.erase(present);
    } else {
      *present = style;
    }
    return;
  }
  if (style == kFirstStyleCode) return;
  // Every code that is no marker (each diacritic and the end code) gets a
  // style code of its own.
  for (std::size_t i = codes.size(); i-- > 0;) {
    if (!IsMarkerCode(codes[i]))
      codes.insert(codes.begin() + static_cast<std::ptrdiff_t>(i), style);
  }
}

// The markers first, in ascending order, as GetTextAttributes reads them;
// every other code keeps its place relative to the others. The marks of a
// letter are never reordered: several marks of one combining class (the
// diaeresis and the acute of iota with dialytika and tonos) mean another
// letter in another order.
void OrderMarkers(std::vector<char16_t>& codes) {
  if (codes.size() < 2) return;
  const auto last = codes.end() - 1;
  const auto markersEnd = std::stable_partition(codes.begin(), last, IsMarker);
  std::sort(codes.begin(), markersEnd);
}

// The state of one attribute after one more character: 1 when the first
// character has it, 2 as soon as the characters differ.
void Track(uint32_t& state, bool present, bool first) {
  if (first) {
    if (present) state = 1;
  } else if (present ? state == 0 : state == 1) {
    state = 2;
  }
}

}  // namespace

// --- Members of CFENKString ----------------------------------------------------------

// A language the system holds no character data for has no case to change:
// the text stays as it is.
void CFENKString::MakeUpper(uint16_t language) {
  if (ILanguageCharacterInfo* info = CFENKSystemObjectsProvider::GetLanguageCharacterInfo(language))
    MakeUpperWith(*info);
}

void CFENKString::MakeLower(uint16_t language) {
  if (ILanguageCharacterInfo* info = CFENKSystemObjectsProvider::GetLanguageCharacterInfo(language))
    MakeLowerWith(*info);
}

void CFENKString::MakeUpperWith(ILanguageCharacterInfo& characterInfo) {
  ConvertCase(*this, [&characterInfo](const char16_t* text, uint32_t count, char16_t* output,
                                      uint32_t capacity, uint32_t& produced) {
    return characterInfo.MakeUpper(text, count, output, capacity, produced, false);
  });
}

void CFENKString::MakeLowerWith(ILanguageCharacterInfo& characterInfo) {
  ConvertCase(*this, [&characterInfo](const char16_t* text, uint32_t count, char16_t* output,
                                      uint32_t capacity, uint32_t& produced) {
    return characterInfo.MakeLower(text, count, output, capacity, produced, false);
  });
}

void CFENKString::ReverseCharacters() {
  IScriptsInfo& scripts = *CFENKSystemObjectsProvider::GetScriptsInfo();
  const std::u16string_view text(*this);
  CFENKString reversed;
  reversed.reserve(size());
  for (std::size_t position = 0; position < text.size();) {
    std::size_t length = CharacterLength(scripts, text, position);
    // Codes that end no character stay together as one last character.
    if (length == 0) length = text.size() - position;
    reversed.insert(0, text.substr(position, length));
    position += length;
  }
  swap(reversed);
}

uint32_t CFENKString::SetTextAttributes(const TextAttributeStates& states) {
  IScriptsInfo& scripts = *CFENKSystemObjectsProvider::GetScriptsInfo();
  CheckStart(states.start, size());
  std::size_t end = states.start + std::min<std::size_t>(states.length, size() - states.start);
  std::vector<char16_t> codes;
  for (std::size_t position = states.start; position < end;) {
    const std::size_t length =
        CharacterLength(scripts, std::u16string_view(*this).substr(0, end), position);
    if (length == 0) break;
    const char16_t last = (*this)[position + length - 1];
    if (last >= 0xFA00 && last <= 0xFBFF) {
      position += length;
      continue;
    }
    codes.assign(begin() + static_cast<std::ptrdiff_t>(position),
                 begin() + static_cast<std::ptrdiff_t>(position + length));
    ApplyMarker(codes, kAttributeFB53Code, states.attributeFB53);
    ApplyScriptPosition(codes, states.superscript, states.subscript);
    ApplyMarker(codes, kDoubleUnderlineCode, states.doubleUnderline);
    ApplyMarker(codes, kStrikeThroughCode, states.strikeThrough);
    ApplyStyle(codes, states);
    OrderMarkers(codes);
    replace(position, length, codes.data(), codes.size());
    end = end - length + codes.size();
    position += codes.size();
  }
  return static_cast<uint32_t>(end - states.start);
}

void CFENKString::GetTextAttributes(uint32_t start, uint32_t length, uint32_t& attributeFB53,
                                    uint32_t& bold, uint32_t& italic, uint32_t& underline,
                                    uint32_t& doubleUnderline, uint32_t& strikeThrough,
                                    uint32_t& subscript, uint32_t& superscript) const {
  IScriptsInfo& scripts = *CFENKSystemObjectsProvider::GetScriptsInfo();
  attributeFB53 = bold = italic = underline = doubleUnderline = strikeThrough = subscript =
      superscript = 0;
  CheckStart(start, size());
  const std::u16string_view range =
      std::u16string_view(*this).substr(start, std::min<std::size_t>(length, size() - start));
  bool first = true;
  for (std::size_t position = 0; position < range.size();) {
    const std::size_t count = CharacterLength(scripts, range, position);
    if (count == 0) break;
    const std::u16string_view character = range.substr(position, count);
    std::size_t at = 0;
    auto take = [&](char16_t code) {
      if (at < character.size() && character[at] == code) {
        ++at;
        return true;
      }
      return false;
    };
    const bool fb53 = take(kAttributeFB53Code);
    const bool super = take(kSuperscriptCode);
    const bool sub = !super && take(kSubscriptCode);
    // The markers FBD2-FBDA stand next, in ascending order once the
    // character's codes are sorted (strike-through before double
    // underline), and ahead of the style code.
    bool doubleLine = false;
    bool strike = false;
    for (; at < character.size() && character[at] >= 0xFBD2 && character[at] <= 0xFBDA; ++at) {
      doubleLine = doubleLine || character[at] == kDoubleUnderlineCode;
      strike = strike || character[at] == kStrikeThroughCode;
    }
    const SStyleFlags style =
        at < character.size() ? DecodeStyleCode(character[at]) : SStyleFlags{};

    Track(attributeFB53, fb53, first);
    Track(bold, style.bold, first);
    Track(italic, style.italic, first);
    Track(underline, style.underline, first);
    Track(doubleUnderline, doubleLine, first);
    Track(strikeThrough, strike, first);
    // A character in one script position leaves the other's state alone.
    if (!sub) Track(superscript, super, first);
    if (!super) Track(subscript, sub, first);
    first = false;
    position += count;
  }
}

// --- Free functions -------------------------------------------------------------------

CFENKString PadToWidth(const CFENKString& text, uint16_t language, uint32_t width, char16_t fill) {
  if (text.size() >= width) return text;
  const std::size_t missing = width - text.size();
  CFENKString padded;
  padded.reserve(width);
  if (IsRightToLeftLanguage(language)) {
    padded.append(text);
    padded.append(missing, fill);
  } else {
    padded.append(missing, fill);
    padded.append(text);
  }
  return padded;
}

CFENKString FormatLong(int32_t value, uint16_t language, int radix) {
  const uint32_t magnitude =
      value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  return FormatDigits(value < 0, magnitude, language, radix);
}

CFENKString FormatUnsignedLong(uint32_t value, uint16_t language, int radix) {
  return FormatDigits(false, value, language, radix);
}

CFENKString LongToFENKString(int32_t value, uint16_t language, int radix) {
  return FormatLong(value, language, radix);
}

CFENKString ULongToFENKString(uint32_t value, uint16_t language, int radix) {
  return FormatUnsignedLong(value, language, radix);
}

int32_t ParseLong(std::u16string_view text, std::size_t start, std::size_t& consumed) {
  IScriptsInfo& scripts = *CFENKSystemObjectsProvider::GetScriptsInfo();
  consumed = 0;
  CheckStart(start, text.size());
  int32_t sign = 1;
  std::size_t position = start;
  std::size_t length = CharacterLength(scripts, text, position);
  auto isMinus = [&scripts](char16_t code) {
    return code == kMinusSignCode || scripts.IsCodeMappedTo(code, kHyphenCodeName);
  };
  if (length != 0) {
    const char16_t last = text[position + length - 1];
    const bool minus = isMinus(last);
    if (minus || last == kPlusSignCode) {
      if (minus) sign = -1;
      consumed += length;
      position += length;
      length = CharacterLength(scripts, text, position);
    }
  }
  if (length == 0 || !scripts.HasScript(text[position + length - 1])) return 0;
  const bool rightToLeft =
      scripts.GetScript(scripts.GetBaseScriptOfCode(text[position + length - 1]))->IsRightToLeft();

  int64_t value = 0;
  // Right to left the digits come least significant first. Past the
  // largest value the multiplier stays put: a further zero adds nothing
  // and any other digit overflows.
  int64_t multiplier = 1;
  for (; length != 0; length = CharacterLength(scripts, text, position)) {
    const char16_t last = text[position + length - 1];
    int digit = 0;
    if (!scripts.HasScript(last) || !scripts.GetScript(scripts.GetBaseScriptOfCode(last))
                                         ->GetPositionalDigitValue(last, digit, true)) {
      if (rightToLeft && (isMinus(last) || last == kPlusSignCode)) {
        if (isMinus(last)) sign = -1;
        consumed += length;
      }
      break;
    }
    if (rightToLeft) {
      value += digit * multiplier;
      if (digit != 0 && (multiplier > kLargestValue || value > kLargestValue)) {
        consumed = 0;
        return 0;
      }
      if (multiplier <= kLargestValue) multiplier *= 10;
    } else {
      if (value > kLargestTenth || (value == kLargestTenth && digit > 7)) {
        consumed = 0;
        return 0;
      }
      value = value * 10 + digit;
    }
    consumed += length;
    position += length;
  }
  return sign * static_cast<int32_t>(value);
}

int32_t FENKStringToLongAt(std::u16string_view text, std::size_t start, std::size_t& consumed) {
  return ParseLong(text, start, consumed);
}

int32_t FENKStringToLong(std::u16string_view text) {
  std::size_t consumed = 0;
  return ParseLong(text, 0, consumed);
}

void UnifyScriptsForLookup(CFENKString& text) {
  IScriptsInfo* scripts = Provider::GetScriptsInfo();
  const auto isScriptCharacter = [scripts](char16_t code) {
    return scripts->HasScript(code) && scripts->IsCharacterEnd(code);
  };
  // Script 24 shares the Latin punctuation and digits.
  constexpr int kLatinScript = 9;
  constexpr int kLatinCompanionScript = 24;
  int target = kLatinScript;
  for (const char16_t code : text) {
    if (!isScriptCharacter(code)) continue;
    const int base = scripts->GetBaseScriptOfCode(code);
    const sgutil::TMngPointer<IScript> script = scripts->GetScript(base);
    int name = 0;
    if (script->HasCodeNames(false) && !script->GetNameOfCode(code, name, false)) {
      target = base == kLatinCompanionScript ? kLatinScript : base;
      break;
    }
  }
  const sgutil::TMngPointer<IScript> targetScript = scripts->GetScript(target);
  for (char16_t& code : text) {
    if (!isScriptCharacter(code)) continue;
    if (IsWhiteSpaceCode(code)) {
      code = kRegularSpaceCode;
      continue;
    }
    const sgutil::TMngPointer<IScriptCodeRange> range =
        scripts->GetScriptCodeRange(scripts->GetScriptOfCode(code));
    int name = 0;
    if (range->HasCodeNames() && range->GetNameOfCode(code, name) &&
        targetScript->HasCodeName(name, false)) {
      code = targetScript->GetCodeOfName(name, false);
    }
  }
}

}  // namespace fenk

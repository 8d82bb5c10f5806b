/*
 * Turns a FENK text of numbers and ranges into pairs of integers, reporting the format errors it
 * detects as CNumberRangeException. The first code of the text decides which marks are accepted
 * besides the Latin ones, and the text is then cut at those marks from left to right. A single
 * number n becomes (n, 0) and a range becomes its two ends, so 2, range mark, 5, list mark, 8
 * gives (2, 5) and (8, 0).
 */
#include "fenkbase/strings/numberrange.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptsinfo.h"

namespace fenk {

namespace {

constexpr char16_t kLatinRangeMark = 0x084E;
constexpr char16_t kLatinListMark = 0x0844;
// The code names of a script's range and list marks.
constexpr int kRangeMarkName = 26;
constexpr int kListMarkName = 16;

[[noreturn]] void ThrowInvalid(const char16_t* message) {
  SG_THROW(CNumberRangeException, message);
}

// The range marks at 0 and 2, the list marks at 1 and 3: the Latin ones,
// then those of the script of the first code, where it names them. A first
// code of no script keeps the Latin marks, as does a script without them.
std::array<char16_t, 4> Separators(char16_t firstCode) {
  // Slots 2 and 3 start as copies of the Latin marks, so each early return still hands back four
  // usable entries.
  std::array<char16_t, 4> marks{kLatinRangeMark, kLatinListMark, kLatinRangeMark, kLatinListMark};
  IScriptsInfo* scripts = CFENKSystemObjectsProvider::GetScriptsInfo();
  if (!scripts->HasScript(firstCode)) return marks;
  const sgutil::TMngPointer<IScript> script =
      scripts->GetScript(scripts->GetBaseScriptOfCode(firstCode));
  if (script == nullptr) return marks;
  if (script->HasCodeName(kRangeMarkName, true)) {
    marks[2] = script->GetCodeOfName(kRangeMarkName, true);
  }
  if (script->HasCodeName(kListMarkName, true)) {
    marks[3] = script->GetCodeOfName(kListMarkName, true);
  }
  return marks;
}

}  // namespace

void ParseNumberRange(const CFENKString& text, std::vector<std::pair<int32_t, int32_t>>& result) {
  // The calls of front and back below need at least one code.
  if (text.empty()) ThrowInvalid(u"Empty number range specified.");
  if (FENKToWString(text, kNoLanguageIndex, 0).find(u' ') != std::u16string::npos) {
    ThrowInvalid(u"Number range value cannot have spaces.");
  }
  const std::array<char16_t, 4> marks = Separators(text.front());
  const auto isRangeMark = [&](char16_t code) { return code == marks[0] || code == marks[2]; };
  const auto isSeparator = [&](char16_t code) {
    return std::find(marks.begin(), marks.end(), code) != marks.end();
  };
  // Since the last code is no separator, the position after a mark is still inside the text.
  if (isSeparator(text.back())) ThrowInvalid(u"Invalid format of number range specified.");

  const std::u16string_view codes(text);
  const auto nextSeparator = [&](std::size_t from) {
    return static_cast<std::size_t>(std::find_if(codes.begin() + from, codes.end(), isSeparator) -
                                    codes.begin());
  };
  const auto number = [&](std::size_t from, std::size_t to) {
    return FENKStringToLong(codes.substr(from, to - from));
  };
  // Collected apart from result, so that an exception part-way leaves the caller's vector as it
  // was.
  std::vector<std::pair<int32_t, int32_t>> ranges;
  std::size_t p = 0;
  while (p < codes.size()) {
    const std::size_t i = nextSeparator(p);
    if (i == 0) ThrowInvalid(u"Invalid format of number range specified.");
    if (i == codes.size()) {
      ranges.emplace_back(number(p, i), 0);
      break;
    }
    if (!isRangeMark(codes[i])) {
      ranges.emplace_back(number(p, i), 0);
      p = i + 1;
      continue;
    }
    const int32_t from = number(p, i);
    const std::size_t j = nextSeparator(i + 1);
    // A range has just two ends: 2, range mark, 5, range mark, 7 is refused.
    if (j < codes.size() && isRangeMark(codes[j])) {
      ThrowInvalid(u"Invalid format of number range specified.");
    }
    ranges.emplace_back(from, number(i + 1, j));
    // When no separator follows, j is the size of the text and p becomes one more, which ends the
    // loop.
    p = j + 1;
  }
  result = std::move(ranges);
}

}  // namespace fenk

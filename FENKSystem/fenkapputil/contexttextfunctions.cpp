/*
 * Replaces digit runs in a text with ordinal words, gives the ordinal of a single number, and cuts
 * the text of a mark out of a document range. The functions share no state; ApplyOrdinals uses
 * IsOrdinalSeparator to decide where a word needs a space beside it.
 */
#include "fenkapputil/contexttextfunctions.h"

#include "fenkbase/document/document.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/scripts/iscriptsinfo.h"

namespace fenkapputil {
namespace {

constexpr char16_t kMarkEnd = 0xFBE5;
// The marked text starts after the mark's opening code and its kind.
constexpr std::size_t kMarkedTextStart = 2;
// Nine digits reach at most 999,999,999, which fits a signed 32-bit number; ten digits may not.
constexpr std::size_t kLongestOrdinalDigits = 9;

}  // namespace

bool IsOrdinalSeparator(char16_t code) {
  return fenk::IsWhiteSpaceCode(code) || code == 0xFB64 || code == 0xFB68 || code == 0xFB93;
}

fenk::CFENKString ApplyOrdinals(const fenk::CFENKString& text, const fenk::IOrdinalsInfo& ordinals,
                                int32_t form, sgutil::CSession* session) {
  fenk::IScriptsInfo* scripts = session != nullptr
                                    ? fenk::CFENKSystemObjectsProvider::GetScriptsInfo(session)
                                    : fenk::CFENKSystemObjectsProvider::GetScriptsInfo();
  if (scripts == nullptr) return text;
  fenk::CFENKString result;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!scripts->IsDigitCode(text[i])) {
      result.push_back(text[i++]);
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && scripts->IsDigitCode(text[end])) ++end;
    const std::u16string_view run(text.data() + i, end - i);
    fenk::CFENKString word;
    // No ordinal is that long; the run would not fit a number either.
    if (run.size() > kLongestOrdinalDigits ||
        !ordinals.GetOrdinal(fenk::FENKStringToLong(run), form, word)) {
      result.append(run);
    } else {
      // The neighbours are tested in the source text: "a12b" gets a space on both sides of the
      // word, "a 12 b" gets none, and neither does a run at the very start or end.
      if (i > 0 && !IsOrdinalSeparator(text[i - 1])) result.push_back(fenk::kRegularSpaceCode);
      result += word;
      if (end < text.size() && !IsOrdinalSeparator(text[end]))
        result.push_back(fenk::kRegularSpaceCode);
    }
    i = end;
  }
  return result;
}

fenk::CFENKString GetOrdinalText(int32_t value, const fenk::IOrdinalsInfo& ordinals) {
  fenk::CFENKString word;
  if (ordinals.GetOrdinal(value, 0, word)) return word;
  return fenk::LongToFENKString(value, 0xFFFF, 10);
}

bool ExtractMarkedText(uint32_t start, uint32_t end, fenk::IDocument& document,
                       fenk::CFENKString& text) {
  if (end <= start) return false;
  // Offsets count bytes and a code takes two, so an odd last byte is dropped and a one-byte range
  // reads nothing.
  fenk::CFENKString codes((end - start) / 2, char16_t{0});
  codes.resize(codes.empty()
                   ? 0
                   : document.ReadText(codes.data(), static_cast<uint32_t>(codes.size()), start));
  const std::size_t mark = codes.find(kMarkEnd);
  // An end code at index 0 or 1 would lie inside the opening; with it at index 5, the text is the
  // codes 2 to 4. On failure the caller's text stays untouched.
  if (mark == fenk::CFENKString::npos || mark < kMarkedTextStart) return false;
  text = codes.substr(kMarkedTextStart, mark - kMarkedTextStart);
  return true;
}

}  // namespace fenkapputil

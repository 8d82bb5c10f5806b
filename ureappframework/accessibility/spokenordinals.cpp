/*
 * Rewrites a text for speech by putting ordinal words in place of its digit runs. One pass copies
 * other characters unchanged and looks up each run as a whole number; a run without an ordinal
 * keeps its digits.
 */
#include "ureappframework/accessibility/spokenordinals.h"

#include <optional>

#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/iscriptsinfo.h"
#include "fenkboimp/ordinalsinfo.h"
#include "sgutil/core/exception.h"

namespace ureappframework::accessibility {

fenk::CFENKString ReplaceDigitRunsWithOrdinals(sgutil::CSession* session, const fenk::CFENKString& text,
                                               uint16_t language, int form) {
  fenk::IScriptsInfo* scripts = fenk::CFENKSystemObjectsProvider::GetScriptsInfo(session);
  if (scripts == nullptr) return text;
  // Built at the first digit run and then reused. If building throws, it stays empty and the next
  // run tries again.
  std::optional<fenk::COrdinalsInfo> ordinals;
  fenk::CFENKString output;
  size_t i = 0;
  while (i < text.size()) {
    if (!scripts->IsDigitCode(text[i])) {
      output.push_back(text[i++]);
      continue;
    }
    size_t end = i;
    while (end < text.size() && scripts->IsDigitCode(text[end])) ++end;
    const fenk::CFENKString digits(text.substr(i, end - i));
    size_t consumed = 0;
    const int32_t number = fenk::FENKStringToLongAt(digits, 0, consumed);
    fenk::CFENKString word;
    bool found = false;
    try {
      if (!ordinals) ordinals.emplace(language);
      // A run the conversion did not consume to its end is left as digits, since the number would
      // stand for only part of it.
      found = consumed == digits.size() && ordinals->GetOrdinal(number, form, word);
    } catch (const sgutil::CException&) {
      // No ordinals for the language: the digits are spoken as they stand.
      found = false;
    }
    if (!found) {
      output += digits;
    } else {
      // Keeps the word from running into its neighbours: "v3b" becomes "v", space, word, space,
      // "b".
      if (!output.empty() && !fenk::IsWhiteSpaceCode(output.back())) output.push_back(fenk::kRegularSpaceCode);
      output += word;
      if (end < text.size() && !fenk::IsWhiteSpaceCode(text[end])) output.push_back(fenk::kRegularSpaceCode);
    }
    i = end;
  }
  return output;
}

}  // namespace ureappframework::accessibility

#pragma once
// Numbers spoken as ordinals, for numbered book names ("1 John" as "First
// John"): each maximal run of digit codes (by the session's scripts
// information) whose number the language's ordinals table has in the form
// is replaced by that word, with a blank put before it unless it starts
// the text or follows a blank, and after it unless it ends the text or
// precedes one. A number without an ordinal, or a language without an
// ordinals table, keeps its digits.

#include <cstdint>

#include "fenkbase/strings/fenkstring.h"

namespace sgutil {
class CSession;
}

namespace ureappframework::accessibility {

fenk::CFENKString ReplaceDigitRunsWithOrdinals(sgutil::CSession* session, const fenk::CFENKString& text,
                                               uint16_t language, int form);

}  // namespace ureappframework::accessibility

#pragma once
// The built-in Arabic data of the FENK/Unicode character conversion: the
// letters with contextual forms and their four FENK forms, the letters that
// join the following letter, the Unicode mark sequences that fold into one
// FENK code, the Unicode marks of the FENK diacritic codes, and the two
// code sets of the right-to-left mark rule. Built on first use, read-only
// afterwards.

#include <cstdint>
#include <string_view>

namespace fenk::internal {

// The FENK script of Arabic.
inline constexpr int kArabicScript = 22;

// Form indexes: joined on neither side, to the previous letter only, on
// both sides, to the next letter only.
enum EArabicForm { kIsolatedForm = 0, kFinalForm = 1, kMedialForm = 2, kInitialForm = 3 };

bool HasContextualForms(char16_t unit);
bool JoinsFollowingLetter(char16_t unit);
// The FENK codes of a form of a letter with contextual forms (may be
// empty); empty for any other unit.
std::u16string_view GetArabicForm(char16_t unit, int form);
// The FENK code of a sequence of Unicode marks, 0 when none.
char16_t GetMarkSequenceCode(std::u16string_view marks);
// The Unicode marks of a FENK diacritic code, empty when none.
std::u16string_view GetDiacriticMarks(char16_t code);
// The two sets of the right-to-left mark rule.
bool IsInFirstRightToLeftMarkSet(char16_t code);
bool IsInSecondRightToLeftMarkSet(char16_t code);

}  // namespace fenk::internal

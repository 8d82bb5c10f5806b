/*
 * Answers questions about Arabic letters and marks from constant tables: whether a letter has
 * contextual forms or joins the next one, which codes stand for a form, and how marks and their
 * codes map to each other. The tables use two kinds of numbers, Unicode units such as 0x0628 and
 * 16-bit codes such as 0xBA82, and the lookups translate between them. Nothing here changes at run
 * time, and the views returned point into string literals, so they stay valid for the whole
 * process. Several lookups are binary searches and depend on the order of their table.
 */
#include "fenkbase/internal/arabicdata.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace fenk::internal {

namespace {

// Both ends belong to the range, so a single letter such as 0x06D5 has first equal to last.
struct SRange {
  char16_t first;
  char16_t last;
};

// GetArabicForm asks this table first, so a letter added to kLetterForms must also be covered here
// or its forms cannot be reached.
constexpr SRange kFormLetters[] = {
    {0x0622, 0x063A}, {0x0641, 0x064A}, {0x066E, 0x066F}, {0x0671, 0x0673},
    {0x0675, 0x06A8}, {0x06AC, 0x06AE}, {0x06B5, 0x06BD}, {0x06BF, 0x06C0},
    {0x06C4, 0x06D1}, {0x06D5, 0x06D5}, {0x06FA, 0x06FC}, {0x06FE, 0x06FE},
};

// These letters all lie within kFormLetters too. Letters such as 0x0627 and 0x0648 are left out:
// they have forms but do not connect to the letter after them.
constexpr SRange kJoiningLetters[] = {
    {0x0626, 0x0626}, {0x0628, 0x0628}, {0x062A, 0x062E}, {0x0633, 0x063A}, {0x0641, 0x0647},
    {0x0649, 0x064A}, {0x066E, 0x066F}, {0x0678, 0x0690}, {0x069A, 0x06A8}, {0x06AC, 0x06AE},
    {0x06B5, 0x06BD}, {0x06BF, 0x06C0}, {0x06CC, 0x06CE}, {0x06D0, 0x06D1}, {0x06D5, 0x06D5},
    {0x06FA, 0x06FC}, {0x06FE, 0x06FE},
};

// A linear scan, so the order of the ranges does not affect the result.
bool InRanges(const SRange* begin, const SRange* end, char16_t unit) {
  return std::any_of(begin, end,
                     [unit](const SRange& r) { return unit >= r.first && unit <= r.last; });
}

// A form may take two codes, a mark and then a base letter. For 0x0622 form 0 is 0xBB3B, the code
// of mark 0x0653, followed by 0xBA80, which is form 0 of 0x0627. Callers therefore have to handle
// a text and not a single unit.
struct SLetterForms {
  char16_t letter;
  std::array<const char16_t*, 4> forms;
};

// Letters with forms that the table does not name have the single code
// 0x0800 in all four forms.
constexpr SLetterForms kLetterForms[] = {
    {0x0622, {u"\xBB3B\xBA80", u"\xBB3B\xBA81", u"\xBB3B\xBA81", u"\xBB3B\xBA80"}},
    {0x0623, {u"\xBB33\xBA80", u"\xBB33\xBA81", u"\xBB33\xBA81", u"\xBB33\xBA80"}},
    {0x0624, {u"\xBB33\xBB17", u"\xBB33\xBB18", u"\xBB33\xBB18", u"\xBB33\xBB17"}},
    {0x0625, {u"\xBB28\xBA80", u"\xBB28\xBA81", u"\xBB28\xBA81", u"\xBB28\xBA80"}},
    {0x0626, {u"\xBB33\xBB1F", u"\xBB33\xBB20", u"\xBB22", u"\xBB23"}},
    {0x0627, {u"\xBA80", u"\xBA81", u"\xBA81", u"\xBA80"}},
    {0x0628, {u"\xBA82", u"\xBA83", u"\xBA84", u"\xBA85"}},
    {0x0629, {u"\xBB15", u"\xBB16", u"", u""}},
    {0x062A, {u"\xBA86", u"\xBA87", u"\xBA88", u"\xBA89"}},
    {0x062B, {u"\xBA8A", u"\xBA8B", u"\xBA8C", u"\xBA8D"}},
    {0x062C, {u"\xBA8E", u"\xBA8F", u"\xBA90", u"\xBA91"}},
    {0x062D, {u"\xBA92", u"\xBA93", u"\xBA94", u"\xBA95"}},
    {0x062E, {u"\xBA96", u"\xBA97", u"\xBA98", u"\xBA99"}},
    {0x062F, {u"\xBA9A", u"\xBA9B", u"\xBA9B", u"\xBA9A"}},
    {0x0630, {u"\xBA9C", u"\xBA9D", u"\xBA9D", u"\xBA9C"}},
    {0x0631, {u"\xBA9E", u"\xBA9F", u"\xBA9F", u"\xBA9E"}},
    {0x0632, {u"\xBAA0", u"\xBAA1", u"\xBAA1", u"\xBAA0"}},
    {0x0633, {u"\xBAA2", u"\xBAA3", u"\xBAA4", u"\xBAA5"}},
    {0x0634, {u"\xBAA6", u"\xBAA7", u"\xBAA8", u"\xBAA9"}},
    {0x0635, {u"\xBAAA", u"\xBAAB", u"\xBAAC", u"\xBAAD"}},
    {0x0636, {u"\xBAAE", u"\xBAAF", u"\xBAB0", u"\xBAB1"}},
    {0x0637, {u"\xBAB2", u"\xBAB3", u"\xBAD2", u"\xBAD3"}},
    {0x0638, {u"\xBAD4", u"\xBAD5", u"\xBAD6", u"\xBAD7"}},
    {0x0639, {u"\xBAD8", u"\xBAD9", u"\xBADA", u"\xBADB"}},
    {0x063A, {u"\xBADC", u"\xBADD", u"\xBADE", u"\xBADF"}},
    {0x0641, {u"\xBAE0", u"\xBAE1", u"\xBAE2", u"\xBAE3"}},
    {0x0642, {u"\xBAE4", u"\xBAE5", u"\xBAE6", u"\xBAE7"}},
    {0x0643, {u"\xBAE8", u"\xBAE9", u"\xBAEA", u"\xBAEB"}},
    {0x0644, {u"\xBAEC", u"\xBAED", u"\xBAEE", u"\xBAEF"}},
    {0x0645, {u"\xBB09", u"\xBB0A", u"\xBB0B", u"\xBB0C"}},
    {0x0646, {u"\xBB0D", u"\xBB0E", u"\xBB0F", u"\xBB10"}},
    {0x0647, {u"\xBB11", u"\xBB12", u"\xBB13", u"\xBB14"}},
    {0x0648, {u"\xBB17", u"\xBB18", u"\xBB18", u"\xBB17"}},
    {0x0649, {u"\xBB1F", u"\xBB20", u"\xBB99", u"\xBB8A"}},
    {0x064A, {u"\xBB1B", u"\xBB1C", u"\xBB1D", u"\xBB1E"}},
    {0x0671, {u"\xBB3F\xBA80", u"\xBB3F\xBA81", u"\x0800", u"\x0800"}},
    {0x067E, {u"\xBB40", u"\xBB41", u"\xBB42", u"\xBB43"}},
    {0x0686, {u"\xBB44", u"\xBB45", u"\xBB46", u"\xBB47"}},
    {0x0695, {u"\xBBAD\xBA9E", u"\xBBAD\xBA9F", u"\x0800", u"\x0800"}},
    {0x0698, {u"\xBBAF\xBA9E", u"\x0800", u"\x0800", u"\x0800"}},
    {0x06A0, {u"\xBB68", u"\xBB69", u"\xBB6A", u"\xBB6B"}},
    {0x06A4, {u"\xBB60", u"\xBB61", u"\xBB62", u"\xBB63"}},
    {0x06AD, {u"\xBCE4", u"\xBCE5", u"\xBCE7", u"\xBCE6"}},
    {0x06B5, {u"\xBBAE\xBAEC", u"\xBBAE\xBAED", u"\xBBAE\xBAEE", u"\xBBAE\xBAEF"}},
    {0x06C6, {u"\xBBAE\xBB17", u"\xBBAE\xBB18", u"\x0800", u"\x0800"}},
    {0x06CB, {u"\xBCE8", u"\xBCE9", u"\x0800", u"\x0800"}},
    {0x06CE, {u"\xBBAE\xBB1D", u"\xBBAE\xBB1E", u"\xBBAE\xBB1F", u"\xBBAE\xBB20"}},
    {0x06D0, {u"\x0800", u"\x0800", u"\xBCE1", u"\xBCE2"}},
    {0x06D5, {u"\xBB11", u"\xBB12", u"\x0800", u"\x0800"}},
};

// Being non-empty, this differs from the empty view that GetArabicForm returns for a unit outside
// kFormLetters.
constexpr char16_t kNoForm[] = u"\x0800";

struct SMarkSequence {
  const char16_t* marks;
  char16_t code;
};

// Listed by code, while the lookup goes by marks, so it cannot be searched by halves.
constexpr SMarkSequence kMarkSequences[] = {
    {u"\x0650", 0xBB26},       {u"\x064D", 0xBB27},       {u"\x0655", 0xBB28},
    {u"\x0655\x0650", 0xBB29}, {u"\x0655\x064D", 0xBB2A}, {u"\x064F", 0xBB2B},
    {u"\x064C", 0xBB2C},       {u"\x064E", 0xBB2D},       {u"\x064B", 0xBB2E},
    {u"\x0654\x064F", 0xBB2F}, {u"\x0654\x064C", 0xBB30}, {u"\x0654\x064E", 0xBB31},
    {u"\x0654\x064B", 0xBB32}, {u"\x0654", 0xBB33},       {u"\x0651\x064F", 0xBB34},
    {u"\x0651\x064C", 0xBB35}, {u"\x0651\x064E", 0xBB36}, {u"\x0651\x0650", 0xBB37},
    {u"\x0651\x064B", 0xBB38}, {u"\x0651\x064D", 0xBB39}, {u"\x0651", 0xBB3A},
    {u"\x0653", 0xBB3B},       {u"\x0652", 0xBB3C},       {u"\x0654\x0652", 0xBB3D},
    {u"\x0670", 0xBB3E},       {u"\x0651\x0670", 0xBBA0}, {u"\x065A\x0670", 0xBBAE},
};

// The reverse direction has a table of its own because codes can share marks: 0xBB26 and 0xBBB3
// both give 0x0650, whereas GetMarkSequenceCode answers 0xBB26 for that mark.
struct SDiacritic {
  char16_t code;
  const char16_t* marks;
};

// Sorted by code.
constexpr SDiacritic kDiacritics[] = {
    {0xBB26, u"\x0650"},       {0xBB27, u"\x064D"},       {0xBB28, u"\x0655"},
    {0xBB29, u"\x0655\x0650"}, {0xBB2A, u"\x0655\x064D"}, {0xBB2B, u"\x064F"},
    {0xBB2C, u"\x064C"},       {0xBB2D, u"\x064E"},       {0xBB2E, u"\x064B"},
    {0xBB2F, u"\x0654\x064F"}, {0xBB30, u"\x0654\x064C"}, {0xBB31, u"\x0654\x064E"},
    {0xBB32, u"\x0654\x064B"}, {0xBB33, u"\x0654"},       {0xBB34, u"\x0651\x064F"},
    {0xBB35, u"\x0651\x064C"}, {0xBB36, u"\x0651\x064E"}, {0xBB37, u"\x0651\x0650"},
    {0xBB38, u"\x0651\x064B"}, {0xBB39, u"\x0651\x064D"}, {0xBB3A, u"\x0651"},
    {0xBB3B, u"\x0653"},       {0xBB3C, u"\x0652"},       {0xBB3D, u"\x0654\x0652"},
    {0xBB3E, u"\x0670"},       {0xBBAE, u"\x065A"},       {0xBBAF, u"\x065A"},
    {0xBBB0, u"\x065A"},       {0xBBB1, u"\x0670"},       {0xBBB2, u"\x064F"},
    {0xBBB3, u"\x0650"},
};

// Each code is form 0 of a letter in kLetterForms, such as 0xBA82 of 0x0628, and each is also in
// the second set. Keep both sets ascending for the binary searches.
constexpr char16_t kFirstMarkSet[] = {0xBA82, 0xBA86, 0xBA92, 0xBA96, 0xBAA2, 0xBAA6, 0xBAB2,
                                      0xBAD8, 0xBAE4, 0xBAE8, 0xBB09, 0xBB0D, 0xBB1B};
constexpr char16_t kSecondMarkSet[] = {
    0xBA80, 0xBA82, 0xBA85, 0xBA86, 0xBA89, 0xBA8A, 0xBA8D, 0xBA8E, 0xBA91, 0xBA92, 0xBA95, 0xBA96,
    0xBA99, 0xBA9A, 0xBA9C, 0xBA9E, 0xBAA0, 0xBAA2, 0xBAA5, 0xBAA6, 0xBAA9, 0xBAAA, 0xBAAD, 0xBAAE,
    0xBAB1, 0xBAB2, 0xBAD3, 0xBAD4, 0xBAD7, 0xBAD8, 0xBADB, 0xBADC, 0xBADF, 0xBAE0, 0xBAE3, 0xBAE4,
    0xBAE7, 0xBAE8, 0xBAEB, 0xBAEC, 0xBAEF, 0xBB09, 0xBB0C, 0xBB0D, 0xBB10, 0xBB11, 0xBB14, 0xBB15,
    0xBB17, 0xBB19, 0xBB1A, 0xBB1B, 0xBB1E, 0xBB1F, 0xBB40, 0xBB43, 0xBB44, 0xBB47, 0xBB48, 0xBB4A,
    0xBB4D, 0xBB4E, 0xBB51, 0xBB52, 0xBBC2, 0xBCB5, 0xBCB9};
// This checks the sizes only, not the order. A new code needs its sorted place as well as a new
// number here.
static_assert(std::size(kFirstMarkSet) == 13 && std::size(kSecondMarkSet) == 67);

}  // namespace

bool HasContextualForms(char16_t unit) {
  return InRanges(std::begin(kFormLetters), std::end(kFormLetters), unit);
}

// For example, 0x0628 gives true, while 0x0627 falls between the ranges 0x0626 and 0x0628 and
// gives false.
bool JoinsFollowingLetter(char16_t unit) {
  return InRanges(std::begin(kJoiningLetters), std::end(kJoiningLetters), unit);
}

std::u16string_view GetArabicForm(char16_t unit, int form) {
  // The test of form keeps the index into the four-element array within 0 to 3.
  if (!HasContextualForms(unit) || form < 0 || form > 3) return {};
  // Needs kLetterForms ascending by letter; an entry out of order could be missed and reported as
  // kNoForm.
  const auto found =
      std::lower_bound(std::begin(kLetterForms), std::end(kLetterForms), unit,
                       [](const SLetterForms& entry, char16_t key) { return entry.letter < key; });
  if (found != std::end(kLetterForms) && found->letter == unit) return found->forms[form];
  // Reached by 0x066E, for instance, which kFormLetters covers but kLetterForms does not list.
  return kNoForm;
}

char16_t GetMarkSequenceCode(std::u16string_view marks) {
  // The whole sequence must match, in order: 0x0651 0x064F gives 0xBB34, but the same marks
  // reversed give 0. Since no prefix is accepted, a short entry cannot hide a longer one.
  for (const SMarkSequence& entry : kMarkSequences) {
    if (marks == entry.marks) return entry.code;
  }
  return 0;
}

std::u16string_view GetDiacriticMarks(char16_t code) {
  const auto found =
      std::lower_bound(std::begin(kDiacritics), std::end(kDiacritics), code,
                       [](const SDiacritic& entry, char16_t key) { return entry.code < key; });
  // The search stops at the first code not below the one asked for, so equality must be tested:
  // 0xBB50 stops at 0xBBAE and gives the empty view.
  if (found != std::end(kDiacritics) && found->code == code) return found->marks;
  return {};
}

bool IsInFirstRightToLeftMarkSet(char16_t code) {
  // The first and last elements serve as bounds, which holds only while the set is sorted. A code
  // such as 0xBB40, above 0xBB1B, is turned down without a search.
  if (code < kFirstMarkSet[0] || code > kFirstMarkSet[std::size(kFirstMarkSet) - 1]) return false;
  return std::binary_search(std::begin(kFirstMarkSet), std::end(kFirstMarkSet), code);
}

bool IsInSecondRightToLeftMarkSet(char16_t code) {
  // Of the four forms of 0x0628 this accepts 0xBA82 and 0xBA85, forms 0 and 3, and rejects 0xBA83
  // and 0xBA84.
  return std::binary_search(std::begin(kSecondMarkSet), std::end(kSecondMarkSet), code);
}

}  // namespace fenk::internal

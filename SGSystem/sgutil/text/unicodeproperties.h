#pragma once
// Unicode character properties of the Basic Multilingual Plane as Unicode 6.0
// assigned them, the canonical ordering of combining marks and a simple
// reordering of bidirectional text into visual order. Every function works on
// 16-bit units: a surrogate unit is looked up like any other code point. The
// tables are constant, so every function may be called from any thread; none
// throws except for lack of memory.

#include <string>
#include <string_view>
#include <vector>

namespace sgutil {

// General categories (GetUnicodeGeneralCategory).
enum : int {
  kCategoryLu = 0,
  kCategoryLl = 1,
  kCategoryLt = 2,
  kCategoryMn = 3,
  kCategoryMc = 4,
  kCategoryMe = 5,
  kCategoryNd = 6,
  kCategoryNl = 7,
  kCategoryNo = 8,
  kCategoryZs = 9,
  kCategoryZl = 10,
  kCategoryZp = 11,
  kCategoryCc = 12,
  kCategoryCf = 13,
  kCategoryCs = 14,
  kCategoryCo = 15,
  kCategoryCn = 16,
  kCategoryLm = 17,
  kCategoryLo = 18,
  kCategoryPc = 19,
  kCategoryPd = 20,
  kCategoryPs = 21,
  kCategoryPe = 22,
  kCategoryPi = 23,
  kCategoryPf = 24,
  kCategoryPo = 25,
  kCategorySm = 26,
  kCategorySc = 27,
  kCategorySk = 28,
  kCategorySo = 29,
};

// Bidirectional classes (GetUnicodeBidiClass).
enum : int {
  kBidiUnassigned = -1,
  kBidiL = 0,
  kBidiLRE = 1,
  kBidiLRO = 2,
  kBidiR = 3,
  kBidiAL = 4,
  kBidiRLE = 5,
  kBidiRLO = 6,
  kBidiPDF = 7,
  kBidiEN = 8,
  kBidiES = 9,
  kBidiET = 10,
  kBidiAN = 11,
  kBidiCS = 12,
  kBidiNSM = 13,
  kBidiBN = 14,
  kBidiB = 15,
  kBidiS = 16,
  kBidiWS = 17,
  kBidiON = 18,
};

// Index of the unit's row in the block table (153 rows, Basic Latin to
// Specials, sorted by code point); -1 for a unit between blocks.
int GetUnicodeBlockIndex(char16_t unit);

// The unit's general category; kCategoryCn for a unit outside every block or
// unassigned in Unicode 6.0.
int GetUnicodeGeneralCategory(char16_t unit);

// The unit's bidirectional class; kBidiON for a unit outside every block,
// kBidiUnassigned for one inside a block but unassigned in Unicode 6.0.
int GetUnicodeBidiClass(char16_t unit);

// True for the punctuation categories Pc to Po.
bool IsPunctuationCategory(int category);

// The ASCII letter an extended Latin letter (U+0100 to U+A7A9) is built on,
// also where Unicode gives no decomposition; 0 for any other unit.
char16_t GetLatinBaseLetter(char16_t unit);

// Whether the unit's canonical combining class is not 0.
bool HasCombiningClass(char16_t unit);

// Sorts every run of two or more combining marks by combining class, marks of
// equal class keeping their order.
void ApplyCanonicalOrdering(std::u16string& text);

// The text with every character replaced by its canonical decomposition,
// again until nothing decomposes, and then in canonical order (Unicode's
// form D, Hangul syllables left whole).
std::u16string DecomposeCanonically(std::u16string_view text);

// The canonical composition of the text (Unicode's form C, Hangul left
// aside): the text decomposed, then every mark that is not blocked from the
// last letter before it joined with that letter wherever Unicode has a
// precomposed character for the two that composition may give.
std::u16string ComposeCanonically(std::u16string_view text);

// Moves every letter of the direction opposite to the paragraph's (R and AL
// in a left-to-right paragraph, L in a right-to-left one) after the
// nonspacing marks that follow it, so that a later visual reversal puts it
// back in front of them.
void ReverseOppositeClusters(std::u16string& text, bool rightToLeft);

// For a right-to-left text, puts a RIGHT-TO-LEFT MARK before a leading and
// after a trailing punctuation character. Does nothing when rightToLeft is
// false or the text is empty.
void AddRightToLeftMarks(std::u16string& text, bool rightToLeft);

// The text in the visual order in which a renderer that draws a paragraph
// from its start side shows it: in a right-to-left paragraph the
// right-to-left text stays in logical order and left-to-right runs and
// numbers are reversed. Every B unit ends a paragraph. marksFollowBase tells
// whether nonspacing marks take the class of the unit before them (true) or
// after them (false, for text prepared with ReverseOppositeClusters).
std::u16string ReorderBidiText(std::u16string_view text, bool marksFollowBase, bool rightToLeft);

// As above, with the classes taken from classText and the units moved taken
// from movedText, which should be as long. When the lengths differ, only the
// first min(sizes) units of movedText are reordered (by the classes of the
// same prefix of classText) and the rest is kept in place.
std::u16string ReorderBidiText(std::u16string_view classText, std::u16string_view movedText,
                               bool marksFollowBase, bool rightToLeft);

// As the first form, reordering the text where it is instead of into a copy.
void ReorderBidiTextInPlace(std::u16string& text, bool marksFollowBase, bool rightToLeft);

// For each visual position of ReorderBidiText's result, the logical index of
// the unit shown there.
std::vector<int> GetBidiVisualOrder(std::u16string_view text, bool marksFollowBase,
                                    bool rightToLeft);

}  // namespace sgutil

/*
 * Answers two unrelated questions from fixed data: a binary search in a table maps a language
 * index to its Windows identifier, and a switch tests a code against a fixed set. Neither keeps
 * state, and unlisted values give 0 or false.
 */
#include "fenkboimp/languages/languageutilities.h"

#include <algorithm>
#include <array>
#include <utility>

namespace fenk {

namespace {

// FENK language index and Windows language identifier, ordered by index.
constexpr auto kWindowsLanguages = std::to_array<std::pair<uint16_t, int>>({
    {0, 9},     {1, 10},     {2, 7},      {3, 12},     {4, 16},   {5, 22},   {6, 19},   {7, 17},
    {10, 54},   {11, 28},    {14, 1},     {16, 77},    {17, 90},  {26, 72},  {29, 69},  {36, 2},
    {43, 1028}, {52, 26},    {53, 5},     {54, 6},     {62, 37},  {65, 56},  {67, 11},  {72, 8},
    {75, 71},   {77, 89},    {82, 13},    {85, 57},    {89, 14},  {92, 15},  {99, 33},  {110, 75},
    {129, 18},  {141, 39},   {155, 47},   {158, 62},   {159, 76}, {161, 88}, {166, 78}, {180, 97},
    {184, 20},  {197, 41},   {198, 21},   {200, 70},   {202, 24}, {207, 25}, {214, 26}, {220, 91},
    {221, 27},  {222, 36},   {228, 65},   {230, 29},   {234, 73}, {236, 74}, {237, 30}, {250, 31},
    {252, 9},   {253, 34},   {255, 32},   {258, 42},   {271, 55}, {276, 45}, {278, 3},  {279, 2052},
    {285, 38},  {304, 2092}, {307, 68},   {318, 63},   {320, 64}, {330, 80}, {337, 87}, {357, 2115},
    {375, 35},  {393, 43},   {433, 1068}, {585, 1091},
});

// The binary search needs ascending indexes, so a misplaced entry stops the build here. Equal
// indexes would pass, and the first would win.
static_assert(std::ranges::is_sorted(kWindowsLanguages, {}, &std::pair<uint16_t, int>::first));

}  // namespace

int GetLanguageWindowsLangID(uint16_t language) {
  // Stops at the first index not below the one asked for, so equality is tested afterwards: 12
  // stops at {14, 1} and gives 0. Index 600 gives the end, which must not be dereferenced.
  const auto found =
      std::ranges::lower_bound(kWindowsLanguages, language, {}, &std::pair<uint16_t, int>::first);
  return found != kWindowsLanguages.end() && found->first == language ? found->second : 0;
}

bool IsNumberSignCode(char16_t code) {
  switch (code) {
    case 0xFA3E:
    case 0xFA3F:
    case 0xFB9E:
    case 0xFB9F:
    case 0xFBA2:
    case 0xFBBB:
    case 0xFBBC:
    case 0xFBBD:
    case 0xFBCC:
    case 0xFBD1:
    case 0xFBE2:
    case 0xFBF3:
    case 0xFBF4:
      return true;
    default:
      // Both ranges include their ends; 0xFBF5 to 0xFBF8 between them do not count.
      return (code >= 0xFBE6 && code <= 0xFBED) || (code >= 0xFBF9 && code <= 0xFBFD);
  }
}

}  // namespace fenk

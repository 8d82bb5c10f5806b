#include "fenkres/internal/compiledtables.h"

namespace fenkres::internal {

namespace {

using fenk::SCodePageSubstituteCharRecord;
using fenk::SUnicodeSubstituteCharRecord;

// Characters of the two Latin code pages that fonts lack most often, each
// with a plainer spelling in the same page.
constexpr SCodePageSubstituteCharRecord k1252Substitutes[] = {
    {"\x82", "\x27"},     {"\x84", "\x22"},   {"\x88", "\x5E"},     {"\x8B", "\x3C"},
    {"\x8C", "\x4F\x45"}, {"\x91", "\x27"},   {"\x92", "\x27"},     {"\x93", "\x22"},
    {"\x94", "\x22"},     {"\x95", "\xB7"},   {"\x96", "\x2D"},     {"\x97", "\x2D"},
    {"\x98", "\x7E"},     {"\x9B", "\x3E"},   {"\x9C", "\x6F\x65"}, {"\xA0", "\x20"},
    {"\xAB", "\x3C\x3C"}, {"\xAD", "\x2D"},   {"\xBB", "\x3E\x3E"}, {"\xC6", "\x41\x45"},
    {"\xE6", "\x61\x65"}, {nullptr, nullptr},
};
constexpr SCodePageSubstituteCharRecord k1250Substitutes[] = {
    {"\x82", "\x27"},     {"\x84", "\x22"}, {"\x8B", "\x3C"},     {"\x91", "\x27"},
    {"\x92", "\x27"},     {"\x93", "\x22"}, {"\x94", "\x22"},     {"\x95", "\xB7"},
    {"\x96", "\x2D"},     {"\x97", "\x2D"}, {"\x9B", "\x3E"},     {"\xA0", "\x20"},
    {"\xAB", "\x3C\x3C"}, {"\xAD", "\x2D"}, {"\xBB", "\x3E\x3E"}, {nullptr, nullptr},
};
constexpr SCodePageSubstituteCharRecord kNoSubstitutes[] = {{nullptr, nullptr}};

}  // namespace

const fenk::CodePageSubstituteCharTable kCodePageSubstituteCharTable = {
    kNoSubstitutes, kNoSubstitutes,   kNoSubstitutes, kNoSubstitutes,   kNoSubstitutes,
    kNoSubstitutes, k1252Substitutes, kNoSubstitutes, k1250Substitutes, kNoSubstitutes,
    kNoSubstitutes, kNoSubstitutes,   kNoSubstitutes, kNoSubstitutes,   kNoSubstitutes,
    // The ISO 8859 slots have no list.
};

// Unit 1 + slot: bit 0 lets the platform's own conversion stand in for
// what the tables lack, in every slot but those of 1252 and 1250.
const fenk::CodePageConversionHeaderTable kCodePageConversionHeaderTable = {
    0, 1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

const fenk::UnicodeSubstituteCharHeaderTable kUnicodeSubstituteCharHeaderTable = {0, 0, 0, 0};

// Ordered by the first unit of the text.
const fenk::SUnicodeSubstituteCharRecord kUnicodeSubstituteCharTable[] = {
    // A letter with a macron below loses the mark (value 32).
    {u"\u0041\u0331", u"\u0041", 32},
    {u"\u0133\u0331", u"\u0069\u006A", 32},
    // Ligatures spelt out.
    {u"\u0152", u"\u004F\u0045", 0},
    // Modifier letters as plain punctuation.
    {u"\u02BC", u"\u2019", 0},
    // Precomposed Cyrillic, Latin and Greek letters as base and mark.
    {u"\u0400", u"\u0415\u0300", 0},
    {u"\u1E07", u"\u0062", 32},
    {u"\u1E0D", u"\u0064\u0323", 0},
    {u"\u1E0F", u"\u0064", 32},
    {u"\u1E6F", u"\u0074", 32},
    {u"\u1FCA", u"\u0397\u0300", 0},
    // Dashes, quotes and primes as plain punctuation.
    {u"\u2010", u"\u002D", 0},
    {u"\u2018", u"\u0027", 0},
    {u"\u2032", u"\u00B4", 0},
    // Currency signs as letters (value 256).
    {u"\u20A6", u"\u004E", 256},
    {u"\u20A9", u"\u0057", 256},
    // Dingbat circled digits as the plain ones.
    {u"\u2781", u"\u2461", 0},
    {u"\uFB03", u"\u0066\u0066\u0069", 0},
    // Arabic presentation forms as a neighbouring form of the letter.
    {u"\uFEE6", u"\uFEE5", 0},
    {nullptr, nullptr, 0},
};

const uint16_t kNoExtraConversionTable[8] = {};

const fenk::ScriptDefaultFonts kShippedScriptDefaultFonts[fenk::kScriptDefaultFontCount] = {
    {3052, 3062, 3053, 3063},
    {3032, 3032, 3034, 3034},
    {3012, 3022, 3014, 3024},
    {3070, 3070, 3070, 3070},
    {501, 501, 501, 501},
    {1710, 1711, 1713, 1714},
    {2924, 2925, 2926, 2927},
    {2841, 2876, 2842, 2877},
    {2803, 2808, 2804, 2809},
    {5900, 5901, 5902, 5903},
    {842, 843, 844, 845},
    {1231, 1234, 1232, 1235},
    {3318, 3319, 3320, 3321},
    {3396, 3397, 3398, 3399},
    {3494, 3495, 3496, 3497},
    {3532, 3533, 3536, 3537},
    {3564, 3565, 3566, 3567},
    {3614, 3615, 3616, 3617},
    {3714, 3715, 3716, 3717},
    {3814, 3815, 3816, 3817},
    {3352, 3353, 3354, 3355},
    {1324, 1325, 1328, 1329},
    {2960, 2961, 2966, 2967},
    {2668, 2678, 2688, 2698},
    {1802, 1803, 1832, 1833},
    {2300, 2300, 2304, 2304},
    {4, 4, 4, 4},
    {4, 4, 4, 4},
    {2206, 2206, 2206, 2206},
    {4618, 4628, 4638, 4648},
    {4, 4, 4, 4},
    {1720, 1720, 1720, 1720},
    {1240, 1243, 1241, 1244},
    {3660, 3661, 3662, 3663},
    {1360, 1360, 1361, 1361},
    {1224, 1224, 1225, 1225},
    {2878, 2878, 2878, 2878},
    {0, 0, 0, 0},
    {2940, 2942, 2941, 2943},
    {2044, 2044, 2044, 2044},
    {1790, 1794, 1792, 1795},
    {3080, 3081, 3080, 3081},
    {3071, 3071, 3071, 3071},
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {0, 0, 0, 0},
    {0, 0, 0, 0},
};

}  // namespace fenkres::internal

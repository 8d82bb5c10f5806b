/*
 * Turns a language index into its symbol by position alone. No index is written beside the
 * symbols, so the order of the table is itself the data: an entry inserted, removed or moved gives
 * other languages the wrong symbol without any error. The table is constant and built at compile
 * time, so lookups share no changing state and need no set-up call. Its declared size of 606 is
 * also the limit that GetLanguageSymbol checks. An extra entry does not compile, but a lost one
 * does: the end is then filled with an empty symbol, which the check lets through.
 */
#include "launcher/sglanguageinfoutil.h"

#include <array>
#include <string_view>

#include "sgutil/core/exception.h"

namespace {

// The FENK language symbols in the order of their indexes, 0 to 605.
constexpr std::array<std::u16string_view, 606> kLanguageSymbols = {
    u"E",   u"S",   u"X",   u"F",   u"I",   u"T",   u"O",   u"J",   u"AU",  u"AC",  u"AF",  u"AL",
    u"AM",  u"AI",  u"A",   u"R",   u"AE",  u"AS",  u"IE",  u"AR",  u"BM",  u"AO",  u"BH",  u"BS",
    u"BA",  u"AK",  u"OI",  u"BT",  u"EN",  u"BE",  u"IK",  u"BI",  u"LM",  u"BO",  u"BR",  u"BK",
    u"BL",  u"BU",  u"CB",  u"CV",  u"CC",  u"CM",  u"CN",  u"CH",  u"CHP", u"CG",  u"CK",  u"CW",
    u"NM",  u"CT",  u"CY",  u"CR",  u"C",   u"B",   u"D",   u"DK",  u"MD",  u"DI",  u"DA",  u"ED",
    u"EF",  u"ES",  u"ST",  u"EW",  u"FA",  u"FR",  u"FN",  u"FI",  u"GA",  u"GB",  u"GY",  u"GO",
    u"G",   u"GL",  u"GI",  u"GU",  u"EG",  u"ND",  u"HK",  u"HA",  u"HW",  u"HY",  u"Q",   u"HR",
    u"HV",  u"HI",  u"MO",  u"HO",  u"HU",  u"H",   u"IA",  u"IG",  u"IC",  u"ID",  u"IF",  u"AA",
    u"IB",  u"IJ",  u"IL",  u"IN",  u"IU",  u"GC",  u"IR",  u"IS",  u"IT",  u"IV",  u"JA",  u"AH",
    u"KL",  u"KJ",  u"KA",  u"KR",  u"KE",  u"KC",  u"KS",  u"KB",  u"KD",  u"KG",  u"KQ",  u"KU",
    u"KK",  u"YW",  u"IY",  u"RU",  u"KI",  u"II",  u"KV",  u"KN",  u"KT",  u"KO",  u"OS",  u"KP",
    u"UN",  u"KH",  u"WG",  u"KY",  u"KW",  u"LN",  u"LA",  u"LF",  u"LI",  u"L",   u"OM",  u"LC",
    u"LU",  u"LG",  u"LY",  u"LK",  u"LB",  u"LH",  u"LW",  u"LO",  u"LS",  u"LV",  u"MS",  u"MC",
    u"MU",  u"MG",  u"ML",  u"MY",  u"MT",  u"MI",  u"MN",  u"MA",  u"OL",  u"MW",  u"MR",  u"RE",
    u"MQ",  u"MH",  u"MB",  u"CE",  u"ME",  u"UU",  u"MK",  u"MM",  u"NA",  u"NR",  u"OD",  u"NE",
    u"NP",  u"MP",  u"NI",  u"NN",  u"N",   u"NU",  u"YM",  u"NY",  u"NZ",  u"OG",  u"OK",  u"OT",
    u"PU",  u"PM",  u"PN",  u"PA",  u"ZN",  u"PR",  u"P",   u"PP",  u"PJ",  u"RA",  u"M",   u"OR",
    u"RN",  u"RO",  u"RR",  u"U",   u"RT",  u"SA",  u"ZA",  u"SM",  u"SG",  u"SE",  u"SB",  u"ER",
    u"SU",  u"SC",  u"CA",  u"SK",  u"SN",  u"V",   u"SV",  u"SP",  u"SO",  u"SR",  u"UK",  u"SD",
    u"SW",  u"ZS",  u"Z",   u"TG",  u"TH",  u"AT",  u"TL",  u"TA",  u"TU",  u"SI",  u"TT",  u"CI",
    u"TI",  u"TV",  u"TR",  u"OE",  u"TO",  u"TE",  u"SH",  u"TS",  u"TN",  u"TB",  u"TK",  u"VL",
    u"TW",  u"K",   u"UB",  u"UD",  u"UR",  u"VE",  u"VT",  u"WA",  u"W",   u"WO",  u"XO",  u"YA",
    u"YP",  u"YG",  u"Y",   u"YR",  u"ZU",  u"GK",  u"AY",  u"GE",  u"LD",  u"OA",  u"PK",  u"KIM",
    u"BQ",  u"CQ",  u"AN",  u"CHS", u"GJ",  u"GR",  u"KAM", u"IP",  u"AB",  u"LT",  u"MZ",  u"MQN",
    u"DU",  u"NG",  u"OV",  u"PL",  u"QU",  u"QC",  u"PS",  u"DM",  u"AW",  u"HM",  u"RD",  u"QI",
    u"RHG", u"RH",  u"RHS", u"SHA", u"AJ",  u"KAB", u"KEK", u"TAT", u"BY",  u"GBA", u"NV",  u"OB",
    u"ON",  u"OU",  u"RM",  u"RV",  u"WL",  u"MIS", u"AZ",  u"UG",  u"KZ",  u"AP",  u"DT",  u"EA",
    u"NC",  u"KX",  u"LP",  u"AD",  u"KHK", u"YK",  u"KHA", u"MAR", u"CU",  u"KAD", u"JC",  u"KAN",
    u"LAH", u"KND", u"ABK", u"JL",  u"LIS", u"ZR",  u"BB",  u"OSS", u"FU",  u"PT",  u"LR",  u"KBY",
    u"KBR", u"BAL", u"RDA", u"KUK", u"LE",  u"MAC", u"UE",  u"SEN", u"TJ",  u"UZ",  u"DR",  u"NW",
    u"ET",  u"CO",  u"VI",  u"ZO",  u"PJN", u"MOR", u"NB",  u"DG",  u"FF",  u"KIN", u"KIT", u"LIN",
    u"LOM", u"ORR", u"KIP", u"BEL", u"ALT", u"BLN", u"TM",  u"DO",  u"FO",  u"FD",  u"GN",  u"IBI",
    u"IH",  u"TCR", u"CRM", u"SL",  u"SBO", u"RI",  u"MSH", u"NGK", u"KSN", u"REA", u"GCS", u"TOR",
    u"KM",  u"LZ",  u"HE",  u"RCR", u"EZ",  u"MAZ", u"MOK", u"TZE", u"TZO", u"UM",  u"ING", u"MAA",
    u"TRN", u"NK",  u"GZ",  u"GMA", u"WY",  u"FT",  u"BAK", u"RDC", u"FS",  u"MAY", u"AV",  u"LAD",
    u"ASL", u"QUB", u"TOB", u"SKL", u"TNK", u"TOT", u"VZ",  u"MTU", u"PAA", u"LHK", u"HUV", u"MX",
    u"TJO", u"AJR", u"TSC", u"ZPI", u"ZPX", u"ZPV", u"ELI", u"BTS", u"TTP", u"MRB", u"CHL", u"NHT",
    u"POK", u"TRH", u"TRS", u"MBK", u"IGE", u"QUA", u"LSA", u"AUS", u"LSB", u"BSL", u"SCH", u"LSC",
    u"CSE", u"DSL", u"NGT", u"SEC", u"STD", u"FID", u"LSF", u"DGS", u"HDF", u"ISL", u"JSL", u"KSL",
    u"LSM", u"NDF", u"LSP", u"SPE", u"PDF", u"LSQ", u"RSL", u"LSE", u"LSV", u"PH",  u"MWI", u"LX",
    u"MDI", u"LSN", u"RMS", u"RMO", u"NHG", u"TLN", u"NDA", u"DGR", u"TZU", u"BLF", u"GSL", u"NOR",
    u"NOS", u"LJ",  u"QUN", u"OC",  u"QSL", u"NAG", u"RWG", u"AKA", u"FLM", u"KYH", u"MON", u"SNG",
    u"WAM", u"XV",  u"TSL", u"VSL", u"BSN", u"ZSL", u"LSL", u"AGC", u"AMZ", u"CCM", u"CCP", u"CCT",
    u"CHJ", u"CHO", u"CHT", u"CLT", u"CLX", u"CMC", u"CNT", u"COR", u"GRJ", u"HCH", u"HST", u"IXC",
    u"IXL", u"JCL", u"KAI", u"KKP", u"KLW", u"LCN", u"MTL", u"MTZ", u"MXG", u"MXO", u"MYO", u"MZH",
    u"NHH", u"NHV", u"OCL", u"OTM", u"PAI", u"PAM", u"PIM", u"PPG", u"PPO", u"PPU", u"SER", u"TEC",
    u"TP",  u"TPN", u"TQ",  u"YQ",  u"ZQ",  u"PSL", u"BEA", u"LL",  u"LVA", u"MSR", u"OKP", u"KUR",
    u"SHU", u"AGR", u"SCR", u"GMP", u"KLK", u"KSI", u"ZPD", u"ZPG", u"ZPL", u"ZPM", u"ZPT", u"ZPC",
    u"DRG", u"ISG", u"KMK", u"LAK", u"LGP", u"LUC", u"TBN", u"TWK", u"TWS", u"UZR", u"MOU", u"NNG",
    u"SSL", u"LTS", u"CMG", u"SNK", u"SAS", u"UGA", u"GRF", u"LWX", u"MYG", u"GZR", u"CYW", u"JU",
    u"SRM", u"GIB", u"INI", u"SSU", u"NZS", u"BVL",
};

}  // namespace

// A direct lookup, with no search. The full rows of the table hold 12 symbols each, which helps to
// find an entry by hand: index 82 is 6 * 12 + 10, so it is the eleventh symbol of the seventh row,
// Q. The last valid index is 605, which gives BVL; 606 equals the table's size and throws. The
// parameter is unsigned, so one comparison covers every bad value, and a negative number converted
// on the way in arrives as a huge index and is refused too. The 180 is a written constant, not the
// line of the throw, and must stay when code above it moves.
std::u16string SGLanguageInfoUtil::GetLanguageSymbol(uint32_t languageIndex) {
  // The language table's lookup failure has its fixed place, which callers
  // and traces know it by.
  if (languageIndex >= kLanguageSymbols.size())
    throw sgutil::CException(u"sglanguageinfoutil", 180);
  // The array's index operator makes no check of its own, so this line relies on the comparison
  // before it. The table holds views of string literals; the explicit conversion copies the
  // characters into a string that the caller owns and may change without touching the table.
  return std::u16string(kLanguageSymbols[languageIndex]);
}

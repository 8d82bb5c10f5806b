/*
 * Turns a range of a document into RTF through one of two writers, chosen by the registry
 * settings. The document walk hands the writer runs or characters whose codes are in display
 * order; the writer converts them, turns reversed text back into reading order and gathers the
 * markup in m_body. Font and colour numbers are given out along the way, while RTF wants their
 * tables before the text, so only End writes to the caller's string: header, font table, optional
 * colour table, body. Both writers keep font numbers 0 and 1 for Times New Roman and the universal
 * font.
 */
#include "fenkbrowser/export/rtfexport.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "fenkbase/conversion/codepagetextconversion.h"
#include "fenkbase/conversion/ifenkencodingconversion.h"
#include "fenkbase/conversion/languagecodepages.h"
#include "fenkbase/conversion/unicodecharacterconversion.h"
#include "fenkbase/conversion/unicodeconversion.h"
#include "fenkbase/document/document.h"
#include "fenkbase/fonts/defaultfontscriptmap.h"
#include "fenkbase/fonts/fontinfo.h"
#include "fenkbase/fonts/substitutechardatatransform.h"
#include "fenkbase/strings/fenkstring.h"
#include "fenkbase/strings/fenkstringdatasource.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkbrowser/export/exportcodes.h"
#include "fenkbrowser/export/plaintextexport.h"
#include "platform/system/systeminfo.h"
#include "sggui/nativewindow/glyphcoverage.h"
#include "sgutil/registry/registry.h"
#include "sgutil/text/stringutil.h"
#include "sgutil/text/unicodeproperties.h"

namespace fenk {
namespace {

using namespace exportcodes;

// Stands for a line end among the units until they are written.
constexpr char16_t kLineSeparator = 0x2028;
// Takes the place of the script in the keys of m_fonts for fonts 0 and 1, so that they never share
// a key with a font chosen for a script.
constexpr uint32_t kFixedFont = 0xFFFF;
// The top bit of Value02, masked off before the rest is used as a font size.
constexpr int32_t kSizeFlag = INT32_MIN;
constexpr char kTimesNewRoman[] = "Times New Roman";

// --- Settings ------------------------------------------------------------------------

struct SRTFSettings {
  bool unicodeEscapes = true;
  bool codePageWriter = false;
  std::u16string universalFontName = u"FENK Bookman Universal";
};

// Read once, on the first call, and kept until exit: later registry changes have no effect on a
// running process. The machine's key is read before the user's, so each value found under the
// user's key replaces the machine's, and values found in neither keep their defaults.
const SRTFSettings& Settings() {
  static const SRTFSettings settings = [] {
    constexpr char16_t kKey[] =
        u"Software\\Sorrelgate\\FENK\\System\\2.4\\Settings\\RTF Conversion";
    uint32_t major = 1;
    uint32_t minor = 5;
    SRTFSettings read;
    for (int compartment : {sgutil::kRegistryMachine, sgutil::kRegistryUser}) {
      if (!sgutil::CRegistry::KeyExists(compartment, kKey)) continue;
      sgutil::CRegistry key(compartment, kKey, sgutil::kRegistryRead);
      uint32_t number = 0;
      if (key.ValueExists(u"RTF Major Version") &&
          key.GetNumberValue(u"RTF Major Version", number)) {
        major = number;
      }
      if (key.ValueExists(u"RTF Minor Version") &&
          key.GetNumberValue(u"RTF Minor Version", number)) {
        minor = number;
      }
      std::u16string name;
      if (key.ValueExists(u"FENK Universal Font Name") &&
          key.GetStringValue(u"FENK Universal Font Name", name)) {
        read.universalFontName = name;
      }
      if (key.ValueExists(u"Use ANSI Based RTF Conversion") &&
          key.GetNumberValue(u"Use ANSI Based RTF Conversion", number)) {
        read.codePageWriter = number != 0;
      }
    }
    // Escapes need version 1.5 or later: the default 1.5 gives true, 1.4 gives false, 2.0 gives
    // true. Major and minor are overridden separately, so a machine major may be paired with a
    // user minor.
    read.unicodeEscapes = major > 1 || (major == 1 && minor > 4);
    return read;
  }();
  return settings;
}

// --- Writing -------------------------------------------------------------------------

// Text that RTF would read as markup: the backslash, the braces and, in a
// font table entry, the semicolon.
void AppendEscapedByte(std::string& out, char byte, bool inFontTable) {
  if (byte == '\\' || byte == '{' || byte == '}') {
    out += '\\';
    out += byte;
  } else if (inFontTable && byte == ';') {
    // A semicolon ends a font table entry, so inside a name it has to be written as a hex escape.
    out += "\\'3b";
  } else {
    out += byte;
  }
}

std::string EscapedName(const std::string& name) {
  std::string out;
  for (const char byte : name) AppendEscapedByte(out, byte, true);
  return out;
}

// Lengths are in tenths of a point and RTF wants twips, twenty to the point: 120 (12 points) gives
// 240. The 64-bit product cannot overflow.
std::string Twips(int32_t length) { return std::to_string(static_cast<int64_t>(length) * 20 / 10); }

// One UTF-16 unit of a run, held with its attributes and its RTF font number until the whole run
// is converted, since the units are written in another order than they are read.
struct SUnit {
  char16_t unit;
  SCharacterAttributes attributes;
  int32_t font;
};

// Whether the canonical order puts the mark a after the mark b.
bool ComesAfter(char16_t a, char16_t b) {
  // Lets the canonical ordering itself decide, by seeing whether it swaps the pair. Two equal
  // marks, or two whose order must be kept, give false, which makes this usable as a strict order
  // for sorting.
  std::u16string pair{a, b};
  sgutil::ApplyCanonicalOrdering(pair);
  return pair[0] == b && a != b;
}

// For each position of the document's logical text, the unit of the
// stored (display-order) text shown there, as the plain-text writer puts
// it: runs turned back, each letter's marks in canonical order.
std::vector<int> LogicalOrder(const std::u16string& text, bool rightToLeft) {
  // Works on indexes instead of sorting the text, so that the caller can fetch the attributes and
  // font of each unit along with it.
  std::vector<int> order = LogicalOrderOfStoredText(text, rightToLeft);
  const auto isMark = [&](int index) {
    return sgutil::HasCombiningClass(text[static_cast<size_t>(index)]);
  };
  for (auto at = order.begin(); at != order.end();) {
    if (!isMark(*at)) {
      ++at;
      continue;
    }
    const auto end = std::find_if_not(at, order.end(), isMark);
    // Sorts one unbroken stretch of marks; letters are never moved, so marks stay with their
    // letter. The sort must be stable, because marks that the canonical ordering does not swap
    // have to keep the order they came in. The arguments are crossed since "a before b" is asked
    // as "b comes after a".
    std::stable_sort(at, end, [&](int a, int b) {
      return ComesAfter(text[static_cast<size_t>(b)], text[static_cast<size_t>(a)]);
    });
    at = end;
  }
  return order;
}

bool HasFlags(const SCharacterAttributes& a) {
  return a.bold || a.italic || a.underline || a.superscript || a.subscript || a.strikeThrough ||
         a.doubleUnderline;
}

// The control words that switch the attributes on.
std::string AttributeWords(const SCharacterAttributes& a) {
  std::string words;
  if (a.bold) words += "\\b";
  if (a.italic) words += "\\i";
  if (a.underline) words += "\\ul";
  if (a.superscript) words += "\\super";
  if (a.subscript) words += "\\sub";
  if (a.strikeThrough) words += "\\strike";
  if (a.doubleUnderline) words += "\\uldb";
  return words;
}

// Writes one unit as RTF. The space after \line and \tab ends the control word and is not text.
void AppendUnit(std::string& out, char16_t unit) {
  if (unit == kLineSeparator) {
    out += "\\line ";
  } else if (unit == u'\t') {
    out += "\\tab ";
  } else if (unit > 127) {
    out += "\\u" + std::to_string(static_cast<int16_t>(unit)) + "?";
  } else if (unit < 0x20) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\'%02x", static_cast<unsigned>(unit));
    out += hex;
  } else {
    AppendEscapedByte(out, static_cast<char>(unit), false);
  }
}

int32_t Value(const CDocumentStyle& style, EStyleValue value) {
  return style.GetStyleData().Get(value);
}

// Stands for the style before the first paragraph, so that the spacing code has a previous style
// to compare with from the start.
CDocumentStyle InitialStyle() {
  SDocumentStyleValues values;
  values.value02 = 0;
  return CDocumentStyle(values, sggui::CColor(sggui::kStockBlack),
                        sgutil::TMngPointer<CFontScriptMap>(new CDefaultFontScriptMap()));
}

int32_t RegisteredFontIndex(const std::u16string& face, int32_t variant) {
  CFontInfo font;
  font.SetFontByName(face, variant);
  return font.GetFontIndex();
}

}  // namespace

// The language must be one that the languages information knows, as its script is read at once.
// That script serves wherever a code has none of its own or no usable font.
CUnicodeBasedRTFConvertProcessor::CUnicodeBasedRTFConvertProcessor(uint16_t language,
                                                                   bool formatting, bool colours,
                                                                   std::string& output)
    : m_language(language),
      m_languageScript(GetLanguagesInfo()->GetLanguage(language)->GetScript()),
      m_rightToLeft(IsRightToLeftExportLanguage(language)),
      m_formatting(formatting),
      m_colours(colours),
      m_output(output),
      m_previousStyle(InitialStyle()) {
  // m_fonts leads from a key, font index times 65536 plus script, to an RTF number; m_fontIndexes
  // leads from the number back to the font index. Numbers 0 and 1 must agree with the \f0 and \f1
  // entries that End writes by hand.
  const int32_t times = RegisteredFontIndex(u"Times New Roman", 0);
  const int32_t universal = RegisteredFontIndex(Settings().universalFontName, 1);
  m_fonts[static_cast<uint32_t>(times) * 65536 + kFixedFont] = 0;
  m_fontIndexes[0] = times;
  m_fonts[static_cast<uint32_t>(universal) * 65536 + kFixedFont] = 1;
  m_fontIndexes[1] = universal;
}

// Gives the RTF number of the style's font for a script, adding it to the font table if it is new.
// A font whose state is not 1 is replaced by that of the language's script, and failing that by
// font 0.
int32_t CUnicodeBasedRTFConvertProcessor::FontNumber(const CDocumentStyle& style, int script) {
  const sgutil::TMngPointer<CFontScriptMap>& map = style.GetStyleData().GetFontScriptMap();
  if (map == nullptr) return 0;
  const CFontInfo* font = &map->GetFontInfo(static_cast<uint32_t>(script), 0);
  if (font->GetState() != 1) font = &map->GetFontInfo(static_cast<uint32_t>(m_languageScript), 0);
  if (font->GetState() != 1) return 0;
  // The script is part of the key because End derives the character set from it: one font used for
  // two scripts gets two numbers. Font index 12 with script 8 gives 12 * 65536 + 8 = 786440, which
  // End splits again into 12 and 8.
  const uint32_t key =
      static_cast<uint32_t>(font->GetFontIndex()) * 65536 + static_cast<uint32_t>(script & 0xFFFF);
  // The next number is the count of m_fontIndexes, which has an entry for each number given out.
  // m_fonts could hold fewer, as both fixed names may resolve to the same font index and so share
  // a key.
  const auto [entry, added] = m_fonts.try_emplace(key, static_cast<int32_t>(m_fontIndexes.size()));
  if (added) m_fontIndexes[entry->second] = font->GetFontIndex();
  return entry->second;
}

// A colour's number is its position in the table, counted from 0. The size is taken before the
// insertion and the entry's text is appended in the same step, so numbers and entries stay in
// line; a colour seen before gets its old number.
std::string SRTFColourTable::Number(const sggui::CColor& colour) {
  const auto [entry, added] =
      numbers.try_emplace(colour.GetValue(), static_cast<int32_t>(numbers.size()));
  if (added) {
    entries += "\\red" + std::to_string(colour.GetRed()) + "\\green" +
               std::to_string(colour.GetGreen()) + "\\blue" + std::to_string(colour.GetBlue()) +
               ";";
  }
  return std::to_string(entry->second);
}

std::string CUnicodeBasedRTFConvertProcessor::ParagraphProperties(const CDocumentStyle& style,
                                                                  bool rightToLeft) const {
  std::string out = rightToLeft ? "\\rtlpar\\rtlch" : "\\ltrpar";
  if (!m_formatting) return out;
  // Values 1 and 4 look the same in both directions. Value 3 aligns to the end side and the
  // default to the start side, so left and right change places in a right-to-left paragraph.
  switch (Value(style, EStyleValue::Value30)) {
    case 1:
      out += "\\qj";
      break;
    case 3:
      out += rightToLeft ? "\\ql" : "\\qr";
      break;
    case 4:
      out += "\\qc";
      break;
    default:
      out += rightToLeft ? "\\qr" : "\\ql";
      break;
  }
  const int32_t start = Value(style, EStyleValue::Value34);
  const int32_t end = Value(style, EStyleValue::Value36);
  const int32_t firstLine = Value(style, EStyleValue::Value28);
  // Between paragraphs of the same style number Value20 is the whole distance. Otherwise it is the
  // previous style's Value24 plus this style's Value22: 60 and 30 give 90, written as \sb180. As
  // the previous paragraph's part is already included here, \sa is always 0.
  const int32_t before =
      style.GetStyleData().GetStyleNumber() == m_previousStyle.GetStyleData().GetStyleNumber()
          ? Value(style, EStyleValue::Value20)
          : Value(m_previousStyle, EStyleValue::Value24) + Value(style, EStyleValue::Value22);
  // RTF counts the first line from the paragraph's indent, hence the difference: a first line at 0
  // with a start of 360 gives \fi-720.
  out += "\\fi" + Twips(firstLine - start);
  // \li and \ri mean the physical left and right, so start and end are exchanged for right-to-left
  // paragraphs.
  out += "\\li" + Twips(rightToLeft ? end : start);
  out += "\\ri" + Twips(rightToLeft ? start : end);
  out += "\\sb" + Twips(before) + "\\sa0";
  return out;
}

void CUnicodeBasedRTFConvertProcessor::PutFirstRun(const CDocumentStyle& style,
                                                   const char16_t* codes, uint32_t count) {
  PutRun(style, codes, count);
}

// Works in two passes. The first converts the codes into units in display order; the second asks
// LogicalOrder for the reading order of the whole run and writes the units in it. Each call
// produces one RTF group holding one paragraph.
void CUnicodeBasedRTFConvertProcessor::PutRun(const CDocumentStyle& style, const char16_t* codes,
                                              uint32_t count) {
  IScriptsInfo* scripts = GetScriptsInfo();
  IFENKEncodingConversion* conversion =
      CFENKSystemObjectsProvider::GetEncodingConversion(GetDefaultSession());
  CFENKStringDataSource source(codes, count, m_language, true);
  std::vector<SUnit> units;
  // What the plain-text writer makes of each unit, whose classes order the
  // units: a copy's RTF and plain text hold the same text in the same
  // order, the document's own.
  std::u16string text;
  // Units and text must grow together, one entry each, because the indexes that LogicalOrder finds
  // in the text are used on the units. A plain value of 0 means that the unit stands for itself.
  const auto add = [&](char16_t unit, const SCharacterAttributes& attributes, int32_t font,
                       char16_t plain = 0) {
    units.push_back({unit, attributes, font});
    text += plain != 0 ? plain : unit;
  };
  uint32_t i = 0;
  while (i < count) {
    SCharacterAttributes attributes;
    // At least 1, so that the loop moves on, and at most what is left, so that a character cut off
    // at the end of the run is not read past it.
    const uint32_t length = std::clamp<uint32_t>(
        scripts->AnalyzeCharacter(codes + i, count - i, attributes), 1, count - i);
    const char16_t last = codes[i + length - 1];
    const int script = scripts->HasScript(last) ? scripts->GetScriptOfCode(last) : m_languageScript;
    const int32_t font = FontNumber(style, script);
    if (last == kParagraphEnd || last == kStyleBreak) break;
    if (last == kLineEnd || IsWhiteSpaceCode(last)) {
      char16_t unit = u' ';
      // A newline counts as a paragraph separator for the reordering, so each line is turned back
      // by itself and the line end keeps its place. The unit written is the line separator, which
      // becomes \line.
      char16_t plain = u'\n';
      if (last != kLineEnd) {
        std::u16string converted;
        uint32_t next = i;
        conversion->FENKToUnicodeStep(1, source, i, next, converted, nullptr, nullptr, nullptr);
        plain = converted.empty() ? u' ' : converted.front();
      }
      if (last == kLineEnd) {
        unit = kLineSeparator;
      } else if (last == kSoftBreak || last == kSoftHyphenBreak) {
        unit = 0x200B;
      } else if (last == 0xFB5A || last == 0xFB5C || last == 0xFB5E || last == 0xFB60 ||
                 last == 0xFB62 || last == 0xFB6C) {
        unit = 0x00A0;
      }
      // A blank takes the font of the unit before it, which avoids switching fonts just for a
      // space. Only a blank at the start of the run uses its own.
      add(unit, attributes, units.empty() ? font : units.back().font, plain);
      i += length;
      continue;
    }
    CFontInfo fontInfo(m_fontIndexes[font]);
    CUnicodeSubstituteCharDataTransform transform(fontInfo);
    std::u16string converted;
    uint32_t next = i;
    // The step may take in more than one character; next then tells where to go on. All units it
    // yields get the attributes and font of the first character.
    conversion->FENKToUnicodeStep(1, source, i, next, converted, nullptr, nullptr, &transform);
    char16_t privateUnit = 0;
    if (!converted.empty()) {
      for (const char16_t unit : converted) add(unit, attributes, font);
    } else if (Settings().unicodeEscapes && IsPrivateAreaConversionOn() &&
               GetPrivateAreaUnicode(last, privateUnit)) {
      // Font 1 is the universal font. The marks on both sides are the ones the plain-text writer
      // puts there too, so that the two texts are ordered alike.
      if (m_rightToLeft) add(kRightToLeftMark, {}, 1);
      add(privateUnit, attributes, 1);
      if (m_rightToLeft) add(kRightToLeftMark, {}, 1);
    }
    i = next > i ? next : i + length;
  }

  // Tracks the font in force for the reader, starting from the \f written at the head of the
  // paragraph. Switches are written outside the attribute groups, since a font set inside a group
  // would be undone by its closing brace.
  int32_t current = FontNumber(style, m_languageScript);
  const int32_t paragraphFont = current;
  std::string written;
  for (const int logical : LogicalOrder(text, m_rightToLeft)) {
    const SUnit& unit = units[static_cast<std::size_t>(logical)];
    if (unit.font != current) {
      current = unit.font;
      written += "\\f" + std::to_string(current) + " ";
    }
    const SCharacterAttributes& a = unit.attributes;
    if (!HasFlags(a)) {
      AppendUnit(written, unit.unit);
      continue;
    }
    // Every unit with attributes gets its own group, so nothing has to be switched off: a bold a
    // becomes {\b a}.
    written += "{" + AttributeWords(a) + " ";
    AppendUnit(written, unit.unit);
    written += "}";
  }

  m_body += "{\\pard\n";
  m_body += ParagraphProperties(style, m_rightToLeft);
  if (m_colours) m_body += "\\cf" + m_colourTable.Number(style.GetStyleData().GetColour()) + "\n";
  // RTF gives font sizes in half points and the style in tenths of a point: 120 gives \fs24, which
  // is 12 points.
  const int32_t size = Value(style, EStyleValue::Value02) & ~kSizeFlag;
  m_body += "\\f" + std::to_string(paragraphFont) + "\\fs" + std::to_string(size * 2 / 10) + "\n";
  m_body += written;
  const bool ended =
      count > 0 && (codes[count - 1] == kParagraphEnd || codes[count - 1] == kStyleBreak);
  // A first run that does not reach a paragraph end is closed without \par, so copying a few words
  // does not bring a new paragraph along. Every later run that is not empty gets one, even when it
  // is cut off.
  m_body += count > 0 && (m_segments > 0 || ended) ? "\n\\par}\n" : "\n}\n";
  ++m_segments;
  // Only now, as ParagraphProperties still needed the style of the paragraph before.
  m_previousStyle = style;
}

// To be called once, after the last run: the tables list what the runs have registered, and m_body
// is appended as it stands.
void CUnicodeBasedRTFConvertProcessor::End() {
  m_output += "{\\rtf1\\ansi\\deff0\n{\\fonttbl\n{\\f0\\fnil ";
  m_output += kTimesNewRoman;
  m_output += ";}\n{\\f1\\fnil ";
  m_output += EscapedName(
      sgutil::WideToNarrow(Settings().universalFontName, platform::ThreadAnsiCodePage()));
  m_output += ";}\n";
  const uint32_t nameCodePage = GetLanguageCodePage(m_language);
  for (const auto& [key, number] : m_fonts) {
    // Both were written above with their fixed names.
    if (number == 0 || number == 1) continue;
    int script = static_cast<int>(key & 0xFFFF);
    // Only scripts 7, 8 and 36 bring their own character set; fonts of other scripts are listed
    // with that of the language's script.
    if (script != 7 && script != 8 && script != 36) script = m_languageScript;
    const uint32_t charSet = sgutil::CodePageToCharSet(GetScriptCodePage(script));
    std::u16string face;
    int32_t variant = 0;
    CFontInfo(static_cast<int32_t>(key >> 16)).GetFaceName(face, variant);
    m_output += "{\\f" + std::to_string(number) + "\\fnil\\fcharset" + std::to_string(charSet) +
                " " + EscapedName(sgutil::WideToNarrow(face, nameCodePage)) + ";}\n";
  }
  m_output += "}\n";
  if (m_colours) m_output += "{\\colortbl" + m_colourTable.entries + "}";
  if (m_language == 7) m_output += "\\lang1041";
  if (m_language == 220) m_output += "\\lang1115";
  m_output += m_body;
  m_output += "}";
}

// --- The code-page writer ----------------------------------------------------------

namespace {

bool IsOneOf(char16_t code, std::initializer_list<char16_t> codes) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

std::string Hex(uint8_t byte) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "\\'%02x", static_cast<unsigned>(byte));
  return hex;
}

// Justification 1 to 4 without regard to direction.
const char* Alignment(int32_t justification) {
  switch (justification) {
    case 1:
      return "\\qj";
    case 3:
      return "\\qr";
    case 4:
      return "\\qc";
    default:
      return "\\ql";
  }
}

}  // namespace

// A font of the code-page writer with its number and its converters. Entries are held by pointer,
// so their addresses stay valid while m_fonts grows, and m_currentFont can point to one and be
// compared by address.
struct CANSIBasedRTFConvertProcessor::SFont {
  int32_t number = 0;
  CFontInfo font;
  std::unique_ptr<CUnicodeSubstituteCharDataTransform> unicode;
  std::unique_ptr<CCodePageSubstituteCharDataTransform> codePage;
  std::unique_ptr<sggui::win32::CGlyphCoverage> coverage;
};

CANSIBasedRTFConvertProcessor::CANSIBasedRTFConvertProcessor(uint16_t language, bool formatting,
                                                             bool colours, std::string& output)
    : m_formatting(formatting),
      m_colours(colours),
      m_output(output),
      m_language(language),
      m_languageScript(GetLanguagesInfo()->GetLanguage(language)->GetScript()),
      m_languageRightToLeft(IsRightToLeftExportLanguage(language)),
      m_codePage(GetLanguageCodePage(language)),
      m_charSet(sgutil::CodePageToCharSet(m_codePage)),
      m_doubleByte(m_charSet == 128 || m_charSet == 129 || m_charSet == 134 || m_charSet == 136),
      m_map(new CDefaultFontScriptMap()),
      m_style(InitialStyle()) {
  // Keeps the number 0, which is the \f0 entry written by End. It serves when the style offers no
  // usable font or the chosen one lacks a glyph.
  m_defaultFont = std::make_unique<SFont>();
  m_defaultFont->font.SetFontByName(u"Times New Roman", 0);
  m_defaultFont->unicode =
      std::make_unique<CUnicodeSubstituteCharDataTransform>(m_defaultFont->font);
  m_defaultFont->codePage =
      std::make_unique<CCodePageSubstituteCharDataTransform>(m_defaultFont->font, m_codePage);
}

// Defined here because the owning pointers to SFont need the complete type to delete it.
CANSIBasedRTFConvertProcessor::~CANSIBasedRTFConvertProcessor() = default;

bool CANSIBasedRTFConvertProcessor::IsRightToLeftScript(int script) const {
  const sgutil::TMngPointer<IScript> entry = GetScriptsInfo()->GetScript(script);
  return entry != nullptr && entry->IsRightToLeft();
}

bool CANSIBasedRTFConvertProcessor::IsRightToLeftOrLanguage(int script) const {
  // A negative script means that the paragraph has no character yet; the direction is then the one
  // BeginParagraph has set, the language's.
  return script < 0 ? m_languageRightToLeft : IsRightToLeftScript(script);
}

// Finds the font for a character of the script, with the same fallbacks as FontNumber in the other
// writer, but keyed by font index alone: here all fonts are listed with the language's character
// set.
CANSIBasedRTFConvertProcessor::SFont& CANSIBasedRTFConvertProcessor::ChooseFont(
    int script, const std::u16string& unicode) {
  if (m_map == nullptr) return *m_defaultFont;
  const CFontInfo* font = &m_map->GetFontInfo(static_cast<uint32_t>(script), 0);
  if (font->GetState() != 1) font = &m_map->GetFontInfo(static_cast<uint32_t>(m_languageScript), 0);
  if (font->GetState() != 1) return *m_defaultFont;
  std::unique_ptr<SFont>& entry = m_fonts[font->GetFontIndex()];
  if (entry == nullptr) {
    entry = std::make_unique<SFont>();
    // The new entry is already counted in the size, so the first font gets 1 + 1 = 2, just after
    // the two fixed numbers.
    entry->number = static_cast<int32_t>(m_fonts.size()) + 1;
    entry->font = *font;
    entry->unicode = std::make_unique<CUnicodeSubstituteCharDataTransform>(entry->font);
    entry->codePage =
        std::make_unique<CCodePageSubstituteCharDataTransform>(entry->font, m_codePage);
  }
  // Outside the language's own script the font must have a glyph for every unit of the character,
  // or the whole character goes to the default font. The coverage is looked up by face name and
  // made only when first needed.
  if (script != m_languageScript && !unicode.empty()) {
    if (entry->coverage == nullptr) {
      std::u16string face;
      int32_t variant = 0;
      entry->font.GetFaceName(face, variant);
      entry->coverage = std::make_unique<sggui::win32::CGlyphCoverage>(face);
    }
    for (const char16_t unit : unicode) {
      if (!entry->coverage->HasGlyph(unit)) return *m_defaultFont;
    }
  }
  return *entry;
}

std::u16string CANSIBasedRTFConvertProcessor::UnicodeOf(const char16_t* codes, uint32_t count,
                                                        bool withTransform) {
  SFont& font = m_currentFont != nullptr ? *m_currentFont : *m_defaultFont;
  return FENKToUnicode(CFENKString(codes, count), m_language, 1, nullptr, nullptr,
                       withTransform ? font.unicode.get() : nullptr);
}

// Returns the character as finished RTF, trying in turn: a blank, a Unicode escape, the code-page
// bytes, a private-use unit, and at last a question mark. Soft breaks give nothing. The count must
// be at least 1.
std::string CANSIBasedRTFConvertProcessor::CharacterText(const char16_t* codes, uint32_t count) {
  const char16_t last = codes[count - 1];
  if (IsOneOf(last, {0xFB59, 0xFB5B, 0xFB5D, 0xFB5F, fenk::kRegularSpaceCode, 0xFB6B})) return " ";
  if (IsOneOf(last, {0xFB5A, 0xFB5C, 0xFB5E, 0xFB60, 0xFB62, 0xFB6C})) return "\\~";
  if (last == kSoftBreak || last == kSoftHyphenBreak) return {};
  SFont& font = m_currentFont != nullptr ? *m_currentFont : *m_defaultFont;
  const std::string text = FENKToCodePageEx(CFENKString(codes, count), m_language, 1, nullptr,
                                            nullptr, font.codePage.get());
  if (Settings().unicodeEscapes) {
    // Codes 2036 to 2042 are converted without the font's substitutes; the others try the
    // substitutes first and then the plain conversion.
    const bool plainOnly = last >= 2036 && last <= 2042;
    std::u16string unicode = UnicodeOf(codes, count, !plainOnly);
    if (unicode.empty() && !plainOnly) unicode = UnicodeOf(codes, count, false);
    // Escaped where the code page has no form, or a form that reads back
    // as another character.
    const bool escape = text.empty() || sgutil::NarrowToWide(text, m_codePage) != unicode;
    // An ASCII character that is the same in both forms needs no escape, even if the code page
    // reads its byte back differently.
    const bool same = text.size() == 1 && static_cast<uint8_t>(text[0]) < 0x80 &&
                      unicode.size() == 1 && unicode[0] == static_cast<uint8_t>(text[0]);
    if (escape && !unicode.empty() && !same) {
      std::string out = "\\u" + std::to_string(static_cast<int16_t>(unicode[0]));
      out += text.size() == 1 && text[0] != '\\' ? Hex(static_cast<uint8_t>(text[0])) : "?";
      for (std::size_t i = 1; i < unicode.size(); ++i) {
        out += "\\u" + std::to_string(static_cast<int16_t>(unicode[i])) + "?";
      }
      return out;
    }
  }
  if (!text.empty()) {
    std::string out;
    for (const char byte : text) {
      // The second byte of a double-byte character may equal a backslash or a brace, so all bytes
      // are written in hex: 83 5C becomes \'83\'5c.
      if (m_doubleByte) {
        out += Hex(static_cast<uint8_t>(byte));
      } else if (byte == '\\') {
        out += "\\'5c";
      } else {
        AppendEscapedByte(out, byte, false);
      }
    }
    return out;
  }
  char16_t unit = 0;
  if (Settings().unicodeEscapes && IsPrivateAreaConversionOn() &&
      GetPrivateAreaUnicode(last, unit)) {
    return "{\\f1\\u" + std::to_string(unit) + "?}";
  }
  return "?";
}

// Right-to-left characters arrive in display order, so writing them backwards gives the reading
// order. Each piece still starts with its own font switch: font 2 with A B followed by font 3 with
// C comes out as font 3, C, font 2, B, A.
void CANSIBasedRTFConvertProcessor::FlushRun() {
  for (auto piece = m_run.rbegin(); piece != m_run.rend(); ++piece) {
    m_body += piece->fontSwitch;
    for (auto character = piece->characters.rbegin(); character != piece->characters.rend();
         ++character) {
      m_body += *character;
    }
  }
  m_run.clear();
}

// Right-to-left text waits in m_run, other text goes straight to the body. This keeps the order
// only because PutCharacter empties the run whenever the direction changes.
void CANSIBasedRTFConvertProcessor::Append(const std::string& text, bool rightToLeft) {
  if (!rightToLeft) {
    m_body += text;
    return;
  }
  if (m_run.empty()) m_run.emplace_back();
  m_run.back().characters.push_back(text);
}

void CANSIBasedRTFConvertProcessor::BeginParagraph(const CDocumentStyle& style) {
  // The waiting characters belong to the paragraph before and must be written ahead of its \par.
  FlushRun();
  if (m_paragraphs > 0) {
    // Returns to the language's direction before the paragraph is closed. m_lastScript still
    // describes the old paragraph here and is reset below.
    if (IsRightToLeftOrLanguage(m_lastScript) != m_languageRightToLeft) {
      m_body += m_languageRightToLeft ? "\\rtlch" : "\\ltrch";
    }
    m_body += "\\par";
  }
  m_map = style.GetStyleData().GetFontScriptMap();
  m_lastScript = -1;
  m_body += "\\pard";
  m_body += m_languageRightToLeft ? "\\rtlpar" : "\\ltrpar";
  if (m_formatting) {
    const int32_t start = Value(style, EStyleValue::Value34);
    const int32_t before =
        style.GetStyleData().GetStyleNumber() == m_style.GetStyleData().GetStyleNumber()
            ? Value(style, EStyleValue::Value20)
            : Value(m_style, EStyleValue::Value24) + Value(style, EStyleValue::Value22);
    m_body += Alignment(Value(style, EStyleValue::Value30));
    m_body += "\\fi" + Twips(Value(style, EStyleValue::Value28) - start);
    m_body += "\\li" + Twips(start) + "\\ri" + Twips(Value(style, EStyleValue::Value36));
    m_body += "\\sb" + Twips(before) + "\\sa0";
  }
  if (m_colours) m_body += "\\cf" + m_colourTable.Number(style.GetStyleData().GetColour());
  const int32_t size = Value(style, EStyleValue::Value02) & ~kSizeFlag;
  m_body += "\\fs" + std::to_string(size * 2 / 10) + " ";
  m_style = style;
  ++m_paragraphs;
  // Without a current font the first character of the paragraph always writes its font switch,
  // which is needed as the font is not part of the properties above.
  m_currentFont = nullptr;
  m_characterWritten = false;
}

void CANSIBasedRTFConvertProcessor::BreakStyle(const CDocumentStyle& style) {
  BeginParagraph(style);
}

void CANSIBasedRTFConvertProcessor::PutCharacter(const SCharacterAttributes& a,
                                                 const char16_t* codes, uint32_t count) {
  if (count == 0) return;
  const char16_t last = codes[count - 1];
  // Nothing to write: the next BeginParagraph supplies the \par.
  if (last == kParagraphEnd || last == kStyleBreak) return;
  IScriptsInfo* scripts = GetScriptsInfo();
  int script = scripts->HasScript(last) ? scripts->GetScriptOfCode(last) : m_languageScript;
  if (script == 29) script = 23;
  const bool rightToLeft = IsRightToLeftScript(script);
  // Consecutive characters of the language's script keep their font and direction. For any other
  // script the choice is made anew for each character, since the glyph coverage may send one to
  // the default font and the next one back.
  if (script != m_lastScript || script != m_languageScript) {
    const bool change = rightToLeft != IsRightToLeftOrLanguage(m_lastScript);
    m_lastScript = script;
    SFont& chosen = ChooseFont(script, FENKToUnicode(CFENKString(codes, count), m_language, 1));
    if (change || &chosen != m_currentFont) {
      m_currentFont = &chosen;
      if (change) {
        // The collected run has to be in the body before the word that changes the direction.
        FlushRun();
        m_body += rightToLeft ? "\\rtlch" : "\\ltrch";
      }
      const std::string fontSwitch = "\\f" + std::to_string(chosen.number) + " ";
      // In right-to-left text the switch opens a new piece, so that it is still in front of its
      // characters after FlushRun has reversed them.
      if (rightToLeft) {
        m_run.push_back({fontSwitch, {}});
      } else {
        m_body += fontSwitch;
      }
    }
  }
  // Attributes are switched on and off within the text of the single character, so that reversing
  // a run cannot separate them from it. Bold gives \b a\b0, while superscript and subscript are
  // also enclosed in a group.
  const bool group = a.superscript || a.subscript;
  std::string text;
  if (HasFlags(a)) {
    if (group) text += "{";
    text += AttributeWords(a) + " ";
  }
  text += CharacterText(codes, count);
  if (HasFlags(a)) {
    if (group) text += "}";
    if (a.bold) text += "\\b0 ";
    if (a.italic) text += "\\i0 ";
    if (a.underline || a.doubleUnderline) text += "\\ulnone ";
    if (group) text += "\\nosupersub ";
    if (a.strikeThrough) text += "\\strike0 ";
  }
  Append(text, rightToLeft);
  m_characterWritten = true;
}

void CANSIBasedRTFConvertProcessor::End() {
  // Closes the last of several paragraphs with \par by starting an empty one in the same style. A
  // single paragraph stays open, and a last paragraph without characters needs no further \par.
  if (m_paragraphs > 1 && m_characterWritten) BeginParagraph(m_style);
  FlushRun();
  m_output += "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil ";
  m_output += kTimesNewRoman;
  m_output += ";}{\\f1\\fnil ";
  m_output += EscapedName(
      sgutil::WideToNarrow(Settings().universalFontName, platform::ThreadAnsiCodePage()));
  m_output += ";}";
  for (const auto& [index, font] : m_fonts) {
    std::u16string face;
    int32_t variant = 0;
    font->font.GetFaceName(face, variant);
    m_output += "{\\f" + std::to_string(font->number) + "\\fnil\\fcharset" +
                std::to_string(m_charSet) + " " +
                EscapedName(sgutil::WideToNarrow(face, m_codePage)) + ";}";
  }
  m_output += "}";
  if (m_colours) m_output += "{\\colortbl" + m_colourTable.entries + "}";
  m_output += m_body;
  m_output += "}";
}

// The document's language sets the code page, the direction and the fallback script. Both writers
// are asked for paragraph formatting but not for colours, so neither \cf nor a colour table is
// written.
void ConvertToRTF(IDocument& document, IDocumentStyleInfo& styles, uint32_t start, uint32_t count,
                  const sgutil::TMngPointer<ITextPresentation>& presentation, std::string& output) {
  const uint16_t language = document.GetProperties()->GetLanguage();
  if (Settings().codePageWriter) {
    CANSIBasedRTFConvertProcessor writer(language, true, false, output);
    WalkDocumentForCodePage(document, styles, start, count, writer, presentation);
    return;
  }
  CUnicodeBasedRTFConvertProcessor writer(language, true, false, output);
  WalkDocumentForUnicode(document, styles, start, count, writer, presentation);
}

}  // namespace fenk

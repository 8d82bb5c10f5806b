/*
 * Turns typed text into citations: each reference is a publication symbol, an optional issue
 * number or date and an optional location, with separators between references. ParseReferences
 * sets a cursor on the caller's characters and repeats ParseReference, which looks the symbol up
 * in the card catalog, picks a location grammar from the ranges the publication declares, and has
 * the librarian resolve the numbers to text ranges. Parsing is by backtracking: NextToken moves
 * the shared m_position, and it goes back to where a failed alternative began before the next one
 * is tried. Separators come from the language's clues, location words from the publication's
 * formats.
 */
#include "ure/references/publicationreferenceparser.h"

#include <algorithm>
#include <limits>

#include "fenkbase/strings/fenkstringcharacters.h"
#include "fenkbase/strings/fenktextcase.h"
#include "fenkbase/system/fenksystem.h"
#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkboimp/languages/ilanguage.h"
#include "fenkboimp/languages/ilanguagesinfo.h"
#include "fenkboimp/languages/pubcluesinfo.h"
#include "fenkboimp/scripts/iscript.h"
#include "fenkboimp/scripts/iscriptcoderange.h"
#include "fenkboimp/scripts/iscriptsinfo.h"
#include "ure/collections/ilibrary.h"
#include "ure/collections/ipublicationcollectionobjectsprovider.h"
#include "ure/library/icardcatalog.h"
#include "ure/library/ilibrarian.h"
#include "ure/library/ipublicationcard.h"
#include "ure/publication/ipublication.h"
#include "ure/publication/ipublicationreferenceformatinfo.h"
#include "ure/publication/publicationreferenceformatinfo.h"
#include "ure/references/publicationcitationinfo.h"
#include "ure/ureexceptions.h"
#include "ureformats/publication/publicationlocationinfo.h"

namespace ure {

namespace {

using Provider = fenk::CFENKSystemObjectsProvider;

// Codes that separate tokens besides the blank codes.
constexpr char16_t kSoftBreak = 0xFB6E;
// Codes from here up are markup.
constexpr char16_t kFirstMarkupCode = 0xFA00;

// The general clues the vocabulary comes from.
constexpr int kSeparatorClue = 1;
constexpr int kPunctuationClue = 4;
constexpr int kRangeSeparatorClue = 6;
constexpr int kRangeWordClue = 7;

// The fields of a location element's format.
constexpr int kFirstPrefixField = 5;
constexpr int kLastPrefixField = 8;
constexpr int kFirstSuffixField = 9;
constexpr int kLastSuffixField = 12;
// Names that stand for numbers: an item's place in its field, counted from 1, is the value it
// gives.
constexpr int kFirstNameField = 13;
constexpr int kSecondNameField = 14;

// The location elements.
constexpr int kElementA = 7;
constexpr int kElementB = 8;
constexpr int kElementC = 9;
constexpr int kElementD = 10;
constexpr int kElementE = 11;

// The citation numbers (first, last) of each location element, 7 to 11:
// the located number, the page, the paragraph, the chapter and the verse.
// A verse lies in the chapter of numbers 16 and 17, so a chapter also
// fills those: numbers 6 and 7 find its documents through the chapter
// table, numbers 16 and 17 its place in them.
constexpr uint32_t kElementNumbers[][2] = {{16, 17}, {20, 21}, {10, 11}, {6, 7}, {14, 15}};
constexpr uint32_t kChapterPlaceNumbers[2] = {16, 17};

// The location info's pairs that the reference formats read: its four
// location ranges, the pair that marks issue dates and the one that marks
// issue numbers.
constexpr uint32_t kFirstRangePair = CPublicationLocationInfo::kFirstLocationRange;
constexpr uint32_t kIssueDatePair = 3;
constexpr uint32_t kIssueNumberPair = 5;

// The publication type whose formats are the date formats; with one
// candidate fields 1 (issue dates known) and 3, with several 2 and 4.
constexpr int kDateFormatType = 3;

// The codes a date format reads numbers for.
constexpr char16_t kYearCode = 0xFB7A;
constexpr char16_t kMonthCode = 0xFB7B;
constexpr char16_t kDayCode = 0xFB7D;

// The code names of the issue-number signs.
constexpr int kIssueSignName = 21;
constexpr int kSecondIssueSignName = 25;

// The card kind bit of a periodical.
constexpr uint32_t kPeriodicalCard = 4;

// Drops every code from 0xFA00 up, so that a clue text can equal a typed token. The date codes
// 0xFB7A, 0xFB7B and 0xFB7D would go too, so a date format must not pass through here.
fenk::CFENKString WithoutMarkup(const fenk::CFENKString& text) {
  fenk::CFENKString plain;
  for (const char16_t code : text) {
    if (code < kFirstMarkupCode) plain.push_back(code);
  }
  return plain;
}

// Every column of a general clue, run together.
fenk::CFENKString ClueColumns(fenk::IPubCluesInfo& clues, int clue) {
  // The result serves as a set of single characters for Contains, so a column of several
  // characters adds each of them on its own.
  fenk::CFENKString codes;
  const uint32_t count = clues.GetClueFieldCount(clue);
  for (uint32_t column = 0; column < count; ++column) {
    fenk::CFENKString field;
    clues.GetClueField(field, clue, column);
    codes += field;
  }
  return WithoutMarkup(codes);
}

bool Contains(const fenk::CFENKString& set, char16_t code) {
  return set.find(code) != fenk::CFENKString::npos;
}

bool HasPair(const CPublicationLocationInfo& location, uint32_t pair) {
  uint32_t first = 0;
  uint32_t last = 0;
  return location.GetPair(pair, first, last);
}

// Whether a location value lies within range 1 to 4 of the location info;
// -1 (no value) always does, a missing range holds nothing.
bool InRange(const CPublicationLocationInfo& location, uint32_t range, int32_t value) {
  if (value == -1) return true;
  uint32_t first = 0;
  uint32_t last = 0;
  // Ranges count from 1 and their pairs follow one another, so range 3 is pair kFirstRangePair +
  // 2.
  if (!location.GetPair(kFirstRangePair + range - 1, first, last)) return false;
  // The sign is tested before the casts; otherwise -5 would turn into a huge unsigned value.
  return value >= 0 && first <= static_cast<uint32_t>(value) &&
         static_cast<uint32_t>(value) <= last;
}

// A range both of whose values the location range holds, the last not
// below the first.
bool RangeAccepted(const CPublicationLocationInfo& location, uint32_t range, int32_t first,
                   int32_t last) {
  // With a location range of 1 to 50, first 48 and last -1 pass as a single value, while 48 to 52
  // fails on its end.
  return (last == -1 || last >= first) && InRange(location, range, first) &&
         InRange(location, range, last);
}

// Zero counts as one digit. 123 is divided to 12 and then to 1, which gives 3.
int DigitCount(int64_t value) {
  int digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

void SetRange(CPublicationCitationInfo& citation, int element, int32_t first, int32_t last) {
  // The table row is the element less 7, so element 10 takes row 3 and writes numbers 6 and 7. The
  // element constants and the table rows have to stay in the same order. A last of -1 is stored as
  // it is and equals the citation's kNotSet.
  const uint32_t* numbers = kElementNumbers[element - kElementA];
  citation.SetNumber(numbers[0], first);
  citation.SetNumber(numbers[1], last);
  if (element == kElementD) {
    citation.SetNumber(kChapterPlaceNumbers[0], first);
    citation.SetNumber(kChapterPlaceNumbers[1], last);
  }
}

}  // namespace

CPublicationReferenceParser::CPublicationReferenceParser(
    ILibrary& library, IPublicationCollectionObjectsProvider& provider)
    : m_library(&library),
      m_provider(&provider),
      m_scripts(Provider::GetScriptsInfo()),
      m_language(library.GetLanguage()) {
  // The clues must exist before the lines below, which read the three character sets, the range
  // word and the date formats through them.
  m_clues = sgutil::TMngPointer<fenk::IPubCluesInfo>(new fenk::CPubCluesInfo(m_language));
  m_separators = ClueColumns(*m_clues, kSeparatorClue);
  m_punctuation = ClueColumns(*m_clues, kPunctuationClue);
  m_rangeSeparators = ClueColumns(*m_clues, kRangeSeparatorClue);
  // Without this clue the range word stays empty, and ParseNumberRange then accepts range signs
  // alone.
  if (m_clues->GetClueFieldCount(kRangeWordClue) != 0) {
    m_clues->GetClueField(m_rangeWord, kRangeWordClue, 0);
  }
  // One set of date formats serves all publications, whereas location formats are taken from the
  // publication being cited.
  m_dateFormats = sgutil::TMngPointer<IPublicationReferenceFormatInfo>(
      new CPublicationReferenceFormatInfo(m_clues, m_language, 0));
  const sgutil::TMngPointer<fenk::ILanguage> language =
      Provider::GetLanguagesInfo()->GetLanguage(m_language);
  if (language != nullptr) {
    m_rightToLeft = m_scripts->GetScript(language->GetScript())->IsRightToLeft();
  }
}

CPublicationReferenceParser::~CPublicationReferenceParser() = default;

// --- Scanning ----------------------------------------------------------------------

bool CPublicationReferenceParser::IsBlank(char16_t code) const {
  return fenk::IsWhiteSpaceCode(code) || code == kSoftBreak;
}

// Outside word mode these codes end a word, and NextToken returns each as a token of one
// character. That is why the callers test for a length of 1 before they search a set.
bool CPublicationReferenceParser::IsClueCode(char16_t code) const {
  return Contains(m_separators, code) || Contains(m_punctuation, code) ||
         Contains(m_rangeSeparators, code);
}

bool CPublicationReferenceParser::IsDigit(char16_t code) const {
  return m_scripts->IsDigitCode(code);
}

// A sign is known by the name its script gives the code, not by the character itself, so different
// scripts may have different signs. A code without a script, or in a script without code names, is
// no sign.
bool CPublicationReferenceParser::IsIssueSign(char16_t code) const {
  if (!m_scripts->HasScript(code)) return false;
  const sgutil::TMngPointer<fenk::IScriptCodeRange> range =
      m_scripts->GetScriptCodeRange(m_scripts->GetScriptOfCode(code));
  int name = 0;
  return range != nullptr && range->HasCodeNames() && range->GetNameOfCode(code, name) &&
         (name == kIssueSignName || name == kSecondIssueSignName);
}

// Reads one token and leaves the cursor behind the blanks that follow it. Outside word mode 12ab
// gives the number 12 and then the word ab; in word mode it is one word. At the end of the text it
// returns false and changes neither token nor cursor.
bool CPublicationReferenceParser::NextToken(SToken& token, bool wordMode) {
  const char16_t* start = m_position;
  while (start != m_end && IsBlank(*start)) ++start;
  if (start == m_end) return false;
  // The text's first token, also when it is read again after an unread.
  const bool firstOfText = start == m_firstToken;
  // The first character is taken without a further test, so a token is never empty. Repeated reads
  // therefore always advance, and callers may look at text[0].
  const char16_t* stop = start + 1;
  if (IsClueCode(*start)) {
    token.kind = TokenKind::kClue;
  } else if (wordMode) {
    // The first word of the text ends at an issue sign, which may follow
    // the symbol without a blank.
    token.kind = TokenKind::kWord;
    while (stop != m_end && !IsBlank(*stop) && !(firstOfText && IsIssueSign(*stop))) ++stop;
  } else if (IsDigit(*start)) {
    token.kind = TokenKind::kNumber;
    while (stop != m_end && IsDigit(*stop)) ++stop;
  } else {
    token.kind = TokenKind::kWord;
    while (stop != m_end && !IsClueCode(*stop) && !IsDigit(*stop) && !IsBlank(*stop)) ++stop;
  }
  token.text.assign(start, stop);
  while (stop != m_end && IsBlank(*stop)) ++stop;
  // Only the start of the latest token is kept. A caller that has read two tokens and wants both
  // back must restore a position it saved itself.
  m_previous = start;
  m_position = stop;
  return true;
}

// Trailing blanks count as the end, since NextToken finds no token in them; a token that is found
// is given back.
bool CPublicationReferenceParser::AtEnd() {
  SToken token;
  if (!NextToken(token, false)) return true;
  UnreadToken();
  return false;
}

// More than a test: a separator is consumed, so that the next reference starts behind it, while
// any other token is given back. Calling it again after it returned true could swallow a second
// separator.
bool CPublicationReferenceParser::EndOfReference() {
  SToken token;
  if (!NextToken(token, false)) return true;
  if (token.text.size() == 1 && Contains(m_separators, token.text[0])) return true;
  UnreadToken();
  return false;
}

// The token must not be empty, as its first character is read without a check.
std::optional<int32_t> CPublicationReferenceParser::ParseNumber(
    const fenk::CFENKString& token) const {
  fenk::CFENKString digits = token;
  // In a right-to-left language, digits whose base script runs left to right are turned round
  // before the conversion, so a token holding 321 is read as 123.
  if (m_rightToLeft && m_scripts->HasScript(digits[0]) &&
      !m_scripts->GetScript(m_scripts->GetBaseScriptOfCode(digits[0]))->IsRightToLeft()) {
    digits.ReverseCharacters();
  }
  // A number too large for 32 bits reads as nothing: no value stands in
  // for it.
  std::size_t consumed = 0;
  const int32_t value = fenk::FENKStringToLongAt(digits, 0, consumed);
  // The whole token has to convert; one that converts only in part is refused instead of being cut
  // short.
  if (consumed != digits.size() || value < 0) return std::nullopt;
  return value;
}

fenk::CFENKString CPublicationReferenceParser::Lower(const fenk::CFENKString& text) const {
  // The session's case conversion once the system is up; a session that
  // offers none lower-cases with the language's character information.
  if (fenk::IsFENKSystemInitialized() && Provider::GetCharCaseConversion() != nullptr) {
    return fenk::ToLowerFENK(text, m_language);
  }
  fenk::CFENKString lower = text;
  lower.MakeLower(m_language);
  return lower;
}

// Offsets count char16_t units from the first character handed in, leading blanks included. The
// cap keeps a text longer than the int32_t range from wrapping to a negative offset.
int32_t CPublicationReferenceParser::Offset(const char16_t* position) const {
  return static_cast<int32_t>(
      std::min<std::ptrdiff_t>(position - m_first, std::numeric_limits<int32_t>::max()));
}

// --- Location elements -----------------------------------------------------------

bool CPublicationReferenceParser::MatchFormatItem(const fenk::CFENKString& token,
                                                  IPublicationReferenceFormatInfo& info, int type,
                                                  int field, uint32_t& index) {
  // The token has to be lower-cased by the caller; only the clue texts are converted here. The
  // comparison is of whole texts, the first equal item wins, and index stays unchanged when none
  // matches.
  const uint32_t count = info.GetClueNumber(type, field);
  for (uint32_t item = 0; item < count; ++item) {
    if (Lower(WithoutMarkup(info.GetClueText(type, field, item))) == token) {
      index = item;
      return true;
    }
  }
  return false;
}

// Does not put the cursor back when it fails; ParseNumberRange does that with the positions it has
// saved.
bool CPublicationReferenceParser::ParseNumberOrName(int type, IPublicationReferenceFormatInfo& info,
                                                    int32_t& value) {
  SToken token;
  if (!NextToken(token, false)) return false;
  if (token.kind == TokenKind::kNumber) {
    const std::optional<int32_t> number = ParseNumber(token.text);
    if (!number) return false;
    value = *number;
    return true;
  }
  const fenk::CFENKString lower = Lower(token.text);
  uint32_t index = 0;
  // Each field counts its items from 1 on its own, so the first item of either gives 1. The second
  // field is searched only when the first yields nothing.
  for (const int field : {kFirstNameField, kSecondNameField}) {
    if (MatchFormatItem(lower, info, type, field, index) &&
        index < static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) {
      // The bound on index in the condition keeps this addition within int32_t.
      value = static_cast<int32_t>(index) + 1;
      return true;
    }
  }
  return false;
}

// Appends exactly one range on success, and on failure none, with the cursor back at the start. A
// separator that no value follows is given back, so with a hyphen as range sign "12-" yields 12
// alone and the hyphen is the next token read.
bool CPublicationReferenceParser::ParseNumberRange(int type, IPublicationReferenceFormatInfo& info,
                                                   std::vector<SRange>& ranges) {
  const char16_t* start = m_position;
  SRange range;
  if (!ParseNumberOrName(type, info, range.first)) {
    m_position = start;
    return false;
  }
  const char16_t* afterFirst = m_position;
  SToken token;
  int32_t second = -1;
  const bool separator = NextToken(token, false) &&
                         ((token.text.size() == 1 && Contains(m_rangeSeparators, token.text[0])) ||
                          (!m_rangeWord.empty() && token.text == m_rangeWord));
  if (separator && ParseNumberOrName(type, info, second)) {
    const int firstDigits = DigitCount(range.first);
    const int secondDigits = DigitCount(second);
    // Held in 64 bits because filling in leading digits can leave the int32_t range: 2000000000
    // with the end 999999999 gives 2999999999, which the check below refuses.
    int64_t last = second;
    if (secondDigits < firstDigits) {
      // An abbreviated end takes the first value's leading digits: 123-45
      // is 123 to 145.
      int64_t scale = 1;
      // For 123-45 the scale becomes 100, and the next line computes 123 - 23 + 45 = 145. For
      // 123-5 it is 10, giving 120 + 5 = 125.
      for (int d = 0; d < secondDigits; ++d) scale *= 10;
      last = range.first - range.first % scale + second;
    }
    // An end that does not lie after the start (45-30, and 129-5, which
    // expands to 125) names no range.
    if (last <= range.first || last > std::numeric_limits<int32_t>::max()) {
      // The range fails as a whole; it is not shortened to its first value.
      m_position = start;
      return false;
    }
    range.last = static_cast<int32_t>(last);
  } else {
    m_position = afterFirst;
  }
  ranges.push_back(range);
  return true;
}

// Reads an optional marker word, a number or range, and an optional second marker word behind it.
// With bareNumbers false at least one of the two words has to be there. On failure the cursor is
// where it was, so the caller can try another element on the same text.
bool CPublicationReferenceParser::ParseElement(int type, uint32_t entry, bool bareNumbers,
                                               SRange& range) {
  const char16_t* start = m_position;
  sgutil::TMngPointer<IPublication> publication;
  if (!FetchPublication(entry, publication)) return false;
  const sgutil::TMngPointer<IPublicationReferenceFormatInfo> info =
      publication->GetReferenceFormatInfo();
  if (info == nullptr) return false;

  SToken token;
  if (!NextToken(token, false)) return false;
  bool marked = false;
  uint32_t index = 0;
  // Stops at the first prefix field that holds the token, so a match in a lower field hides one in
  // a higher field.
  for (int field = kFirstPrefixField; field <= kLastPrefixField && !marked; ++field) {
    marked = MatchFormatItem(Lower(token.text), *info, type, field, index);
  }
  // This read also moves the one-token memory from the marker word to the token after it. Without
  // it the unread below would go back to the marker word, and the number would not be found.
  if (marked && !NextToken(token, false)) {
    m_position = start;
    return false;
  }
  // Gives back the first token when it was no marker word, or else the token behind the marker
  // word. Either way the range parse starts on the supposed number.
  UnreadToken();
  std::vector<SRange> ranges;
  if (!ParseNumberRange(type, *info, ranges)) {
    m_position = start;
    return false;
  }
  // The token after the range is consumed only if it is a suffix of this element; otherwise it
  // belongs to the next element or ends the reference.
  if (NextToken(token, false)) {
    bool suffix = false;
    const fenk::CFENKString lower = Lower(token.text);
    for (int field = kFirstSuffixField; field <= kLastSuffixField && !suffix; ++field) {
      suffix = MatchFormatItem(lower, *info, type, field, index);
    }
    if (suffix) {
      marked = true;
    } else {
      UnreadToken();
    }
  }
  // A number without its word is refused only after it has been read, and the cursor returns to
  // it. ParseNumberedLocation relies on this: a bare number that element 7 turns down is then read
  // as element 8.
  if (!bareNumbers && !marked) {
    m_position = start;
    return false;
  }
  range = ranges.back();
  return true;
}

// Chooses the grammar that ParseLocation uses, from which of the four location ranges the
// publication declares. Kind 1 is the fallback, also when the publication cannot be had.
int CPublicationReferenceParser::GetLocationKind(uint32_t entry) {
  sgutil::TMngPointer<IPublication> publication;
  if (!FetchPublication(entry, publication)) return 1;
  const CPublicationLocationInfo* location = &publication->GetLocationInfo();
  if (location == nullptr) return 1;
  uint32_t first[4] = {};
  uint32_t last[4] = {};
  bool present[4] = {};
  for (uint32_t r = 0; r < 4; ++r) {
    present[r] = location->GetPair(kFirstRangePair + r, first[r], last[r]);
  }
  // Tested first, so that a publication with the third and fourth ranges is not given kind 2
  // because of its first range. The first range then only decides whether kind 4 allows the other
  // forms.
  if (present[2] && present[3]) return present[0] ? 4 : 3;
  // A second range that merely repeats the first adds nothing to tell apart: 1 to 200 twice gives
  // kind 2, while 1 to 200 with 1 to 32 gives kind 1.
  if (present[0] && (!present[1] || (first[1] == first[0] && last[1] == last[0]))) return 2;
  return 1;
}

// Element 7 with a marker word and the first range, element 8 (bare
// numbers allowed) and the second range, at least one of them; then
// element 9 when there is one.
bool CPublicationReferenceParser::ParseNumberedLocation(uint32_t entry,
                                                        const CPublicationLocationInfo& location,
                                                        CPublicationCitationInfo& citation) {
  const char16_t* start = m_position;
  SRange a;
  SRange b;
  SRange c;
  const bool hasA = ParseElement(kElementA, entry, false, a);
  const bool hasB = ParseElement(kElementB, entry, true, b);
  // One element outside its range rejects the whole location, even when the other one fits.
  if ((hasA && !RangeAccepted(location, 1, a.first, a.last)) ||
      (hasB && !RangeAccepted(location, 2, b.first, b.last)) || (!hasA && !hasB)) {
    m_position = start;
    return false;
  }
  const bool hasC = ParseElement(kElementC, entry, true, c);
  // The citation is written only after everything has been accepted. A refusal leaves it
  // untouched, which the second attempt for kind 4 in ParseLocation depends on.
  if (hasA) SetRange(citation, kElementA, a.first, a.last);
  if (hasB) SetRange(citation, kElementB, b.first, b.last);
  if (hasC) SetRange(citation, kElementC, c.first, c.last);
  return true;
}

// Element 7 (bare numbers allowed) within the first range, then element 9
// when there is one.
bool CPublicationReferenceParser::ParseSingleLocation(uint32_t entry,
                                                      const CPublicationLocationInfo& location,
                                                      CPublicationCitationInfo& citation) {
  const char16_t* start = m_position;
  SRange a;
  if (!ParseElement(kElementA, entry, true, a) || !RangeAccepted(location, 1, a.first, a.last)) {
    m_position = start;
    return false;
  }
  SRange c;
  const bool hasC = ParseElement(kElementC, entry, true, c);
  SetRange(citation, kElementA, a.first, a.last);
  if (hasC) SetRange(citation, kElementC, c.first, c.last);
  return true;
}

bool CPublicationReferenceParser::ParseLocation(const SSymbol& symbol,
                                                CPublicationCitationInfo& citation) {
  sgutil::TMngPointer<IPublication> publication;
  if (!FetchPublication(symbol.entry, publication)) return false;
  const CPublicationLocationInfo* found = &publication->GetLocationInfo();
  if (found == nullptr) return false;
  const CPublicationLocationInfo location = *found;
  switch (symbol.kind) {
    case 2:
      return ParseSingleLocation(symbol.entry, location, citation);
    case 3: {
      const char16_t* start = m_position;
      SRange d;
      SRange e;
      // Both elements are required, and the chapter must lie in the third range before the verse
      // is read. Nothing is stored until both have succeeded.
      if (!ParseElement(kElementD, symbol.entry, true, d) ||
          !RangeAccepted(location, 3, d.first, d.last) ||
          !ParseElement(kElementE, symbol.entry, true, e)) {
        m_position = start;
        return false;
      }
      SetRange(citation, kElementD, d.first, d.last);
      SetRange(citation, kElementE, e.first, e.last);
      return true;
    }
    case 4:
      // The numbered form goes first, so a bare number counts as element 8 where the second range
      // holds it. With a first range of 1 to 200 and a second of 1 to 32, a bare 20 sets number
      // 20, while a bare 50 is refused there and then sets number 16 through the single form.
      return ParseNumberedLocation(symbol.entry, location, citation) ||
             ParseSingleLocation(symbol.entry, location, citation);
    default:
      return ParseNumberedLocation(symbol.entry, location, citation);
  }
}

// --- Symbol, issue and date -----------------------------------------------------

bool CPublicationReferenceParser::FetchPublication(uint32_t entry,
                                                   sgutil::TMngPointer<IPublication>& publication) {
  // An unavailable publication becomes an ordinary false, so that parsing can go on to another
  // choice or report the place. Other exceptions pass through to the caller.
  try {
    m_provider->GetPublication(publication, entry);
  } catch (const CPublicationNotAvailableException&) {
    return false;
  }
  return publication != nullptr;
}

namespace {

// The entry's periodical operations; null when it is none or cannot be had.
IPeriodicalPublication* PeriodicalOf(IPublicationCollectionObjectsProvider& provider,
                                     uint32_t entry,
                                     sgutil::TMngPointer<IPeriodicalPublication>& periodical) {
  // The returned pointer refers to the object that periodical holds, so the caller has to keep
  // periodical alive for as long as it uses the result.
  try {
    provider.GetPeriodicalPublication(periodical, entry);
  } catch (const CPublicationNotAvailableException&) {
    periodical = {};
  }
  return periodical.Get();
}

}  // namespace

// Settles the entry, and with it the issue where one is given. On failure the cursor is not put
// back; ParseReference reports the error from the start it saved.
bool CPublicationReferenceParser::ParseSymbol(SSymbol& symbol) {
  SToken token;
  // Word mode keeps a symbol with digits together: ab12 would otherwise fall apart into ab and 12.
  if (!NextToken(token, true)) return false;
  fenk::UnifyScriptsForLookup(token.text);
  ICardCatalog& catalog = *m_library->GetCardCatalog();
  std::vector<uint32_t> entries;
  catalog.FindEntriesBySymbol(entries, token.text, false, 0, 0);

  // Periodicals go to the candidates of an issue form; any other card is
  // the plain candidate. Volume sets step aside for their volumes.
  std::vector<uint32_t> firstList;
  std::vector<uint32_t> secondList;
  std::optional<uint32_t> plain;
  for (const uint32_t entry : entries) {
    uint32_t index = 0;
    if (!catalog.FindCard(entry, index)) continue;
    IPublicationCard& card = *catalog.GetCard(index);
    if (card.IsVolumeSet()) continue;
    if (!card.HasKind(kPeriodicalCard)) {
      // A later plain card replaces an earlier one, so the last in the catalog's order is used.
      plain = entry;
    } else if (entries.size() > 1) {
      // When the symbol has several entries, a periodical is only a candidate for an issue form,
      // and how its pages are numbered is not asked.
      firstList.push_back(entry);
    } else {
      sgutil::TMngPointer<IPeriodicalPublication> periodical;
      if (IPeriodicalPublication* issues = PeriodicalOf(*m_provider, entry, periodical)) {
        (issues->ArePagesNumberedPerIssue() ? firstList : secondList).push_back(entry);
      }
    }
  }
  if (firstList.empty() && secondList.empty() && !plain) return false;

  // The two lists are never both filled, since the second gets an entry only when the catalog
  // found exactly one.
  const std::vector<uint32_t>& candidates = firstList.empty() ? secondList : firstList;
  if (firstList.empty() && secondList.empty()) {
    symbol.entry = *plain;
  } else if (ParseIssueNumber(candidates, symbol) || ParseIssueDate(candidates, symbol)) {
    // The form chose the entry.
  } else if (firstList.empty()) {
    // A single periodical whose pages are not numbered per issue can be cited without an issue.
    // Candidates from the first list need one, unless a plain card can take their place.
    symbol.entry = secondList.front();
  } else if (plain) {
    symbol.entry = *plain;
  } else {
    return false;
  }
  if (!m_library->IsEntryAvailable(symbol.entry)) return false;
  uint32_t index = 0;
  if (!catalog.FindCard(symbol.entry, index)) return false;
  IPublicationCard& card = *catalog.GetCard(index);
  // Taken from the card, because the typed token was altered for the lookup.
  symbol.text = card.GetSymbol();
  // The cap keeps a large unsigned year from turning negative, where 0xFFFFFFFF would become -1,
  // the mark for not set.
  symbol.year =
      static_cast<int32_t>(std::min<uint32_t>(card.GetYear(), std::numeric_limits<int32_t>::max()));
  symbol.kind = GetLocationKind(symbol.entry);
  return true;
}

bool CPublicationReferenceParser::ParseIssueNumber(const std::vector<uint32_t>& candidates,
                                                   SSymbol& symbol) {
  // An issue number carries no year that could choose between several entries, so it needs a
  // single candidate.
  if (candidates.size() != 1) return false;
  const uint32_t entry = candidates.front();
  ICardCatalog& catalog = *m_library->GetCardCatalog();
  uint32_t index = 0;
  if (!catalog.FindCard(entry, index) || !catalog.GetCard(index)->HasKind(kPeriodicalCard) ||
      !m_library->IsEntryAvailable(entry)) {
    return false;
  }
  sgutil::TMngPointer<IPublication> publication;
  if (!FetchPublication(entry, publication)) return false;
  const CPublicationLocationInfo* location = &publication->GetLocationInfo();
  if (location == nullptr || !HasPair(*location, kIssueNumberPair)) return false;

  const char16_t* start = m_position;
  SToken sign;
  SToken number;
  std::optional<int32_t> value;
  if (NextToken(sign, false) && sign.text.size() == 1 && IsIssueSign(sign.text[0]) &&
      NextToken(number, false) && number.kind == TokenKind::kNumber &&
      (value = ParseNumber(number.text)) && *value != 0) {
    sgutil::TMngPointer<IPeriodicalPublication> periodical;
    IPeriodicalPublication* issues = PeriodicalOf(*m_provider, entry, periodical);
    uint32_t issue = 0;
    if (issues != nullptr && issues->FindIssueByNumber(static_cast<uint32_t>(*value), issue)) {
      symbol.entry = entry;
      symbol.issue = *value;
      return true;
    }
  }
  // Also reached when the sign and number were read but no such issue exists; ParseIssueDate then
  // starts on the same text.
  m_position = start;
  return false;
}

bool CPublicationReferenceParser::ParseIssueDate(const std::vector<uint32_t>& candidates,
                                                 SSymbol& symbol) {
  std::vector<int> fields;
  if (candidates.size() == 1) {
    const uint32_t entry = candidates.front();
    sgutil::TMngPointer<IPublication> publication;
    if (!m_library->IsEntryAvailable(entry) || !FetchPublication(entry, publication)) {
      return false;
    }
    const CPublicationLocationInfo* location = &publication->GetLocationInfo();
    if (location != nullptr && HasPair(*location, kIssueDatePair)) fields.push_back(1);
    fields.push_back(3);
  } else {
    fields = {2, 4};
  }
  // The order is one of preference: the first format that leads to an issue ends the search, and
  // one that fails has put the cursor back.
  for (const int field : fields) {
    if (m_dateFormats->GetClueNumber(kDateFormatType, field) == 0) continue;
    // Used with its markup, unlike the other clue texts, because the year, month and day codes are
    // themselves above 0xFA00.
    const fenk::CFENKString format = m_dateFormats->GetClueText(kDateFormatType, field, 0);
    if (MatchDateFormat(format, candidates, symbol)) return true;
  }
  return false;
}

// Walks the format code by code and takes one token of text for each code that is not blank: a
// number for a date code, the identical single character for any other.
bool CPublicationReferenceParser::MatchDateFormat(const fenk::CFENKString& format,
                                                  const std::vector<uint32_t>& candidates,
                                                  SSymbol& symbol) {
  const char16_t* start = m_position;
  const auto fail = [&] {
    m_position = start;
    return false;
  };
  std::optional<int32_t> year;
  std::optional<int32_t> month;
  std::optional<int32_t> day;
  bool matched = false;
  for (const char16_t code : format) {
    // Blanks in the format are passed over because NextToken skips those in the text, so the two
    // need not agree in spacing.
    if (fenk::IsWhiteSpaceCode(code)) continue;
    SToken token;
    if (!NextToken(token, false)) return fail();
    if (code == kYearCode || code == kMonthCode || code == kDayCode) {
      if (token.kind != TokenKind::kNumber) return fail();
      const std::optional<int32_t> value = ParseNumber(token.text);
      if (!value) return fail();
      (code == kYearCode ? year : code == kMonthCode ? month : day) = value;
    } else if (token.text.size() != 1 || token.text[0] != code) {
      return fail();
    }
    matched = true;
  }
  // A format of blanks alone matches nothing.
  if (!matched) return fail();
  // Short years are completed around 30: 5 becomes 2005, 30 becomes 1930 and 98 becomes 1998,
  // while 1998 stays as it is.
  if (year && *year < 30) {
    *year += 2000;
  } else if (year && *year < 100) {
    *year += 1900;
  }

  std::optional<uint32_t> chosen;
  ICardCatalog& catalog = *m_library->GetCardCatalog();
  // Without a year in the format the first candidate is taken; with one, the first whose card
  // shows that year.
  for (const uint32_t entry : candidates) {
    uint32_t index = 0;
    if (!year || (catalog.FindCard(entry, index) &&
                  catalog.GetCard(index)->GetYear() == static_cast<uint32_t>(*year))) {
      chosen = entry;
      break;
    }
  }
  if (!chosen) return fail();
  sgutil::TMngPointer<IPeriodicalPublication> periodical;
  IPeriodicalPublication* issues = PeriodicalOf(*m_provider, *chosen, periodical);
  uint32_t issue = 0;
  if (issues == nullptr ||
      !issues->FindIssueByDate(static_cast<uint32_t>(month.value_or(0)),
                               static_cast<uint32_t>(day.value_or(0)), issue)) {
    return fail();
  }
  // Written only once the issue is found, so a failed format leaves the symbol unchanged for the
  // next. Missing parts are kept as -1, although the search above receives 0 for them.
  symbol.entry = *chosen;
  symbol.month = month.value_or(-1);
  symbol.day = day.value_or(-1);
  return true;
}

// --- References -----------------------------------------------------------------

void CPublicationReferenceParser::StopAt(const char16_t* position, bool& stop,
                                         int32_t& errorPosition, int32_t& errorLength) const {
  // The error span runs from the position to the end of the whole text: in a text of 20
  // characters, a stop at 8 gives position 8 and length 12.
  stop = true;
  errorPosition = Offset(position);
  errorLength = Offset(m_end) - errorPosition;
}

void CPublicationReferenceParser::AddWholeDocuments(const SSymbol& symbol,
                                                    CPublicationCitationInfo& citation) {
  std::vector<uint32_t> documents;
  sgutil::TMngPointer<IPeriodicalPublication> periodical;
  IPeriodicalPublication* issues =
      m_provider->IsEntryOfKind(symbol.entry, IPublicationCollection::kPeriodical)
          ? PeriodicalOf(*m_provider, symbol.entry, periodical)
          : nullptr;
  // With a number or month known, only that issue's documents are cited, and the number takes
  // precedence. If the issue is not found the list stays empty; it does not widen to the whole
  // publication.
  if (issues != nullptr && issues->GetIssueCount() != 0 &&
      (symbol.issue != -1 || symbol.month != -1)) {
    uint32_t issue = 0;
    const bool found =
        symbol.issue != -1
            ? issues->FindIssueByNumber(static_cast<uint32_t>(symbol.issue), issue)
            : issues->FindIssueByDate(static_cast<uint32_t>(symbol.month),
                                      static_cast<uint32_t>(std::max(symbol.day, 0)), issue);
    if (found) {
      const uint32_t count = issues->GetIssueDocumentCount(issue);
      for (uint32_t k = 0; k < count; ++k) documents.push_back(issues->GetIssueDocument(issue, k));
    }
  } else {
    sgutil::TMngPointer<IPublication> publication;
    if (!FetchPublication(symbol.entry, publication)) return;
    const uint32_t count = publication->GetDocumentCount();
    for (uint32_t document = 0; document < count; ++document) documents.push_back(document);
  }
  for (const uint32_t document : documents) {
    CDocumentReference reference;
    m_provider->MakeDocumentReference(reference, symbol.entry, static_cast<int32_t>(document));
    citation.GetTextReferences().emplace_back(reference, -1, -1);
  }
}

bool CPublicationReferenceParser::ParseReference(CPublicationCitationInfo& citation, bool& stop,
                                                 int32_t& errorPosition, int32_t& errorLength) {
  const char16_t* start = m_position;
  SSymbol symbol;
  if (!ParseSymbol(symbol)) {
    StopAt(start, stop, errorPosition, errorLength);
    return false;
  }
  citation.SetSymbol(symbol.text);
  // These go in before the location is resolved, since ResolveCitation learns the symbol, year and
  // issue from the citation alone.
  citation.SetNumber(kYearNumber, symbol.year);
  citation.SetNumber(kMonthNumber, symbol.month);
  citation.SetNumber(kDayNumber, symbol.day);
  citation.SetNumber(kIssueNumber, symbol.issue);
  // A symbol with nothing behind it cites whole documents, and the separator that follows is
  // consumed here.
  if (EndOfReference()) {
    AddWholeDocuments(symbol, citation);
    return true;
  }
  const char16_t* afterSymbol = m_position;
  if (!ParseLocation(symbol, citation)) {
    StopAt(m_position, stop, errorPosition, errorLength);
    return false;
  }
  std::vector<CDocumentTextReference> references;
  if (!m_library->GetLibrarian()->ResolveCitation(citation, references, true, m_provider)) {
    // The numbers were well formed but name no place, and the cursor already stands behind them.
    // The error therefore points back to where the location began.
    StopAt(afterSymbol, stop, errorPosition, errorLength);
    return false;
  }
  citation.GetTextReferences() = references;
  // Left-over text does not discard the citation: it is returned as a success with stop set, and
  // the error span covers the unread rest.
  if (!EndOfReference()) StopAt(m_position, stop, errorPosition, errorLength);
  return true;
}

bool CPublicationReferenceParser::ParseReferences(const char16_t* first, const char16_t* end,
                                                  std::vector<CPublicationCitationInfo>& citations,
                                                  bool& stop, int32_t& errorPosition,
                                                  int32_t& errorLength) {
  // m_first stays fixed as the base for error offsets, while the other two move with the scan.
  m_first = m_previous = m_position = first;
  m_end = end;
  m_firstToken = first;
  while (m_firstToken != nullptr && m_firstToken != m_end && IsBlank(*m_firstToken)) ++m_firstToken;
  stop = false;
  errorPosition = 0;
  errorLength = 0;
  // An empty or blank text returns false with stop still false, which tells it apart from a text
  // that could not be parsed.
  if (first == nullptr || AtEnd()) return false;
  for (;;) {
    // A new citation for each round, so that numbers from one reference cannot remain in the next.
    CPublicationCitationInfo citation;
    // Citations from earlier rounds stay in the caller's list even though the result is false. The
    // list is appended to and never cleared here.
    if (!ParseReference(citation, stop, errorPosition, errorLength)) return false;
    citations.push_back(citation);
    if (stop || AtEnd()) return true;
  }
}

bool CPublicationReferenceParser::ParseReferences(const fenk::CFENKString& text,
                                                  std::vector<CPublicationCitationInfo>& citations,
                                                  bool& stop, int32_t& errorPosition,
                                                  int32_t& errorLength) {
  // The scan works on pointers into the text, so the text must not change during the call; the
  // next call sets them anew.
  return ParseReferences(text.data(), text.data() + text.size(), citations, stop, errorPosition,
                         errorLength);
}

}  // namespace ure

#pragma once
// CPublicationReferenceParser: reads references to publications out of a
// FENK text: a publication symbol, optionally an issue number or a date,
// then location elements (number ranges with marker words), several
// references separated by separator codes. Each reference found becomes a
// CPublicationCitationInfo: the symbol and year of the chosen card, month,
// day and issue number, the element ranges, and for a reference to a whole
// publication or issue its document references.
//
// The vocabulary (separators, punctuation, range word, date formats, marker
// words, number names) is language data: the publication clues of the
// library's language and each publication's reference format info.
//
// The parser is made on the stack for one call and borrows the library and
// the objects provider, which must outlive it. A publication that is not
// available counts as absent; every other exception of the library, the
// publications or the clues passes through. One thread at a time.

#include <cstdint>
#include <optional>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {
class IPubCluesInfo;
class IScriptsInfo;
}  // namespace fenk

namespace ure {

class CPublicationCitationInfo;
class CPublicationLocationInfo;
class ILibrary;
class IPublication;
class IPublicationCollectionObjectsProvider;
class IPublicationReferenceFormatInfo;

class CPublicationReferenceParser {
 public:
  // The citation numbers that a reference fills: the date and issue, and
  // the first and last value of each location element.
  static constexpr uint32_t kYearNumber = 0;
  static constexpr uint32_t kMonthNumber = 1;
  static constexpr uint32_t kDayNumber = 2;
  static constexpr uint32_t kIssueNumber = 3;

  // Reads the clues of the library's language; their exceptions pass on.
  CPublicationReferenceParser(ILibrary& library, IPublicationCollectionObjectsProvider& provider);
  ~CPublicationReferenceParser();
  CPublicationReferenceParser(const CPublicationReferenceParser&) = delete;
  CPublicationReferenceParser& operator=(const CPublicationReferenceParser&) = delete;

  // Parses the codes [first, end) and appends a citation per reference.
  // True when every reference read parsed; the stop flag then marks text
  // after the last one that is no further reference, from error position
  // (in codes from first) for error length codes. False when a reference
  // failed (stop flag set, the error range covering the rest of the text
  // from where it went wrong; the citations before it stay appended) or
  // when the text holds nothing but blanks (stop flag clear).
  bool ParseReferences(const char16_t* first, const char16_t* end,
                       std::vector<CPublicationCitationInfo>& citations, bool& stop,
                       int32_t& errorPosition, int32_t& errorLength);
  bool ParseReferences(const fenk::CFENKString& text,
                       std::vector<CPublicationCitationInfo>& citations, bool& stop,
                       int32_t& errorPosition, int32_t& errorLength);

 private:
  enum class TokenKind { kWord = 1, kNumber = 2, kClue = 3 };
  struct SToken {
    fenk::CFENKString text;
    TokenKind kind = TokenKind::kWord;
  };
  // A location element's first and last value (-1: a single number).
  struct SRange {
    int32_t first = -1;
    int32_t last = -1;
  };
  // What the symbol step found.
  struct SSymbol {
    fenk::CFENKString text;
    uint32_t entry = 0;
    int32_t year = -1;
    int32_t issue = -1;
    int32_t month = -1;
    int32_t day = -1;
    int kind = 1;
  };

  // --- Scanning ---
  bool NextToken(SToken& token, bool wordMode);
  void UnreadToken() { m_position = m_previous; }
  bool AtEnd();
  bool EndOfReference();
  bool IsBlank(char16_t code) const;
  bool IsClueCode(char16_t code) const;
  bool IsDigit(char16_t code) const;
  // A code of the issue-number signs (the script's code names 21 and 25).
  bool IsIssueSign(char16_t code) const;
  std::optional<int32_t> ParseNumber(const fenk::CFENKString& token) const;
  fenk::CFENKString Lower(const fenk::CFENKString& text) const;
  int32_t Offset(const char16_t* position) const;

  // --- Location elements ---
  bool MatchFormatItem(const fenk::CFENKString& token, IPublicationReferenceFormatInfo& info,
                       int type, int field, uint32_t& index);
  bool ParseNumberOrName(int type, IPublicationReferenceFormatInfo& info, int32_t& value);
  bool ParseNumberRange(int type, IPublicationReferenceFormatInfo& info,
                        std::vector<SRange>& ranges);
  bool ParseElement(int type, uint32_t entry, bool bareNumbers, SRange& range);
  bool ParseLocation(const SSymbol& symbol, CPublicationCitationInfo& citation);
  bool ParseNumberedLocation(uint32_t entry, const CPublicationLocationInfo& location,
                             CPublicationCitationInfo& citation);
  bool ParseSingleLocation(uint32_t entry, const CPublicationLocationInfo& location,
                           CPublicationCitationInfo& citation);
  int GetLocationKind(uint32_t entry);

  // --- Symbol, issue and date ---
  bool ParseSymbol(SSymbol& symbol);
  bool ParseIssueNumber(const std::vector<uint32_t>& candidates, SSymbol& symbol);
  bool ParseIssueDate(const std::vector<uint32_t>& candidates, SSymbol& symbol);
  bool MatchDateFormat(const fenk::CFENKString& format, const std::vector<uint32_t>& candidates,
                       SSymbol& symbol);

  // --- References ---
  bool ParseReference(CPublicationCitationInfo& citation, bool& stop, int32_t& errorPosition,
                      int32_t& errorLength);
  void AddWholeDocuments(const SSymbol& symbol, CPublicationCitationInfo& citation);
  void StopAt(const char16_t* position, bool& stop, int32_t& errorPosition,
              int32_t& errorLength) const;
  // The entry's publication; false when it is not available.
  bool FetchPublication(uint32_t entry, sgutil::TMngPointer<IPublication>& publication);

  ILibrary* m_library;
  IPublicationCollectionObjectsProvider* m_provider;
  const char16_t* m_first = nullptr;
  const char16_t* m_end = nullptr;
  // Where the text's first token starts, after any leading blanks.
  const char16_t* m_firstToken = nullptr;
  const char16_t* m_previous = nullptr;
  const char16_t* m_position = nullptr;
  sgutil::TMngPointer<fenk::IPubCluesInfo> m_clues;
  fenk::CFENKString m_separators;
  fenk::CFENKString m_punctuation;
  fenk::CFENKString m_rangeSeparators;
  fenk::CFENKString m_rangeWord;
  // The date formats, per publication type, over the same clues.
  sgutil::TMngPointer<IPublicationReferenceFormatInfo> m_dateFormats;
  fenk::IScriptsInfo* m_scripts;
  uint16_t m_language;
  bool m_rightToLeft = false;
};

}  // namespace ure

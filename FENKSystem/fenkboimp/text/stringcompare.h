#pragma once
// CStringCompare: the standard collation of one FENK language, built from
// the system document "ALPHASOR", whose string entries are the section
// headings, and the language's "ALPHABET" document, which defines its
// letters (and may name a dictionary). Its parts are nested classes with
// headers of their own under internal/: the ALPHABET reader (alphaload),
// the letter tables (alphasort), the comparison engine (alphacompare), the
// dictionary (diccontext) with its prefix code (minicode3), and the pool
// the dictionary is carved from (memarea).
//
// Built completely by the constructor; afterwards only the engine's
// buffers and work fields change, under the process-wide collation lock
// that every operation takes, so a collation may be used from any thread.

#include <cstdint>
#include <memory>

#include "fenkboimp/text/istringcompare.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class ILanguage;
class ILanguageCharacterInfo;
class IScript;
class IScriptsInfo;

// A collation dictionary file whose structure is inconsistent: a zero
// bucket count, a region, bucket or context outside the bit stream, a key
// or variant longer than 32 codes, or bits that spell no symbol.
SG_DECLARE_EXCEPTION(CCollationDictionaryFormatException, sgutil::CFormatException);

class CStringCompare : public IStringCompare {
 public:
  class minicode3;
  class diccontext;
  class alphaload;
  class alphasort;
  class alphacompare;

  // Builds the collation of the language from the default session's
  // scripts, languages and character information. Throws what its sources
  // throw: an invalid language index or script, a missing ALPHASOR or
  // ALPHABET document or data-access key, a document that is no FENK
  // document, a missing ALPHASOR entry, a dictionary that cannot be read.
  explicit CStringCompare(uint16_t language);
  ~CStringCompare() override;
  CStringCompare(const CStringCompare&) = delete;
  CStringCompare& operator=(const CStringCompare&) = delete;

  uint16_t CompareBinary(const char16_t* a, uint32_t countA, const char16_t* b,
                         uint32_t countB) override;
  uint16_t Compare(const char16_t* a, uint32_t countA, const char16_t* b, uint32_t countB) override;
  uint16_t CompareSeparators(const char16_t* a, uint32_t countA, const char16_t* b,
                             uint32_t countB) override;
  uint16_t CompareEquivalent(const char16_t* a, uint32_t countA, const char16_t* b,
                             uint32_t countB) override;
  uint16_t CompareFirstEquivalent(const char16_t* a, uint32_t countA, const char16_t* b,
                                  uint32_t countB) override;
  uint16_t CompareByMode(const char16_t* a, uint32_t countA, const char16_t* b, uint32_t countB,
                         int mode) override;
  bool MatchPrefix(const char16_t* text, uint32_t count, const char16_t* pattern,
                   uint32_t patternCount, int mode, uint32_t& matched) override;
  bool MatchSuffix(const char16_t* text, uint32_t count, const char16_t* pattern,
                   uint32_t patternCount, int mode, uint32_t& matched) override;
  uint16_t CompareCharacters(const char16_t* a, uint32_t countA, const char16_t* b,
                             uint32_t countB) override;
  uint32_t GetSortKey(const char16_t* text, uint32_t count, uint8_t* buffer,
                      uint32_t bytes) override;
  bool IsSeparatorCharacter(const char16_t* character, uint32_t count) override;
  int ApplyDictionary(const char16_t* text, uint32_t count, const char16_t*& codes,
                      uint32_t& outCount) override;
  bool GetPreparedText(const char16_t* text, uint32_t count, char16_t* buffer, uint32_t capacity,
                       uint32_t& length) override;

 private:
  // The ranks of the letters of the text prepared with every character
  // mapped (at most kKeyBytes of them fit a caller's buffer): the first
  // level of a sort key, which tells whether marks change a letter.
  uint32_t GetLetterKey(const char16_t* text, uint32_t count, uint8_t* buffer, uint32_t bytes);

  // Walks text and pattern by characters from the start (or the end),
  // passing over the characters the kind ignores.
  bool MatchEdge(const char16_t* text, uint32_t count, const char16_t* pattern,
                 uint32_t patternCount, bool forwards, bool letters, bool equivalent,
                 uint32_t& matched);

  uint16_t language_;
  IScriptsInfo* scripts_;
  ILanguageCharacterInfo* characters_;
  sgutil::TMngPointer<ILanguage> languageObject_;
  sgutil::TMngPointer<IScript> script_;
  std::unique_ptr<alphasort> letters_;
  std::unique_ptr<alphacompare> engine_;
};

}  // namespace fenk

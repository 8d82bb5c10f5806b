#pragma once
// CLanguageCharacterInfo: the character data of one FENK language, read
// from "CHAR_DEF.INE" in the language's folder (the data-access key
// "LANGUAGE" of the default session), with the tables built from it: a
// class for every code (kind and flags, at most 256 distinct classes), the
// case tables of the pages that hold cased codes, the multi-code case
// pairs, the contextual form records, the split forms of ligatures and the
// prefix trees of the special sequences, substitutions and equivalent
// spellings. docs/formats/chardef.md describes the file.
//
// The constructor reads everything or throws: CInvalidLanguageCharDataException
// for bad contents, CInvalidLanguageIndexException for an index without a
// language, and the data access's and document reader's exceptions for a
// missing or malformed file. Afterwards the object never changes and every
// operation may run on any thread.
//
// EnumerateEquivalentVariations replaces at most the first
// kMaxEquivalentMatches matches of a text (2^10 - 1 variations); later
// matches stay as they are.
//
// This source also holds the script questions about Unicode text at the
// end. CInvalidScriptNumberException ("Invalid script number") is declared
// with the font-to-script maps that throw it (fenkbase/fonts/fontscriptmap.h).

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fenkbase/conversion/unicodescripts.h"
#include "fenkboimp/internal/prefixmap.h"
#include "fenkboimp/languages/ilanguagecharacterinfo.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"

namespace sgutil {
class CSession;
}

namespace fenk {

class IScript;
class IScriptsInfo;

// Misuse of the character information: a type outside 1 to 23, a column a
// type lacks. Its text starts with the line "A LanguageCharacterInfo logic
// exception has occurred.".
class CLanguageCharacterInfoLogicException : public sgutil::CLogicException {
 public:
  using sgutil::CLogicException::CLogicException;
  std::u16string GetMessage() const override;
};
// Bad contents of "CHAR_DEF.INE"; the text names the entries at fault.
SG_DECLARE_EXCEPTION(CInvalidLanguageCharDataException, CLanguageCharacterInfoLogicException);

inline constexpr std::size_t kMaxEquivalentMatches = 10;

class CLanguageCharacterInfo : public ILanguageCharacterInfo {
 public:
  // Loads the character data of the language of the default session.
  CLanguageCharacterInfo(uint16_t language, IScriptsInfo& scripts);
  ~CLanguageCharacterInfo() override;
  CLanguageCharacterInfo(const CLanguageCharacterInfo&) = delete;
  CLanguageCharacterInfo& operator=(const CLanguageCharacterInfo&) = delete;

  uint16_t GetLanguageIndex() override;
  bool ToLowerCharacter(const char16_t* text, uint32_t count, char16_t* output, uint32_t capacity,
                        uint32_t& produced, bool direct) override;
  bool ToUpperCharacter(const char16_t* text, uint32_t count, char16_t* output, uint32_t capacity,
                        uint32_t& produced, bool direct) override;
  bool MakeLower(const char16_t* text, uint32_t count, char16_t* output, uint32_t capacity,
                 uint32_t& produced, bool direct) override;
  bool MakeUpper(const char16_t* text, uint32_t count, char16_t* output, uint32_t capacity,
                 uint32_t& produced, bool direct) override;
  bool GetContextualForm(const char16_t* text, uint32_t count, int form, char16_t* output,
                         uint32_t capacity, uint32_t& produced) override;
  bool SubstituteSequences(const char16_t* text, uint32_t count, char16_t* output,
                           uint32_t capacity, uint32_t& produced) override;
  uint32_t GetCharacterProperties(char16_t code) override;
  bool HasCharacterProperty(char16_t code, uint32_t property) override;
  char16_t GetFirstCharacterOfType(int type) override;
  int GetCharacterOfTypeCount(int type) override;
  char16_t GetCharacterOfType(int type, int column) override;
  char16_t GetDigit(int digit) override;
  bool IsDigit(char16_t code) override;
  bool IsCharacterOfType(char16_t code, int type) override;
  int GetCase(char16_t code) override;
  char16_t ToLower(char16_t code) override;
  char16_t ToUpper(char16_t code) override;
  bool IsClass127Or128Code(char16_t code) override;
  bool IsClass128Code(char16_t code) override;
  bool IsGroupedCode(char16_t code) override;
  bool IsInEntry11(char16_t code) override;
  bool IsInEntry12(char16_t code) override;
  bool IsInEntry13(char16_t code) override;
  bool IsInEntry14(char16_t code) override;
  bool IsEntry25Code(char16_t code) override;
  bool HasLigatureSplit(char16_t code) override;
  bool GetLigatureSplit(char16_t code, char16_t* output, uint32_t capacity,
                        uint32_t& produced) override;
  bool HasContextualForms() override;
  bool HasContextualForm(char16_t code) override;
  bool UsesIdeographicScript() override;
  bool HasEntry46() override;
  bool HasEquivalents() override;
  bool EnumerateEquivalentVariations(const char16_t* text, uint32_t count,
                                     IEquivalentVariationCallback& callback) override;
  bool HasEntry55() override;
  bool StripListedCharacters(const char16_t* text, uint32_t count, char16_t* output,
                             uint32_t capacity, uint32_t& produced) override;

 private:
  class CWriter;
  struct SClass {
    uint8_t kind;
    uint16_t flags;
  };
  // A multi-code character in two forms (lower and upper case, or the four
  // contextual forms), each of at most kMaxFormCodes codes.
  static constexpr std::size_t kMaxFormCodes = 5;
  using CForm = std::u16string;
  struct SCasePair {
    CForm lower;
    CForm upper;
  };
  // A ligature entry with its split entry: item j of the split entry is
  // the split form of code j of the ligature entry.
  struct SLigatures {
    std::u16string_view codes;
    std::u16string_view splits;
    std::vector<std::size_t> delimiters;
  };
  enum class ECase { Lower, Upper };

  std::u16string_view Entry(std::size_t entry) const;
  void ReadEntries(sgutil::CSession* session, const std::u16string& folder);
  std::vector<std::u16string_view> Characters(std::u16string_view text) const;
  void BuildLigatureSplits();
  void BuildCasePairs();
  void BuildContextualForms();
  void BuildCaseTables();
  void BuildClasses();
  void BuildEquivalents();
  [[noreturn]] void ThrowBadData(const char16_t* message) const;

  const SClass& ClassOf(char16_t code) const { return m_classes[m_classOfCode[code]]; }
  uint16_t Flags(char16_t code) const { return ClassOf(code).flags; }
  bool EntryHolds(std::size_t entry, char16_t code) const;
  int CaseOf(char16_t code) const;
  char16_t LowerOf(char16_t code) const;
  char16_t UpperOf(char16_t code) const;
  char16_t SpecialCharacter(int name, char16_t fallback) const;
  // The script whose digits the language writes.
  sgutil::TMngPointer<IScript> DigitScript() const;
  const SLigatures* LigaturesOf(char16_t code) const;

  // Text operations.
  bool IsCharacterEndCode(char16_t code) const;
  std::size_t FirstCharacterLength(std::u16string_view text) const;
  const SCasePair* FindCasePair(std::u16string_view character, ECase from) const;
  void ConvertCodes(std::u16string_view character, ECase to, CWriter& out) const;
  void ConvertCharacter(std::u16string_view character, ECase to, bool direct, CWriter& out) const;
  bool ConvertText(const char16_t* text, uint32_t count, ECase to, char16_t* output,
                   uint32_t capacity, uint32_t& produced, bool direct) const;
  bool ConvertOneCharacter(const char16_t* text, uint32_t count, ECase to, char16_t* output,
                           uint32_t capacity, uint32_t& produced, bool direct) const;
  template <class Map>
  auto LongestMatch(const Map& map, std::u16string_view text) const;
  // What a text's code converts to when it is a character of its own that
  // starts no sequence and has no case pair: kComplexCode when it is not,
  // else kSimpleCode | the converted code. Worked out at a code's first
  // conversion and kept, per direction, in pages of kPageCodes codes that
  // are made when a code of theirs is first converted: a text touches few
  // of them, and an object that is made and dropped soon costs no table of
  // every code.
  static constexpr uint32_t kUnknownCode = 0;
  static constexpr uint32_t kComplexCode = 1;
  static constexpr uint32_t kSimpleCode = 0x10000;
  static constexpr std::size_t kPageCodes = 256;
  static constexpr std::size_t kPagesPerCase = 0x10000 / kPageCodes;
  uint32_t SimpleConversion(char16_t code, ECase to) const;
  uint32_t* SimpleConversionPage(char16_t code, ECase to) const;

  uint16_t m_language;
  IScriptsInfo& m_scripts;
  sgutil::TMngPointer<IScript> m_script;
  int m_scriptNumber = 0;

  // All entries in one buffer; entry i is [m_entryStarts[i], m_entryStarts[i + 1]).
  std::u16string m_entries;
  std::vector<std::size_t> m_entryStarts;

  std::vector<SClass> m_classes;
  std::unique_ptr<uint8_t[]> m_classOfCode;

  // The case tables: what is added to a code (modulo 2^16) to lower or
  // raise it, 0 for a code without a pair. Kept in pages of
  // kCasePageCodes codes, made for the pages that hold a pair; every other
  // page is page 0 of m_casePages, which stays zero. Cased codes far apart
  // in the code space so cost a page each, not a table of the span.
  static constexpr std::size_t kCasePageCodes = 256;
  using CCasePage = std::array<char16_t, kCasePageCodes>;
  using CCasePages = std::array<uint16_t, 0x10000 / kCasePageCodes>;
  char16_t ThroughCase(const CCasePages& pages, char16_t code) const;
  CCasePages m_lowerPages{};
  CCasePages m_upperPages{};
  std::vector<CCasePage> m_casePages = std::vector<CCasePage>(1);

  static constexpr std::size_t kCaseBuckets = 1009;
  static constexpr uint32_t kNoPair = UINT32_MAX;
  std::vector<SCasePair> m_casePairs;
  // Chains of pairs by the hash of each form.
  std::array<uint32_t, kCaseBuckets> m_lowerBuckets{};
  std::array<uint32_t, kCaseBuckets> m_upperBuckets{};
  std::vector<uint32_t> m_nextByLower;
  std::vector<uint32_t> m_nextByUpper;

  std::array<SLigatures, 3> m_ligatures;
  // Records of the four forms (isolated, initial, medial, final) in which
  // some form has several codes.
  std::vector<std::array<CForm, 4>> m_formRecords;

  // The lists of entries 49 to 54, when the entry is not empty.
  std::array<std::optional<internal::CPrefixMap>, 6> m_lists;

  // The pages of SimpleConversion's answers, lowering's then raising's;
  // null until a code of the page is asked, then kUnknownCode until that
  // code is. Pages are put in and filled from any thread, one code at a
  // time.
  mutable std::array<std::atomic<uint32_t*>, 2 * kPagesPerCase> m_simpleConversionPages{};
};

}  // namespace fenk

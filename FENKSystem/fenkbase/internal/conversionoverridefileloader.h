#pragma once
// The loaders of the conversion-override files
// (docs/formats/conversion-override-file.md): a keyword file of sections,
// each of which becomes one extra conversion table block. The keywords are
// the header (its number leads every table written after it), the start
// of a section (its value names the table: direction, and for code pages
// the code page), the end (the table is written), an option (only right
// after a start), two markers and the empty ranges; every other paragraph
// is a rule (fenkbase/conversion/overriderule.h). Invalid ranges and rules are
// skipped.
//
// Everything happens in the constructor: the parse tables are loaded
// (their exceptions pass through), the file is opened as a FENK document
// and parsed, and each section's table is put into the output place of its
// direction (and code page); a later table for the same place replaces the
// earlier. A misplaced start or option, a file that ends inside a
// section, and a section too large for a table's 16-bit counts and
// lengths throw the loader's format exception; tables written before stay
// in their places.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fenkbase/conversion/resourcetables.h"
#include "fenkbase/system/fenkconfigurationfileparser.h"
#include "sgutil/streams/istream.h"

namespace fenk::internal {

class CConversionOverrideFileLoader : public IFENKKeywordProcessor, public IFENKLineProcessor {
 public:
  bool ProcessKeyword(uint32_t keywordNumber, int32_t number, const CFENKString& keyword,
                      const CFENKString& value) override;
  void EndOfFile() override;
  bool ProcessUnknownParagraph(const CFENKString& paragraph) override;

 protected:
  CConversionOverrideFileLoader() = default;
  ~CConversionOverrideFileLoader() override = default;

  // Parses the file; the derived constructor calls it.
  void Load(sgutil::TIStream<char>& file);

  // The start value's table: sets the direction (and code page).
  virtual void StartTable(const CFENKString& value) = 0;
  // How the strings of the current table are stored.
  virtual bool HeaderAndReplacementsAsBytes() const = 0;
  virtual bool KeysAsBytes() const = 0;
  // Puts the finished table into its place.
  virtual void PutTable(ExtraConversionTable table) = 0;
  [[noreturn]] virtual void ThrowFormat(const std::u16string& message) const = 0;
  // "codepage" or "unicode", as the messages name the file.
  virtual const char16_t* FileKind() const = 0;

  uint16_t m_direction = 0;

 private:
  enum class EState { None, Header, Start, Option, Mark1, Mark2, Range, End };

  ExtraConversionTable WriteTable() const;

  EState m_state = EState::None;
  bool m_sectionOpen = false;
  uint16_t m_header = 0;
  std::vector<std::pair<uint16_t, uint16_t>> m_ranges;
  std::vector<std::pair<CFENKString, std::vector<CFENKString>>> m_entries;
};

class CUnicodeConversionOverrideFileLoader : public CConversionOverrideFileLoader {
 public:
  CUnicodeConversionOverrideFileLoader(sgutil::TIStream<char>& file,
                                       ExtraConversionTable& fenkToUnicode,
                                       ExtraConversionTable& unicodeToFENK);

 private:
  void StartTable(const CFENKString& value) override;
  bool HeaderAndReplacementsAsBytes() const override { return false; }
  bool KeysAsBytes() const override { return false; }
  void PutTable(ExtraConversionTable table) override;
  [[noreturn]] void ThrowFormat(const std::u16string& message) const override;
  const char16_t* FileKind() const override { return u"unicode"; }

  ExtraConversionTable& m_fenkToUnicode;
  ExtraConversionTable& m_unicodeToFENK;
};

class CCodePageConversionOverrideFileLoader : public CConversionOverrideFileLoader {
 public:
  CCodePageConversionOverrideFileLoader(sgutil::TIStream<char>& file,
                                        ExtraConversionTables& fenkToCodePage,
                                        ExtraConversionTables& codePageToFENK);

 private:
  void StartTable(const CFENKString& value) override;
  // FENK to code page writes bytes where the code page is written.
  bool HeaderAndReplacementsAsBytes() const override { return m_direction == 1; }
  bool KeysAsBytes() const override { return m_direction != 1; }
  void PutTable(ExtraConversionTable table) override;
  [[noreturn]] void ThrowFormat(const std::u16string& message) const override;
  const char16_t* FileKind() const override { return u"codepage"; }

  uint32_t m_codePage = 0;
  ExtraConversionTables& m_fenkToCodePage;
  ExtraConversionTables& m_codePageToFENK;
};

}  // namespace fenk::internal

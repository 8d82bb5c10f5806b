#pragma once
// CUrduData: the Urdu letter-run table, an automarkup table of its own. The language's document
// "NASKH-TA.BLE" lists, line by line, a code G and the run of letters that
// G stands for; asked about a text, the table finds the G of the listed
// run that ends the text, so that the normaliser of indexed words can turn
// a word that is exactly one run into its G.
//
// The table is keyed by a run's first and last letter (at most 80 of
// each) and its length class. Loaded by the constructor and read-only
// afterwards, so any thread may look up once it is built.

#include <cstdint>
#include <string>
#include <vector>

#include "fenkbase/document/documentautomarkup.h"
#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"

namespace fenk {

class IScript;
class IScriptsInfo;

class CUrduData : public IDocumentAutomarkup {
 public:
  // Loads "NASKH-TA.BLE" from the language's folder under "LANGUAGE"
  // through the default session. A missing document (or a language without
  // one) leaves the table empty; a malformed one throws
  // CDocumentAreaDataTableInvalidFormatException "Invalid data.", as do the
  // data-access and document exceptions of a file that cannot be read.
  explicit CUrduData(uint16_t language);
  // A table from the codes of a document's text, as the constructor reads
  // them; the same exceptions.
  explicit CUrduData(const std::u16string& text);
  ~CUrduData() override;
  CUrduData(const CUrduData&) = delete;
  CUrduData& operator=(const CUrduData&) = delete;

  // When the text ends with a listed run (with the marks of its letters and
  // the codes that follow its last letter): true, the number of codes at the
  // end to replace, and the codes that replace them (the first letter's
  // FENK marks, G, then the codes after the last letter). The plain text is
  // not used.
  bool FindReplacement(const char16_t* text, uint32_t textLength, const char16_t* plainText,
                       uint32_t plainLength, uint32_t& replacedCount,
                       CFENKString& replacement) override;
  // The table has no header words and no numbering.
  uint32_t GetHeaderWord16() override { return 0; }
  uint32_t GetHeaderWord17() override { return 0; }
  uint32_t GetHeaderWord19() override { return 0; }
  void ResetNumbering() override {}

 private:
  void Load(const std::u16string& text);
  bool IsDiacritic(char16_t code) const;

  IScriptsInfo* scripts_;  // of the default session, not owned
  sgutil::TMngPointer<IScript> script_;

  std::u16string finals_;
  std::u16string initials_;
  std::vector<uint16_t> counts_;
  std::vector<uint32_t> offsets_;  // in 16-bit units of the entry store
  std::vector<char16_t> store_;
};

}  // namespace fenk

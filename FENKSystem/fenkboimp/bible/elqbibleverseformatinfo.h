#pragma once
// CELQBibleVerseFormatInfo: the verse punctuation of the "ELQ" Bible
// version in one language, read from "GV_PUNCT" in the language's folder
// (the data-access key "LANGUAGE" of a session): a FENK string file of
// texts, one per entry (docs/formats/bible.md).
//
// The constructor reads the file whole and registers it as a critical
// file, or throws: CInvalidLanguageIndexException for an index without a
// language, the data access's and document reader's exceptions for a
// missing or malformed file. Afterwards the object never changes.

#include <cstdint>
#include <vector>

#include "fenkboimp/bible/ibibleverseformatinfo.h"

namespace sgutil {
class CSession;
}

namespace fenk {

class CELQBibleVerseFormatInfo : public IBibleVerseFormatInfo {
 public:
  CELQBibleVerseFormatInfo(sgutil::CSession* session, uint16_t language);
  ~CELQBibleVerseFormatInfo() override;
  CELQBibleVerseFormatInfo(const CELQBibleVerseFormatInfo&) = delete;
  CELQBibleVerseFormatInfo& operator=(const CELQBibleVerseFormatInfo&) = delete;

  CFENKString GetOmissionMark() const override { return Text(4); }
  bool IsInEntry1(char16_t code) const override { return Contains(1, code); }
  CFENKString GetCitationOpeningMark(uint32_t selector) const override {
    return Text(selector == 1 ? 13 : 11);
  }
  CFENKString GetCitationClosingMark(uint32_t selector) const override {
    return Text(selector == 1 ? 14 : 12);
  }
  CFENKString GetEntry2Text() const override { return Text(2); }
  CFENKString GetEntry3Text() const override { return Text(3); }
  uint32_t GetEntry10Length() const override { return Length(10); }
  char16_t GetEntry10Code(uint32_t position) const override { return Code(10, position); }
  uint32_t GetEntry7Length() const override { return Length(7); }
  char16_t GetEntry7Code(uint32_t position) const override { return Code(7, position); }
  char16_t GetEntry8Code(uint32_t position) const override { return Code(8, position); }
  bool IsInEntry9(char16_t code) const override { return Contains(9, code); }

 private:
  const CFENKString& Text(uint32_t entry) const;
  uint32_t Length(uint32_t entry) const { return static_cast<uint32_t>(Text(entry).size()); }
  // std::out_of_range past the text.
  char16_t Code(uint32_t entry, uint32_t position) const { return Text(entry).at(position); }
  bool Contains(uint32_t entry, char16_t code) const {
    return Text(entry).find(code) != CFENKString::npos;
  }

  std::vector<CFENKString> m_entries;
};

}  // namespace fenk

#pragma once
// CBibleCluesInfo: the Bible citation clues of one language, read from
// "BIBLE_CL.UES" in the language's folder (the data-access key "LANGUAGE"
// of a session): a FENK string file whose entry 0 starts with the item
// separator and whose every further entry is a list of items between
// separators (docs/formats/bible.md).
//
// The file is read whole by the constructor and closed, so that the object
// never touches the document again and any number of threads may ask it at
// once. The constructor registers the file as a critical file, or throws:
// CInvalidLanguageIndexException for an index without a language, the
// data access's and document reader's exceptions for a missing or
// malformed file, sgutil::CFormatException for a file whose entry 0 is
// empty.

#include <cstdint>
#include <vector>

#include "fenkboimp/bible/ibiblecluesinfo.h"

namespace sgutil {
class CSession;
}

namespace fenk {

class CBibleCluesInfo : public IBibleCluesInfo {
 public:
  CBibleCluesInfo(sgutil::CSession* session, uint16_t language);
  ~CBibleCluesInfo() override;
  CBibleCluesInfo(const CBibleCluesInfo&) = delete;
  CBibleCluesInfo& operator=(const CBibleCluesInfo&) = delete;

  uint32_t GetEntry1ItemCount() const override { return ItemCount(1); }
  CFENKString GetEntry1Item(uint32_t column) const override { return Item(1, column); }
  uint32_t GetEntry2ItemCount() const override { return ItemCount(2); }
  CFENKString GetEntry2Item(uint32_t column) const override { return Item(2, column); }
  uint32_t GetEntry3ItemCount() const override { return ItemCount(3); }
  CFENKString GetEntry3Item(uint32_t column) const override { return Item(3, column); }
  uint32_t GetEntry4ItemCount() const override { return ItemCount(4); }
  CFENKString GetEntry4Item(uint32_t column) const override { return Item(4, column); }
  uint32_t GetEntry5ItemCount() const override { return ItemCount(5); }
  char16_t GetEntry5FirstCode(uint32_t column) const override { return FirstCode(5, column); }
  bool IsEntry5FirstCode(char16_t code) const override { return IsFirstCode(5, code); }
  uint32_t GetEntry6ItemCount() const override { return ItemCount(6); }
  CFENKString GetEntry6Item(uint32_t column) const override { return Item(6, column); }
  uint32_t GetEntry7ItemCount() const override { return ItemCount(7); }
  char16_t GetEntry7FirstCode(uint32_t column) const override { return FirstCode(7, column); }
  bool IsEntry7FirstCode(char16_t code) const override { return IsFirstCode(7, code); }
  uint32_t GetEntry8ItemCount() const override { return ItemCount(8); }
  char16_t GetEntry8FirstCode(uint32_t column) const override { return FirstCode(8, column); }
  bool IsEntry8FirstCode(char16_t code) const override { return IsFirstCode(8, code); }
  uint32_t GetEntry9ItemCount() const override { return ItemCount(9); }
  char16_t GetEntry9FirstCode(uint32_t column) const override { return FirstCode(9, column); }
  bool IsEntry9FirstCode(char16_t code) const override { return IsFirstCode(9, code); }
  uint32_t GetEntry10ItemCount() const override { return ItemCount(10); }
  CFENKString GetEntry10Item(uint32_t column) const override { return Item(10, column); }
  uint32_t GetEntry10ItemCountAgain() const override { return ItemCount(10); }
  CFENKString GetEntry10ItemAgain(uint32_t column) const override { return Item(10, column); }
  uint32_t GetEntry11ItemCount() const override { return ItemCount(11); }
  CFENKString GetEntry11Item(uint32_t column) const override { return Item(11, column); }
  uint32_t GetEntry13ItemCount() const override { return ItemCount(13); }
  CFENKString GetEntry13Item(uint32_t column) const override { return Item(13, column); }
  CFENKString GetEntry14Item(uint32_t column) const override { return Item(14, column); }
  uint32_t GetEntry14ItemCount() const override { return ItemCount(14); }
  CFENKString GetEntry15Item(uint32_t column) const override { return Item(15, column); }
  uint32_t GetEntry15ItemCount() const override { return ItemCount(15); }
  uint32_t GetEntry16ItemCount() const override { return ItemCount(16); }
  CFENKString GetEntry16Item(uint32_t column) const override { return Item(16, column); }
  uint32_t GetEntry17ItemCount() const override { return ItemCount(17); }
  CFENKString GetEntry17Item(uint32_t column) const override { return Item(17, column); }
  uint32_t GetEntry18ItemCount() const override { return ItemCount(18); }
  CFENKString GetEntry18Item(uint32_t column) const override { return Item(18, column); }
  bool TestEntry23() const override;

 private:
  uint32_t ItemCount(uint32_t entry) const;
  // The items of an entry the file has; CDocumentStringEntryNumberInvalidException
  // for any other.
  const std::vector<CFENKString>& Items(uint32_t entry) const;
  CFENKString Item(uint32_t entry, uint32_t column) const;
  char16_t FirstCode(uint32_t entry, uint32_t column) const;
  bool IsFirstCode(uint32_t entry, char16_t code) const;

  // Index entry: the entry's items (none for entry 0 and empty entries).
  std::vector<std::vector<CFENKString>> m_entries;
};

}  // namespace fenk

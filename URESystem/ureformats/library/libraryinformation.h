#pragma once
// CLibraryInformation: the library information file of an installed library
// (layout in docs/formats/libraryinformation.md): the library's properties,
// the catalogue of its entries (one title information record each), named
// groups of entries, three word tables that find entries by word, and the
// synchronization rules between its publications. The whole file is read
// when the object is built; it answers queries for the rest of its life.
//
// Every query reads state that construction fixed, so any thread may query
// at any time. Entry numbers and group indexes out of range throw
// std::out_of_range.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/streams/istream.h"
#include "ureformats/library/libraryinformationexceptions.h"
#include "ureformats/library/libraryproperties.h"
#include "ureformats/library/librarysynchronizationinfo.h"
#include "ureformats/libraryindex/hashedwordtable.h"
#include "ureformats/publication/titleinforecord.h"

namespace ure {

class ILibraryInformation {
 public:
  virtual ~ILibraryInformation() = default;
  virtual uint16_t GetLanguage() const = 0;
  virtual fenk::CFENKString GetText1() const = 0;
  virtual fenk::CFENKString GetText7() const = 0;
  virtual fenk::CFENKString GetText0() const = 0;
  virtual fenk::CFENKString GetText2() const = 0;
  virtual fenk::CFENKString GetText5() const = 0;
  virtual fenk::CFENKString GetText6() const = 0;
  virtual fenk::CFENKString GetText3() const = 0;
  virtual uint32_t GetGroupCount() const = 0;
  virtual void GetGroup(uint32_t index, fenk::CFENKString& name,
                        fenk::CFENKString& caption) const = 0;
  // The synchronization rules whose source (target) key is the key; false
  // with no rules when none has it or the library has no rules.
  virtual bool GetRulesBySource(uint32_t key, std::vector<CSynchronizationRule>& rules) const = 0;
  virtual bool GetRulesByTarget(uint32_t key, std::vector<CSynchronizationRule>& rules) const = 0;
  virtual uint32_t GetFurtherEntryCount() const = 0;
  virtual uint32_t GetEntryCount() const = 0;
  // The entries of the word in word table A, then those found only under
  // its lower-case form (in tables A and B), each once. The word is
  // lower-cased with the character information of the library's language
  // in the default session's FENK system, whose exceptions propagate (a
  // system that is not started, a language it has no character information
  // for); a library that names no language is searched for the word as
  // given.
  virtual std::vector<uint32_t> FindEntries(const fenk::CFENKString& word, uint32_t filterA,
                                            uint32_t filterB) const = 0;
  // The entries of the word exactly as given, in word table A.
  virtual std::vector<uint32_t> FindEntriesExact(const fenk::CFENKString& word, uint32_t filterA,
                                                 uint32_t filterB) const = 0;
  virtual bool HasEntry(const fenk::CFENKString& word, uint32_t filterA, uint32_t filterB,
                        bool& ambiguous) const = 0;
  virtual std::vector<uint32_t> FindEntriesInTableC(const fenk::CFENKString& word,
                                                    uint32_t filterB) const = 0;
  // The group's members below and at or above the named-entry count; empty
  // for a name that no group bears.
  virtual const std::vector<uint32_t>& GetGroupNamedMembers(
      const fenk::CFENKString& group) const = 0;
  virtual const std::vector<uint32_t>& GetGroupFurtherMembers(
      const fenk::CFENKString& group) const = 0;
  virtual CTitleInfoRecord GetEntryRecord(uint32_t entry) const = 0;
  // Info string 2, else 1, else 0: the first that is not empty.
  virtual fenk::CFENKString GetEntryDisplayTitle(uint32_t entry) const = 0;
  virtual fenk::CFENKString GetEntryTitle(uint32_t entry) const = 0;
  virtual fenk::CFENKString GetEntryShortTitle(uint32_t entry) const = 0;
  virtual fenk::CFENKString GetEntrySymbol(uint32_t entry) const = 0;
  // The last number of the record's list 66; 0 when it is empty.
  virtual uint32_t GetEntryYear(uint32_t entry) const = 0;
  virtual fenk::CFENKString GetEntryFirstCategory(uint32_t entry) const = 0;
  // The record's language, else the library's.
  virtual uint16_t GetEntryLanguage(uint32_t entry) const = 0;
  virtual std::vector<fenk::CFENKString> GetEntryTextList(uint32_t entry) const = 0;
  virtual fenk::CFENKString GetEntryFirstName(uint32_t entry) const = 0;
  virtual fenk::CFENKString GetEntrySecondName(uint32_t entry) const = 0;
  virtual bool IsNamedEntry(uint32_t entry) const = 0;
};

class CLibraryInformation : public ILibraryInformation {
 public:
  // Reads the file that starts at the stream's byte position start. Throws
  // CUREInvalidHeaderFormatException for a missing header, and
  // CLibraryFileFormatException for another file type or version ("The file
  // is not a valid Library Information file."), synchronization information
  // of another version, and chunks that are cut short or whose parts do not
  // fit them. A missing chunk leaves its part empty. Errors of the stream
  // propagate.
  CLibraryInformation(sgutil::TIRStream<char>& stream, uint32_t start);
  CLibraryInformation(const CLibraryInformation&) = delete;
  CLibraryInformation& operator=(const CLibraryInformation&) = delete;
  ~CLibraryInformation() override;

  // The payload position of the file's first chunk with the id; false when
  // there is none or the file is not a library information file.
  static bool FindChunk(uint32_t id, sgutil::TIRStream<char>& stream, uint32_t start,
                        uint32_t& payload);

  uint16_t GetLanguage() const override { return m_properties.GetLanguage(); }
  fenk::CFENKString GetText1() const override { return m_properties.GetText(1); }
  fenk::CFENKString GetText7() const override { return m_properties.GetText(7); }
  fenk::CFENKString GetText0() const override { return m_properties.GetText(0); }
  fenk::CFENKString GetText2() const override { return m_properties.GetText(2); }
  fenk::CFENKString GetText5() const override { return m_properties.GetText(5); }
  fenk::CFENKString GetText6() const override { return m_properties.GetText(6); }
  fenk::CFENKString GetText3() const override { return m_properties.GetText(3); }
  uint32_t GetGroupCount() const override { return static_cast<uint32_t>(m_groups.size()); }
  void GetGroup(uint32_t index, fenk::CFENKString& name, fenk::CFENKString& caption) const override;
  bool GetRulesBySource(uint32_t key, std::vector<CSynchronizationRule>& rules) const override;
  bool GetRulesByTarget(uint32_t key, std::vector<CSynchronizationRule>& rules) const override;
  uint32_t GetFurtherEntryCount() const override { return m_furtherCount; }
  uint32_t GetEntryCount() const override { return uint32_t{m_namedCount} + m_furtherCount; }
  std::vector<uint32_t> FindEntries(const fenk::CFENKString& word, uint32_t filterA,
                                    uint32_t filterB) const override;
  std::vector<uint32_t> FindEntriesExact(const fenk::CFENKString& word, uint32_t filterA,
                                         uint32_t filterB) const override;
  bool HasEntry(const fenk::CFENKString& word, uint32_t filterA, uint32_t filterB,
                bool& ambiguous) const override;
  std::vector<uint32_t> FindEntriesInTableC(const fenk::CFENKString& word,
                                            uint32_t filterB) const override;
  const std::vector<uint32_t>& GetGroupNamedMembers(const fenk::CFENKString& group) const override;
  const std::vector<uint32_t>& GetGroupFurtherMembers(
      const fenk::CFENKString& group) const override;
  CTitleInfoRecord GetEntryRecord(uint32_t entry) const override;
  fenk::CFENKString GetEntryDisplayTitle(uint32_t entry) const override;
  fenk::CFENKString GetEntryTitle(uint32_t entry) const override;
  fenk::CFENKString GetEntryShortTitle(uint32_t entry) const override;
  fenk::CFENKString GetEntrySymbol(uint32_t entry) const override;
  uint32_t GetEntryYear(uint32_t entry) const override;
  fenk::CFENKString GetEntryFirstCategory(uint32_t entry) const override;
  uint16_t GetEntryLanguage(uint32_t entry) const override;
  std::vector<fenk::CFENKString> GetEntryTextList(uint32_t entry) const override;
  fenk::CFENKString GetEntryFirstName(uint32_t entry) const override;
  fenk::CFENKString GetEntrySecondName(uint32_t entry) const override;
  bool IsNamedEntry(uint32_t entry) const override { return entry < m_namedCount; }

 private:
  struct SEntry {
    fenk::CFENKString firstName;
    fenk::CFENKString secondName;
    std::shared_ptr<const CTitleInfoRecord> record;
  };
  struct SGroup {
    fenk::CFENKString name;
    fenk::CFENKString caption;
  };

  void ReadEntries(sgutil::TIRStream<char>& stream, uint32_t payload, uint32_t length);
  void ReadGroups(sgutil::TIRStream<char>& stream, uint32_t payload, uint32_t length);
  const CTitleInfoRecord& Record(uint32_t entry) const;

  std::vector<SEntry> m_entries;
  uint16_t m_namedCount = 0;
  uint16_t m_furtherCount = 0;
  std::vector<SGroup> m_groups;
  std::map<fenk::CFENKString, std::vector<uint32_t>> m_namedMembers;
  std::map<fenk::CFENKString, std::vector<uint32_t>> m_furtherMembers;
  CHashedWordTable m_tableA;
  CHashedWordTable m_tableB;
  CHashedWordTable m_tableC;
  CLibraryProperties m_properties;
  std::unique_ptr<CLibrarySynchronizationInfo> m_synchronization;
};

}  // namespace ure

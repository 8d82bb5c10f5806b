#pragma once
// CPubCluesInfo: the publication clues of a language, read from the
// language's "PUB_CLUE.S", a split FENK string file (entry 0 the field
// separator). Entry 1 holds the number of the first record entry, entry 2
// the secondary record count's source (its value minus 20, divided by 20);
// from the first record entry on, every 20 entries are a record: its kind
// ("String", "Date" or anything else, a number) and its field entries 1 to
// 19. A language without its own file uses language 0's.
//
// The file's reader is opened once per language and process, through the
// default session's data access, and kept until the process ends; objects
// hold only its address and two numbers, and may be made on the stack for
// one question. The reader reads its document on every call, so each call
// takes the reader's lock: objects of one language may be made and asked
// on several threads at once.

#include <cstdint>
#include <vector>

#include "fenkboimp/languages/ipubcluesinfo.h"

namespace fenk {

namespace internal {
struct SPubClueFile;

// Closes the readers opened so far, for tests that each install a unit of
// their own. Only while no CPubCluesInfo lives.
void ForgetClueFiles();
}  // namespace internal

class CPubCluesInfo : public IPubCluesInfo {
 public:
  // Opens (or takes from the cache) the language's clue file. When neither
  // the language's nor language 0's file opens, the data access's exception
  // passes on and nothing is kept; an unknown language index throws
  // CInvalidLanguageIndexException.
  explicit CPubCluesInfo(uint16_t language);

  uint32_t GetClueFieldCount(int kind) override;
  void GetClueField(CFENKString& field, int kind, uint32_t index) override;
  void GetClueOrder(std::vector<int>& order) override;
  int GetRecordCount() override;
  int GetRecordKind(int record) override;
  uint32_t GetRecordFieldCount(int record, int fieldEntry) override;
  void GetRecordField(CFENKString& field, int record, int fieldEntry, uint32_t index) override;
  int GetSecondaryRecordCount() override;
  int GetColumnOfPart(int partKind) override;

 private:
  uint32_t RecordEntry(int record, int fieldEntry) const;
  bool TakesGeneralFields(int record, int fieldEntry, uint32_t entry);

  internal::SPubClueFile* m_file;
  int32_t m_firstRecordEntry;
  int32_t m_secondaryValue;
};

}  // namespace fenk

#pragma once
// IPubCluesInfo: the publication clue texts of a language, which the
// publication-reference formatter reads when it writes references to
// publications: general clue entries by clue kind, the order of the clues,
// and records of field entries, each record of a kind (text, date or
// number). What the kinds and fields mean is the formatter's business.
//
// Field counts and fields are those of the clue file's records: an empty
// entry has no fields, field 0 is the text before the first separator.
// Entries past the file throw CDocumentStringEntryNumberInvalidException,
// field indexes past an entry's fields std::out_of_range, as the string
// file reader does (fenkbase/parsing/stringfilereader.h).

#include <cstdint>
#include <vector>

#include "fenkbase/strings/fenkstring.h"

namespace fenk {

// The kinds of GetRecordKind.
inline constexpr int kStringClueRecord = 0;
inline constexpr int kDateClueRecord = 1;
inline constexpr int kNumberClueRecord = 2;

class IPubCluesInfo {
 public:
  virtual ~IPubCluesInfo() = default;

  // The general entry of a clue kind 0 to 11 (any other kind names the
  // entry of that number).
  virtual uint32_t GetClueFieldCount(int kind) = 0;
  virtual void GetClueField(CFENKString& field, int kind, uint32_t index) = 0;
  // The clue numbers 1 to 12 in the order the language writes them.
  virtual void GetClueOrder(std::vector<int>& order) = 0;
  virtual int GetRecordCount() = 0;
  // kStringClueRecord, kDateClueRecord or kNumberClueRecord.
  virtual int GetRecordKind(int record) = 0;
  // Field entry 1 to 19 of a record. An empty field entry 1 to 4 of a
  // number record answers with the general entry of clue kind entry + 3.
  virtual uint32_t GetRecordFieldCount(int record, int fieldEntry) = 0;
  virtual void GetRecordField(CFENKString& field, int record, int fieldEntry, uint32_t index) = 0;
  virtual int GetSecondaryRecordCount() = 0;
  // The column of a part kind 2 to 12; 0 for any other kind.
  virtual int GetColumnOfPart(int partKind) = 0;
};

}  // namespace fenk

#pragma once
// CStringFileReader: a FENK string file, a FENK document (512-byte header
// and fifty areas) read for its string data alone: numbered FENK texts,
// entry 0, 1, 2 … (docs/formats/fenk-document.md). Many small system files
// are such files: the parse keys, values and options, the Bible and the
// publication clue texts.
//
// A split file holds records: entry 0 is the field separator, and every
// further entry is a record whose fields the separator divides. Opening a
// file split finds the separator in every record once; the entries
// themselves are read from the document again on every call, never kept.
//
// A reader is used by one thread at a time.

#include <cstdint>
#include <memory>
#include <vector>

#include "fenkbase/document/documentstream.h"
#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istream.h"
#include "sgutil/streams/istreambuffer.h"

namespace fenk {

class CStringFileReader {
 public:
  // Opens the file held by the storage (shared with the caller), and with
  // split finds the fields of every record. The document stream's errors
  // (no FENK header, corrupt area commands) and the string data's (an
  // entry without data, malformed data) pass through; nothing is kept.
  CStringFileReader(const sgutil::TMngPointer<sgutil::TIStream<char>>& storage, bool split);
  // The same over a stream buffer, as data access opens files.
  CStringFileReader(const sgutil::TMngPointer<sgutil::IStreamBuffer>& buffer, bool split);
  ~CStringFileReader();
  CStringFileReader(const CStringFileReader&) = delete;
  CStringFileReader& operator=(const CStringFileReader&) = delete;

  // The number of entries: one more than the highest stored.
  uint32_t GetEntryCount() const;
  // The entry's codes; empty for an entry of length 0. An entry number at
  // or past the count throws CDocumentStringEntryNumberInvalidException.
  CFENKString GetEntry(uint32_t entry) const;
  // The record's fields: 0 for an empty entry, otherwise one more than the
  // separators in it.
  uint32_t GetFieldCount(uint32_t entry) const;
  // The field of the record, counted from 0, possibly empty.
  //
  // Both throw std::out_of_range ("invalid vector<T> subscript") where the
  // record has no fields: entry 0, every entry of a file opened without
  // split or with an empty separator; GetField also for a column past the
  // last field. Errors of GetEntry come first.
  CFENKString GetField(uint32_t entry, uint32_t column) const;

 private:
  void FindFields();
  // The separator positions of a record (entry 1 and up).
  const std::vector<uint32_t>& FieldPositions(uint32_t entry) const;

  std::unique_ptr<TDocumentStream<IDocumentStream>> m_document;
  IDocumentStringData* m_stringData;
  CFENKString m_separator;
  std::vector<std::vector<uint32_t>> m_fieldPositions;
};

}  // namespace fenk

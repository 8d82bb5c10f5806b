#pragma once
// CPublicationSymbolTable: the numbered short strings of a publication that
// its document indexes refer to, chunk 5 of the publication file (layout in
// docs/formats/publication.md). Opening reads the version and the count;
// each symbol is read when asked for.
//
// The stream is shared with the creator; every call moves its position, so
// calls must not overlap with other reads of it.

#include <cstdint>
#include <string>

#include "fenkbase/strings/fenkstring.h"
#include "sgutil/core/exception.h"
#include "sgutil/core/mngpointer.h"
#include "sgutil/streams/istream.h"

namespace ure {

SG_DECLARE_EXCEPTION(CSymbolTableFormatException, sgutil::CFormatException);

class CPublicationSymbolTable {
 public:
  // The table of length bytes at start. With a length of 0 it has no
  // symbols and reads nothing. Throws CSymbolTableFormatException for a
  // version other than 1 ("Incorrect publication symbol table version")
  // and for a table whose header or offsets do not fit its length or the
  // stream.
  CPublicationSymbolTable(const sgutil::TMngPointer<sgutil::TIRStream<char>>& stream,
                          uint32_t start, uint32_t length);
  virtual ~CPublicationSymbolTable();
  CPublicationSymbolTable(const CPublicationSymbolTable&) = delete;
  CPublicationSymbolTable& operator=(const CPublicationSymbolTable&) = delete;

  uint32_t GetCount() const { return m_count; }

  // Symbol index as FENK codes (up to a code 0, an odd last byte dropped);
  // empty for an index at or above the count. Throws
  // CSymbolTableFormatException for a symbol whose offsets lie outside the
  // table.
  fenk::CFENKString& GetSymbol(uint32_t index, fenk::CFENKString& out) const;

 private:
  [[noreturn]] void Fail(const std::u16string& what) const;

  uint16_t m_count = 0;
  sgutil::TMngPointer<sgutil::TIRStream<char>> m_stream;
  uint64_t m_end = 0;
  uint32_t m_offsets = 0;
  uint32_t m_symbols = 0;
};

}  // namespace ure

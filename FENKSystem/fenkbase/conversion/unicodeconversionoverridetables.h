#pragma once
// CUnicodeConversionOverrideTables: the two extra conversion tables of a
// Unicode conversion-override file (FENK to Unicode, Unicode to FENK), read
// whole by the constructor (docs/formats/conversion-override-file.md); the
// Unicode conversion table suppliers hand them out. An empty pointer: the
// file has no table of that direction. The tables of sections named by no
// table name of the parse values (direction 0) go with Unicode to FENK,
// where the readers ignore them.
//
// The constructor throws CUnicodeConversionOverrideFormatException for a
// misplaced start or option keyword, for a file that ends inside a
// section and for a section too large for a table's 16-bit counts and
// lengths; the parse tables', the document reader's and the keyword
// parser's exceptions pass through.

#include "fenkbase/conversion/resourcetables.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/istream.h"

namespace fenk {

SG_DECLARE_EXCEPTION(CUnicodeConversionOverrideFormatException, sgutil::CFormatException);

class CUnicodeConversionOverrideTables {
 public:
  explicit CUnicodeConversionOverrideTables(sgutil::TIStream<char>& file);

  const ExtraConversionTable& GetFENKToUnicodeTable() const { return m_fenkToUnicode; }
  const ExtraConversionTable& GetUnicodeToFENKTable() const { return m_unicodeToFENK; }

 private:
  ExtraConversionTable m_fenkToUnicode;
  ExtraConversionTable m_unicodeToFENK;
};

}  // namespace fenk

#pragma once
// CCodePageConversionOverrideTables: the extra conversion tables of a
// code-page conversion-override file, one per code-page slot and direction
// (FENK to code page, code page to FENK), read whole by the constructor
// (docs/formats/conversion-override-file.md); the code-page conversion
// table supplier hands them out. An empty pointer: the file has no table
// for that slot and direction. Sections named by no table name of the
// parse values (direction 0, code page 0) go to slot 6 of code page to
// FENK, where the readers ignore them.
//
// The constructor throws CCodePageConversionOverrideFormatException for a
// misplaced start or option keyword, for a file that ends inside a
// section and for a section too large for a table's 16-bit counts and
// lengths; the parse tables', the document reader's and the keyword
// parser's exceptions pass through.

#include "fenkbase/conversion/resourcetables.h"
#include "sgutil/core/exception.h"
#include "sgutil/streams/istream.h"

namespace fenk {

SG_DECLARE_EXCEPTION(CCodePageConversionOverrideFormatException, sgutil::CFormatException);

class CCodePageConversionOverrideTables {
 public:
  explicit CCodePageConversionOverrideTables(sgutil::TIStream<char>& file);

  const ExtraConversionTables& GetFENKToCodePageTables() const { return m_fenkToCodePage; }
  const ExtraConversionTables& GetCodePageToFENKTables() const { return m_codePageToFENK; }

 private:
  ExtraConversionTables m_fenkToCodePage;
  ExtraConversionTables m_codePageToFENK;
};

}  // namespace fenk

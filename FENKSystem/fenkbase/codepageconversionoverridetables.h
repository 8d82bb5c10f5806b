#pragma once
// CCodePageConversionOverrideTables: the extra conversion tables of a
// code-page conversion-override file, one per code-page slot and direction
// (FENK to code page, code page to FENK), read whole by the constructor;
// the code-page conversion table supplier hands them out. An empty pointer:
// the file has no table for that slot and direction.
//
// Not read yet: the constructor throws sgutil::CNotSupportedException
// ("code-page conversion-override files"), so that an installation that
// names such a file learns that it is not applied.

#include "fenkbase/resourcetables.h"
#include "sgutil/istream.h"

namespace fenk {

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

#pragma once
// CUnicodeConversionOverrideTables: the two extra conversion tables of a
// Unicode conversion-override file (FENK to Unicode, Unicode to FENK), read
// whole by the constructor; the Unicode conversion table suppliers hand
// them out. An empty pointer: the file has no table of that direction.
//
// Not read yet: the constructor throws sgutil::CNotSupportedException
// ("Unicode conversion-override files"), so that an installation that
// names such a file learns that it is not applied.

#include "fenkbase/resourcetables.h"
#include "sgutil/istream.h"

namespace fenk {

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

#pragma once
// CFENKProfileUnicodeConversionTableSupplier: serves the FENK/Unicode
// conversion tables: the two binary tables, files mapped into memory
// read-only and used in place (docs/formats/doublearray.md), and the two
// extra tables of a conversion-override file.
//
// The table key's "Value" lists, separated by ";": the override file, the
// FENK-to-Unicode table file ("m2u.dat" when empty or missing) and the
// Unicode-to-FENK table file ("u2m.dat"), all under the data-access key
// "CONVERSION". Each file is read on its first request and kept until the
// supplier goes; a later change of "Value" is not seen. Any thread may ask.

#include <memory>
#include <mutex>
#include <string>

#include "fenkbase/conversion/resourcetables.h"
#include "sgdas/ifilestorage.h"
#include "sgres/itableresourcesupplier.h"
#include "sgutil/sessions/session.h"
#include "sgutil/streams/mappedfile.h"

namespace fenkres {

class CFENKProfileUnicodeConversionTableSupplier : public sgres::ITableResourceSupplier {
 public:
  explicit CFENKProfileUnicodeConversionTableSupplier(const sgutil::CSession& session);

  // "FENKToUnicodeBinaryConversionTable" and
  // "UnicodeToFENKBinaryConversionTable": a fenk::SBinaryConversionTable
  // over the mapped file, whose keeper holds the mapping;
  // "FENKToUnicodeExtraConversionTable" and
  // "UnicodeToFENKExtraConversionTable": the override's table, else a block
  // that stands for none. Throws CResourceManagerTableUnavailableException
  // for another name and when "CONVERSION" has no storage for a table file;
  // failures of the redirector, of the mapping (an empty or unreadable
  // file) and of the override file pass.
  const void* GetTable(const std::u16string& key, const std::u16string& tableName) override;

 private:
  // One binary table: the storage of its file, kept while it is mapped,
  // and the block handed out.
  struct SMapping {
    sgutil::TMngPointer<sgdas::IFileStorage> storage;
    sgutil::TMngPointer<sgutil::CMappedFile> mapping;
  };
  struct SMappedTable {
    std::shared_ptr<const SMapping> mapping;
    fenk::SBinaryConversionTable block;
  };
  const void* Map(SMappedTable& table, const std::u16string& fileName);
  void LoadOverride(const std::u16string& fileName);

  sgutil::CSession m_session;
  std::mutex m_mutex;
  SMappedTable m_fenkToUnicode;
  SMappedTable m_unicodeToFENK;
  fenk::ExtraConversionTable m_fenkToUnicodeExtra;
  fenk::ExtraConversionTable m_unicodeToFENKExtra;
  bool m_overrideLoaded = false;
};

}  // namespace fenkres

#pragma once
// CFENKProfileRuntimeUnicodeConversionTableSupplier: serves the same tables
// as CFENKProfileUnicodeConversionTableSupplier, but builds the two binary
// tables from mapping text files (CConversionTableGenerater) instead of
// mapping prebuilt ones. The table key's "Value" lists, separated by ";",
// the FENK-to-Unicode and the Unicode-to-FENK source files, each a list
// separated by ",". The tables are built again at every request, so that a
// changed text file is taken up; a table handed out earlier stays where it
// is for as long as the supplier lives. The whole "Value", taken as a file
// name under "CONVERSION", names a conversion-override file for the extra
// tables, read on the first request for one.
//
// Any thread may ask; requests are serialised.

#include <list>
#include <mutex>
#include <string>

#include "fenkbase/conversion/resourcetables.h"
#include "fenkres/conversiontablegenerater.h"
#include "sgres/itableresourcesupplier.h"
#include "sgutil/sessions/session.h"

namespace fenkres {

class CFENKProfileRuntimeUnicodeConversionTableSupplier : public sgres::ITableResourceSupplier {
 public:
  // The languages and scripts the mapping files may name; by default those
  // of the session's language services.
  explicit CFENKProfileRuntimeUnicodeConversionTableSupplier(const sgutil::CSession& session);
  CFENKProfileRuntimeUnicodeConversionTableSupplier(
      const sgutil::CSession& session, fenk::CConversionTableGenerater::LanguageLookup languages,
      fenk::CConversionTableGenerater::ScriptNamesLookup scripts);

  // The names of CFENKProfileUnicodeConversionTableSupplier; the binary
  // tables as fenk::SBinaryConversionTable. Throws
  // CResourceManagerTableUnavailableException for another name and when a
  // listed source file cannot be read ("The conversion table source file
  // cannot be read: " + path); a language the languages information does
  // not know, and failures of the override file, pass.
  const void* GetTable(const std::u16string& key, const std::u16string& tableName) override;

 private:
  // Builds one direction's table from the files into the buffer, keeping
  // the buffer's bytes where they are when they come out the same.
  void Build(const std::u16string& files, fenk::SBinaryConversionTable*& table);
  void LoadOverride(const std::u16string& value);

  sgutil::CSession m_session;
  fenk::CConversionTableGenerater m_generater;
  std::mutex m_mutex;
  // Every table built that differed from the one before; handed-out
  // pointers to them stay valid, and each block's keeper holds its bytes.
  std::list<fenk::SBinaryConversionTable> m_tables;
  fenk::SBinaryConversionTable* m_fenkToUnicode = nullptr;
  fenk::SBinaryConversionTable* m_unicodeToFENK = nullptr;
  fenk::ExtraConversionTable m_fenkToUnicodeExtra;
  fenk::ExtraConversionTable m_unicodeToFENKExtra;
  bool m_overrideLoaded = false;
};

}  // namespace fenkres

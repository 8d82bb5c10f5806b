#pragma once
// What the font and code-page tests share: the standard FENK system with
// the standard FENK/Unicode conversion tables, whose default session serves
// a test's unit tables (fenkunit/unittables.h) through its resource manager
// for the code-page and substitute-character keys. Fill the tables before
// the first question that reads them.

#include <gtest/gtest.h>

#include <memory>

#include "fenkbase/fonts/fenkfontdatabase.h"
#include "fenkbase/fonts/fontregistry.h"
#include "fenksystem/conversionsystem.h"
#include "fenkunit/fontdatabasewriter.h"
#include "fenkunit/unittables.h"
#include "sgutil/core/platforminfo.h"

namespace fenk::testkit {

class CTableSystem {
 public:
  CTableSystem() : tables(std::make_shared<fenkunit::CUnitTables>()) {
    fenkunit::ServeUnitTables(tables);
    // The font registry keeps the substitutes of earlier tests' tables.
    CFontRegistry::GetInstance().ForgetSubstitutes();
  }
  CTableSystem(const CTableSystem&) = delete;
  CTableSystem& operator=(const CTableSystem&) = delete;

  sgutil::CSession* Session() { return system.Standard().System().GetSession(); }
  fenkunit::CFENKUnit& Unit() { return system.Standard().Unit(); }
  // Writes the unit's font database; the next font question reads it.
  void WriteFontDatabase(const std::vector<fenkunit::SFontRecord>& records) {
    Unit().WriteFile(u"FONTINFO\\FENKFONT.DAT", fenkunit::FontDatabaseFile(records));
    CFENKFontDatabase::Reset();
  }

  std::shared_ptr<fenkunit::CUnitTables> tables;
  fenksystem::CConversionFENKSystem system;
};

// Gives the thread another locale (and so another ANSI code page) while it
// lives; English (United States), 1252, again afterwards.
class CThreadLocale {
 public:
  explicit CThreadLocale(uint32_t localeId) { EXPECT_TRUE(sgutil::ChangeThreadLocale(localeId)); }
  ~CThreadLocale() { sgutil::ChangeThreadLocale(0x0409); }
  CThreadLocale(const CThreadLocale&) = delete;
  CThreadLocale& operator=(const CThreadLocale&) = delete;
};

}  // namespace fenk::testkit

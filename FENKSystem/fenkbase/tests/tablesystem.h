#pragma once
// What the font and code-page tests share: the standard FENK system whose
// default session serves a test's unit tables (fenkunit/unittables.h)
// through its resource manager.

#include <gtest/gtest.h>

#include <memory>

#include "fenkbase/fenkfontdatabase.h"
#include "fenksystem/standardsystem.h"
#include "fenkunit/fontdatabasewriter.h"
#include "fenkunit/unittables.h"
#include "sgres/sgres.h"

namespace fenk::testing {

class CTableSystem {
 public:
  CTableSystem() : tables(std::make_shared<fenkunit::CUnitTables>()) {}
  ~CTableSystem() {
    if (m_served) sgres::ReleaseResourceServices(Session());
  }
  CTableSystem(const CTableSystem&) = delete;
  CTableSystem& operator=(const CTableSystem&) = delete;

  sgutil::CSession* Session() { return standard.System().GetSession(); }
  // Serves the tables filled so far; fill them no further afterwards.
  void Serve() {
    fenkunit::ServeUnitTables(tables);
    ASSERT_TRUE(sgres::InitializeResourceServices(u"", Session()));
    m_served = true;
  }
  // Writes the unit's font database; the next font question reads it.
  void WriteFontDatabase(const std::vector<fenkunit::SFontRecord>& records) {
    standard.Unit().WriteFile(u"FONTINFO\\FENKFONT.DAT", fenkunit::FontDatabaseFile(records));
    CFENKFontDatabase::Reset();
  }

  fenksystem::CStandardFENKSystem standard;
  std::shared_ptr<fenkunit::CUnitTables> tables;

 private:
  bool m_served = false;
};

}  // namespace fenk::testing

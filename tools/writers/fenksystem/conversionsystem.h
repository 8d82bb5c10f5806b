#pragma once
// CConversionFENKSystem: the standard test FENK system with conversion
// tables: the unit's mapping files (fenkunit/conversiontables.h, the
// standard ten lines unless others are given) named for the run-time table
// supplier in the session's registry keys, and the session's resource
// services started, so that the whole-text conversions of
// fenkbase/conversion/unicodeconversion.h run over real tables. The program must link
// the built-in resource module fenkres.
//
// The constructor invalidates the process's conversion tables, so that
// tables of an earlier system are not used.

#include "fenksystem/standardsystem.h"
#include "fenkunit/conversiontables.h"

namespace fenksystem {

// Gives a started standard system the conversion tables, as
// CConversionFENKSystem does; a system that serves other tests too (the
// collation system) gets them this way. Call ReloadTables when done.
void StartConversionTables(CStandardFENKSystem& system, const fenkunit::SConversionTables& tables);

class CConversionFENKSystem {
 public:
  explicit CConversionFENKSystem(
      const fenkunit::SConversionTables& tables = fenkunit::StandardConversionTables());
  ~CConversionFENKSystem();
  CConversionFENKSystem(const CConversionFENKSystem&) = delete;
  CConversionFENKSystem& operator=(const CConversionFENKSystem&) = delete;

  CStandardFENKSystem& Standard() { return m_standard; }
  // Writes new mapping files; the conversions read them once the tables are
  // invalidated (ReloadTables).
  void WriteTables(const fenkunit::SConversionTables& tables);
  // Marks both directions' tables for reloading, as a session start does.
  static void ReloadTables();

 private:
  CStandardFENKSystem m_standard;
};

}  // namespace fenksystem

#pragma once
// CStandardFENKSystem: a FENK unit with the standard system files of
// fenkunit/systemfiles.h (43 scripts, the standard languages, the Latin
// character data of ENG and DEU) and a test FENK system started over it.
// A test may rewrite the unit's files and then call Reload() so that the
// services read them again.

#include <memory>

#include "fenksystem/unitsystem.h"
#include "fenkunit/fenkunit.h"

namespace fenksystem {

class CStandardFENKSystem {
 public:
  CStandardFENKSystem();
  ~CStandardFENKSystem();
  CStandardFENKSystem(const CStandardFENKSystem&) = delete;
  CStandardFENKSystem& operator=(const CStandardFENKSystem&) = delete;

  fenkunit::CFENKUnit& Unit() { return m_unit; }
  CUnitFENKSystem& System() { return *m_system; }
  void Reload() { m_system->Reset(); }

 private:
  fenkunit::CFENKUnit m_unit;
  std::unique_ptr<CUnitFENKSystem> m_system;
};

}  // namespace fenksystem

#pragma once
// CCollationFENKSystem: a standard test FENK system whose unit also holds
// ALPHASOR and an English ALPHABET of the letters A to Z (upper and lower
// case on one line, so that case orders only among equal letters), so that
// the FENK system hands out English's collation (language 0). Its session
// is the default one while it lives; the destructor gives the program its
// previous default session back.

#include "fenksystem/standardsystem.h"

namespace fenk {
class IStringCompare;
}

namespace sgutil {
class CSession;
}

namespace fenkunit {
class CFENKUnit;
}

namespace fenksystem {

// Writes ALPHASOR and the English ALPHABET of the letters A to Z (upper and
// lower case on one line) into the unit, as CCollationFENKSystem does, for
// a test system that also needs other services of its own.
void WriteCaseCollation(fenkunit::CFENKUnit& unit);

class CCollationFENKSystem {
 public:
  static constexpr uint16_t kEnglish = 0;

  CCollationFENKSystem();
  ~CCollationFENKSystem();
  CCollationFENKSystem(const CCollationFENKSystem&) = delete;
  CCollationFENKSystem& operator=(const CCollationFENKSystem&) = delete;

  fenk::IStringCompare& English();
  sgutil::CSession* GetSession() { return m_system.System().GetSession(); }
  CStandardFENKSystem& Standard() { return m_system; }

 private:
  sgutil::CSession* m_previous;
  CStandardFENKSystem m_system;
};

}  // namespace fenksystem

#pragma once
// CCollationSystem: what the word list and the find-as-you-type sets need
// to run in a test or benchmark: a standard test FENK system whose unit
// holds ALPHASOR and an English ALPHABET of the letters A to Z (upper and
// lower case on one line, so that case orders only among equal letters),
// so that the FENK system hands out English's collation (language 0); its
// session is the default one and has the codec services of the modules the
// program links. The destructor releases them and gives the program its
// previous default session back.

#include <memory>

#include "fenksystem/standardsystem.h"

namespace fenk {
class IStringCompare;
}

namespace sgutil {
class CSession;
}

namespace librarywriter {

class CCollationSystem {
 public:
  static constexpr uint16_t kEnglish = 0;

  CCollationSystem();
  ~CCollationSystem();
  CCollationSystem(const CCollationSystem&) = delete;
  CCollationSystem& operator=(const CCollationSystem&) = delete;

  fenk::IStringCompare& English();

 private:
  sgutil::CSession* m_previous;
  fenksystem::CStandardFENKSystem m_system;
};

}  // namespace librarywriter

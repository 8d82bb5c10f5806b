#pragma once
// CCollationSystem: what the word list and the find-as-you-type sets need
// to run in a test or benchmark: the collation test FENK system
// (fenksystem/collationsystem.h), whose session also has the codec
// services of the modules the program links while it lives.

#include "fenksystem/collationsystem.h"

namespace librarywriter {

class CCollationSystem {
 public:
  CCollationSystem();
  ~CCollationSystem();
  CCollationSystem(const CCollationSystem&) = delete;
  CCollationSystem& operator=(const CCollationSystem&) = delete;

  fenk::IStringCompare& English() { return m_system.English(); }
  sgutil::CSession* GetSession() { return m_system.GetSession(); }
  fenksystem::CStandardFENKSystem& Standard() { return m_system.Standard(); }

 private:
  fenksystem::CCollationFENKSystem m_system;
};

}  // namespace librarywriter

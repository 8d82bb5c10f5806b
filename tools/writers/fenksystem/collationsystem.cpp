/*
 * Sets up a test system with an A to Z collation and puts the earlier default session back
 * afterwards. The constructor notes that session, then writes the collation files into the unit,
 * which English relies on.
 */
#include "fenksystem/collationsystem.h"

#include <string>

#include "fenkbase/system/fenksystemobjectsprovider.h"
#include "fenkunit/alphabetwriter.h"
#include "fenkunit/systemfiles.h"
#include "sgutil/sessions/sessionmanager.h"

namespace fenksystem {

namespace {

// Turns the lack of a default session into null, which the destructor takes as nothing to restore.
sgutil::CSession* DefaultSessionOrNull() {
  sgutil::CSessionManager& sessions = sgutil::CSessionManager::GetInstance();
  return sessions.HasDefaultSession() ? sessions.GetDefaultSession() : nullptr;
}

fenkunit::SAlphabet CaseAlphabet() {
  fenkunit::SAlphabet alphabet;
  for (char c = 'A'; c <= 'Z'; ++c) {
    const std::string upper(1, c);
    const std::string lower(1, static_cast<char>(c - 'A' + 'a'));
    alphabet.letters.push_back(
        fenkunit::ItemLine({fenkunit::LatinCodes(upper), fenkunit::LatinCodes(lower)}));
  }
  return alphabet;
}

}  // namespace

void WriteCaseCollation(fenkunit::CFENKUnit& unit) {
  unit.WriteSystemFile(u"ALPHASOR", fenkunit::AlphasorDocument());
  unit.WriteLanguageFile(u"ENG", u"ALPHABET",
                         fenkunit::TextDocument(fenkunit::AlphabetText(CaseAlphabet())));
}

// m_previous is declared ahead of m_system and so is initialised first; the other way round it
// would pick up the test system's own session.
CCollationFENKSystem::CCollationFENKSystem() : m_previous(DefaultSessionOrNull()) {
  WriteCaseCollation(m_system.Unit());
}

// This body runs before m_system is destroyed, so the default has already moved away from the test
// session when that goes.
CCollationFENKSystem::~CCollationFENKSystem() {
  if (m_previous != nullptr) sgutil::CSessionManager::GetInstance().SetDefaultSession(m_previous);
}

fenk::IStringCompare& CCollationFENKSystem::English() {
  return *fenk::CFENKSystemObjectsProvider::GetStringCompare(kEnglish);
}

}  // namespace fenksystem

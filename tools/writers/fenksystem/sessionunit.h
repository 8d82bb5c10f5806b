#pragma once
// CSessionFENKUnit: a FENK unit written for the system's own start
// (fenkbase/system/fenksystem.h): the standard system files, the environment
// languages, the standard conversion tables and, in the user compartment,
// registry sessions whose plug-in locations, DAS keys and table keys let
// the built-in modules serve them ("AutoLoad" names the first). A program
// that opens such a session links the built-in modules fenkdas and fenkres
// and a codec and a multimedia module (mteccodec, sgmmswin).
//
// The process's configuration manager lists the sessions it found when it
// was built: tests of one program use the same session names throughout.
// One unit at a time; the destructor shuts down every session still
// running under the names written here.

#include <string>
#include <vector>

#include "fenkunit/fenkunit.h"

namespace fenksystem {

// The session names the tests of the system start use.
inline constexpr char16_t kTestSessionName[] = u"TEST";
inline constexpr char16_t kSecondTestSessionName[] = u"TEST SECOND";

class CSessionFENKUnit {
 public:
  explicit CSessionFENKUnit(std::vector<std::u16string> sessionNames = {kTestSessionName,
                                                                        kSecondTestSessionName});
  ~CSessionFENKUnit();
  CSessionFENKUnit(const CSessionFENKUnit&) = delete;
  CSessionFENKUnit& operator=(const CSessionFENKUnit&) = delete;

  fenkunit::CFENKUnit& Unit() { return m_unit; }
  // The session key as written: a test may change it and write it again.
  fenkunit::SSession SessionKey(const std::u16string& name) const;
  void WriteSession(const fenkunit::SSession& session) const { m_unit.WriteSession(1, session); }
  // Removes a file below the unit's folder ("SYSTEM_TEXT\SCRIPTS").
  void RemoveFile(const std::u16string& relative) const;

 private:
  fenkunit::CFENKUnit m_unit;
  std::vector<std::u16string> m_sessionNames;
  std::u16string m_conversionTables;
};

}  // namespace fenksystem

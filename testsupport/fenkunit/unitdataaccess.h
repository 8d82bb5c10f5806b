#pragma once
// CUnitDataAccess: the data-access services of a session for tests: the
// session's redirector, started as a session start would start it, with
// association keys ("SYSTEM_TEXT", "LANGUAGE" …) that resolve to folders.
// A path asked under such a key is taken below its folder, as the stream
// creators of a FENK unit resolve them. The destructor releases the
// session's data-access services.

#include <string>

namespace sgutil {
class CSession;
}

namespace fenkunit {

class CUnitDataAccess {
 public:
  explicit CUnitDataAccess(sgutil::CSession* session);
  ~CUnitDataAccess();
  CUnitDataAccess(const CUnitDataAccess&) = delete;
  CUnitDataAccess& operator=(const CUnitDataAccess&) = delete;

  // Resolves the key below the folder (Windows form, as CFENKUnit hands
  // out); a key may be served once.
  void Serve(const std::u16string& key, const std::u16string& folder);

 private:
  sgutil::CSession* m_session;
};

}  // namespace fenkunit
